// The diagnostic read of a controller as a caller meets it: qmvlk-diagnostics
// performs OPERATION_READ_DEVICE_DIAGNOSTIC_INFO on a controller of a copy
// of diag-lab.json; its output, read by python3's json module, is outlined
// by diagnostic_outline.py and held against cli/tests/golden/diag-lab/,
// and the records the outline leaves out (the raw NVRAM member, the added
// maps' places) are read from the output itself. The controller commands
// of a visit come from the simulator's command log.
//
// Set QMVLK_GOLDEN_DUMP=1 to write the outlines into the golden folder
// instead of comparing them.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;
using qmvlk_test::Sent;

const char kRead[] = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";

class ControllerDiagnosticsTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("diag-lab.json"); }

  std::vector<std::string> Slot(int slot) { return {"ctrl", "slot=" + std::to_string(slot)}; }

  // Reads the controller; false when the tool failed.
  bool Read(int slot) {
    std::vector<std::string> args = Slot(slot);
    args.insert(args.end(), {"perform", kRead});
    const int status = Run(args);
    EXPECT_EQ(status, 0) << m_output << m_errors;
    return status == 0 && !m_json.is_discarded();
  }
  const json& Root() { return m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"]; }
  const json* Structure(const std::string& name) { return FindChild(Root(), "ATTR_NAME_STRUCTURE", name); }

  // The outline of the last read, by python3.
  json Outline() {
    const std::string out = m_dir.file("report.json");
    std::ofstream(out) << m_output;
    Child python("python3", {std::string(QMVLK_SOURCE_DIR) + "/cli/tests/diagnostic_outline.py", out});
    EXPECT_EQ(python.Wait(), 0) << python.output();
    return json::parse(python.output(), nullptr, false);
  }

  std::vector<std::string> StructureNames() {
    std::vector<std::string> names;
    for (const json& record : Root()["children"]) {
      std::string name = record["values"].value("ATTR_NAME_NAME", "?");
      for (const json& child : record["children"])
        if (child["name"] == "ATTR_NAME_ERROR") {
          name += " (failed)";
          break;
        }
      names.push_back(name);
    }
    return names;
  }

  // The added member records of the identity: "name offset size".
  std::vector<std::string> AddedMaps() {
    std::vector<std::string> maps;
    for (const json& member : (*Structure("IDENTIFY_CONTROLLER"))["children"]) {
      const json& v = member["values"];
      const std::string name = v.value("ATTR_NAME_NAME", "");
      if (name.rfind("bExtended", 0) == 0)
        maps.push_back(name + " " + v.value("ATTR_NAME_OFFSET", "") + " " + v.value("ATTR_NAME_SIZE", ""));
    }
    return maps;
  }
};

TEST_F(ControllerDiagnosticsTest, EachControllerMatchesItsGolden) {
  const bool dump = std::getenv("QMVLK_GOLDEN_DUMP") != nullptr;
  for (int slot : {0, 1, 2, 3}) {
    const std::string golden = "slot" + std::to_string(slot) + "-controller";
    SCOPED_TRACE(golden);
    ASSERT_TRUE(Read(slot));
    const json outline = Outline();
    ASSERT_FALSE(outline.is_discarded());
    const std::string path = std::string(QMVLK_SOURCE_DIR) + "/cli/tests/golden/diag-lab/" + golden + ".json";
    if (dump) {
      std::ofstream(path) << outline.dump(1) << "\n";
      continue;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    EXPECT_EQ(outline, json::parse(in)) << outline.dump(1);
  }
}

TEST_F(ControllerDiagnosticsTest, RecordsOfEachControllerInTheirOrder) {
  const std::vector<std::string> pellor = {
      "IDENTIFY_CONTROLLER",  "CACHE_CONFIG_STATUS",     "CONTROLLER_PARAMETERS", "MAINTENANCE_OPERATION",
      "MNP_STATUS",           "SUBSYSTEM_PARAMETERS",    "SURFACE_STATUS",        "SENSE_EXPANSION_ABILITY",
      "ERASE_STATE",          "VPD_PAGE_80",             "VPD_PAGE_83 (failed)",  "PELLOR_LOCAL_NVRAM"};
  std::vector<std::string> withPowerModes = pellor;
  withPowerModes.push_back("GET_POWER_MODE");
  std::vector<std::string> withoutErase = pellor;
  withoutErase.erase(withoutErase.begin() + 8);
  const struct {
    const char* name;
    int slot;
    std::function<void(json&)> change;
    std::vector<std::string> records;
  } cases[] = {
      {"C400i", 0, [](json&) {}, pellor},
      // ZAMFIR: no MNP status and no NVRAM.
      {"C460m", 2, [](json&) {},
       {"IDENTIFY_CONTROLLER", "CACHE_CONFIG_STATUS", "CONTROLLER_PARAMETERS", "MAINTENANCE_OPERATION",
        "SUBSYSTEM_PARAMETERS", "SURFACE_STATUS", "SENSE_EXPANSION_ABILITY", "ERASE_STATE", "VPD_PAGE_80",
        "VPD_PAGE_83 (failed)"}},
      {"power modes supported", 0,
       [](json& c) { c["information"]["identify"]["features"] = {3, 60, 0, 0, 0, 1, 0, 0, 0, 0, 7}; },
       withPowerModes},
      // Extra controller flag 6: no logical-drive erase.
      {"no logical-drive erase", 0, [](json& c) { c["information"]["identify"]["extraFlags"] = "0x8048"; },
       withoutErase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json lab = m_lab;
    c.change(lab["controllers"][c.slot]);
    Save(lab);
    ASSERT_TRUE(Read(c.slot));
    EXPECT_EQ(StructureNames(), c.records);
  }
  Save(m_lab);
  // The identity: its fixed 512 bytes, its members in layout order.
  ASSERT_TRUE(Read(0));
  const json& identity = *Structure("IDENTIFY_CONTROLLER");
  EXPECT_EQ(identity["values"]["ATTR_NAME_SIZE"], "512");
  long last = -1;
  for (const json& member : identity["children"]) {
    const long offset = std::stol(member["values"]["ATTR_NAME_OFFSET"].get<std::string>());
    EXPECT_GT(offset, last) << member.dump();
    last = offset;
  }
}

TEST_F(ControllerDiagnosticsTest, TheLocalNvramOfEachGeneration) {
  const struct {
    int slot;
    const char* structure;
    std::size_t size;
  } cases[] = {{0, "PELLOR_LOCAL_NVRAM", 8192}, {3, "GLIMROD_LOCAL_NVRAM", 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.structure);
    json lab = m_lab;
    lab["controllers"][c.slot]["information"]["localNvram"] = "C0FFEE";
    Save(lab);
    const std::vector<Sent> sent = OwnCommands(Slot(c.slot), {kRead});
    ASSERT_EQ(m_status, 0) << m_output << m_errors;
    const std::vector<const Sent*> reads = WithOpcode(sent, 0x43);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]->length, c.size);
    const json* nvram = Structure(c.structure);
    ASSERT_NE(nvram, nullptr) << m_output;
    EXPECT_EQ((*nvram)["values"]["ATTR_NAME_SIZE"], std::to_string(c.size));
    const json* raw = FindChild(*nvram, "ATTR_NAME_MEMBER", "bNVRAMRawHexDump");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ((*raw)["values"]["ATTR_NAME_SIZE"], std::to_string(c.size));
    EXPECT_EQ((*raw)["values"]["ATTR_NAME_OFFSET"], "0");
    const std::string value = (*raw)["values"]["ATTR_NAME_VALUE"];
    EXPECT_EQ(value.substr(0, 20), "0xC0 0xFF 0xEE 0x00 ");
    EXPECT_EQ(value.size(), 5 * c.size - 1);  // every byte, the rest zero
    EXPECT_EQ(value.find("0x01"), std::string::npos);
  }
}

TEST_F(ControllerDiagnosticsTest, ALargeControllersExtendedMapsAndEncryptionStatus) {
  ASSERT_TRUE(Read(1));
  EXPECT_EQ(AddedMaps(), (std::vector<std::string>{"bExtendedDrivePresentMap 512 256", "bExtendedExternalDriveMap 544 256",
                                                    "bExtendedNonDiskMap 576 256", "bExtendedZonedInDriveMap 608 256"}));
  const json& identity = *Structure("IDENTIFY_CONTROLLER");
  // The added records follow the layout's members.
  const json& children = identity["children"];
  EXPECT_EQ(children[children.size() - 4]["values"]["ATTR_NAME_NAME"], "bExtendedDrivePresentMap");
  const auto drives = [&](const char* member) {
    std::vector<std::string> numbers;
    for (const json& bit : (*FindChild(identity, "ATTR_NAME_MEMBER", member))["children"])
      numbers.push_back(bit["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DEVICE_NUMBER"]);
    return numbers;
  };
  EXPECT_EQ(drives("bExtendedDrivePresentMap"), (std::vector<std::string>{"200", "201", "202", "203", "204"}));
  EXPECT_EQ(drives("bExtendedZonedInDriveMap"), (std::vector<std::string>{"200", "201"}));
  EXPECT_TRUE(drives("pbBigDrivePresentMap").empty());
  std::vector<std::string> encryption;
  for (const json& bit : (*FindChild(identity, "ATTR_NAME_MEMBER", "dwEncryptionStatus"))["children"])
    encryption.push_back(bit["values"]["ATTR_NAME_VALUE"].get<std::string>() + " " +
                         bit["values"]["ATTR_NAME_META_VALUE"][1].get<std::string>());
  EXPECT_EQ(encryption, (std::vector<std::string>{"0 ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_ENCRYPTION_ENABLED",
                                                  "25 ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CONTROLLER_PASSWORD_"
                                                  "ENABLED"}));
}

// A visit sends one identity, one command per structure dump (the
// parameters dump reads the identity again, for the configured
// logical-drive count, just before its own sense), one NVRAM read and
// the two inquiries of the pages (the simulated controller has no device
// identification page: the second fails and shows as its command-status
// record).
TEST_F(ControllerDiagnosticsTest, AVisitSendsItsCommandsInOrder) {
  const std::vector<Sent> sent = OwnCommands(Slot(0), {kRead});
  ASSERT_EQ(m_status, 0) << m_output << m_errors;
  std::vector<int> bmic;
  std::size_t inquiries = 0;
  for (const Sent& s : sent) {
    const int opcode = qmvlk_test::BmicOpcode(s);
    if (opcode >= 0) bmic.push_back(opcode);
    if (!s.cdb.empty() && s.cdb[0] == 0x12) ++inquiries;
  }
  // The erase state learns its length on its first read (the controller
  // reports a longer structure), which the start-up never sends.
  EXPECT_EQ(bmic, (std::vector<int>{0x11, 0xC1, 0x11, 0x64, 0x17, 0x72, 0x66, 0x70, 0x59, 0xE5, 0xE5, 0x43}));
  EXPECT_EQ(inquiries, 2u);
}

// A failed identity read leaves its command-status record first; every
// dump still follows, and with the board unknown the C220i's NVRAM is
// chosen by its firmware family alone (Pellor), not by its board.
TEST_F(ControllerDiagnosticsTest, AFailedIdentityReadLeavesItsRecordAndTheDumpsFollow) {
  json lab = m_lab;
  lab["controllers"] = json::array({m_lab["controllers"][3]});
  Save(lab);
  OwnCommands(Slot(3), {"OPERATION_THAT_DOES_NOT_EXIST"});
  const std::size_t startUp = WithOpcode(m_sent, 0x11).size();
  lab["controllers"][0]["faults"] = json::array({{{"opcode", "0x11"}, {"after", startUp}, {"commandStatus", 4}}});
  Save(lab);
  ASSERT_TRUE(Read(3));
  EXPECT_EQ(StructureNames(),
            (std::vector<std::string>{"IDENTIFY_CONTROLLER (failed)", "CACHE_CONFIG_STATUS", "CONTROLLER_PARAMETERS",
                                      "MAINTENANCE_OPERATION", "MNP_STATUS", "SUBSYSTEM_PARAMETERS", "SURFACE_STATUS",
                                      "SENSE_EXPANSION_ABILITY", "ERASE_STATE", "VPD_PAGE_80",
                                      "VPD_PAGE_83 (failed)", "PELLOR_LOCAL_NVRAM"}));
  const json& failed = Root()["children"][0];
  EXPECT_EQ(failed["values"].size(), 1u) << failed.dump();  // its name alone
  ASSERT_EQ(failed["children"].size(), 5u);
  EXPECT_EQ(failed["children"][0]["values"]["ATTR_NAME_NAME"], "wCommandStatus");
  EXPECT_EQ(failed["children"][0]["values"]["ATTR_NAME_VALUE"], "0x0004");
}

// A controller whose password was used holds it nowhere in its records,
// neither as text nor as bytes.
TEST_F(ControllerDiagnosticsTest, NoRecordHoldsTheControllerPassword) {
  Use("encryption-lab.json");
  const char kPassword[] = "Boot#Lab4Pass";
  Child unlock(QMVLKCLI_PATH, {"ctrl", "slot=4", "modify", "unlockvolumes", std::string("ctrlpassword=") + kPassword},
               {"QMVLK_SIMULATION=" + m_topology, "OZTCLI="});
  ASSERT_EQ(unlock.Wait(), 0) << unlock.output();
  ASSERT_TRUE(Read(4));
  ASSERT_NE(Structure("IDENTIFY_CONTROLLER"), nullptr) << m_output;
  std::string bytes;
  for (const char c : std::string(kPassword)) {
    char item[8];
    std::snprintf(item, sizeof item, "0x%02X ", static_cast<unsigned char>(c));
    bytes += item;
  }
  bytes.pop_back();
  EXPECT_EQ(m_output.find(kPassword), std::string::npos);
  EXPECT_EQ(m_output.find(bytes), std::string::npos);
}

}  // namespace
