// The enclosure and drive cage printer of "show" on small in-memory trees:
// the one-line form, and the detail form with its environment, identity,
// bays, paths and drive lists.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/show/show_op.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/strings/device_display_name.h"
#include "cli/words/cli_printer.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/fake_operations.h"
#include "common/list.h"
#include "common/map.h"
#include "common/output_stream.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/device_operation.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Add;
using DeviceTree::Join;
typedef Common::map<std::string, Core::AttributeValue> PathRecord;

Handle Make(const std::string& type, const Attributes& attributes = {}) {
  static int next = 0;
  return DeviceTree::Make("enc" + std::to_string(++next), type, attributes);
}

const char kEnclosure[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";

std::string Shown(const std::string& name, const std::string& value) {
  return Common::Trim(FormatAttributeValue(name, value, kEnclosure));
}

Core::AttributeValue Path(const Attributes& fields) {
  PathRecord record;
  for (const auto& [key, value] : fields) record[key] = Core::AttributeValue(value);
  return Core::AttributeValue::Of(record);
}

class ShowEnclosureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = Handle(new TestSchema::Root());
    m_root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    m_controller = Add(m_root, Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                    {{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_C400I"},
                                     {"ATTR_NAME_SLOT", "2"}}));
  }

  Handle NewEnclosure(const Attributes& attributes = {}) {
    Attributes all = {{"ATTR_NAME_PORT", "1E"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}};
    all.insert(all.end(), attributes.begin(), attributes.end());
    return Add(m_controller, Make(kEnclosure, all));
  }
  Handle NewDrive(const Handle& parent, const std::string& type, const std::string& bay) {
    return Add(parent, Make(type, {{"ATTR_NAME_PORT", "1E"},
                                   {"ATTR_NAME_BOX", "1"},
                                   {"ATTR_NAME_BAY", bay},
                                   {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                   {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
  }

  std::string Show(CShowOp& show, const Handle& enclosure) {
    m_output.clear();
    show.ShowStorageEnclosure(enclosure);
    return m_output.getBuffer();
  }
  // What a drive's show object inside the enclosure prints for it.
  std::string DriveListing(const Handle& drive, const std::string& lastHeader) {
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    CShowOp show(false, printer, false, true, false, true, false, true, false, true);
    show.SetLastHeader(lastHeader);
    show.ShowPhysicalDrive(drive, false);
    return out.getBuffer();
  }
  // The text that starts every form: header (when new), empty line, name.
  std::string Opening(const Handle& enclosure, bool header) {
    return (header ? GetDeviceDisplayName(enclosure) + "\n" : std::string()) + "\n" +
           GetEnclosureDisplayName(enclosure, true) + "\n";
  }

  Handle m_root;
  Handle m_controller;
  Common::OutputStreamToBuffer m_output;
  CLIPrinter m_printer{&m_output};
};

TEST_F(ShowEnclosureTest, WithoutDetailOneNameLineAndTheHeaderOnce) {
  const Handle enclosure = NewEnclosure({{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"}});
  NewDrive(enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "1");
  CShowOp show(false, m_printer, false, false, false, true, false, false, false, false);
  EXPECT_EQ(Opening(enclosure, true), Show(show, enclosure));
  EXPECT_EQ(Opening(enclosure, false), Show(show, enclosure));
}

TEST_F(ShowEnclosureTest, DetailShowsEnvironmentIdentityBaysPathsAndNoDrives) {
  const Handle enclosure = NewEnclosure({
      {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"},
      {"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_OK"},
      {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT"},
      {"ATTR_NAME_VENDOR_ID", "CORVEX  "},
      {"ATTR_NAME_DRIVE_MODEL", "D2700"},
      {"ATTR_NAME_SERIAL_NUMBER", "  SN\x07" "42  "},
      {"ATTR_NAME_FIRMWARE_REVISION", "0150"},
      {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_EXTERNAL"},
  });
  Common::list<Core::AttributeValue> paths;
  paths.push_back(Path({{"ATTR_NAME_PORT", "1E"},
                        {"ATTR_NAME_BOX", "1"},
                        {"ATTR_NAME_BAY", "3"},
                        {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
                        {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}}));
  // No active flag: a standby path; no bay: port and box only.
  paths.push_back(Path({{"ATTR_NAME_PORT", "2E"},
                        {"ATTR_NAME_BOX", "1"},
                        {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}));
  // An element that is no record: every field empty.
  paths.push_back(Core::AttributeValue("junk"));
  enclosure->SetAttribute(Core::Attribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue::Of(paths)));
  const Handle cage = Add(enclosure, Make("ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "12"}}));
  Add(cage, Make("ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", " +12"}}));
  Add(enclosure, Make("ATTR_VALUE_TYPE_DRIVE_CAGE"));
  // Counts are read up to the first non-digit and added in unsigned 32
  // bits: "-5" takes five off, "3 bays" adds 3, a text without digits 0.
  Add(enclosure, Make("ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "-5"}}));
  Add(enclosure, Make("ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "3 bays"}}));
  Add(enclosure, Make("ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "none"}}));

  CShowOp show(true, m_printer, false, false, false, true, false, false, false, false);
  const std::string expected =
      Opening(enclosure, true) +
      Join({"      Fan Status: " + Shown("ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_OK"),
            "      Temperature Status: " + Shown("ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_OK"),
            "      Power Supply Status: " +
                Shown("ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT"),
            "      Vendor ID: CORVEX", "      Model: D2700", "      Serial Number: SN?42",
            "      Firmware Version: 0150", "      Drive Bays: 22", "      Port: 1E", "      Box: 1",
            "      Location: " + Shown("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_EXTERNAL"),
            "      Active Path: 1E:1:3, OK", "      Standby Path: 2E:1, Path Failure", "      Standby Path: :, ",
            "", "   Physical Drives", "      None attached", ""});
  EXPECT_EQ(expected, Show(show, enclosure));
}

TEST_F(ShowEnclosureTest, DrivesAreListedWithoutRepeatingTheHeader) {
  const Handle enclosure = NewEnclosure({{"ATTR_NAME_SERIAL_NUMBER", "   "}});
  const Handle cage = Add(enclosure, Make("ATTR_VALUE_TYPE_DRIVE_CAGE", {{"ATTR_NAME_DRIVE_BAYS", "0"}}));
  const Handle a = NewDrive(cage, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "1");
  const Handle b = NewDrive(cage, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "2");
  CShowOp show(true, m_printer, false, false, false, true, false, false, false, false);
  const std::string header = GetDeviceDisplayName(enclosure);
  // A serial number of blanks passes the emptiness test and prints empty;
  // bays that add up to 0 print no line.
  const std::string expected = Opening(enclosure, true) +
                               Join({"      Serial Number: ", "      Port: 1E", "      Box: 1", "",
                                     "   Physical Drives", "      None attached", "",
                                     "   4K Blocksize Physical Drives"}) +
                               DriveListing(a, header) + DriveListing(b, header) + "\n";
  EXPECT_EQ(expected, Show(show, enclosure));

  const Handle c = NewDrive(cage, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "3");
  const std::string withDrive = Show(show, enclosure);
  EXPECT_NE(std::string::npos,
            withDrive.find("\n   Physical Drives\n" + DriveListing(c, header) + "\n   4K Blocksize Physical Drives\n"))
      << withDrive;
  EXPECT_EQ(std::string::npos, withDrive.find("None attached")) << withDrive;
}

TEST_F(ShowEnclosureTest, DetailFindsProcessorsAndExpandersAfreshAndReadsEachProcessor) {
  using FakeOperations::FakeRead;
  using FakeOperations::Offer;
  const Handle enclosure = NewEnclosure();
  // Neither is below the enclosure yet: only the enclosure's discoveries
  // find them.
  const Handle sep = DeviceTree::Make<FakeOperations::RegistryNode>(
      "encSEP", "ATTR_VALUE_TYPE_SEP",
      {{"ATTR_NAME_DEVICE_NUMBER", "250"}, {"ATTR_NAME_VENDOR_ID", "CORVEX"}, {"ATTR_NAME_PRODUCT_ID", "BP12"}});
  const Handle expander = Make("ATTR_VALUE_TYPE_EXPANDER", {{"ATTR_NAME_DEVICE_NUMBER", "252"}});
  FakeRead* findSeps = Offer(enclosure, new FakeRead("OPERATION_DISCOVER_SEPS", true, {},
                                                     Core::DeviceOperation::KIND_DISCOVER,
                                                     Core::DeviceOperation::kMaskDefault, sep));
  FakeRead* findExpanders = Offer(enclosure, new FakeRead("OPERATION_DISCOVER_EXPANDERS", true, {},
                                                          Core::DeviceOperation::KIND_DISCOVER,
                                                          Core::DeviceOperation::kMaskDefault, expander));
  // The processor's own read, which its re-enumeration runs, and its
  // information read, performed by name.
  FakeRead* sepRead = Offer(sep, new FakeRead("OPERATION_READ_SEP_STATUS", true, {{"ATTR_NAME_FIRMWARE_REVISION", "2.30"}},
                                              Core::DeviceOperation::KIND_READ, Core::DeviceOperation::kMaskDefault));
  FakeRead* sepInfo =
      Offer(sep, new FakeRead("OPERATION_READ_SEP_INFO", true, {{"ATTR_NAME_IO_MODULE_SERIAL_NUMBER", "IO1"}}));

  // The one-line form reads nothing.
  CShowOp brief(false, m_printer, false, false, false, true, false, false, false, false);
  Show(brief, enclosure);
  EXPECT_EQ(0, findSeps->runs + findExpanders->runs + sepRead->runs + sepInfo->runs);

  CShowOp show(true, m_printer, false, false, false, true, false, false, false, false);
  const std::string shown = Show(show, enclosure);
  EXPECT_EQ(1, findSeps->runs);
  EXPECT_EQ(1, findExpanders->runs);
  EXPECT_EQ(1, sepRead->runs);
  // Once before the processor is printed, once by its printer.
  EXPECT_EQ(2, sepInfo->runs);
  const std::size_t expanderAt = shown.find("      Device Number: 252\n");
  const std::size_t sepAt = shown.find("      Device Number: 250\n      Firmware Version: 2.30\n");
  EXPECT_NE(std::string::npos, expanderAt) << shown;
  EXPECT_NE(std::string::npos, sepAt) << shown;
  EXPECT_LT(expanderAt, sepAt) << shown;
  EXPECT_NE(std::string::npos, shown.find("      IO Module Serial Number: IO1\n")) << shown;
  EXPECT_LT(sepAt, shown.find("\n   Physical Drives\n")) << shown;
}

}  // namespace
