#include "sim/platform_sections.h"

#include "sim/hex_text.h"
#include "sim/json_values.h"

namespace Sim {

using nlohmann::json;

namespace {

using Json::ReadHexBytes;

bool ReadVariable(const json& j, RomVariable& variable, std::string& error) {
  variable.extra = Json::Remaining(j, {"name", "attributes", "data"});
  if (!Json::ReadText(j, "name", variable.name, error) || !Json::Read(j, "attributes", variable.attributes, error) ||
      !ReadHexBytes(j, "data", variable.data, error))
    return false;
  if (variable.name.empty() || variable.name.size() > 255) {
    error = "a ROM variable needs a \"name\" of 1 to 255 characters";
    return false;
  }
  return true;
}

bool ReadIplEntry(const json& j, IplEntry& entry, std::string& error) {
  entry.extra = Json::Remaining(j, {"type", "bus", "device", "function", "description"});
  if (!Json::Read(j, "type", entry.type, error) || !Json::Read(j, "bus", entry.bus, error) ||
      !Json::Read(j, "device", entry.device, error) || !Json::Read(j, "function", entry.function, error) ||
      !Json::ReadText(j, "description", entry.description, error))
    return false;
  if (entry.type == 0 || entry.device > 31 || entry.function > 3) {
    error = "an IPL entry needs a \"type\" other than 0, a \"device\" up to 31 and a \"function\" up to 3";
    return false;
  }
  return true;
}

bool ReadDiskLink(const json& j, DiskLink& link, std::string& error) {
  if (!Json::ReadText(j, "name", link.name, error) || !Json::ReadText(j, "device", link.device, error)) return false;
  if (link.name.empty() || link.name.find('/') != std::string::npos || link.device.empty() ||
      link.device.find('/') != std::string::npos) {
    error = "a disk link needs a \"name\" and a \"device\" without \"/\"";
    return false;
  }
  return true;
}

bool ReadMount(const json& j, MountEntry& mount, std::string& error) {
  return Json::ReadText(j, "device", mount.device, error) && Json::ReadText(j, "mountPoint", mount.mountPoint, error) &&
         Json::ReadText(j, "type", mount.type, error);
}

}  // namespace

RomVariable* SystemRom::Find(const std::string& name) {
  for (RomVariable& variable : variables)
    if (variable.name == name) return &variable;
  return nullptr;
}

bool ReadSystemRom(const json& object, SystemRom& rom, std::string& error) {
  if (!object.is_object()) {
    error = "\"systemRom\" is not an object";
    return false;
  }
  rom.extra = Json::Remaining(object, {"efi", "healthLibraryVersion", "healthLibraryAbsoluteLink", "variables", "ipl",
                                       "missingSymbols", "replyLength"});
  if (!Json::ReadTexts(object, "missingSymbols", rom.missingSymbols, error)) return false;
  if (object.contains("replyLength")) {
    std::uint32_t length = 0;
    if (!Json::Read(object, "replyLength", length, error)) return false;
    rom.replyLength = length;
  }
  if (!Json::ReadFlag(object, "efi", rom.efi, error) ||
      !Json::ReadText(object, "healthLibraryVersion", rom.healthLibraryVersion, error) ||
      !Json::ReadFlag(object, "healthLibraryAbsoluteLink", rom.healthLibraryAbsoluteLink, error) ||
      !Json::ReadObjectList(object, "variables", rom.variables, error, ReadVariable) ||
      !Json::ReadObjectList(object, "ipl", rom.ipl, error, ReadIplEntry))
    return false;
  if (rom.ipl.size() > 16) {
    error = "\"ipl\" holds more than 16 entries";
    return false;
  }
  return true;
}

json WriteSystemRom(const SystemRom& rom) {
  json j = rom.extra;
  j["efi"] = rom.efi;
  if (!rom.healthLibraryVersion.empty()) j["healthLibraryVersion"] = rom.healthLibraryVersion;
  if (rom.healthLibraryAbsoluteLink) j["healthLibraryAbsoluteLink"] = true;
  json variables = json::array();
  for (const RomVariable& v : rom.variables) {
    json item = v.extra;
    item["name"] = v.name;
    item["attributes"] = v.attributes;
    item["data"] = HexText(v.data);
    variables.push_back(item);
  }
  j["variables"] = variables;
  json ipl = json::array();
  for (const IplEntry& e : rom.ipl) {
    json item = e.extra;
    item["type"] = Json::Hex(e.type, 2);
    item["bus"] = e.bus;
    item["device"] = e.device;
    item["function"] = e.function;
    item["description"] = e.description;
    ipl.push_back(item);
  }
  if (!rom.ipl.empty()) j["ipl"] = ipl;
  if (!rom.missingSymbols.empty()) j["missingSymbols"] = rom.missingSymbols;
  if (rom.replyLength) j["replyLength"] = *rom.replyLength;
  return j;
}

bool ReadRemovableMedia(const json& object, RemovableMedia& media, std::string& error) {
  if (!object.is_object()) {
    error = "\"removableMedia\" is not an object";
    return false;
  }
  media.extra = Json::Remaining(object, {"floppy", "byId", "mounts"});
  return Json::ReadFlag(object, "floppy", media.floppy, error) &&
         Json::ReadObjectList(object, "byId", media.byId, error, ReadDiskLink) &&
         Json::ReadObjectList(object, "mounts", media.mounts, error, ReadMount);
}

json WriteRemovableMedia(const RemovableMedia& media) {
  json j = media.extra;
  if (media.floppy) j["floppy"] = true;
  json links = json::array();
  for (const DiskLink& link : media.byId) links.push_back({{"name", link.name}, {"device", link.device}});
  j["byId"] = links;
  json mounts = json::array();
  for (const MountEntry& m : media.mounts)
    mounts.push_back({{"device", m.device}, {"mountPoint", m.mountPoint}, {"type", m.type}});
  if (!media.mounts.empty()) j["mounts"] = mounts;
  return j;
}

}  // namespace Sim
