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
using qmvlk_test::Hex;
using qmvlk_test::Sent;

// OwnCommands runs the tool twice: once with an operation that does not exist, to count the
// start-up commands, then with this one. sent is what the second run logged past that count, while
// m_status, m_output and m_json describe the second run alone. The subtraction holds as long as
// both runs start up with the same commands.
TEST_F(DiagnosticsToolTest, ConfigurationDataGroupsTheDrivesByTheirAreas) {
  const std::vector<Sent> sent = OwnCommands({"ctrl", "slot=0"}, {"OPERATION_READ_CONFIGURATION_DATA"});
  ASSERT_EQ(m_status, 0) << m_output;
  ASSERT_FALSE(m_json.is_discarded()) << m_output;
  // root refers into m_json, which the next Run assigns anew. Everything taken from it has to be
  // checked before the tool is run again.
  const json& root = m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"];
  ASSERT_EQ(root["name"], "ATTR_NAME_DIAGNOSTIC_DATA");
  // A fatal assertion, because the code below indexes child 0 as the creation IDs and takes child
  // 1 onwards as groups.
  ASSERT_EQ(root["children"].size(), 4u);  // the creation IDs and three groups

  // Every drive but the one whose area holds zeros has a creation ID.
  const json& created = root["children"][0];
  EXPECT_EQ(created["values"]["ATTR_NAME_NAME"], "CREATED_BY_DATA");
  std::vector<std::string> names;
  for (const json& member : created["children"]) names.push_back(member["values"]["ATTR_NAME_NAME"]);
  std::vector<std::string> expected;
  // Device numbers 0 to 6 give seven names. Both sides are vectors, so the order of the records is
  // checked along with their presence.
  for (int d = 0; d <= 6; ++d) expected.push_back("DeviceNumber " + std::to_string(d) + " controller creation ID");
  EXPECT_EQ(names, expected);
  // Bytes turns the two-byte UTF-8 form of values from 0x80 up back into single bytes. The 16
  // below therefore counts bytes of the area: the 12 compared here and four more, whose values are
  // left open.
  EXPECT_EQ(Bytes(created["children"][4]["values"]["ATTR_NAME_VALUE"]).substr(0, 12), "CVX8EOTHER01");
  EXPECT_EQ(Bytes(created["children"][4]["values"]["ATTR_NAME_VALUE"]).size(), 16u);

  struct Group {
    std::string devices;
    std::vector<std::string> indexes;
  };
  std::vector<Group> groups;
  // Starts at 1 because child 0 holds the creation IDs rather than a group.
  for (std::size_t i = 1; i < root["children"].size(); ++i) {
    const json& group = root["children"][i];
    EXPECT_EQ(group["values"]["ATTR_NAME_NAME"], "CONFIGURATION_DATA");
    const json& devices = group["children"][0];
    EXPECT_EQ(devices["values"]["ATTR_NAME_NAME"], "wDeviceNumber");
    Group g{devices["values"]["ATTR_NAME_VALUE"], {}};
    for (const json& index : devices["children"]) {
      EXPECT_EQ(index["name"], "ATTR_NAME_INDEX");
      // Each index record names its drive twice, as its own value and as the device number of its
      // association; both have to agree for a caller to follow the link.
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
  // Keyed by the device list, so the groups may come in any order. A list that no group carries
  // makes operator[] insert an empty vector, which then fails the comparison instead of throwing.
  std::map<std::string, std::vector<std::string>> byDevices;
  for (const Group& g : groups) byDevices[g.devices] = g.indexes;
  EXPECT_EQ(byDevices["0x0000 0x0001 0x0002 0x0003 0x0006"],
            (std::vector<std::string>{"0", "1", "2", "3", "6"}));
  EXPECT_EQ(byDevices["0x0004"], (std::vector<std::string>{"4"}));
  EXPECT_EQ(byDevices["0x0005"], (std::vector<std::string>{"5"}));

  // The identifies of the controller and of the drives go through the read
  // cache, which the start-up filled: none reaches the controller. The
  // areas, past the cache, in 4096-byte reads, the 9-block one block by
  // block, the one at block 2^32 with READ(16); 1I:1:8's area, without a
  // signature, ends at its first piece.
  EXPECT_EQ(WithOpcode(sent, 0x11).size(), 0u);
  EXPECT_EQ(WithOpcode(sent, 0x15).size(), 0u);
  // Counts the reads by opcode and transfer length together, 0x28 being READ(10) and 0x88
  // READ(16). One map thus shows how each area was reached and in what piece size.
  std::map<std::pair<int, std::size_t>, int> reads;
  for (const Sent& s : sent)
    if (s.toDevice && (s.cdb[0] == 0x28 || s.cdb[0] == 0x88)) ++reads[{s.cdb[0], s.length}];
  // A 4096-byte read covers eight 512-byte blocks, so 40 blocks take five reads. Eight drives add
  // up as follows: five default areas by READ(10) give 25 reads, the area without a signature adds
  // one for 26, the 9-block area takes nine single-block reads, and the area at the high block
  // takes five by READ(16).
  const int areaReads = 40 / 8;  // the default area: 40 blocks
  EXPECT_EQ(reads[std::make_pair(0x28, std::size_t{4096})], 5 * areaReads + 1);
  EXPECT_EQ(reads[std::make_pair(0x28, std::size_t{512})], 9);
  EXPECT_EQ(reads[std::make_pair(0x88, std::size_t{4096})], areaReads);
  // With the three expected kinds found above, a size of three shows that no read used another
  // opcode or length.
  EXPECT_EQ(reads.size(), 3u);
}

TEST_F(DiagnosticsToolTest, AreasTooLargeOrTooShortAreBounded) {
  // An area past what the reader reads joins the drives without readable
  // data, unread; one that ends before the creation ID has none.
  json odd = m_lab;
  // The assignment replaces the whole ris object, so whatever else the bundled topology said about
  // this drive's area is gone and only the size is given. 9000 blocks are 4,608,000 bytes; the 8
  // blocks of the next drive are 4096 bytes, a single piece.
  odd["controllers"][0]["physicalDrives"][4]["details"]["ris"] = {{"sizeBlocks", 9000}};
  odd["controllers"][0]["physicalDrives"][5]["details"]["ris"] = {{"sizeBlocks", 8}};
  Save(odd);
  const std::vector<Sent> sent = OwnCommands({"ctrl", "slot=0"}, {"OPERATION_READ_CONFIGURATION_DATA"});
  ASSERT_EQ(m_status, 0) << m_output;
  const json& root = m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"];
  std::vector<std::string> created;
  for (const json& member : root["children"][0]["children"]) created.push_back(member["values"]["ATTR_NAME_NAME"]);
  // The unchanged topology gives seven creation IDs, for drives 0 to 6. Drives 4 and 5 lose theirs
  // here, which leaves five.
  EXPECT_EQ(created.size(), 5u);
  EXPECT_EQ(std::count(created.begin(), created.end(), "DeviceNumber 4 controller creation ID"), 0);
  EXPECT_EQ(std::count(created.begin(), created.end(), "DeviceNumber 5 controller creation ID"), 0);
  // The empty content comes first.
  const json& empty = root["children"][1];
  // The drive with the large area stands under a group of its own whose buffer has size 0 and
  // which has no signature member: the area is reported, but nothing of it was read.
  EXPECT_EQ(empty["children"][0]["values"]["ATTR_NAME_VALUE"], "0x0004");
  EXPECT_EQ(FindChild(empty, "ATTR_NAME_MEMBER", "bBuffer")->at("values")["ATTR_NAME_SIZE"], "0");
  EXPECT_EQ(FindChild(empty, "ATTR_NAME_MEMBER", "sRISSignature"), nullptr);
  // The group of the short area is looked up by its device list, since its place among the groups
  // is not fixed here. Its buffer has to hold exactly the 8 blocks, 8 * 512 = 4096 bytes.
  bool shortGroup = false;
  for (const json& group : root["children"])
    if (group["children"].size() > 0 && group["children"][0]["values"].value("ATTR_NAME_VALUE", "") == "0x0005")
      shortGroup = FindChild(group, "ATTR_NAME_MEMBER", "bBuffer")->at("values")["ATTR_NAME_SIZE"] == "4096";
  EXPECT_TRUE(shortGroup);
  std::size_t reads = 0;
  for (const Sent& s : sent)
    if (s.toDevice && (s.cdb[0] == 0x28 || s.cdb[0] == 0x88)) ++reads;
  // Five default areas, the first piece of the one without a signature and
  // the short one; nothing of the large one.
  EXPECT_EQ(reads, 5u * 5u + 1u + 1u);
}

TEST_F(DiagnosticsToolTest, AnUnavailableOperationGivesItsReason) {
  EXPECT_EQ(Run({"ctrl", "slot=1", "perform", "OPERATION_READ_CONFIGURATION_DATA"}), 1);
  EXPECT_NE(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"), std::string::npos) << m_output;
  // rfind with position 0 can match at the start of the text only, so this asks whether the output
  // begins with the prefix. The output is plain text here, which is why m_json is not looked at.
  EXPECT_EQ(m_output.rfind("Error: ", 0), 0u) << m_output;
}

TEST_F(DiagnosticsToolTest, DebugLogArrivesWholeInPieces) {
  // The log is asked for through OwnCommands so that the lengths and offsets compared below hold
  // the requests of this operation and none of the start-up.
  const std::vector<Sent> sent = OwnCommands(
      {"ctrl", "slot=0"}, {"OPERATION_READ_DEBUG_LOG", "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG"});
  ASSERT_EQ(m_status, 0) << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_DEBUG_LOG_SIZE"], "40000");
  const std::string log = Bytes(m_json["result"]["ATTR_NAME_DEBUG_LOG_TEXT"]);
  // The zero byte is added separately because a string made from a literal stops before its
  // terminator. The period is then 24 characters and one zero, 25 bytes, and 40000 / 25 = 1600
  // whole periods fill the log.
  const std::string period = std::string("Corvex C400i event trace") + '\0';
  std::string expected;
  while (expected.size() < 40000) expected += period;
  expected.resize(40000);
  // Comparing inside EXPECT_TRUE makes a mismatch print the received length instead of two texts
  // of 40000 bytes with zeros in them.
  EXPECT_TRUE(log == expected) << log.size();

  std::vector<std::size_t> lengths;
  std::vector<std::uint32_t> offsets;
  for (const Sent* s : WithOpcode(sent, 0x77)) {
    lengths.push_back(s->length);
    offsets.push_back(BlockField(*s));
  }
  // The first request fetches 4 bytes to learn the length, then the data follows in pieces of at
  // most 16384 bytes: 16384 + 16384 + 7232 = 40000. The block field carries the byte offset, so
  // the first piece starts at 0 again, just as the length request did.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{4, 16384, 16384, 7232}));
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 0, 16384, 32768}));
}

TEST_F(DiagnosticsToolTest, DebugLogFailuresPublishNothing) {
  json faulty = m_lab;
  // The fault lets two commands of opcode 0x77 pass, the length request and the first piece, and
  // fails the third. The count of three further down shows that the failed piece is neither
  // repeated nor followed by another, and that the piece already received is not published.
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
  // 64 MiB plus one byte, 67108865. Only the length request may be sent, so the count below is 1
  // and no buffer of that size has to be filled.
  huge["controllers"][0]["information"]["debugLog"]["length"] = 64 * 1024 * 1024 + 1;
  Save(huge);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_READ_DEBUG_LOG",
                 "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_CURRENT_STATE"}),
            1);
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_FAILURE");
  EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_DEBUG_LOG_TEXT"));
  EXPECT_EQ(WithOpcode(m_sent, 0x77).size(), 1u);

  // Puts the unchanged topology back, because the file still holds the oversized length from the
  // step above. The missing argument is then the sole reason for the failure, and it has to be
  // noticed before any command of opcode 0x77 goes out.
  Save(m_lab);
  const std::vector<Sent> sent = OwnCommands(
      {"ctrl", "slot=0"}, {"OPERATION_READ_DEBUG_LOG", "ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP"});
  EXPECT_EQ(m_status, 1);
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
  EXPECT_EQ(m_json["result"]["ATTR_NAME_ARGUMENT_NAME"], "ATTR_NAME_CLEAR_CRASH_DUMP_LOG");
  EXPECT_TRUE(WithOpcode(sent, 0x77).empty());
}

TEST_F(DiagnosticsToolTest, WorkloadDataLandsOnEachDrive) {
  // The expected values are the texts of the JSON output. Several sit on the limits of their
  // fields: 4294967296 is 2^32, one past 32 bits, 18446744073709551615 is 2^64 - 1 and
  // 281474976710655 is 2^48 - 1. A utilisation of 655.350000 is 65535 hundredths.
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
    // The default "absent" turns an attribute that is not there into a readable mismatch instead
    // of an exception. Only the attributes listed in the case are compared, so one that must not
    // appear needs a check of its own, as for 1I:1:4 below.
    for (const auto& [name, value] : c.attributes) EXPECT_EQ(device.value(name, "absent"), value) << c.drive << name;
    if (c.drive == "1I:1:4") {
      EXPECT_FALSE(device.contains("ATTR_NAME_WLL_SSD_UTILIZATION"));
    }
  }
}

TEST_F(DiagnosticsToolTest, WorkloadPageAsksForItsFullLengthIntoTheBuffer) {
  // LOG SENSE of page 0x36 asks for 4096 bytes while 260 are transferred;
  // the drive's 64-byte page lands whole, its values as the drive holds them.
  const std::vector<Sent> sent =
      OwnCommands({"ctrl", "slot=0", "pd", "1I:1:1"}, {"OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO"});
  ASSERT_EQ(m_status, 0) << m_output;
  // LOG SENSE is opcode 0x4D, sent to the drive itself and therefore picked by its CDB rather than
  // through WithOpcode. The pointers refer into sent, which outlives them.
  std::vector<const Sent*> logSenses;
  for (const Sent& s : sent)
    if (s.toDevice && s.cdb.size() == 10 && s.cdb[0] == 0x4D) logSenses.push_back(&s);
  ASSERT_EQ(logSenses.size(), 2u);
  // Bytes 7 and 8 hold the allocation length: 0x0100, or 256 bytes, for page 0, the list of
  // supported pages, and 0x1000, or 4096 bytes, for the second request. Byte 2 of that one is
  // 0x76, page code 0x36 in the low six bits with page control 1 above them.
  EXPECT_EQ(logSenses[0]->cdb, Hex("4D000000000000010000"));
  // The logged transfer length is separate from the length named in the CDB: 260 for both
  // requests, although one asks for less and the other for more.
  EXPECT_EQ(logSenses[0]->length, 260u);
  EXPECT_EQ(logSenses[1]->cdb, Hex("4D007600000000100000"));
  EXPECT_EQ(logSenses[1]->length, 260u);
  EXPECT_EQ(m_json["device"].value("ATTR_NAME_WLL_TOTAL_LBA_WRITTEN", "absent"), "123456789");
}

TEST_F(DiagnosticsToolTest, MonitoringStartsOnceAndIsSaved) {
  // Each Run is a process of its own, so the monitoring state can pass from one step to the next
  // only through the saved topology. The order matters: the second enabling fails because the
  // first was saved, and the disabling starts from the enabled state.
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
  // Sense key 5 is ILLEGAL REQUEST in SCSI, so the refusal came as an answer to a command and the
  // tool translated it into the reason above.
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
  // For opcode 0xA8 the block field carries the request word. The two expected words differ in bit
  // 0x100 alone, which is clear in the probe and set in the sample that resets the counters.
  for (const Sent* s : WithOpcode(sent, 0xA8)) words.push_back(BlockField(*s));
  EXPECT_EQ(words, (std::vector<std::uint32_t>{0xE00, 0xF00}));
  // Read from the file the run saved, which shows that the reset took effect in the simulated
  // controller and not just in the output.
  EXPECT_EQ(Saved()["controllers"][0]["information"]["pms"]["counters"], 0);

  const json& root = m_json["result"]["ATTR_NAME_PMS_DATA"];
  EXPECT_EQ(root["values"]["ATTR_NAME_STRUCTURE_VERSION"], "110");
  EXPECT_FALSE(root["values"].contains("ATTR_NAME_LOGICAL_WRITES"));
  std::vector<std::string> logical;
  std::size_t physical = 0;
  // The two kinds of child are told apart by name. Anything that is not volume data has to be
  // physical data, so a third kind would fail in the else branch.
  for (const json& child : root["children"]) {
    if (child["name"] == "ATTR_NAME_PMS_VOLUME_DATA") {
      logical.push_back(child["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DRIVE_NUMBER"]);
      // An exact count, 80 entries for a logical drive and 9 for a physical one further down: an
      // attribute too many fails as well as one too few.
      EXPECT_EQ(child["values"].size(), 2u + 22u + 56u);
      EXPECT_EQ(child["values"]["ATTR_NAME_LOGICAL_WRITES"], "1000");  // counted before the reset
    } else {
      EXPECT_EQ(child["name"], "ATTR_NAME_PMS_PHYSICAL_DATA");
      EXPECT_EQ(child["values"].size(), 2u + 7u);
      ++physical;
    }
  }
  // Compared as a list because the drive numbers have a gap: 0 and 2, not 0 and 1.
  EXPECT_EQ(logical, (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(physical, 8u);

  json old = m_lab;
  // With structure version 100 the same operation gives a smaller answer: two volume records of 10
  // entries each and no physical drive records, against the 80 entries per volume of version 110.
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
  // Replaces the topology that SetUp installed, both the file and m_lab. Later Save calls in such
  // a test start from this one.
  Use("two-arrays.json");
  ASSERT_EQ(Run({"ctrl", "slot=2", "array", "a", "perform", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"}), 0) << m_output;
  std::size_t records = 0;
  // Counts the entries of the result that are objects, leaving out plain values such as the
  // status. Exactly one object means that the array got its own record and none for other devices.
  for (const auto& [name, value] : m_json["result"].items())
    if (value.is_object()) ++records;
  EXPECT_EQ(records, 1u);
  const json& record = m_json["result"]["ATTR_NAME_DIAGNOSTIC_DATA"];
  EXPECT_EQ(record["name"], "ATTR_NAME_DIAGNOSTIC_DATA");
  EXPECT_EQ(record["values"]["ATTR_NAME_TYPE"], "ATTR_VALUE_TYPE_ARRAY");
  // The record links back to its device by unique ID, which is compared with the ID in the device
  // part of the same output rather than with a fixed text.
  EXPECT_EQ(record["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_UNIQUE_ID"], m_json["device"]["ATTR_NAME_UNIQUE_ID"]);
  EXPECT_TRUE(record["children"].empty());
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS");
}

TEST_F(DiagnosticsToolTest, DumpsWalkWhatTheirCommandSensed) {
  Use("enclosures.json");
  ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 0) << m_output;
  // The dump places its structure as the first child of the diagnostic data. The reference lives
  // in m_json, so it is finished with before the next Run further down.
  const json& structure = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
  EXPECT_EQ(structure["values"]["ATTR_NAME_NAME"], "SUBSYSTEM_PARAMETERS");
  EXPECT_EQ(structure["values"]["ATTR_NAME_SIZE"], "2048");
  std::size_t nested = 0;
  for (const json& member : structure["children"]) {
    // Reserved members are read from the device but must not be shown, neither single ones nor
    // arrays. The default of an empty text serves members that carry no type.
    EXPECT_NE(member["values"].value("ATTR_NAME_TYPE", ""), "RESERVED");
    EXPECT_NE(member["values"].value("ATTR_NAME_TYPE", ""), "RESERVED []");
    if (member["name"] != "ATTR_NAME_MEMBER_STRUCTURE") continue;
    ++nested;
    EXPECT_EQ(member["children"].size(), 8u) << member["values"]["ATTR_NAME_NAME"];
  }
  EXPECT_EQ(nested, 7u);

  // A drive by its device number: low byte atop the block field (CDB byte
  // 2), high byte in byte 9, CDB byte 1 zero.
  json wide = m_lab;
  // The device number given below is 0x0102, or 258, so the controller's limit is raised to 512 to
  // take it in. A number above 255 is needed to see the low and the high byte land in different
  // places of the CDB.
  wide["controllers"][0]["limits"]["maxPhysicalDrives"] = 512;
  for (json& drive : wide["controllers"][0]["physicalDrives"])
    if (drive["location"] == "1I:1:1") drive["number"] = 0x0102;
  Save(wide);
  ASSERT_EQ(Run({"ctrl", "slot=2", "pd", "1I:1:1", "dump", "PHYSICAL_DRIVE_STATUS"}), 0) << m_output;
  EXPECT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]["values"]["ATTR_NAME_SIZE"], "2560");
  // The controller's read cache may answer the dump; the drive is
  // addressed so wherever its identify goes.
  bool addressed = false;
  // One matching identify is enough, since m_sent also holds those of the start-up, which address
  // other drives. For 0x0102 byte 2 is 0x02 and byte 9 is 0x01. Bytes 7 and 8 give 0x0A00, or
  // 2560, the size of the structure checked above.
  for (const Sent* identify : WithOpcode(m_sent, 0x15))
    addressed = addressed || (identify->cdb[1] == 0x00 && identify->cdb[2] == 0x02 && identify->cdb[9] == 0x01 &&
                              (identify->cdb[7] << 8 | identify->cdb[8]) == 0x0A00);
  EXPECT_TRUE(addressed);

  Save(m_lab);
  ASSERT_EQ(Run({"ctrl", "slot=2", "dump", "GET_POWER_MODE"}), 0) << m_output;
  // Run leaves the start-up's commands in m_sent too, so the dump's own request is taken as the
  // last one of this opcode. The pointers refer into m_sent and hold until the next Run.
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
  // 3000 is 0x00000BB8. The length member shows the size the controller claims for the whole
  // structure, as set in the topology.
  EXPECT_EQ((*length)["values"]["ATTR_NAME_VALUE"], "0x00000BB8");
  EXPECT_EQ((*length)["values"]["ATTR_NAME_OFFSET"], "704");

  longer["controllers"][0]["information"]["answerLengths"] = {{"0x66", 70000}};
  Save(longer);
  // 70000 does not fit the range up to 65535, so the run fails. The message is searched for in
  // standard output and in what Child collected together, so it may arrive by either way.
  EXPECT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 1);
  // Refused when loaded, with the key.
  EXPECT_NE((m_output + m_errors).find("\"0x66\" is not a whole number from 0 to 65535: 70000"), std::string::npos)
      << m_output << m_errors;
}

TEST_F(DiagnosticsToolTest, AFailedSenseLeavesItsCommandStatus) {
  Use("enclosures.json");
  json faulty = m_lab;
  // The fault gives no "after", so it is not held back for any earlier command of this opcode.
  faulty["controllers"][0]["faults"] = json::array({{{"opcode", "0x66"}, {"commandStatus", 4}}});
  Save(faulty);
  EXPECT_EQ(Run({"ctrl", "slot=2", "dump", "SUBSYSTEM_PARAMETERS"}), 1) << m_output;
  const json& record = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
  EXPECT_EQ(record["values"]["ATTR_NAME_NAME"], "SUBSYSTEM_PARAMETERS");
  // The record keeps the name of the structure but has no size, as nothing was sensed. A caller
  // can thus tell a failed dump from an empty structure, and finds the five parts of the command
  // status as its children, in the order compared below.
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
  // Only controller commands can match, because BmicOpcode gives -1 for those sent to a device.
  // The start-up's sends count as well when the list comes from a plain Run, and the test below
  // relies on that to see the very first sense.
  std::vector<std::size_t> lengths;
  for (const Sent& s : sent)
    if (BmicOpcode(s) == opcode) lengths.push_back(s.length);
  return lengths;
}

TEST_F(DiagnosticsToolTest, ALongerStructureIsLearnedOnceAndThenReadWhole) {
  Use("enclosures.json");
  // The opcode is kept as text because it serves twice: as the key of answerLengths in the
  // topology and, through stoi with base 16, as the number to look for in the log.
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
    // The reported length is not known here, so the later sends are compared with the last of
    // them: all must be equal. With a single send the range is empty and 0 equals 0, so the check
    // still passes.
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
    // For the first case with three sends this gives 1536, 2000, 2000. A longer list would mean
    // more sends at the full length, but the structure's own size may be asked for just once in
    // the run.
    std::vector<std::size_t> expected(lengths.size(), c.longer);
    expected[0] = c.size;
    EXPECT_EQ(lengths, expected) << c.opcode;
    const json& structure = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
    EXPECT_EQ(structure["name"], "ATTR_NAME_STRUCTURE") << c.opcode;
    EXPECT_FALSE(structure["children"].empty()) << c.opcode;
  }
}

}  // namespace

namespace {

// The drive-side records on a copy of physical-drive-states.json (slot 2).
class DriveRecordsTest : public DiagnosticsToolTest {
 protected:
  // Takes the place of the base class's SetUp, so m_lab and the saved topology are this one from
  // the start.
  void SetUp() override { Use("physical-drive-states.json"); }

  // Returns a reference into the given topology, so a change made through it is a change to that
  // topology; it still has to be saved before a run sees it. An unknown location records a failure
  // and returns the topology itself, which lets the test go on to its end while already counted as
  // failed.
  json& Drive(json& topology, const std::string& location) {
    for (json& drive : topology["controllers"][0]["physicalDrives"])
      if (drive["location"] == location) return drive;
    ADD_FAILURE() << location;
    return topology;
  }

  // Dumps structure of the target; the structure record (null when the
  // output holds none).
  const json* Dump(const std::vector<std::string>& target, const std::string& structure) {
    std::vector<std::string> args = target;
    args.insert(args.end(), {"dump", structure});
    m_status = Run(args);
    // The discarded state is tested first because indexing such a value throws. The pointer
    // returned below leads into m_json and is good only until the next Run, so each dump has to be
    // checked before another is made.
    if (m_json.is_discarded() || m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"].size() != 1) return nullptr;
    return &m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
  }
  const json* DumpDrive(const std::string& location, const std::string& structure) {
    return Dump({"ctrl", "slot=2", "pd", location}, structure);
  }
};

// A bit or index record as "value meaning [status]".
std::vector<std::string> Records(const json* member) {
  // Gives one text per child, in their order, such as "1 MEANING STATUS", with the parts that are
  // not present left out. A null member gives "no member", which keeps it apart from a member that
  // is there but has no records, an empty list.
  std::vector<std::string> records;
  if (member == nullptr) return {"no member"};
  for (const json& child : (*member)["children"]) {
    const json& values = child["values"];
    std::string text = values.value("ATTR_NAME_VALUE", "?");
    // The meta value is a pair: the name of the attribute at 0 and its meaning at 1.
    if (values.contains("ATTR_NAME_META_VALUE")) text += " " + values["ATTR_NAME_META_VALUE"][1].get<std::string>();
    if (values.contains("ATTR_NAME_STATUS")) text += " " + values["ATTR_NAME_STATUS"].get<std::string>();
    records.push_back(text);
  }
  return records;
}

std::string Meta(const json* member, int part = 1) {
  // Part 0 is the attribute name and part 1 its value. A null member gives "none" just as a member
  // without a meaning does; the comparison with Status beside it tells the two apart, since Status
  // answers "no member" for null.
  if (member == nullptr || !(*member)["values"].contains("ATTR_NAME_META_VALUE")) return "none";
  return (*member)["values"]["ATTR_NAME_META_VALUE"][part];
}

std::string Status(const json* member) {
  return member == nullptr ? "no member" : (*member)["values"].value("ATTR_NAME_STATUS", "none");
}

const json* Member(const json* structure, const std::string& name) {
  // Passes a null structure on as a null member, so the helpers above can report it as text
  // instead of the test reading through a null pointer.
  return structure == nullptr ? nullptr : FindChild(*structure, "ATTR_NAME_MEMBER", name);
}

// These prefixes work by the joining of adjacent string literals, so "0 " FLAG "ZONED_DEVICE" is
// one text. They are undefined again after the last test.
#define FLAG "ATTR_VALUE_DEVICE_FLAG_"
#define MISC "ATTR_VALUE_MISC_DRIVE_FLAGS_"
#define CRYPT "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_"

TEST_F(DriveRecordsTest, EachDriveStatusCarriesItsMeanings) {
  const json* status = DumpDrive("1I:1:9", "PHYSICAL_DRIVE_STATUS");
  ASSERT_NE(status, nullptr) << m_output;
  EXPECT_EQ(m_status, 0);
  EXPECT_EQ(status->at("values")["ATTR_NAME_NAME"], "PHYSICAL_DRIVE_STATUS");
  EXPECT_EQ(status->at("values")["ATTR_NAME_SIZE"], "2560");
  // Counts the members shown, which leaves out the reserved ones, as the next check shows for one
  // of them.
  EXPECT_EQ(status->at("children").size(), 88u);
  EXPECT_EQ(Member(status, "reserved1"), nullptr);
  EXPECT_EQ(Meta(Member(status, "bTolvanDriveStamped"), 0), "ATTR_NAME_STAMPED");
  EXPECT_EQ(Meta(Member(status, "bTolvanDriveStamped")), "ATTR_VALUE_STAMPED_YES");
  EXPECT_EQ(Status(Member(status, "bTolvanDriveStamped")), "none");
  // Walked entries stay beside the annotations.
  EXPECT_EQ(Member(status, "bTolvanDriveStamped")->at("values").size(), 6u);

  // A case with bits set lists the records below the member. Otherwise records holds exactly two
  // texts, the member's meaning and its status, where "none" stands for no such entry. The failure
  // map of 1I:1:10 has a status without a meaning, for example.
  struct Case {
    std::string drive;
    std::string member;
    std::vector<std::string> records;  // the bit records, or {meta, status}
    bool bits;
  } cases[] = {
      {"1I:1:1", "bTolvanDriveStamped", {"ATTR_VALUE_STAMPED_NO", "ATTR_VALUE_STATUS_WARNING"}, false},
      {"1I:1:1", "dwRPM", {"10000", "none"}, false},
      {"1I:1:7", "bLastFailureReason", {"ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED", "none"}, false},
      {"1I:1:6", "bMoreDeviceFlags",
       {"0 " FLAG "SMART_PREDICTIVE_FAILURE_SUPPORTED",
        "1 " FLAG "MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES ATTR_VALUE_STATUS_WARNING",
        "2 " FLAG "SMART_PREDICTIVE_FAILURE_ENABLED", "4 " FLAG "DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR"},
       true},
      {"1I:1:3", "bDeviceType", {"ATTR_VALUE_INTERFACE_SAS_SSD", "none"}, false},
      {"1I:1:3", "dwRPM", {"0", "none"}, false},
      {"1I:1:3", "wExtraDeviceFlags", {"10 " FLAG "WEAR_GAUGE_SUPPORTED"}, true},
      {"1I:1:5", "bEncryptionFlags", {"4 " CRYPT "KEY_GENERATED_AND_WAITING_FOR_SENTRO"}, true},
      {"1I:1:5", "dwMiscDriveFlags", {"1 " MISC "ENCRYPTED"}, true},
      {"1I:1:10", "bRedundantPathFailureMap", {"none", "ATTR_VALUE_STATUS_CRITICAL"}, false},
      {"1I:1:10", "bRedundantPathPresentMap", {"none", "none"}, false},
      {"1I:1:2", "bEvenMoreDeviceFlags", {"6 " FLAG "NCQ_CAPABLE", "7 " FLAG "NCQ_ENABLED"}, true},
      {"1I:1:2", "bDeviceType", {"ATTR_VALUE_INTERFACE_SATA", "none"}, false},
  };
  for (const Case& c : cases) {
    // Every case dumps its drive anew, because the result of the case before was overwritten in
    // m_json along with the output.
    const json* dumped = DumpDrive(c.drive, "PHYSICAL_DRIVE_STATUS");
    ASSERT_NE(dumped, nullptr) << c.drive << m_output;
    const json* member = Member(dumped, c.member);
    if (c.bits)
      EXPECT_EQ(Records(member), c.records) << c.drive << " " << c.member;
    else
      EXPECT_EQ((std::vector<std::string>{Meta(member), Status(member)}), c.records) << c.drive << " " << c.member;
  }
}

TEST_F(DriveRecordsTest, FlagTablesGiveTheirBitRecords) {
  // Each case ORs flags over what the drive reports itself: 1I:1:1, a
  // present SAS drive (device flags 0x01), no other flag set.
  struct Case {
    json flags;
    // Not every record stands for a set bit. In bMoreDeviceFlags bits 0 and 4 give a record either
    // way, as supported or not and external or internal, and bit 2 does once bit 0 is set: 0x0E
    // gives records 0 and 4, 0x01 gives 0, 2 and 4 with bit 2 as disabled. Elsewhere a set bit may
    // give none, such as bit 5 of bEvenMoreDeviceFlags.
    std::map<std::string, std::vector<std::string>> records;
    // The interface depends on the flags as well. Bit 5 (0x0020) of the extra flags turns it into
    // the solid-state form: the first case sets every extra flag but this one, 0xFFDF, and stays
    // plain SAS, while the third sets it alone. The bit gives no record of its own in
    // wExtraDeviceFlags.
    std::string interface = "ATTR_VALUE_INTERFACE_SAS";
  } cases[] = {
      {{{"deviceFlags", 0xFF}, {"moreDeviceFlags", 0xFF}, {"yetMoreDeviceFlags", 0xFF}, {"evenMoreDeviceFlags", 0xFF},
        {"extraDeviceFlags", 0xFFDF}, {"encryptionFlags", 0xFF}, {"miscDriveFlags", 0xFFFF}},
       {{"bDeviceFlags",
         {"0 " FLAG "DISK_DRIVE_PRESENT", "1 " FLAG "NON_DISK_DEVICE_PRESENT", "2 " FLAG "WIDE_SCSI_TRANSFERS_ENABLED",
          "3 " FLAG "SYNCHRONOUS_TRANSFERS_ENABLED", "4 " FLAG "NARROW_TRANSFERS_ENABLED",
          "5 " FLAG "WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI ATTR_VALUE_STATUS_WARNING",
          "6 " FLAG "ULTRA_SCSI_TRANSFERS_ENABLED", "7 " FLAG "ULTRA2_SCSI_TRANSFERS_ENABLED"}},
        {"bMoreDeviceFlags",
         {"0 " FLAG "SMART_PREDICTIVE_FAILURE_SUPPORTED",
          "1 " FLAG "MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES ATTR_VALUE_STATUS_WARNING",
          "2 " FLAG "SMART_PREDICTIVE_FAILURE_ENABLED",
          "3 " FLAG "MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES ATTR_VALUE_STATUS_WARNING",
          "4 " FLAG "DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR", "5 " FLAG "CONFIGURED_DATA_DRIVE",
          "6 " FLAG "CONFIGURED_SPARE_DRIVE",
          "7 " FLAG "WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE ATTR_VALUE_STATUS_INFORMATIONAL"}},
        {"bYetMoreDeviceFlags",
         {"0 " FLAG "DT_CLOCKING_MODE", "1 " FLAG "SUPPORTS_ONLY_DT_CLOCKING", "2 " FLAG "SUPPORTS_DT_AND_ST_CLOCKING",
          "3 " FLAG "U320_TRANSFERS_ENABLED", "4 " FLAG "SUPPORTS_PACKETIZED_SCSI",
          "5 " FLAG "DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS ATTR_VALUE_STATUS_WARNING",
          "6 " FLAG "WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE ATTR_VALUE_STATUS_WARNING",
          "7 " FLAG "DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE"}},
        {"bEvenMoreDeviceFlags",
         {"0 " FLAG "QAS_IS_SUPPORTED", "1 " FLAG "QAS_IS_ENABLED", "2 " FLAG "SUPPORTS_SCSI_ARBITRATION_FAIRNESS",
          "3 " FLAG "SMART_REPORTS_OVERHEAT ATTR_VALUE_STATUS_CRITICAL", "4 " FLAG "PHY_TO_PHY_MAP_IS_SUPPORTED",
          "6 " FLAG "NCQ_CAPABLE", "7 " FLAG "NCQ_ENABLED"}},
        {"wExtraDeviceFlags",
         {"0 " FLAG "ZONED_DEVICE", "1 " FLAG "OVERHEATED_AT_LEAST_ONCE", "10 " FLAG "WEAR_GAUGE_SUPPORTED",
          "14 " FLAG "RAPID_PARITY_INITIALIZATION_CAPABLE"}},
        {"bEncryptionFlags",
         {"0 " CRYPT "ENABLED_AND_NEEDS_SENTRO_TO_RETREIVE_KEY", "1 " CRYPT "ENABLED_AND_HAS_KEY_FROM_SENTRO",
          "2 " CRYPT "KEY_IS_WRONG_VALUE", "3 " CRYPT "KEY_FOUND_IN_NVRAM", "4 " CRYPT "KEY_GENERATED_AND_WAITING_FOR_SENTRO",
          "5 " CRYPT "KEY_FROM_SENTRO_COULD_NOT_BE_DECRYPTED", "6 " CRYPT "KEY_NOT_FOUND_ON_KEY_MANAGER",
          "7 " CRYPT "KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES"}},
        {"dwMiscDriveFlags",
         {"0 " MISC "POWER_CYCLED_FOR_ERROR_RECOVERY", "1 " MISC "ENCRYPTED", "2 " MISC "SPARE_REBUILDS_DISABLED",
          "3 " MISC "SUPPORTS_WRITE_BUFFER_MODE_D", "4 " MISC "SUPPORTS_WRITE_BUFFER_MODE_E",
          "5 " MISC "SUPPORTS_WRITE_BUFFER_MODE_7", "6 " MISC "SUPPORTS_WRITE_BUFFER_MODE_5",
          "7 " MISC "MASKED_FROM_HBA_HAS_RIS"}}}},
      // Bits 1 to 3 unread without bit 0; clocking told both ways when
      // both are supported; the bits without a row.
      {{{"moreDeviceFlags", 0x0E}, {"yetMoreDeviceFlags", 0x04}, {"evenMoreDeviceFlags", 0x88},
        {"extraDeviceFlags", 0x4401}, {"miscDriveFlags", 0x100}},
       {{"bMoreDeviceFlags",
         {"0 " FLAG "SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", "4 " FLAG "DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR"}},
        {"bYetMoreDeviceFlags", {"0 " FLAG "ST_CLOCKING_MODE", "2 " FLAG "SUPPORTS_DT_AND_ST_CLOCKING"}},
        {"bEvenMoreDeviceFlags",
         {"3 " FLAG "SMART_REPORTS_OVERHEAT ATTR_VALUE_STATUS_CRITICAL", "7 " FLAG "NCQ_ENABLED"}},
        {"wExtraDeviceFlags",
         {"0 " FLAG "ZONED_DEVICE", "10 " FLAG "WEAR_GAUGE_SUPPORTED", "14 " FLAG "RAPID_PARITY_INITIALIZATION_CAPABLE"}},
        {"dwMiscDriveFlags", {}},
        {"bDeviceFlags", {"0 " FLAG "DISK_DRIVE_PRESENT"}}}},
      {{{"moreDeviceFlags", 0x01}, {"yetMoreDeviceFlags", 0x01}, {"evenMoreDeviceFlags", 0x20},
        {"extraDeviceFlags", 0x0020}, {"miscDriveFlags", 0x80}},
       {{"bMoreDeviceFlags",
         {"0 " FLAG "SMART_PREDICTIVE_FAILURE_SUPPORTED",
          "2 " FLAG "SMART_PREDICTIVE_FAILURE_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL",
          "4 " FLAG "DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR"}},
        {"bYetMoreDeviceFlags", {"0 " FLAG "DT_CLOCKING_MODE"}},
        {"bEvenMoreDeviceFlags", {}},
        {"wExtraDeviceFlags", {}},
        {"dwMiscDriveFlags", {"7 " MISC "MASKED_FROM_HBA_HAS_RIS"}}},
       "ATTR_VALUE_INTERFACE_SAS_SSD"},
      {{{"moreDeviceFlags", 0x05}},
       {{"bMoreDeviceFlags",
         {"0 " FLAG "SMART_PREDICTIVE_FAILURE_SUPPORTED", "2 " FLAG "SMART_PREDICTIVE_FAILURE_ENABLED",
          "4 " FLAG "DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR"}},
        {"bYetMoreDeviceFlags", {}}}},
  };
  for (const Case& c : cases) {
    // Each case starts from an unchanged copy, so flags set for one case do not carry over into
    // the next.
    json topology = m_lab;
    Drive(topology, "1I:1:1")["details"]["flags"] = c.flags;
    Save(topology);
    const json* status = DumpDrive("1I:1:1", "PHYSICAL_DRIVE_STATUS");
    ASSERT_NE(status, nullptr) << c.flags << m_output;
    // Only the members named in the case are compared, each with its complete list. An empty list
    // therefore asks for no records at all, not for an unchecked member.
    for (const auto& [member, records] : c.records)
      EXPECT_EQ(Records(Member(status, member)), records) << c.flags << " " << member;
    EXPECT_EQ(Meta(Member(status, "bDeviceType")), c.interface) << c.flags;
  }
}

TEST_F(DriveRecordsTest, SpeedsRoundToTheNearestHundred) {
  // The cases cover both directions and the middle: 15015 goes down to 15000, 10050 lies halfway
  // and goes up to 10100, 49 falls to 0, and a full hundred stays as it is.
  const std::pair<int, std::string> cases[] = {{15015, "15000"}, {10050, "10100"}, {49, "0"}, {7200, "7200"}};
  for (const auto& [speed, rounded] : cases) {
    json topology = m_lab;
    Drive(topology, "1I:1:1")["rotationalSpeed"] = speed;
    Save(topology);
    const json* status = DumpDrive("1I:1:1", "PHYSICAL_DRIVE_STATUS");
    ASSERT_NE(status, nullptr) << speed << m_output;
    EXPECT_EQ(Meta(Member(status, "dwRPM"), 0), "ATTR_NAME_ROTATIONAL_SPEED");
    EXPECT_EQ(Meta(Member(status, "dwRPM")), rounded) << speed;
  }
}

TEST_F(DriveRecordsTest, EachPhyGivesOneRecordUnderEachTable) {
  json topology = m_lab;
  // The two PHYs differ in every value, so an entry shown in the wrong place is noticed. The index
  // 0x0102 is 258 and needs both bytes of its entry, which shows that the byte order is right.
  Drive(topology, "1I:1:3")["details"]["phys"] = {{{"type", 1}, {"index", 0x0102}, {"rate", 0x0A}},
                                                   {{"type", 2}, {"index", 7}, {"rate", 0x09}}};
  Save(topology);
  const json* status = DumpDrive("1I:1:3", "PHYSICAL_DRIVE_STATUS");
  ASSERT_NE(status, nullptr) << m_output;
  // The drive is a solid-state one; its PHYs report their plain types.
  EXPECT_EQ(Meta(Member(status, "bDeviceType")), "ATTR_VALUE_INTERFACE_SAS_SSD");
  EXPECT_EQ(Records(Member(status, "bPHYConnectedDeviceType")),
            (std::vector<std::string>{"0 ATTR_VALUE_INTERFACE_SATA", "1 ATTR_VALUE_INTERFACE_SAS"}));
  const json* links = Member(status, "wPHYToAttachedDeviceIndex");
  ASSERT_NE(links, nullptr);
  ASSERT_EQ((*links)["children"].size(), 2u);
  EXPECT_EQ((*links)["children"][0]["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DEVICE_NUMBER"], "258");
  EXPECT_EQ((*links)["children"][1]["values"]["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DEVICE_NUMBER"], "7");
  const std::vector<std::string> rates = Records(Member(status, "bNegotiatedLinkRate"));
  ASSERT_EQ(rates.size(), 2u);
  // Just the prefix and the difference between the two rates are checked, not the exact names of
  // the rates.
  EXPECT_EQ(rates[0].rfind("0 ATTR_VALUE_NEGOTIATED_LINK_RATE_", 0), 0u) << rates[0];
  EXPECT_NE(rates[0], rates[1]);
  for (const json& index : Member(status, "bNegotiatedLinkRate")->at("children"))
    EXPECT_EQ(index["values"]["ATTR_NAME_META_VALUE"][0], "ATTR_NAME_NEGOTIATED_LINK_RATE");

  // A count past the 256 entries of the tables reads no further.
  Drive(topology, "1I:1:3")["details"]["phyCount"] = 300;
  Save(topology);
  status = DumpDrive("1I:1:3", "PHYSICAL_DRIVE_STATUS");
  ASSERT_NE(status, nullptr) << m_output;
  EXPECT_EQ(Member(status, "wPHYCount")->at("values")["ATTR_NAME_VALUE"], "0x012C");
  for (const char* table : {"bPHYConnectedDeviceType", "wPHYToAttachedDeviceIndex", "bNegotiatedLinkRate"}) {
    const json* member = Member(status, table);
    ASSERT_NE(member, nullptr) << table;
    EXPECT_EQ((*member)["children"].size(), 256u) << table;
    EXPECT_EQ((*member)["children"].back()["values"]["ATTR_NAME_VALUE"], "255") << table;
  }
}

TEST_F(DriveRecordsTest, AFailedIdentifyLeavesOnlyItsCommandStatus) {
  // The identifies that the start-up sends come first.
  ASSERT_EQ(Run({"ctrl", "slot=2", "pd", "1I:1:1", "dump", "NO_SUCH_STRUCTURE"}), 1);
  // Asking for a structure that does not exist runs the start-up and nothing of the dump, which
  // gives the number of identifies to let pass. With "after" set to it the first identify to fail
  // is the dump's own; a fixed number here would break as soon as the start-up sent one more or
  // one less.
  const std::size_t startUp = WithOpcode(m_sent, 0x15).size();
  json faulty = m_lab;
  faulty["controllers"][0]["faults"] =
      json::array({{{"opcode", "0x15"}, {"commandStatus", 4}, {"after", startUp}}});
  Save(faulty);
  const json* record = DumpDrive("1I:1:1", "PHYSICAL_DRIVE_STATUS");
  ASSERT_NE(record, nullptr) << m_output;
  EXPECT_EQ(m_status, 1);
  EXPECT_EQ(record->at("values")["ATTR_NAME_NAME"], "PHYSICAL_DRIVE_STATUS");
  EXPECT_FALSE(record->at("values").contains("ATTR_NAME_SIZE"));
  // Nothing but errors may stand below the record: no member of the structure is shown from a
  // buffer that was not filled.
  for (const json& child : record->at("children")) EXPECT_EQ(child["name"], "ATTR_NAME_ERROR");
  EXPECT_EQ(Member(record, "bDeviceFlags"), nullptr);
}

TEST_F(DriveRecordsTest, ModePagesFollowTheHeaderByPageCode) {
  json topology = m_lab;
  // The low six bits of the first byte are the page code, so 0x1C and 0x9C are the same page, the
  // second with the PS bit (0x80) set. The pages are given out of order and with this code twice,
  // to see that the output is sorted by code and holds each code once.
  Drive(topology, "1I:1:1")["details"]["modePages"] = {"1C0A00000000000000000001", "0106C00000000000",
                                                       "9C0A000000000000000000FF"};
  Save(topology);
  const json* modes = DumpDrive("1I:1:1", "MODE_SENSE_10");
  ASSERT_NE(modes, nullptr) << m_output;
  ASSERT_EQ(modes->at("children").size(), 2u);
  const json& header = modes->at("children")[0];
  EXPECT_EQ(header["values"]["ATTR_NAME_NAME"], "bHeader");
  EXPECT_EQ(header["values"]["ATTR_NAME_SIZE"], "0");
  const std::string headerBytes = header["values"]["ATTR_NAME_VALUE"];
  // The bytes are written as "0x9C 0x0A" and so on, so each has one 'x' and counting them gives 16
  // header bytes, whatever their values are.
  EXPECT_EQ(std::count(headerBytes.begin(), headerBytes.end(), 'x'), 16) << headerBytes;
  const json& pages = modes->at("children")[1];
  EXPECT_EQ(pages["values"]["ATTR_NAME_NAME"], "ModePage");
  EXPECT_EQ(pages["values"]["ATTR_NAME_TYPE"], "MODE_SENSE_PAGE []");
  std::vector<std::string> numbers;
  for (const json& page : pages["children"]) {
    EXPECT_EQ(page["values"]["ATTR_NAME_OFFSET"], "0");
    ASSERT_EQ(page["children"].size(), 2u);
    EXPECT_EQ(page["children"][0]["values"]["ATTR_NAME_SIZE"], "1");
    EXPECT_EQ(page["children"][1]["values"]["ATTR_NAME_SIZE"], "0");
    numbers.push_back(page["children"][0]["values"]["ATTR_NAME_VALUE"]);
  }
  // Pages 0x08 and 0x0A are not among those set above; they come from the drive's own pages and
  // are merged with them. The number shown is the code without the PS bit, hence 0x1C for the page
  // sent as 0x9C.
  EXPECT_EQ(numbers, (std::vector<std::string>{"0x01", "0x08", "0x0A", "0x1C"}));
  // The later 0x1C, with its PS bit as sent.
  const std::string last = pages["children"].back()["children"][1]["values"]["ATTR_NAME_VALUE"];
  // Nine characters are the first two bytes and the last four are the final one. 0xFF is the end
  // of the page given last, where the earlier page of the same code ends in 0x01.
  EXPECT_EQ(last.substr(0, 9), "0x9C 0x0A");
  EXPECT_EQ(last.substr(last.size() - 4), "0xFF");

  // 0x5A is MODE SENSE(10), so the drive refuses the very command this dump is built on.
  Drive(topology, "1I:1:1")["details"]["sanitize"] = {{"refused", {"0x5A"}}};
  Save(topology);
  const json* refused = DumpDrive("1I:1:1", "MODE_SENSE_10");
  ASSERT_NE(refused, nullptr) << m_output;
  EXPECT_EQ(m_status, 1);
  EXPECT_EQ(refused->at("values")["ATTR_NAME_NAME"], "MODE_SENSE_10");
  ASSERT_FALSE(refused->at("children").empty());
  for (const json& child : refused->at("children")) EXPECT_EQ(child["name"], "ATTR_NAME_ERROR");
}

TEST_F(DriveRecordsTest, VpdPagesOfDrivesLogicalDrivesAndControllers) {
  const json* serial = DumpDrive("1I:1:1", "VPD_PAGE_80");
  ASSERT_NE(serial, nullptr) << m_output;
  ASSERT_EQ(serial->at("children").size(), 1u);
  const json& number = serial->at("children")[0]["values"];
  EXPECT_EQ(number["ATTR_NAME_NAME"], "bProductSerialNumber");
  EXPECT_EQ(number["ATTR_NAME_TYPE"], "char []");
  EXPECT_EQ(number["ATTR_NAME_VALUE"], "CVXDS0000001");
  EXPECT_EQ(number["ATTR_NAME_SIZE"], "12");

  // The topology's logical drive 0, as the command line numbers it.
  const json* identification = Dump({"ctrl", "slot=2", "ld", "1"}, "VPD_PAGE_83");
  ASSERT_NE(identification, nullptr) << m_output;
  EXPECT_EQ(m_status, 0);
  ASSERT_EQ(identification->at("children").size(), 1u);
  const json& descriptors = identification->at("children")[0];
  EXPECT_EQ(descriptors["values"]["ATTR_NAME_TYPE"], "DEVICE_IDENTIFICATION []");
  ASSERT_EQ(descriptors["children"].size(), 2u);
  for (const json& descriptor : descriptors["children"]) {
    std::vector<std::string> names;
    for (const json& member : descriptor["children"]) names.push_back(member["values"]["ATTR_NAME_NAME"]);
    EXPECT_EQ(names, (std::vector<std::string>{"bCodeSet", "bIdentifierType", "bAssociation", "bIdentifierLength",
                                               "bIdentifier"}));
    // Index 4 is the identifier itself, the fifth of the names compared above. Its size is 124 in
    // both descriptors, so it does not follow the length each identifier has.
    EXPECT_EQ(descriptor["children"][4]["values"]["ATTR_NAME_SIZE"], "124");
  }

  // The controller has no identification page: its INQUIRY fails.
  const json* none = Dump({"ctrl", "slot=2"}, "VPD_PAGE_83");
  ASSERT_NE(none, nullptr) << m_output;
  EXPECT_EQ(m_status, 1);
  EXPECT_EQ(none->at("values")["ATTR_NAME_NAME"], "VPD_PAGE_83");
  ASSERT_FALSE(none->at("children").empty());
  for (const json& child : none->at("children")) EXPECT_EQ(child["name"], "ATTR_NAME_ERROR");
}

TEST_F(DriveRecordsTest, ALongSerialNumberIsCutAtThePageEnd) {
  // A length byte of 255: the page of 255 bytes holds 251 of them.
  json topology = m_lab;
  Drive(topology, "1I:1:1")["serialNumber"] = std::string(255, 'S');
  Save(topology);
  const json* serial = DumpDrive("1I:1:1", "VPD_PAGE_80");
  ASSERT_NE(serial, nullptr) << m_output << m_errors;
  const json& number = serial->at("children")[0]["values"];
  // The page header takes four bytes, so 255 - 4 = 251 characters remain of the 255 that the
  // drive's length byte promises. The cut keeps the reader inside the page it received.
  EXPECT_EQ(number["ATTR_NAME_SIZE"], "251");
  EXPECT_EQ(number["ATTR_NAME_VALUE"], std::string(251, 'S'));
}

TEST_F(DriveRecordsTest, WearGaugeOfSolidStateAndSpinningDrives) {
  const json* gauge = DumpDrive("1I:1:3", "TELVAR_SSD_WEAR_GAUGE");
  ASSERT_NE(gauge, nullptr) << m_output;
  EXPECT_EQ(m_status, 0);
  EXPECT_FALSE(gauge->at("values").contains("ATTR_NAME_SIZE"));
  // The map gives the values by name and the vector keeps the order, as only the first two places
  // are fixed here.
  std::map<std::string, std::string> members;
  std::vector<std::string> order;
  for (const json& member : gauge->at("children")) {
    const json& values = member["values"];
    EXPECT_EQ(values["ATTR_NAME_TYPE"], "char []");
    // These members are texts made by the tool rather than fields of a structure, so the size is
    // the length of the text, 5 for "FALSE", and there is no offset.
    EXPECT_EQ(values["ATTR_NAME_SIZE"], std::to_string(values["ATTR_NAME_VALUE"].get<std::string>().size()));
    EXPECT_FALSE(values.contains("ATTR_NAME_OFFSET"));
    members[values["ATTR_NAME_NAME"]] = values["ATTR_NAME_VALUE"];
    order.push_back(values["ATTR_NAME_NAME"]);
  }
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "Status");
  EXPECT_EQ(order[1], "Supported");
  EXPECT_EQ(members["Supported"], "TRUE");
  EXPECT_EQ(members["PowerOnHours"], "1000");
  EXPECT_EQ(members.count("Utilization"), 1u);
  // count comes before the lookup with [] in the next line, since that lookup would insert the
  // name and make a later count 1 in any case. For the days until wearout and the utilisation only
  // the presence is checked, not the value.
  EXPECT_EQ(members.count("HasSmartTripSSDWearout"), 1u);
  EXPECT_EQ(members["HasSmartTripSSDWearout"], "FALSE");
  EXPECT_EQ(members.count("RemainingDaysUntilWearout"), 1u);

  const json* spinning = DumpDrive("1I:1:1", "TELVAR_SSD_WEAR_GAUGE");
  ASSERT_NE(spinning, nullptr) << m_output;
  // A spinning drive gives just the status and "Supported", here FALSE, and the dump still
  // succeeds with status OK: lacking a gauge is an answer, not an error.
  ASSERT_EQ(spinning->at("children").size(), 2u);
  EXPECT_EQ(spinning->at("children")[0]["values"]["ATTR_NAME_NAME"], "Status");
  EXPECT_EQ(spinning->at("children")[0]["values"]["ATTR_NAME_VALUE"], "OK");
  EXPECT_EQ(spinning->at("children")[1]["values"]["ATTR_NAME_VALUE"], "FALSE");
  EXPECT_EQ(spinning->at("children")[1]["values"]["ATTR_NAME_SIZE"], "5");
}

TEST_F(DiagnosticsToolTest, PowerModesAreLabelledPendingAndCurrent) {
  Use("encryption.json");
  // Bits 0 to 2 have a meaning and the rest give no record. 4 is bit 2 alone; 5 is bits 0 and 2,
  // so two records; 0x0A is bits 1 and 3, of which only bit 1 is shown; 0xF8 is bits 3 to 7 and
  // gives an empty list.
  struct Case {
    int operational;
    int configured;
    std::vector<std::string> pending;
    std::vector<std::string> current;
  } cases[] = {
      {4, 4, {"2 ATTR_VALUE_POWER_MODE_PERFORMANT"}, {"2 ATTR_VALUE_POWER_MODE_PERFORMANT"}},
      {5, 0x0A, {"0 ATTR_VALUE_POWER_MODE_LOW", "2 ATTR_VALUE_POWER_MODE_PERFORMANT"},
       {"1 ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"}},
      {0xF8, 0, {}, {}},
  };
  for (const Case& c : cases) {
    json topology = m_lab;
    topology["controllers"][0]["information"]["powerMode"]["operational"] = c.operational;
    topology["controllers"][0]["information"]["powerMode"]["configured"] = c.configured;
    Save(topology);
    ASSERT_EQ(Run({"ctrl", "slot=1", "dump", "GET_POWER_MODE"}), 0) << m_output << m_errors;
    const json& structure = m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0];
    EXPECT_EQ(structure["values"]["ATTR_NAME_SIZE"], "12");
    // The labels go by the field: the operational word is shown as the pending mode and the
    // configured word as the current one. The cases use different values for the two, so
    // exchanging them would be noticed.
    const json* pending = Member(&structure, "dwPowerModeOperational");
    const json* current = Member(&structure, "dwPowerModeConfigured");
    EXPECT_EQ(Records(pending), c.pending) << c.operational;
    EXPECT_EQ(Records(current), c.current) << c.configured;
    // Each bit record has just its position and its meaning, so the count of two also shows that
    // no status is attached. The first part of the meaning is the label, chosen by which of the
    // two members is being walked.
    for (const json* member : {pending, current})
      for (const json& bit : member->at("children")) {
        EXPECT_EQ(bit["name"], "ATTR_NAME_BIT_POSITION");
        EXPECT_EQ(bit["values"].size(), 2u);
        EXPECT_EQ(bit["values"]["ATTR_NAME_META_VALUE"][0], member == pending ? "Pending Power Mode" : "Current Power Mode");
      }
    EXPECT_TRUE(Member(&structure, "dwWarningMap")->at("children").empty());
  }
}

#undef FLAG
#undef MISC
#undef CRYPT

}  // namespace
