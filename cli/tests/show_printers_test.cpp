// The printers of "show" for arrays, enclosure processors and expanders,
// tape drives, ports, failed controllers and boot volumes, drives behind
// other adapters and remote volumes, and the choice of the printer by the
// device's type. Every expected text is written from the printed format,
// not taken from a run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/show/show_op.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/targets/target.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/fake_operations.h"
#include "common/output_stream.h"
#include "core/device_association.h"
#include "core/operation_return.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Add;
using DeviceTree::Associate;

// Devices here are rediscoverable and unique by their id.
Handle Make(const std::string& id, const std::string& type, const Attributes& attributes = {}) {
  return DeviceTree::Make<TestSchema::Controller>(id, type, attributes, /*uniqueId=*/true);
}

using FakeOperations::FakeRead;
using FakeOperations::RegistryNode;

enum Flags : unsigned {
  kDetail = 1,
  kConfig = 2,
  kListing = 4,
  kPhysicalView = 8,
};

class ShowPrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CError::m_nErrorCode = 0;
    m_root = Make("ROOT", "ATTR_VALUE_TYPE_MOD_ROOT");
    m_controller = Add(m_root, Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                    {{"ATTR_NAME_CONTROLLER_NAME", "Corvex C400i"},
                                     {"ATTR_NAME_MARKETING_NAME", "Corvex C400i"},
                                     {"ATTR_NAME_SLOT", "3"}}));
    SetTargetRootForTesting(m_root);
  }
  void TearDown() override {
    SetTargetRootForTesting(Handle());
    CError::m_nErrorCode = 0;
  }

  // Shows each device with one show object, headers suppressed unless
  // the flags ask for the plain form with headers.
  std::string Show(const std::vector<Handle>& devices, unsigned flags, bool withHeaders = false) {
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CShowOp show((flags & kDetail) != 0, printer, (flags & kConfig) != 0, false, false, true,
                 (flags & kPhysicalView) != 0, false, false, (flags & kListing) != 0);
    if (!withHeaders) show.SetLastHeader("Corvex C400i in Slot 3");
    for (const Handle& device : devices) show.Execute(device);
    return output.size() ? output.getData() : "";
  }

  Handle m_root;
  Handle m_controller;
};

// ---- arrays --------------------------------------------------------------

TEST_F(ShowPrintersTest, ArrayOneLineFormAndHeaderOnce) {
  const Handle data = Add(m_controller, Make("A", "ATTR_VALUE_TYPE_ARRAY",
                                             {{"ATTR_NAME_ARRAY_LABEL", "A"},
                                              {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                              {"ATTR_NAME_FREE_BLOCKS", "0"},
                                              {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"}}));
  const Handle cache = Add(m_controller, Make("B", "ATTR_VALUE_TYPE_ARRAY",
                                              {{"ATTR_NAME_ARRAY_LABEL", "B"},
                                               {"ATTR_NAME_FREE_BLOCKS", "0"},
                                               {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}}));
  // The controller's name heads the first array only, followed by an
  // empty line; an array without an interface loses " (" and ", " with it.
  EXPECT_EQ(Show({data, cache}, 0, true),
            "Corvex C400i in Slot 3\n"
            "\n"
            "   array A (SAS, Unused Space: 0  MB)\n"
            "\n"
            "   Zephcache Array BUnused Space: 0  MB)\n"
            "\n");
}

TEST_F(ShowPrintersTest, ArrayOneLineFormLeavesOutAMissingInterfaceOrFreeSpaceWithItsPieces) {
  const struct {
    Attributes attributes;
    const char* shown;
  } cases[] = {
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_FREE_BLOCKS", "0"}},
       "   array A (SAS, Unused Space: 0  MB)\n\n"},
      // A missing interface goes with its " (" and ", ", a missing free
      // space with its "Unused Space: " and ")".
      {{{"ATTR_NAME_FREE_BLOCKS", "0"}}, "   array AUnused Space: 0  MB)\n\n"},
      {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}, "   array A (SAS, \n"},
      {{}, "   array A\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Attributes attributes = c.attributes;
    attributes.push_back({"ATTR_NAME_ARRAY_LABEL", "A"});
    const Handle array = Add(m_controller, Make("A" + std::to_string(n++), "ATTR_VALUE_TYPE_ARRAY", attributes));
    EXPECT_EQ(Show({array}, 0), c.shown);
  }
}

TEST_F(ShowPrintersTest, ArrayDetailSharesSparesAndWarnings) {
  // 3 data drives at offset 1000 blocks each, 1000 free: 25.0% unused.
  const Handle array = Add(m_controller, Make("A", "ATTR_VALUE_TYPE_ARRAY",
                                              {{"ATTR_NAME_ARRAY_LABEL", "A"},
                                               {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                               {"ATTR_NAME_FREE_BLOCKS", "1000"},
                                               {"ATTR_NAME_NEXT_DATA_OFFSET", "1000"},
                                               {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"},
                                               {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
                                               {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
                                               {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
                                               {"ATTR_NAME_ACCELERATION_MODE",
                                                "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"}}));
  for (const char* id : {"D1", "D2", "D3"}) {
    Associate(array, "ASSOCIATION_DATA_DRIVE", Add(m_controller, Make(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
  }
  const std::string opening =
      "   Array: A\n"
      "      Interface Type: SAS\n"
      "      Unused Space: 0  MB (25.0%)\n";
  const std::string rest =
      "      Status: Failed Physical Drive\n"
      "      MultiDomain Status: OK\n"
      "      Array Type: Data \n";
  const std::string ending =
      "      QMK SSD Flintpath: disable\n"
      "\n"
      "      Warning: One of the drives on this array have failed or has been removed.\n\n\n"
      "\n";
  const std::string shown = Show({array}, kDetail);
  EXPECT_EQ(shown.substr(0, opening.size()), opening);
  EXPECT_NE(shown.find("      Used Space: "), std::string::npos);
  EXPECT_NE(shown.find(" (75.0%)\n" + rest), std::string::npos) << shown;
  // No spare: no spare-type line.
  EXPECT_EQ(shown.substr(shown.size() - ending.size()), ending);

  Associate(array, "ASSOCIATION_SPARE_DRIVE", Add(m_controller, Make("S", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
  const std::string withSpare = Show({array}, kDetail);
  EXPECT_NE(withSpare.find("      Array Type: Data \n      Spare Type: dedicated\n      QMK SSD Flintpath: disable\n"),
            std::string::npos)
      << withSpare;
}

TEST_F(ShowPrintersTest, ArrayDetailLeavesOutWhatWasNotReadAndWhatNeedsIt) {
  // 3 data drives at offset 1000 blocks each and 1000 free, with one of
  // the inputs missing: a missing free space leaves its line out; a value
  // worked out from a missing one is left empty, its used-space line kept.
  const struct {
    const char* name;
    const char* missing;  // attribute left out, or "" for the data drives
    const char* shown;
  } cases[] = {
      {"all read", "-", "      Unused Space: 0  MB (25.0%)\n      Used Space: 0 MB (75.0%)\n"},
      {"no free space", "ATTR_NAME_FREE_BLOCKS", "      Interface Type: SAS\n      Used Space: 0 MB (%)\n"},
      {"no data offset", "ATTR_NAME_NEXT_DATA_OFFSET", "      Unused Space: 0  MB (%)\n      Used Space:  (%)\n"},
      {"no data drives", "", "      Unused Space: 0  MB (%)\n      Used Space:  (%)\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Attributes attributes;
    for (const auto& a : Attributes{{"ATTR_NAME_ARRAY_LABEL", "A"},
                                    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                    {"ATTR_NAME_FREE_BLOCKS", "1000"},
                                    {"ATTR_NAME_NEXT_DATA_OFFSET", "1000"}}) {
      if (a.first != c.missing) attributes.push_back(a);
    }
    const std::string id = "U" + std::to_string(n++);
    const Handle array = Add(m_controller, Make(id, "ATTR_VALUE_TYPE_ARRAY", attributes));
    if (*c.missing != '\0') {
      for (const char* drive : {"D1", "D2", "D3"}) {
        Associate(array, "ASSOCIATION_DATA_DRIVE", Add(m_controller, Make(id + drive, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
      }
    }
    const std::string shown = Show({array}, kDetail);
    EXPECT_NE(shown.find(std::string("   Array: A\n      Interface Type: SAS\n")), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
  }
}

TEST_F(ShowPrintersTest, SplitMirrorArraysNameTheirPartner) {
  auto mirrorArray = [&](const std::string& label, const char* type, const std::string& own, const std::string& other) {
    const Handle array =
        Add(m_controller, Make(label, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", label},
                                                               {"ATTR_NAME_ARRAY_TYPE", type}}));
    Attributes ld = {{"ATTR_NAME_SIGNATURE", own}};
    if (!other.empty()) ld.push_back({"ATTR_NAME_SIGNATURE_OTHER", other});
    Add(array, Make("L" + label, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", ld));
    return array;
  };
  const Handle a = mirrorArray("A", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", "111", "222");
  const Handle b = mirrorArray("B", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", "222", "111");
  const Handle c = mirrorArray("C", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", "333", "444");
  const Handle d = mirrorArray("D", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", "555", "");
  EXPECT_NE(Show({a}, kDetail).find("      Array Type: Primary Array in a split mirror backup set with Array B as its "
                                    "backup.\n"),
            std::string::npos);
  EXPECT_NE(Show({b}, kDetail).find("      Array Type: Backup Array in a split mirror backup set with Array A as its "
                                    "primary.\n"),
            std::string::npos);
  EXPECT_NE(Show({c}, kDetail).find("      Array Type: Split Mirror Set Orphan \n"), std::string::npos);
  EXPECT_NE(Show({d}, kDetail).find("      Array Type: Primary Array \n"), std::string::npos);
}

TEST_F(ShowPrintersTest, ArrayInConfigurationListingOpensItsGroup) {
  const Handle array = Add(m_controller, Make("A", "ATTR_VALUE_TYPE_ARRAY",
                                              {{"ATTR_NAME_ARRAY_LABEL", "A"},
                                               {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                                               {"ATTR_NAME_FREE_BLOCKS", "0"}}));
  // The separator flag starts set: no empty line before the first array,
  // and no header in the configuration listing.
  EXPECT_EQ(Show({array, array}, kConfig | kListing, true),
            "   array A (SATA, Unused Space: 0  MB)\n\n"
            "   array A (SATA, Unused Space: 0  MB)\n\n");
}

// ---- enclosure processors and expanders ------------------------------------

TEST_F(ShowPrintersTest, SepOneLineForms) {
  const Handle sep = Add(m_controller, Make("SEP1", "ATTR_VALUE_TYPE_SEP",
                                            {{"ATTR_NAME_DEVICE_NUMBER", "250"},
                                             {"ATTR_NAME_VENDOR_ID", "CORVEX"},
                                             {"ATTR_NAME_PRODUCT_ID", "BP12"},
                                             {"ATTR_NAME_WWID", "5001438000000ABC"},
                                             {"ATTR_NAME_PORT", "1I"},
                                             {"ATTR_NAME_ACTIVE_PATH_PORT", "2I"},
                                             {"ATTR_NAME_BOX", "1"}}));
  const Handle expander = Add(m_controller, Make("EXP1", "ATTR_VALUE_TYPE_EXPANDER", {{"ATTR_NAME_DEVICE_NUMBER", "252"}}));
  EXPECT_EQ(Show({sep}, 0),
            "\n   SEP (Vendor ID CORVEX, Model BP12) 250  (WWID: 5001438000000ABC, Port: 2I, Box: 1)\n");
  // Without WWID, port and box only the opening and the closing remain.
  EXPECT_EQ(Show({expander}, 0), "\n   Expander 252  (WWID: )\n");
}

TEST_F(ShowPrintersTest, SepDetailRunsItsReadsAndShowsWhatSucceeded) {
  // A successful zoning read reads the controller above again before the
  // zoning line; a failed one does not. The controller, the enclosure and
  // the processor stay through that re-read, and the processor's reads are
  // offered again by it.
  struct Case {
    bool zoningSucceeds;
    int controllerReads;
    std::string zoningLine;
  } cases[] = {
      {true, 1, "      SEP Zoning: on\n"},
      {false, 0, ""},
  };
  for (const Case& c : cases) {
    const Handle controller =
        Add(m_root, DeviceTree::Make<RegistryNode>("Z" + std::to_string(c.zoningSucceeds), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                                   {{"ATTR_NAME_CONTROLLER_NAME", "Corvex C400i"},
                                                    {"ATTR_NAME_MARKETING_NAME", "Corvex C400i"},
                                                    {"ATTR_NAME_SLOT", "3"}},
                                                   /*uniqueId=*/true));
    FakeRead* controllerRead = FakeOperations::Offer(
        controller, new FakeRead("OPERATION_READ_CONTROLLER_INFO", true, {}, Core::DeviceOperation::KIND_READ,
                                 Core::DeviceOperation::kMaskDefault));
    controllerRead->runs = 0;
    const Handle enclosure = Add(controller, DeviceTree::Make("ENC", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                                              {{"ATTR_NAME_BACKPLANE_PIC_PRESENT",
                                                                "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"},
                                                               {"ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION", "1.10"}},
                                                              /*uniqueId=*/true));
    const Handle sep = Add(enclosure, DeviceTree::Make<RegistryNode>("SEP1", "ATTR_VALUE_TYPE_SEP",
                                                                    {{"ATTR_NAME_DEVICE_NUMBER", "250"},
                                                                     {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                                                     {"ATTR_NAME_FIRMWARE_REVISION", "2.30"},
                                                                     {"ATTR_NAME_WWID", "5001438000000ABC"},
                                                                     {"ATTR_NAME_PORT", "1I"},
                                                                     {"ATTR_NAME_BOX", "1"},
                                                                     {"ATTR_NAME_VENDOR_ID", "CORVEX"},
                                                                     {"ATTR_NAME_PRODUCT_ID", "BP12"},
                                                                     {"ATTR_NAME_SEP_VERSION", "2.30"},
                                                                     {"ATTR_NAME_IO_MODULE_SERIAL_NUMBER", "STALE"}},
                                                                    /*uniqueId=*/true));
    std::vector<FakeRead*> reads;
    reads.push_back(FakeOperations::Offer(
        sep, new FakeRead("OPERATION_READ_SEP_CONFIGURATION_MODE", true,
                          {{"ATTR_NAME_CURRENT_CONFIGURATION_MODE", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_2"},
                           {"ATTR_NAME_NVRAM_CONFIGURATION_MODE", "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3"}})));
    reads.push_back(FakeOperations::Offer(
        sep, new FakeRead("OPERATION_READ_SEP_ZONING", c.zoningSucceeds,
                          {{"ATTR_NAME_ENABLE_SEP_ZONING", "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE"}})));
    // The info read fails: its lines stay out although a stale value is
    // present.
    reads.push_back(FakeOperations::Offer(sep, new FakeRead("OPERATION_READ_SEP_INFO", false, {})));
    EXPECT_EQ(Show({sep}, kDetail),
              "\n   Enclosure SEP (Vendor ID CORVEX, Model BP12) 250 \n"
              "      Device Number: 250\n"
              "      Status: OK\n"
              "      Firmware Version: 2.30\n"
              "      WWID: 5001438000000ABC\n"
              "      Port: 1I\n"
              "      Box: 1\n"
              "      Vendor ID: CORVEX\n"
              "      Model: BP12\n"
              "      Current Configuration Mode: 2\n"
              "      Saved Configuration Mode: 3\n"
              "      SEP: 2.30\n"
              "      Quix Carrier Application Firmware Version: 1.10\n" +
                  c.zoningLine);
    for (const FakeRead* op : reads) EXPECT_EQ(op->runs, 1);
    EXPECT_EQ(controllerRead->runs, c.controllerReads);
  }
}

// ---- tape drives -----------------------------------------------------------

TEST_F(ShowPrintersTest, TapeDriveAddressForms) {
  const Handle located = Add(m_controller, Make("T1", "ATTR_VALUE_TYPE_TAPE_DRIVE",
                                                {{"ATTR_NAME_PORT", "1I"},
                                                 {"ATTR_NAME_BOX", "1"},
                                                 {"ATTR_NAME_BAY", "5"},
                                                 {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                                 {"ATTR_NAME_SERIAL_NUMBER", "TS1"},
                                                 {"ATTR_NAME_VENDOR_ID", "CORVEX"},
                                                 {"ATTR_NAME_TOLVAN_PRODUCT_ID", "LTO-9"}}));
  const Handle noPort = Add(m_controller, Make("T2", "ATTR_VALUE_TYPE_TAPE_DRIVE",
                                               {{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "7"}}));
  const Handle scsi = Add(m_controller, Make("T3", "ATTR_VALUE_TYPE_TAPE_DRIVE",
                                             {{"ATTR_NAME_SCSI_BUS", "1"},
                                              {"ATTR_NAME_SCSI_ID", "4"},
                                              {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
  const std::string lines = Show({located, noPort, scsi}, 0);
  // Widths count the whole piece: ":box 1" and ":id 4" fill theirs, the
  // SCSI id "4" is padded to three characters.
  EXPECT_NE(lines.find("   tapedrive 1I:1:5 (port 1I:box 1:bay 5, OK)\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("   tapedrive 2:7 (box 2:bay 7)\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("   tapedrive 1:4   (port 1:id 4, OK)\n"), std::string::npos) << lines;

  EXPECT_EQ(Show({located}, kDetail),
            "   tapedrive 1I:1:5\n"
            "      Port: 1I\n"
            "      Box: 1\n"
            "      Bay: 5\n"
            "      Status: OK\n"
            "      Serial Number: TS1\n"
            "      Vendor ID: CORVEX\n"
            "      Product ID: LTO-9\n");
  EXPECT_EQ(Show({noPort}, kDetail), "   tapedrive 2:7\n      Box: 2\n      Bay: 7\n");
}

// ---- ports -----------------------------------------------------------------

TEST_F(ShowPrintersTest, PortLines) {
  const Handle withMode = Add(m_controller, Make("P1", "ATTR_VALUE_TYPE_PORT",
                                                 {{"ATTR_NAME_PORT_NAME", "1I"},
                                                  {"ATTR_NAME_PORT_ID", "0"},
                                                  {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_RAID"},
                                                  {"ATTR_NAME_SAS_ADDRESS", "5001438000000A00"}}));
  const Handle bare = Add(m_controller, Make("P2", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "2I"}}));
  const std::string mode = MapString("ATTR_VALUE_PORT_MODE_RAID");
  EXPECT_EQ(Show({withMode, bare}, 0), "   Port Name: 1I (" + mode + ")\n   Port Name: 2I\n");
  EXPECT_EQ(Show({bare}, kListing), "\n   Port Name: 2I\n");
  EXPECT_EQ(Show({withMode}, kDetail),
            "   Port Name: 1I\n"
            "         Port ID: 0\n"
            "         Port Mode: " + mode + "\n"
            "         SAS Address: 5001438000000A00\n");
}

// ---- failed controllers and boot volumes ------------------------------------

TEST_F(ShowPrintersTest, FailedControllerLine) {
  struct Case {
    Attributes attributes;
    std::string shown;
  } cases[] = {
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex C400i"}, {"ATTR_NAME_SLOT", "2"},
        {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "171"}},
       "\nCorvex C400i in Slot 2 (Controller lockup error code: 00ABh)\n\n"},
      // Only the low 16 bits; a zero or unreadable code leaves the code out.
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "65707"}},
       "\nM (Controller lockup error code: 00ABh)\n\n"},
      {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "x12"}},
       "\nM (Controller lockup error)\n\n"},
      {{{"ATTR_NAME_SLOT", "2"}}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show({Make("F", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", c.attributes)}, 0), c.shown);
  }
}

TEST_F(ShowPrintersTest, BootVolumeLinesNameTheVolume) {
  const Handle array = Add(m_controller, Make("A", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}}));
  Add(array, Make("L1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                  {{"ATTR_NAME_DRIVE_NUMBER", "1"}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600A"}}));
  Add(m_controller, Make("D1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                         {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"},
                          {"ATTR_NAME_DRIVE_UNIQUE_ID", "5000C5"}}));
  struct Case {
    const char* attribute;
    const char* value;
    std::string line;
  } cases[] = {
      {"ATTR_NAME_BOOT_VOLUME_PRIMARY", "00000000000000000000000000000000", "   Primary Boot Volume: None\n"},
      {"ATTR_NAME_BOOT_VOLUME_PRIMARY", "600A", "   Primary Boot Volume: logicaldrive 2 (600A)\n"},
      {"ATTR_NAME_BOOT_VOLUME_SECONDARY", "5000C5", "   Secondary Boot Volume: physicaldrive 1I:1:2 (5000C5)\n"},
      {"ATTR_NAME_BOOT_VOLUME_SECONDARY", "FFFF", "   Secondary Boot Volume: Unknown (FFFF)\n"},
  };
  for (const Case& c : cases) {
    m_controller->SetAttribute(Core::Attribute(c.attribute, c.value));
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CShowOp show(true, printer, false, false, false, true, false, false, false, false);
    show.PrintBootVolumeLine(m_controller, c.attribute);
    show.PrintBootVolumeLine(m_controller, "ATTR_NAME_SLOT");
    EXPECT_EQ(output.size() ? output.getData() : "", c.line);
    m_controller->RemoveAttribute(c.attribute);
  }
}

// ---- drives behind other adapters, remote volumes --------------------------

TEST_F(ShowPrintersTest, NonCorvexDriveAndRemoteVolume) {
  const Handle drive = Add(m_controller, Make("N1", "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE",
                            {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                             {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
                             {"ATTR_NAME_SERIAL_NUMBER", "S1"}}));
  const std::string first = "         Non Corvex SATA      Drive Type: " +
                            MapString("ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") + " Drive\n";
  EXPECT_EQ(Show({drive}, 0), first + ", ??? GB\n\n");
  EXPECT_EQ(Show({drive}, kDetail), first + "\n         Serial Number: S1\n\n");

  const Handle volume = Add(m_controller, Make("RV", "ATTR_VALUE_TYPE_REMOTE_VOLUME",
                                               {{"ATTR_NAME_VOLUME_NUMBER", "4"},
                                                {"ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", "MSA 2060"},
                                                {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600C0FF"}}));
  EXPECT_EQ(Show({volume}, 0), "      Logical Drive: 4 Remote - MSA 2060Unique Identifier: 600C0FF\n");
  const Handle inUse = Make("SV", "ATTR_VALUE_TYPE_STORAGE_VOLUME",
                            {{"ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"}});
  Associate(volume, "ASSOCIATION_STORAGE_VOLUME_DEVICE", inUse);
  EXPECT_EQ(Show({volume}, kDetail),
            "      Logical Drive: 4\n"
            "         Remote - MSA 2060\n"
            "         Unique Identifier: 600C0FF\n"
            "OS Status: LOCKED\n");
  EXPECT_EQ(Show({volume}, 0).find("LOCKED"), std::string::npos);
}

// ---- the choice of the printer ----------------------------------------------

TEST_F(ShowPrintersTest, DeviceOfUnknownTypeIsAnErrorWithCodeOne) {
  for (const Handle& device : {Make("X", "ATTR_VALUE_TYPE_PHY"), Make("Y", "")}) {
    CError::m_nErrorCode = 0;
    EXPECT_EQ(Show({device}, 0), "\nError: Cannot show this device. Not supported by show command.\n\n");
    EXPECT_EQ(CError::m_nErrorCode, 1);
  }
  Handle typeless(new TestSchema::Controller("Z"));
  typeless->RemoveAttribute("ATTR_NAME_TYPE");
  CError::m_nErrorCode = 0;
  EXPECT_EQ(Show({typeless}, 0), "\nError: Cannot show this device. Not supported by show command.\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 1);
  // A known type never fails the command.
  CError::m_nErrorCode = 0;
  Show({Add(m_controller, Make("P", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "1I"}}))}, 0);
  EXPECT_EQ(CError::m_nErrorCode, 0);
}

}  // namespace
