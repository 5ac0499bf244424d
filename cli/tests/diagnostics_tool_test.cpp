// The diagnostic reads as a caller meets them: the built qmvlk-diagnostics
// on a copy of report-lab.json, its JSON output parsed, the controller
// commands it cost counted from the simulator's command log, and what a
// write changed read back from the saved topology.
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BlockField;
using qmvlk_test::BmicOpcode;
using qmvlk_test::Bytes;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;
using qmvlk_test::Sent;

TEST_F(DiagnosticsToolTest, ConfigurationDataGroupsTheDrivesByTheirAreas) {
  const std::vector<Sent> sent = OwnCommands({"ctrl", "slot=0"}, {"OPERATION_READ_CONFIGURATION_DATA"});
  ASSERT_EQ(m_status, 0) << m_output;
  ASSERT_FALSE(m_json.is_discarded()) << m_output;
  const json& root = m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"];
  ASSERT_EQ(root["name"], "ATTR_NAME_DIAGNOSTIC_DATA");
  ASSERT_EQ(root["children"].size(), 4u);  // the creation IDs and three groups

  // Every drive but the one whose area holds zeros has a creation ID.
  const json& created = root["children"][0];
  EXPECT_EQ(created["values"]["ATTR_NAME_NAME"], "CREATED_BY_DATA");
  std::vector<std::string> names;
  for (const json& member : created["children"]) names.push_back(member["values"]["ATTR_NAME_NAME"]);
  std::vector<std::string> expected;
  for (int d = 0; d <= 6; ++d) expected.push_back("DeviceNumber " + std::to_string(d) + " controller creation ID");
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Bytes(created["children"][4]["values"]["ATTR_NAME_VALUE"]).substr(0, 12), "CVX8EOTHER01");
  EXPECT_EQ(Bytes(created["children"][4]["values"]["ATTR_NAME_VALUE"]).size(), 16u);

  struct Group {
    std::string devices;
    std::vector<std::string> indexes;
  };
  std::vector<Group> groups;
  for (std::size_t i = 1; i < root["children"].size(); ++i) {
    const json& group = root["children"][i];
    EXPECT_EQ(group["values"]["ATTR_NAME_NAME"], "CONFIGURATION_DATA");
    const json& devices = group["children"][0];
    EXPECT_EQ(devices["values"]["ATTR_NAME_NAME"], "wDeviceNumber");
    Group g{devices["values"]["ATTR_NAME_VALUE"], {}};
    for (const json& index : devices["children"]) {
      EXPECT_EQ(index["name"], "ATTR_NAME_INDEX");
      EXPECT_EQ(index["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DEVICE_NUMBER"], index["values"]["ATTR_NAME_VALUE"]);
      g.indexes.push_back(index["values"]["ATTR_NAME_VALUE"]);
    }
    const json* signature = FindChild(group, "ATTR_NAME_MEMBER", "sRISSignature");
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ((*signature)["values"]["ATTR_NAME_VALUE"], "QMRA_RIS");
    const json* buffer = FindChild(group, "ATTR_NAME_MEMBER", "bBuffer");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ((*buffer)["values"]["ATTR_NAME_TYPE"], "BYTE []");
    groups.push_back(g);
  }
  std::map<std::string, std::vector<std::string>> byDevices;
  for (const Group& g : groups) byDevices[g.devices] = g.indexes;
  EXPECT_EQ(byDevices["0x0000 0x0001 0x0002 0x0003 0x0006"],
            (std::vector<std::string>{"0", "1", "2", "3", "6"}));
  EXPECT_EQ(byDevices["0x0004"], (std::vector<std::string>{"4"}));
  EXPECT_EQ(byDevices["0x0005"], (std::vector<std::string>{"5"}));

  // One identify of the controller, one of each drive; the areas in
  // 4096-byte reads, the 9-block one block by block, the one at block
  // 2^32 with READ(16).
  EXPECT_EQ(WithOpcode(sent, 0x11).size(), 1u);
  EXPECT_EQ(WithOpcode(sent, 0x15).size(), 8u);
  std::map<std::pair<int, std::size_t>, int> reads;
  for (const Sent& s : sent)
    if (s.toDevice && (s.cdb[0] == 0x28 || s.cdb[0] == 0x88)) ++reads[{s.cdb[0], s.length}];
  const int areaReads = 40 / 8;  // the default area: 40 blocks
  EXPECT_EQ(reads[std::make_pair(0x28, std::size_t{4096})], 6 * areaReads);
  EXPECT_EQ(reads[std::make_pair(0x28, std::size_t{512})], 9);
  EXPECT_EQ(reads[std::make_pair(0x88, std::size_t{4096})], areaReads);
  EXPECT_EQ(reads.size(), 3u);
}

TEST_F(DiagnosticsToolTest, AreasTooLargeOrTooShortAreBounded) {
  // An area past what the reader reads joins the drives without readable
  // data, unread; one that ends before the creation ID has none.
  json odd = m_lab;
  odd["controllers"][0]["physicalDrives"][4]["details"]["ris"] = {{"sizeBlocks", 9000}};
  odd["controllers"][0]["physicalDrives"][5]["details"]["ris"] = {{"sizeBlocks", 8}};
  Save(odd);
  const std::vector<Sent> sent = OwnCommands({"ctrl", "slot=0"}, {"OPERATION_READ_CONFIGURATION_DATA"});
  ASSERT_EQ(m_status, 0) << m_output;
  const json& root = m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"];
  std::vector<std::string> created;
  for (const json& member : root["children"][0]["children"]) created.push_back(member["values"]["ATTR_NAME_NAME"]);
  EXPECT_EQ(created.size(), 5u);
  EXPECT_EQ(std::count(created.begin(), created.end(), "DeviceNumber 4 controller creation ID"), 0);
  EXPECT_EQ(std::count(created.begin(), created.end(), "DeviceNumber 5 controller creation ID"), 0);
  // The empty content comes first.
  const json& empty = root["children"][1];
  EXPECT_EQ(empty["children"][0]["values"]["ATTR_NAME_VALUE"], "0x0004");
  EXPECT_EQ(FindChild(empty, "ATTR_NAME_MEMBER", "bBuffer")->at("values")["ATTR_NAME_SIZE"], "0");
  EXPECT_EQ(FindChild(empty, "ATTR_NAME_MEMBER", "sRISSignature"), nullptr);
  bool shortGroup = false;
  for (const json& group : root["children"])
    if (group["children"].size() > 0 && group["children"][0]["values"].value("ATTR_NAME_VALUE", "") == "0x0005")
      shortGroup = FindChild(group, "ATTR_NAME_MEMBER", "bBuffer")->at("values")["ATTR_NAME_SIZE"] == "4096";
  EXPECT_TRUE(shortGroup);
  std::size_t reads = 0;
  for (const Sent& s : sent)
    if (s.toDevice && (s.cdb[0] == 0x28 || s.cdb[0] == 0x88)) ++reads;
  EXPECT_EQ(reads, 6u * 5u + 1u);  // six default areas and the short one; nothing of the large one
}

TEST_F(DiagnosticsToolTest, AnUnavailableOperationGivesItsReason) {
  EXPECT_EQ(Run({"ctrl", "slot=1", "perform", "OPERATION_READ_CONFIGURATION_DATA"}), 1);
  EXPECT_NE(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.rfind("Error: ", 0), 0u) << m_output;
}

TEST_F(DiagnosticsToolTest, DebugLogArrivesWholeInPieces) {
  const std::vector<Sent> sent = OwnCommands(
      {"ctrl", "slot=0"}, {"OPERATION_READ_DEBUG_LOG", "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG"});
  ASSERT_EQ(m_status, 0) << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_DEBUG_LOG_SIZE"], "40000");
  const std::string log = Bytes(m_json["result"]["ATTR_NAME_DEBUG_LOG_TEXT"]);
  const std::string period = std::string("Corvex C400i event trace") + '\0';
  std::string expected;
  while (expected.size() < 40000) expected += period;
  expected.resize(40000);
  EXPECT_TRUE(log == expected) << log.size();

  std::vector<std::size_t> lengths;
  std::vector<std::uint32_t> offsets;
  for (const Sent* s : WithOpcode(sent, 0x77)) {
    lengths.push_back(s->length);
    offsets.push_back(BlockField(*s));
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{4, 16384, 16384, 7232}));
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 0, 16384, 32768}));
}

TEST_F(DiagnosticsToolTest, DebugLogFailuresPublishNothing) {
  json faulty = m_lab;
  faulty["controllers"][0]["faults"] = json::array({{{"opcode", "0x77"}, {"commandStatus", 4}, {"after", 2}}});
  Save(faulty);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_READ_DEBUG_LOG",
                 "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_CURRENT_STATE"}),
            1);
  ASSERT_FALSE(m_json.is_discarded()) << m_output;
  EXPECT_NE(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS");
  EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_DEBUG_LOG_SIZE"));
  EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_DEBUG_LOG_TEXT"));
  EXPECT_EQ(WithOpcode(m_sent, 0x77).size(), 3u);

  // A length no log reaches is refused before any data request.
  json huge = m_lab;
  huge["controllers"][0]["information"]["debugLog"]["length"] = 64 * 1024 * 1024 + 1;
  Save(huge);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_READ_DEBUG_LOG",
                 "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_CURRENT_STATE"}),
            1);
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_FAILURE");
  EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_DEBUG_LOG_TEXT"));
  EXPECT_EQ(WithOpcode(m_sent, 0x77).size(), 1u);

  Save(m_lab);
  const std::vector<Sent> sent = OwnCommands(
      {"ctrl", "slot=0"}, {"OPERATION_READ_DEBUG_LOG", "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP"});
  EXPECT_EQ(m_status, 1);
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
  EXPECT_EQ(m_json["result"]["ATTR_NAME_ARGUMENT_NAME"], "ATTR_NAME_CLEAR_CRASH_DUMP_LOG");
  EXPECT_TRUE(WithOpcode(sent, 0x77).empty());
}

TEST_F(DiagnosticsToolTest, WorkloadDataLandsOnEachDrive) {
  struct Case {
    std::string drive;
    std::map<std::string, std::string> attributes;
  } cases[] = {
      {"1I:1:1",
       {{"ATTR_NAME_WLL_POWER_ON_HOURS", "8760"},
        {"ATTR_NAME_WLL_SSD_UTILIZATION", "12.340000"},
        {"ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "180"},  // by model: the page gives 0
        {"ATTR_NAME_WLL_TOTAL_LBA_READ", "4294967296"},
        {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "123456789"}}},
      // Page 0x36 unlisted, read for the maker's firmware.
      {"1I:1:2",
       {{"ATTR_NAME_WLL_POWER_ON_HOURS", "100"},
        {"ATTR_NAME_WLL_SSD_UTILIZATION", "100.000000"},
        {"ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "300"},
        {"ATTR_NAME_WLL_TOTAL_LBA_READ", "1000"},
        {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "2000"}}},
      {"1I:1:3",
       {{"ATTR_NAME_WLL_POWER_ON_HOURS", "65535"},
        {"ATTR_NAME_WLL_SSD_UTILIZATION", "655.350000"},
        {"ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "3500"},
        {"ATTR_NAME_WLL_TOTAL_LBA_READ", "18446744073709551615"},
        {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "5"}}},
      // Device Statistics: 48-bit counts without their flag bytes, the
      // rating by model, no utilisation.
      {"1I:1:4",
       {{"ATTR_NAME_WLL_POWER_ON_HOURS", "4000000000"},
        {"ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "55"},
        {"ATTR_NAME_WLL_TOTAL_LBA_READ", "77"},
        {"ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "281474976710655"}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run({"ctrl", "slot=0", "pd", c.drive, "perform", "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO"}), 0)
        << c.drive << m_output;
    const json& device = m_json["device"];
    for (const auto& [name, value] : c.attributes) EXPECT_EQ(device.value(name, "absent"), value) << c.drive << name;
    if (c.drive == "1I:1:4") {
      EXPECT_FALSE(device.contains("ATTR_NAME_WLL_SSD_UTILIZATION"));
    }
  }
}

TEST_F(DiagnosticsToolTest, MonitoringStartsOnceAndIsSaved) {
  ASSERT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_SET_PMS_STATE",
                 "ATTR_NAME_PMS_STATE=ATTR_VALUE_PMS_STATE_ENABLED"}),
            0)
      << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["information"]["pms"]["running"], true);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_SET_PMS_STATE",
                 "ATTR_NAME_PMS_STATE=ATTR_VALUE_PMS_STATE_ENABLED"}),
            1);
  EXPECT_EQ(m_json["result"]["ATTR_NAME_OPERATION_FAILURE_REASON"],
            "ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED");
  EXPECT_EQ(m_json["result"]["ATTR_NAME_SCSI_SENSE_KEY"], "5");
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_SET_PMS_STATE",
                 "ATTR_NAME_PMS_STATE=ATTR_VALUE_PMS_STATE_DISABLED"}),
            0);
  EXPECT_EQ(Saved()["controllers"][0]["information"]["pms"]["running"], false);
}

TEST_F(DiagnosticsToolTest, PerformanceSampleOfEachLogicalAndPhysicalDrive) {
  const std::vector<Sent> sent =
      OwnCommands({"ctrl", "slot=0"}, {"OPERATION_READ_PMS_DATA", "ATTR_NAME_RESET_PMS_COUNTERS=ATTR_VALUE_RESET_PMS_COUNTERS_TRUE",
                                       "ATTR_NAME_PMS_DATA_TYPE=ATTR_VALUE_PMS_DATA_TYPE_RAW"});
  ASSERT_EQ(m_status, 0) << m_output;
  // The probe leaves the counters alone; the sample itself resets them.
  std::vector<std::uint32_t> words;
  for (const Sent* s : WithOpcode(sent, 0xA8)) words.push_back(BlockField(*s));
  EXPECT_EQ(words, (std::vector<std::uint32_t>{0xE00, 0xF00}));
  EXPECT_EQ(Saved()["controllers"][0]["information"]["pms"]["counters"], 0);

  const json& root = m_json["result"]["ATTR_NAME_PMS_DATA"];
  EXPECT_EQ(root["values"]["ATTR_NAME_STRUCTURE_VERSION"], "110");
  EXPECT_FALSE(root["values"].contains("ATTR_NAME_LOGICAL_WRITES"));
  std::vector<std::string> logical;
  std::size_t physical = 0;
  for (const json& child : root["children"]) {
    if (child["name"] == "ATTR_NAME_PMS_VOLUME_DATA") {
      logical.push_back(child["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DRIVE_NUMBER"]);
      EXPECT_EQ(child["values"].size(), 2u + 22u + 56u);
      EXPECT_EQ(child["values"]["ATTR_NAME_LOGICAL_WRITES"], "1000");  // counted before the reset
    } else {
      EXPECT_EQ(child["name"], "ATTR_NAME_PMS_PHYSICAL_DATA");
      EXPECT_EQ(child["values"].size(), 2u + 7u);
      ++physical;
    }
  }
  EXPECT_EQ(logical, (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(physical, 8u);

  json old = m_lab;
  old["controllers"][0]["information"]["pms"]["version"] = 100;
  Save(old);
  ASSERT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_READ_PMS_DATA",
                 "ATTR_NAME_RESET_PMS_COUNTERS=ATTR_VALUE_RESET_PMS_COUNTERS_FALSE",
                 "ATTR_NAME_PMS_DATA_TYPE=ATTR_VALUE_PMS_DATA_TYPE_AVERAGES"}),
            0);
  const json& oldRoot = m_json["result"]["ATTR_NAME_PMS_DATA"];
  ASSERT_EQ(oldRoot["children"].size(), 2u);
  for (const json& child : oldRoot["children"]) {
    EXPECT_EQ(child["name"], "ATTR_NAME_PMS_VOLUME_DATA");
    EXPECT_EQ(child["values"].size(), 2u + 8u);
  }
}

TEST_F(DiagnosticsToolTest, EveryDeviceGivesItsDeviceRecord) {
  Use("two-arrays.json");
  ASSERT_EQ(Run({"ctrl", "slot=2", "array", "a", "perform", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"}), 0) << m_output;
  std::size_t records = 0;
  for (const auto& [name, value] : m_json["result"].items())
    if (value.is_object()) ++records;
  EXPECT_EQ(records, 1u);
  const json& record = m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"];
  EXPECT_EQ(record["name"], "ATTR_NAME_DIAGNOSTIC_DATA");
  EXPECT_EQ(record["values"]["ATTR_NAME_TYPE"], "ATTR_VALUE_TYPE_ARRAY");
  EXPECT_EQ(record["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_UNIQUE_ID"], m_json["device"]["ATTR_NAME_UNIQUE_ID"]);
  EXPECT_TRUE(record["children"].empty());
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS");
}

TEST_F(DiagnosticsToolTest, DumpsWalkWhatTheirCommandSensed) {
  Use("enclosures.json");
  ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 0) << m_output;
  const json& structure = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
  EXPECT_EQ(structure["values"]["ATTR_NAME_NAME"], "SUBSYSTEM_PARAMETERS");
  EXPECT_EQ(structure["values"]["ATTR_NAME_SIZE"], "2048");
  std::size_t nested = 0;
  for (const json& member : structure["children"]) {
    EXPECT_NE(member["values"].value("ATTR_NAME_TYPE", ""), "RESERVED");
    EXPECT_NE(member["values"].value("ATTR_NAME_TYPE", ""), "RESERVED []");
    if (member["name"] != "ATTR_NAME_MEMBER_STRUCTURE") continue;
    ++nested;
    EXPECT_EQ(member["children"].size(), 8u) << member["values"]["ATTR_NAME_NAME"];
  }
  EXPECT_EQ(nested, 7u);

  // A drive by its device number: low byte in CDB byte 1, high in byte 9.
  json wide = m_lab;
  wide["controllers"][0]["limits"]["maxPhysicalDrives"] = 512;
  for (json& drive : wide["controllers"][0]["physicalDrives"])
    if (drive["location"] == "1I:1:1") drive["number"] = 0x0102;
  Save(wide);
  ASSERT_EQ(Run({"ctrl", "slot=2", "pd", "1I:1:1", "dump", "PHYSICAL_DRIVE_STATUS"}), 0) << m_output;
  EXPECT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]["values"]["ATTR_NAME_SIZE"], "2560");
  // The controller's read cache may answer the dump; the drive is
  // addressed so wherever its identify goes.
  bool addressed = false;
  for (const Sent* identify : WithOpcode(m_sent, 0x15))
    addressed = addressed || (identify->cdb[1] == 0x02 && identify->cdb[9] == 0x01 &&
                              (identify->cdb[7] << 8 | identify->cdb[8]) == 0x0A00);
  EXPECT_TRUE(addressed);

  Save(m_lab);
  ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "GET_POWER_MODE"}), 0) << m_output;
  const std::vector<const Sent*> power = WithOpcode(m_sent, 0xEE);
  ASSERT_FALSE(power.empty());
  EXPECT_EQ(BlockField(*power.back()), 1u);
  EXPECT_EQ(power.back()->length, 12u);
}

TEST_F(DiagnosticsToolTest, AnswersReportTheLengthsTheTopologyGives) {
  Use("enclosures.json");
  json longer = m_lab;
  longer["controllers"][0]["information"]["answerLengths"] = {{"0x66", 3000}};
  Save(longer);
  ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 0) << m_output;
  const json* length =
      FindChild(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0], "ATTR_NAME_MEMBER", "dwTotalStructureLength");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ((*length)["values"]["ATTR_NAME_VALUE"], "0x00000BB8");
  EXPECT_EQ((*length)["values"]["ATTR_NAME_OFFSET"], "704");

  longer["controllers"][0]["information"]["answerLengths"] = {{"0x66", 70000}};
  Save(longer);
  EXPECT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 1);
  // Refused when loaded, with the key.
  EXPECT_NE((m_output + m_errors).find("\"0x66\" is not a whole number from 0 to 65535: 70000"), std::string::npos)
      << m_output << m_errors;
}

TEST_F(DiagnosticsToolTest, AFailedSenseLeavesItsCommandStatus) {
  Use("enclosures.json");
  json faulty = m_lab;
  faulty["controllers"][0]["faults"] = json::array({{{"opcode", "0x66"}, {"commandStatus", 4}}});
  Save(faulty);
  EXPECT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 1) << m_output;
  const json& record = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
  EXPECT_EQ(record["values"]["ATTR_NAME_NAME"], "SUBSYSTEM_PARAMETERS");
  EXPECT_FALSE(record["values"].contains("ATTR_NAME_SIZE"));
  std::vector<std::string> names;
  for (const json& error : record["children"]) {
    EXPECT_EQ(error["name"], "ATTR_NAME_ERROR");
    names.push_back(error["values"]["ATTR_NAME_NAME"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"wCommandStatus", "bScsiStatus", "bSenseKey", "bASC", "bASCQ"}));
}

}  // namespace

namespace {

// The transfer lengths of one opcode's sends, in order.
std::vector<std::size_t> LengthsOf(const std::vector<Sent>& sent, int opcode) {
  std::vector<std::size_t> lengths;
  for (const Sent& s : sent)
    if (BmicOpcode(s) == opcode) lengths.push_back(s.length);
  return lengths;
}

TEST_F(DiagnosticsToolTest, ALongerStructureIsLearnedOnceAndThenReadWhole) {
  Use("enclosures.json");
  struct {
    std::vector<std::string> args;
    const char* opcode;
    std::size_t size;
    std::size_t longer;
  } cases[] = {
      {{"ctrl", "slot=2", "enclosure", "1I:1", "dump", "SENSE_BUS_PARAMETERS"}, "0x65", 1536, 2000},
      {{"ctrl", "slot=2", "dump", "SENSE_EXPANSION_ABILITY"}, "0x59", 512, 1024},
      {{"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}, "0x66", 2048, 2600},
      {{"ctrl", "slot=2", "dump", "SURFACE_STATUS"}, "0x70", 8192, 9000},
      {{"ctrl", "slot=2", "dump", "CACHE_CONFIG_STATUS"}, "0xC1", 512, 700},
  };
  for (const auto& c : cases) {
    const int opcode = std::stoi(c.opcode, nullptr, 16);
    // As the controller reports them by itself: the first send reads the
    // structure's own size, every later one what that answer reported.
    Save(m_lab);
    ASSERT_EQ(Run(c.args), 0) << c.opcode << m_output << m_errors;
    const std::vector<std::size_t> plain = LengthsOf(m_sent, opcode);
    ASSERT_FALSE(plain.empty()) << c.opcode;
    EXPECT_EQ(plain[0], c.size) << c.opcode;
    EXPECT_EQ(std::count(plain.begin() + 1, plain.end(), plain.back()),
              static_cast<std::ptrdiff_t>(plain.size() - 1)) << c.opcode;

    // A longer whole: the first sense reads the structure's size, learns
    // the length and reads again; every later one reads it whole at once.
    json longer = m_lab;
    longer["controllers"][0]["information"]["answerLengths"] = {{c.opcode, c.longer}};
    Save(longer);
    ASSERT_EQ(Run(c.args), 0) << c.opcode << m_output << m_errors;
    const std::vector<std::size_t> lengths = LengthsOf(m_sent, opcode);
    ASSERT_GE(lengths.size(), 2u) << c.opcode;
    std::vector<std::size_t> expected(lengths.size(), c.longer);
    expected[0] = c.size;
    EXPECT_EQ(lengths, expected) << c.opcode;
    const json& structure = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
    EXPECT_EQ(structure["name"], "ATTR_NAME_STRUCTURE") << c.opcode;
    EXPECT_FALSE(structure["children"].empty()) << c.opcode;
  }
}

}  // namespace
