// The sample report of the report tests: a root "YRNReport" with two
// information items and two top-level devices. Each device has a section
// of members, a section with a member table, an attached device with a
// section of its own, and an error list of two messages, one about the
// attached device. Texts hold "&", "<", quotes, a control byte, a byte
// that is not UTF-8, a UTF-8 character and a 200-byte value without blanks.

#ifndef QMVLK_REPORT_TESTS_SAMPLE_SAMPLE_REPORT_TREE_H_
#define QMVLK_REPORT_TESTS_SAMPLE_SAMPLE_REPORT_TREE_H_

#include <initializer_list>
#include <string>
#include <utility>

#include "common/output_stream.h"
#include "report/tree/property.h"
#include "report/tree/property_factory.h"

namespace qmvlk_report_test {

using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

typedef std::initializer_list<std::pair<const char*, std::string>> Attributes;

// A new property named name with attributes, added below parent.
inline PropertyPtr Add(const PropertyPtr& parent, const char* name, Attributes attributes) {
  PropertyPtr child = PropertyFactory::Create(name);
  for (const auto& attribute : attributes) child->SetAttribute(attribute.first, attribute.second);
  parent->AddChild(child);
  return child;
}

// A row of a member table with its cells.
inline void AddRow(const PropertyPtr& table, std::initializer_list<std::pair<const char*, std::string>> cells) {
  PropertyPtr row = Add(table, "MetaPropertyStructureRow", {});
  for (const auto& cell : cells) Add(row, "MetaProperty", {{"id", cell.first}, {"value", cell.second}});
}

// 200 bytes without a blank.
inline std::string LongSerialNumber() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

const char kFirstId[] = "50014380&1<'A'>";
const char kFirstName[] = "Corvex RX-840 in Slot 1 \"Primary\"";
const char kFirstDriveId[] = "PD-1I:1:1";
const char kFirstDriveName[] = "physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS HDD, 1.2 TB, Failed)";
const char kSecondId[] = "HBA\\2";
const char kSecondName[] = "Corvex HX-200 in Slot 2";
const char kSecondEnclosureId[] = "ENC-2&1";
const char kSecondEnclosureName[] = "Storage Enclosure at Port 1E, Box 1 <Corvex E12>";

// Builds the sample report as the process's report root and returns it.
inline PropertyPtr BuildSampleReport() {
  PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  Add(root, "MetaProperty", {{"id", "YRN Version"}, {"value", "2.1.0 & later"}});
  Add(root, "MetaProperty", {{"id", "Time Generated"}, {"value", "Tuesday May 14, 2024 at 10:42:07"}});

  PropertyPtr first = Add(root, "Device", {{"marketingName", kFirstName}, {"id", kFirstId}, {"deviceType", "ArrayController"}});
  PropertyPtr identify = Add(first, "MetaStructure", {{"id", "Identify Controller"}});
  Add(identify, "MetaProperty", {{"id", "Firmware Version"}, {"value", "1.02 <beta> & 'rc'"}});
  Add(identify, "MetaProperty", {{"id", "Cache Size"}, {"value", "512"}, {"metaValue", "512 MiB"}});
  Add(identify, "MetaProperty", {{"id", "Serial Number"}, {"value", LongSerialNumber()}});
  Add(identify, "MetaProperty", {{"id", "Vendor Data"}, {"value", std::string("raw\x01" "bytes\xff" "end")}});
  Add(identify, "MetaProperty", {{"id", "Temperature"}, {"value", "41 \xc2\xb0" "C"}});
  PropertyPtr status = Add(first, "MetaStructure", {{"id", "Physical Drive Status"}, {"variation", "Port 1I and 2I"}});
  PropertyPtr map = Add(status, "MetaPropertyStructure", {{"id", "Drive Map"}});
  AddRow(map, {{"Bay", "1"}, {"Port", "1I"}});
  AddRow(map, {{"Bay", "2"}, {"Port", "1I"}, {"Box", "3"}});
  PropertyPtr drive = Add(first, "Device", {{"id", kFirstDriveId}, {"marketingName", kFirstDriveName}, {"deviceType", "PhysicalDrive"}});
  PropertyPtr info = Add(drive, "MetaStructure", {{"id", "Physical Drive Info"}});
  Add(info, "MetaProperty", {{"id", "Model"}, {"value", "CORVEX DX1200 <SAS>"}});
  PropertyPtr errors = Add(first, "Errors", {});
  Add(errors, "Message", {{"id", kFirstId}, {"marketingName", kFirstName}, {"severity", "Warning"},
                          {"message", "Cache disabled & battery <low>"}});
  Add(errors, "Message", {{"id", kFirstDriveId}, {"marketingName", kFirstDriveName}, {"severity", "Critical"},
                          {"message", "Drive \"1I:1:1\" failed"}});

  PropertyPtr second = Add(root, "Device", {{"deviceType", "HostBusAdapter"}, {"id", kSecondId}, {"marketingName", kSecondName}});
  PropertyPtr adapter = Add(second, "MetaStructure", {{"id", "Identify Adapter"}});
  Add(adapter, "MetaProperty", {{"id", "Serial Number"}, {"value", "PXQ'9<0>"}});
  PropertyPtr ports = Add(adapter, "MetaPropertyStructure", {{"id", "Port Map"}, {"value", "2"}, {"metaValue", "Two ports"}});
  AddRow(ports, {{"Port", "1E"}, {"Mode", "Mixed & Raid"}});
  AddRow(ports, {{"Port", "2I"}, {"Mode", "HBA"}});
  PropertyPtr enclosure = Add(second, "Device", {{"id", kSecondEnclosureId}, {"marketingName", kSecondEnclosureName}, {"deviceType", "StorageEnclosure"}});
  PropertyPtr sep = Add(enclosure, "MetaStructure", {{"id", "SEP Info"}, {"variation", "Box 1"}});
  Add(sep, "MetaProperty", {{"id", "Firmware Version"}, {"value", "0.9 \"pre\""}});
  PropertyPtr moreErrors = Add(second, "Errors", {});
  Add(moreErrors, "Message", {{"id", kSecondId}, {"marketingName", kSecondName}, {"severity", "Info"},
                              {"message", "Adapter reset 'once'"}});
  Add(moreErrors, "Message", {{"id", kSecondEnclosureId}, {"marketingName", kSecondEnclosureName}, {"severity", "Warning"},
                              {"message", "Fan <2> & fan 3 slow"}});
  return root;
}

// The rendering of the report root in format (wear-gauge flag clear).
inline std::string Render(int format, bool wearGauge = false) {
  Common::OutputStreamToBuffer out;
  PropertyFactory::GetRoot("")->Write(out, format, wearGauge, 0);
  return out.getBuffer();
}

}  // namespace qmvlk_report_test

#endif  // QMVLK_REPORT_TESTS_SAMPLE_SAMPLE_REPORT_TREE_H_
