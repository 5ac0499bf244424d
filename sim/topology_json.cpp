// Writing a topology out in full, every key (TopologyToJson and
// SerializeTopology, sim/topology.h): the counterpart of its reading.
#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/topology.h"

namespace Sim {

using nlohmann::json;

namespace {

// The list of write(item) for every item, the counterpart of Json::ReadObjectList.
template <typename T, typename Writer>
json WriteList(const std::vector<T>& items, Writer write) {
  // Starting from json::array() makes an empty vector come out as [], where a default json would
  // stay null.
  json list = json::array();
  for (const T& item : items) list.push_back(write(item));
  return list;
}

json WritePhysicalDrive(const PhysicalDrive& d) {
  // The keys the reader had no field for go in first and the typed fields are assigned over them,
  // so a field wins should extra hold the same key.
  json jd = d.extra;
  jd["location"] = d.location.Text();
  jd["number"] = d.number;
  jd["serialNumber"] = d.serialNumber;
  jd["model"] = d.model;
  jd["firmwareVersion"] = d.firmwareVersion;
  jd["interface"] = d.interface;
  jd["sizeBlocks"] = d.sizeBlocks;
  jd["blockSize"] = d.blockSize;
  // A 0 or false is written by leaving the key out. On a save, a key that the form as read had and
  // this one lacks is dropped from the file, unless the file's value there is a written default.
  if (d.rotationalSpeed != 0) jd["rotationalSpeed"] = d.rotationalSpeed;
  if (d.failed) jd["failed"] = true;
  return jd;
}

json WriteLogicalDrive(const LogicalDrive& ld) {
  json jl = ld.extra;
  jl["number"] = ld.number;
  jl["raidLevel"] = ld.raidLevel;
  jl["sizeBlocks"] = ld.sizeBlocks;
  if (!ld.name.empty()) jl["name"] = ld.name;
  jl["stripeSize"] = ld.stripeSize;
  if (ld.status != 0) jl["status"] = ld.status;
  if (ld.parityGroups != 0) jl["parityGroups"] = ld.parityGroups;
  // Tests that an offset is held, not its value: an offset of 0 is written too, unlike a status of
  // 0 above.
  if (ld.dataOffset) jl["dataOffset"] = *ld.dataOffset;
  return jl;
}

json WriteArray(const Array& a) {
  json ja = a.extra;
  ja["id"] = a.id;
  ja["dataDrives"] = a.dataDrives;
  ja["spares"] = a.spares;
  ja["logicalDrives"] = WriteList(a.logicalDrives, WriteLogicalDrive);
  return ja;
}

json WriteEnclosure(const Enclosure& e) {
  json je = e.extra;
  je["port"] = e.port;
  je["box"] = e.box;
  je["bays"] = e.bays;
  je["vendor"] = e.vendor;
  je["product"] = e.product;
  je["serialNumber"] = e.serialNumber;
  return je;
}

json WriteExtraFile(const ExtraFile& f) {
  json jf = f.extra;
  jf["path"] = f.path;
  jf["content"] = f.content;
  if (f.writable) jf["writable"] = true;
  return jf;
}

json WriteLink(const SymbolicLink& l) { return {{"path", l.path}, {"target", l.target}}; }

// ReadMemory puts "0x" before each two characters itself, so the bytes must go out as bare digit
// pairs.
json WriteMemory(const MemoryRegion& m) { return {{"address", Json::Hex(m.address, 5)}, {"bytes", HexText(m.bytes)}}; }

json WriteController(const Controller& c) {
  json j = c.extra;
  j["driver"] = c.driver;
  j["name"] = c.name;
  j["node"] = c.node;
  if (!c.bsgNode.empty()) j["bsgNode"] = c.bsgNode;
  j["model"] = c.model;
  if (!c.productId.empty()) j["productId"] = c.productId;
  j["slot"] = c.slot;
  j["serialNumber"] = c.serialNumber;
  j["firmwareVersion"] = c.firmwareVersion;
  j["firmwareBuild"] = c.firmwareBuild;
  j["driverVersion"] = c.driverVersion;
  // The names of these hex texts must stay in the key list of WrittenAsHexNumber
  // (sim/topology_shape.cpp), or a save no longer turns a changed id into the number form the file
  // uses. Other keys the file has within this object are not written here; they survive a save
  // because MergeObject keeps what the form as read never had.
  j["pciIds"] = {{"vendor", Json::Hex(c.pciIds.vendor, 4)},
                 {"device", Json::Hex(c.pciIds.device, 4)},
                 {"subsystemVendor", Json::Hex(c.pciIds.subsystemVendor, 4)},
                 {"subsystemDevice", Json::Hex(c.pciIds.subsystemDevice, 4)}};
  j["pciLocation"] = {{"domain", c.pciLocation.domain},
                      {"bus", c.pciLocation.bus},
                      {"device", c.pciLocation.device},
                      {"function", c.pciLocation.function}};
  if (c.boardIdOverride) j["boardId"] = Json::Hex(*c.boardIdOverride, 8);
  j["limits"] = {{"maxLogicalDrives", c.limits.maxLogicalDrives},
                 {"maxPhysicalDrives", c.limits.maxPhysicalDrives},
                 {"maxDrivesPerLogicalDrive", c.limits.maxDrivesPerLogicalDrive},
                 {"identifyLength", c.limits.identifyLength}};
  // An empty text that was set is still written, while an empty bsgNode or productId counts as
  // none.
  if (c.driverText) j["driverText"] = *c.driverText;
  j["physicalDrives"] = WriteList(c.physicalDrives, WritePhysicalDrive);
  // Waiting drives go behind the others with nothing to mark them: two physical drives and one
  // waiting give a list of three, which ReadController reads into physicalDrives.
  for (const PhysicalDrive& d : c.waitingDrives) j["physicalDrives"].push_back(WritePhysicalDrive(d));
  j["arrays"] = WriteList(c.arrays, WriteArray);
  j["enclosures"] = WriteList(c.enclosures, WriteEnclosure);
  if (!c.faults.empty()) j["faults"] = WriteList(c.faults, FaultToJson);
  return j;
}

}  // namespace

// Builds the full form that saves and merges compare. nlohmann::json sorts an object's keys by
// name, so the order of the assignments does not show in the text; the file's own order comes back
// through KeepFileShape.
nlohmann::json TopologyToJson(const Topology& topology) {
  json root = topology.extra;
  root["name"] = topology.name;
  if (!topology.description.empty()) root["description"] = topology.description;
  root["controllers"] = WriteList(topology.controllers, WriteController);
  if (!topology.files.empty()) root["files"] = WriteList(topology.files, WriteExtraFile);
  if (!topology.links.empty()) root["links"] = WriteList(topology.links, WriteLink);
  if (!topology.physicalMemory.empty()) root["physicalMemory"] = WriteList(topology.physicalMemory, WriteMemory);
  if (!topology.libraries.empty()) root["libraries"] = topology.libraries;
  if (!topology.faults.empty()) root["faults"] = WriteList(topology.faults, FaultToJson);
  if (topology.systemRom) root["systemRom"] = WriteSystemRom(*topology.systemRom);
  if (topology.removableMedia) root["removableMedia"] = WriteRemovableMedia(*topology.removableMedia);
  return root;
}

// Gives the same text as TopologyFileText does for a topology without a source text.
std::string SerializeTopology(const Topology& topology) { return TopologyToJson(topology).dump(2) + "\n"; }

}  // namespace Sim
