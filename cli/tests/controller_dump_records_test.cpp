// The controller-structure dumps as a caller meets them: the built
// qmvlk-diagnostics on a copy of two-arrays.json (a C400i of 64 logical
// drives with logical drives 0 to 2), "dump <STRUCTURE>" on the
// controller, its JSON output parsed, the commands it cost read from the
// simulator's command log.
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::FindChild;

// Runs a structure dump against an edited copy of the lab topology and turns the tool's JSON into
// short strings that a test can compare in one assertion. A test changes m_lab or a copy of it,
// hands it to Save, then calls Dump or DumpCounted; the helpers read what that run left in m_json,
// m_sent and m_output. An edit that is not saved before the run has no effect on it. Expectations
// about a dump must come before the next run, because the helpers look at the latest output.
class ControllerDumpTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("two-arrays.json"); }

  int Dump(const std::string& structure) { return Run({"ctrl", "slot=2", "dump", structure}); }
  // The non-const operator[] of nlohmann::json creates what it does not find, so on output without
  // a record this yields a null element instead of failing, and adds it to m_json. Tests that
  // check how many records were printed therefore do so before their first call of Record().
  const json& Record() { return m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"][0]; }
  // Gives a reference into the topology passed in, so the caller can set one key, as with
  // mnpDelay, or assign an object and replace the whole section, dropping the keys that object
  // leaves out. A missing section is created by the lookup.
  json& Section(json& topology, const char* name) {
    return topology["controllers"][0]["information"][name];
  }

  // The member records' names, in order.
  static std::vector<std::string> MemberNames(const json& structure) {
    std::vector<std::string> names;
    // Children of another kind, such as error records, are passed over, so the result counts
    // members alone. The structure is const here, and a const lookup does not create keys:
    // "children" has to exist.
    for (const json& child : structure["children"])
      if (child["name"] == "ATTR_NAME_MEMBER") names.push_back(child["values"]["ATTR_NAME_NAME"]);
    return names;
  }
  // A member's meta value as "name=value", its status after a blank.
  static std::string Meaning(const json& values) {
    // The meta value is a two-element array, name then value. A record with neither a meta value
    // nor a status gives an empty string, which tests use to say "shown, but without a meaning".
    std::string text;
    if (values.contains("ATTR_NAME_META_VALUE"))
      text = values["ATTR_NAME_META_VALUE"][0].get<std::string>() + "=" +
             values["ATTR_NAME_META_VALUE"][1].get<std::string>();
    if (values.contains("ATTR_NAME_STATUS")) text += " " + values["ATTR_NAME_STATUS"].get<std::string>();
    return text;
  }
  std::string MemberMeaning(const std::string& member) {
    const json* record = FindChild(Record(), "ATTR_NAME_MEMBER", member);
    // An absent member gets a text of its own, so that expecting "" proves the member is there and
    // has no meaning, rather than passing when the member was not printed.
    if (record == nullptr) return "(no " + member + ")";
    return Meaning((*record)["values"]);
  }
  // The bit records under a member: "bit:meaning status".
  std::vector<std::string> Bits(const std::string& member) {
    std::vector<std::string> bits;
    const json* record = FindChild(Record(), "ATTR_NAME_MEMBER", member);
    // As in MemberMeaning, a missing member differs from one without bit records: the first gives
    // a one-element marker, the second an empty vector. The flag cases that expect {} depend on
    // this.
    if (record == nullptr) return {"(no " + member + ")"};
    for (const json& bit : (*record)["children"]) {
      EXPECT_EQ(bit["name"], "ATTR_NAME_BIT_POSITION");
      bits.push_back(bit["values"]["ATTR_NAME_VALUE"].get<std::string>() + ":" + Meaning(bit["values"]));
    }
    return bits;
  }
  // The dump's status, and the BMIC opcodes it sent beyond what the
  // start-up sends, in order.
  int DumpCounted(const std::string& structure, std::vector<int>& opcodes) {
    // An unknown operation fails with status 1 after the start-up has run, so its log length is
    // the start-up's share. The subtraction holds because both runs use the same saved topology; a
    // Save between them could change the start-up and shift the boundary.
    EXPECT_EQ(Run({"ctrl", "slot=2", "perform", "OPERATION_THAT_DOES_NOT_EXIST"}), 1);
    const std::size_t startUp = m_sent.size();
    const int status = Dump(structure);
    opcodes.clear();
    // The boundary counts logged commands of whatever kind, while the result keeps BMIC ones: a
    // negative opcode marks a command that is not BMIC and is skipped. Filtering before taking the
    // boundary would make the two indexes disagree.
    for (std::size_t i = startUp; i < m_sent.size(); ++i)
      if (qmvlk_test::BmicOpcode(m_sent[i]) >= 0) opcodes.push_back(qmvlk_test::BmicOpcode(m_sent[i]));
    return status;
  }
  std::vector<std::string> ErrorNames() {
    std::vector<std::string> names;
    // Walks the children without filtering, so a member record left beside the errors fails the
    // name check here and also lengthens the list the caller compares.
    for (const json& error : Record()["children"]) {
      EXPECT_EQ(error["name"], "ATTR_NAME_ERROR");
      names.push_back(error["values"]["ATTR_NAME_NAME"]);
    }
    return names;
  }
  void Fault(const char* opcode) {
    // Works on a copy, so m_lab stays free of faults and a later call replaces the earlier fault
    // instead of adding to it. That keeps the cases of a loop over opcodes independent. Command
    // status 4 is the value that comes back as "0x0004" in the first error record.
    json faulty = m_lab;
    faulty["controllers"][0]["faults"] = json::array({{{"opcode", opcode}, {"commandStatus", 4}}});
    Save(faulty);
  }
};

// The order counts: the lists are compared as vectors, and the failed-sense test reads the command
// status from child 0.
const std::vector<std::string> kFiveErrors = {"wCommandStatus", "bScsiStatus", "bSenseKey", "bASC", "bASCQ"};

TEST_F(ControllerDumpTest, MnpStatusIsItsThreeWords) {
  std::vector<int> sent;
  ASSERT_EQ(DumpCounted("MNP_STATUS", sent), 0) << m_output << m_errors;
  // One sense and nothing else: this dump needs no identify first, unlike CONTROLLER_PARAMETERS,
  // which sends 0x11 before its own opcode.
  EXPECT_EQ(sent, std::vector<int>{0x72});
  ASSERT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"].size(), 1u) << m_output;
  EXPECT_EQ(Record()["name"], "ATTR_NAME_STRUCTURE");
  EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "MNP_STATUS");
  // The size is that of the whole structure, 512 bytes, though the three words printed cover just
  // bytes 0 to 5. The search for "reserved" further down checks that the rest is left out rather
  // than listed.
  EXPECT_EQ(Record()["values"]["ATTR_NAME_SIZE"], "512");
  ASSERT_EQ(Record()["children"].size(), 3u);
  const char* names[] = {"wCurrentDrive", "wTimerRemaining", "wMNPDelay"};
  const char* values[] = {"0x0000", "0x0000", "0x003C"};
  for (std::size_t i = 0; i < 3; ++i) {
    const json& member = Record()["children"][i]["values"];
    EXPECT_EQ(Record()["children"][i]["name"], "ATTR_NAME_MEMBER");
    EXPECT_EQ(member["ATTR_NAME_NAME"], names[i]);
    EXPECT_EQ(member["ATTR_NAME_TYPE"], "WORD");
    // Words lie back to back, so member i starts at byte 2 * i: 0, 2 and 4.
    EXPECT_EQ(member["ATTR_NAME_OFFSET"], std::to_string(2 * i));
    EXPECT_EQ(member["ATTR_NAME_SIZE"], "2");
    EXPECT_EQ(member["ATTR_NAME_VALUE"], values[i]);
  }
  EXPECT_EQ(m_output.find("\"reserved\""), std::string::npos);

  // What the controller holds, read at its offset.
  json delayed = m_lab;
  // 300 is 0x012C, with two different non-zero bytes, so a swapped byte order would show as
  // 0x2C01. It also proves that the value comes from the controller and is not a fixed 0x003C.
  Section(delayed, "parameters")["mnpDelay"] = 300;
  Save(delayed);
  ASSERT_EQ(Dump("MNP_STATUS"), 0) << m_output;
  EXPECT_EQ(FindChild(Record(), "ATTR_NAME_MEMBER", "wMNPDelay")->at("values")["ATTR_NAME_VALUE"], "0x012C");
}

// A failed sense leaves its command-status record alone, and fails the run.
TEST_F(ControllerDumpTest, AFailedSenseLeavesOneCommandStatusRecord) {
  // Pairs a structure with the opcode that fetches it. A new structure belongs here with the
  // opcode of its own sense; a failing helper command can have another outcome, as the failed
  // identify of CONTROLLER_PARAMETERS shows below.
  const struct {
    const char* structure;
    const char* opcode;
  } cases[] = {{"MNP_STATUS", "0x72"},
               {"CACHE_CONFIG_STATUS", "0xC1"},
               {"CONTROLLER_PARAMETERS", "0x64"},
               {"SURFACE_STATUS", "0x70"},
               {"SENSE_EXPANSION_ABILITY", "0x59"},
               {"MAINTENANCE_OPERATION", "0x17"},
               {"ERASE_STATE", "0xE5"},
               {"SUBSYSTEM_PARAMETERS", "0x66"}};
  for (const auto& c : cases) {
    Fault(c.opcode);
    EXPECT_EQ(Dump(c.structure), 1) << c.structure << m_output;
    ASSERT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"].size(), 1u) << c.structure << m_output;
    EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], c.structure);
    // With no data received there is no size or variation to report, so both keys have to be
    // absent, not zero or empty.
    EXPECT_FALSE(Record()["values"].contains("ATTR_NAME_SIZE")) << c.structure;
    EXPECT_FALSE(Record()["values"].contains("ATTR_NAME_VARIATION")) << c.structure;
    EXPECT_EQ(ErrorNames(), kFiveErrors) << c.structure;
    EXPECT_EQ(Record()["children"][0]["values"]["ATTR_NAME_VALUE"], "0x0004") << c.structure;
  }
}

// The accelerator records of the base and the extended map: one per
// existing logical drive, by its number.
std::vector<std::string> AcceleratorRecords(const json* member) {
  std::vector<std::string> records;
  // Keeps a missing map apart from a map without drives, which gives an empty vector.
  if (member == nullptr) return {"(none)"};
  for (const json& drive : (*member)["children"]) {
    EXPECT_EQ(drive["name"], "ATTR_NAME_BIT_POSITION");
    const json& values = drive["values"];
    // The bit position doubles as the logical drive number, so the record's value and the drive it
    // is associated with must agree.
    EXPECT_EQ(values["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_DRIVE_NUMBER"], values["ATTR_NAME_VALUE"]);
    EXPECT_EQ(values["ATTR_NAME_ASSOCIATION"]["ATTR_NAME_TYPE"], "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    // Holds for disabled accelerators as well, since the second half of the cache test passes them
    // through here: being off carries no severity in these records.
    EXPECT_FALSE(values.contains("ATTR_NAME_STATUS"));
    records.push_back(values["ATTR_NAME_VALUE"].get<std::string>() + ":" +
                      values["ATTR_NAME_META_VALUE"][1].get<std::string>());
  }
  return records;
}

TEST_F(ControllerDumpTest, CacheConfigurationStatusGivesSizesFlagsAndAccelerators) {
  std::vector<int> sent;
  ASSERT_EQ(DumpCounted("CACHE_CONFIG_STATUS", sent), 0) << m_output << m_errors;
  EXPECT_EQ(sent, std::vector<int>{0xC1});
  EXPECT_EQ(Record()["values"]["ATTR_NAME_SIZE"], "512");
  const std::vector<std::string> members = MemberNames(Record());
  ASSERT_EQ(members.size(), 40u);  // 39 walked, then the extended map
  EXPECT_EQ(members.front(), "dwCacheDisabledMap");
  // Index 38 is the last of the 39 walked members; the extended map follows at index 39, outside
  // the walk.
  EXPECT_EQ(members[38], "bDetailedZoraderadaHardwareStatus");
  EXPECT_EQ(members.back(), "bExtendedCacheDisabledMap");
  EXPECT_EQ(std::count(members.begin(), members.end(), "reserved1"), 0);
  EXPECT_EQ(std::count(members.begin(), members.end(), "reserved3"), 0);

  // The sizes are scaled, not raw: 419840 is 410 * 1024 and 3774464 is 3686 * 1024, and together
  // they make the total of 4194304, or 4096 * 1024. With a shift factor of 9 the next test gets
  // plain 410 for the read cache.
  EXPECT_EQ(MemberMeaning("wReadCacheSize"), "ATTR_NAME_CACHE_SIZE_READ=419840");
  EXPECT_EQ(MemberMeaning("wWriteCacheSize"), "ATTR_NAME_CACHE_SIZE_WRITE=3774464");
  EXPECT_EQ(MemberMeaning("wTotalMemorySize"), "ATTR_NAME_CACHE_SIZE_TOTAL=4194304");
  EXPECT_EQ(MemberMeaning("wTotalAvailableMemorySize"), "ATTR_NAME_CACHE_SIZE_TOTAL=4194304");
  EXPECT_EQ(MemberMeaning("wNonBatteryBackedMemorySize"), "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC=0");
  EXPECT_EQ(MemberMeaning("bDisableFlag"), "ATTR_NAME_CACHE_BOARD=ATTR_VALUE_CACHE_BOARD_ENABLED");
  // The lab's flags have bits 0 and 16 set, which is 0x10001. Bit 1, temporarily disabled, is
  // clear, and so wCacheDisableCode just below is printed without a meaning.
  EXPECT_EQ(Bits("dwCacheFlags"),
            (std::vector<std::string>{
                "0:ATTR_NAME_CACHE_FLAG=ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE",
                "16:ATTR_NAME_CACHE_FLAG=ATTR_VALUE_CACHE_FLAG_FLASH_BACKED_CACHE_MODULE_ATTACHED "
                "ATTR_VALUE_STATUS_INFORMATIONAL"}));
  EXPECT_EQ(MemberMeaning("wCacheDisableCode"), "");
  EXPECT_EQ(MemberMeaning("bNVRAMLoadStatus"), "");
  const std::vector<std::string> enabled = {"0:ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED",
                                            "1:ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED",
                                            "2:ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"};
  EXPECT_EQ(AcceleratorRecords(FindChild(Record(), "ATTR_NAME_MEMBER", "dwCacheDisabledMap")), enabled);
  const json* extended = FindChild(Record(), "ATTR_NAME_MEMBER", "bExtendedCacheDisabledMap");
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_OFFSET"], "256");
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_SIZE"], "64");
  EXPECT_EQ((*extended)["values"]["ATTR_NAME_TYPE"], "BYTE []");
  EXPECT_EQ(AcceleratorRecords(extended), enabled);

  // A drive whose accelerator is off, in both maps.
  json off = m_lab;
  // The drive is found by its number, not its place, because the lab spreads its logical drives
  // over arrays and the maps are indexed by number.
  for (json& array : off["controllers"][0]["arrays"])
    for (json& drive : array["logicalDrives"])
      if (drive["number"] == 1) drive["details"]["cacheDisabled"] = true;
  Save(off);
  ASSERT_EQ(Dump("CACHE_CONFIG_STATUS"), 0) << m_output;
  std::vector<std::string> second = enabled;
  second[1] = "1:ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED";
  EXPECT_EQ(AcceleratorRecords(FindChild(Record(), "ATTR_NAME_MEMBER", "dwCacheDisabledMap")), second);
  EXPECT_EQ(AcceleratorRecords(FindChild(Record(), "ATTR_NAME_MEMBER", "bExtendedCacheDisabledMap")), second);
}

TEST_F(ControllerDumpTest, CacheReasonsNvramAndBoardFollowWhatTheControllerReports) {
  // The disable code gets a meaning when flag bit 1 is set: flags 3 with code 0 still names a
  // reason, flags 0x10001 with code 3 names none. Name and severity are separate choices, as codes
  // 32 and 14 are both UNKNOWN, yet one is critical and the other a warning.
  const struct {
    json cache;
    const char* member;
    std::string meaning;
  } cases[] = {
      {{{"flags", 3}, {"disableCode", 0}}, "wCacheDisableCode",
       "ATTR_NAME_CACHE_DISABLE_CODE=ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH "
       "ATTR_VALUE_STATUS_CRITICAL"},
      {{{"flags", 3}, {"disableCode", 3}}, "wCacheDisableCode",
       "ATTR_NAME_CACHE_DISABLE_CODE=ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_LOW_RESOURCES "
       "ATTR_VALUE_STATUS_WARNING"},
      {{{"flags", 3}, {"disableCode", 32}}, "wCacheDisableCode",
       "ATTR_NAME_CACHE_DISABLE_CODE=ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN ATTR_VALUE_STATUS_CRITICAL"},
      {{{"flags", 3}, {"disableCode", 14}}, "wCacheDisableCode",
       "ATTR_NAME_CACHE_DISABLE_CODE=ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN ATTR_VALUE_STATUS_WARNING"},
      {{{"flags", 0x10001}, {"disableCode", 3}}, "wCacheDisableCode", ""},  // not disabled: no reason
      {{{"nvramLoadStatus", 0x41}}, "bNVRAMLoadStatus",
       "ATTR_NAME_NVRAM_LOAD_STATUS=ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR ATTR_VALUE_STATUS_WARNING"},
      {{{"nvramLoadStatus", 0x80}}, "bNVRAMLoadStatus",
       "ATTR_NAME_NVRAM_LOAD_STATUS=ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE ATTR_VALUE_STATUS_CRITICAL"},
      {{{"disableFlag", 2}}, "bDisableFlag",
       "ATTR_NAME_CACHE_BOARD=ATTR_VALUE_CACHE_BOARD_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL"},
      {{{"shiftFactor", 9}}, "wReadCacheSize", "ATTR_NAME_CACHE_SIZE_READ=410"},
  };
  for (const auto& c : cases) {
    json changed = m_lab;
    // Replaces the whole cache section, so keys the lab sets there do not leak into a case, and a
    // case states everything it relies on.
    Section(changed, "cache") = c.cache;
    Save(changed);
    ASSERT_EQ(Dump("CACHE_CONFIG_STATUS"), 0) << c.cache.dump() << m_output << m_errors;
    EXPECT_EQ(MemberMeaning(c.member), c.meaning) << c.cache.dump();
  }
  // Each named flag that is set, in bit order, with its severity; the
  // unnamed bits (18, 20 to 29 and 31) give nothing.
  const struct {
    // 0xBFF40000 sets bits 18, 20 to 29 and 31 and nothing else, so it covers the unnamed bits in
    // one run; 0x40000000 is bit 30 alone.
    std::uint32_t flags;
    std::vector<std::string> bits;
  } flagCases[] = {
      {3,
       {"0:ATTR_NAME_CACHE_FLAG=ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE",
        "1:ATTR_NAME_CACHE_FLAG=ATTR_VALUE_CACHE_FLAG_TEMPORARILY_DISABLED ATTR_VALUE_STATUS_WARNING"}},
      {0x40000000u,
       {"30:ATTR_NAME_CACHE_FLAG=ATTR_VALUE_CACHE_FLAG_DATA_LOSS_CHECK_DISABLE_CODE ATTR_VALUE_STATUS_CRITICAL"}},
      {0xBFF40000u, {}},
  };
  for (const auto& c : flagCases) {
    json flagged = m_lab;
    Section(flagged, "cache") = {{"flags", c.flags}};
    Save(flagged);
    ASSERT_EQ(Dump("CACHE_CONFIG_STATUS"), 0) << c.flags << m_output;
    EXPECT_EQ(Bits("dwCacheFlags"), c.bits) << c.flags;
  }
}

// The extended cache-disabled map follows the controller's logical-drive
// limit: none up to 32, then (limit + 7) / 8 bytes, its size in bits.
TEST_F(ControllerDumpTest, ExtendedCacheDisabledMapFollowsTheLogicalDriveLimit) {
  // A limit of 33 needs (33 + 7) / 8 = 5 bytes and is reported as 40 bits, so the size is rounded
  // up to whole bytes and is not the limit itself. 32 and 33 sit on either side of the point where
  // the map appears.
  const struct {
    int limit;
    const char* size;  // null: no extended record
    std::size_t bytes;
  } cases[] = {{32, nullptr, 0}, {33, "40", 5}, {64, "64", 8}};
  for (const auto& c : cases) {
    json limited = m_lab;
    limited["controllers"][0]["limits"]["maxLogicalDrives"] = c.limit;
    Save(limited);
    ASSERT_EQ(Dump("CACHE_CONFIG_STATUS"), 0) << c.limit << m_output;
    const json* extended = FindChild(Record(), "ATTR_NAME_MEMBER", "bExtendedCacheDisabledMap");
    if (c.size == nullptr) {
      EXPECT_EQ(extended, nullptr) << c.limit;
      continue;
    }
    ASSERT_NE(extended, nullptr) << c.limit;
    EXPECT_EQ((*extended)["values"]["ATTR_NAME_SIZE"], c.size);
    const std::string value = (*extended)["values"]["ATTR_NAME_VALUE"];
    // Bytes are printed as "0x" followed by hex digits, and no hex digit is an x, so counting x
    // counts bytes.
    EXPECT_EQ(static_cast<std::size_t>(std::count(value.begin(), value.end(), 'x')), c.bytes) << value;
    // The map's width follows the limit, but its records follow the drives that exist, so the
    // count stays at three for 33 and for 64.
    EXPECT_EQ((*extended)["children"].size(), 3u) << c.limit;  // logical drives 0 to 2
  }
}

// Gives the controller parameter values that differ from the lab's, in m_lab itself, so that
// faults and edits made later in a test start from them. Tests that want the lab's own parameters
// belong to the base fixture.
class ControllerParametersDumpTest : public ControllerDumpTest {
 protected:
  void SetUp() override {
    // Has to come first: it loads the topology into m_lab, which the next statement edits.
    ControllerDumpTest::SetUp();
    Section(m_lab, "parameters") = {{"rebuildPriority", 76},     {"expandPriority", 118},  {"elevatorState", 1},
                                    {"forcedTransferMode", 1},   {"forcedTransferWidth", 1},
                                    {"driveSlamming", 1},        {"configurationFlags", 12}, {"driveFlags", 63},
                                    {"pathSelection", 5},        {"vexaPassword", "Q7%z"}};
    Save(m_lab);
  }
};

TEST_F(ControllerParametersDumpTest, NineMembersAreDecodedAndThePasswordIsNeverShown) {
  std::vector<int> sent;
  ASSERT_EQ(DumpCounted("CONTROLLER_PARAMETERS", sent), 0) << m_output << m_errors;
  // The order matters as well as the set: the identify goes out before the parameters are sensed,
  // since the meaning of some members depends on its answer.
  EXPECT_EQ(sent, (std::vector<int>{0x11, 0x64}));
  EXPECT_EQ(Record()["values"]["ATTR_NAME_NAME"], "CONTROLLER_PARAMETERS");
  EXPECT_EQ(Record()["values"]["ATTR_NAME_SIZE"], "512");
  const std::vector<std::string> members = MemberNames(Record());
  EXPECT_EQ(members.size(), 42u);
  EXPECT_EQ(std::count(members.begin(), members.end(), "reserved0"), 0);

  const json* password = FindChild(Record(), "ATTR_NAME_MEMBER", "sVEXAPassword");
  ASSERT_NE(password, nullptr);
  // Compares the whole object, so a value or meta value added to this member breaks the test even
  // if it is masked or in a new format. Name, type, offset and size are what may be shown.
  EXPECT_EQ((*password)["values"],
            (json{{"ATTR_NAME_NAME", "sVEXAPassword"}, {"ATTR_NAME_TYPE", "char []"},
                  {"ATTR_NAME_OFFSET", "136"}, {"ATTR_NAME_SIZE", "4"}}));
  EXPECT_TRUE((*password)["children"].empty());
  // Not as text, not as the bytes' numbers, anywhere in what was printed.
  for (const char* form : {"Q7%z", "0x51 0x37 0x25 0x7A", "0x7A252537", "0x7A253751"})
    EXPECT_EQ((m_output + m_errors).find(form), std::string::npos) << form;

  // Decoded from the raw 76 set in SetUp, with the identify answered. The same byte reads as
  // RAPID_HIGH when the identify fails, so this name cannot be derived from the byte alone.
  EXPECT_EQ(MemberMeaning("bRebuildPriority"), "ATTR_NAME_REBUILD_PRIORITY=ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH");
  EXPECT_EQ(MemberMeaning("bExpandPriority"), "ATTR_NAME_EXPAND_PRIORITY=ATTR_VALUE_EXPAND_PRIORITY_HIGH");
  EXPECT_EQ(MemberMeaning("bElevatorState"), "ATTR_NAME_ELEVATOR_SORT=ATTR_VALUE_ELEVATOR_SORT_DISABLED");
  EXPECT_EQ(MemberMeaning("bForcedTransferMode"),
            "ATTR_NAME_FORCED_TRANSFER_MODE=ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS ATTR_VALUE_STATUS_INFORMATIONAL");
  EXPECT_EQ(MemberMeaning("bForcedTransferWidth"),
            "ATTR_NAME_FORCED_TRANSFER_WIDTH=ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW ATTR_VALUE_STATUS_INFORMATIONAL");
  // A method without a name of its own, here 5, still gets a meaning, UNKNOWN, and no status.
  EXPECT_EQ(MemberMeaning("bDevicePathSelectionMethod"),
            "ATTR_NAME_DEVICE_PATH_SELECTION_METHOD=ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN");
  const std::string configuration = "ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG=ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_";
  // 12 is binary 1100, which sets bits 2 and 3. Both are reported whether set or clear, so the
  // list has the same two positions after the flags go to 0.
  EXPECT_EQ(Bits("bControllerConfigurationFlags"),
            (std::vector<std::string>{"2:" + configuration + "INCONSISTENCY_REPAIR_POLICY_ENABLED",
                                      "3:" + configuration + "DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED"}));
  EXPECT_EQ(Bits("bAutomaticDriveSlamming"),
            (std::vector<std::string>{"0:ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING=ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED "
                                      "ATTR_VALUE_STATUS_WARNING"}));
  const std::string drive = "ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_";
  // 63 sets bits 0 to 5, and of these just the drive write cache carries a warning.
  EXPECT_EQ(Bits("bDriveConfigurationFlags"),
            (std::vector<std::string>{"0:" + drive + "DRIVE_WRITE_CACHE_ENABLED ATTR_VALUE_STATUS_WARNING",
                                      "1:" + drive + "VEXA_POST_PROMPT_DISABLED",
                                      "2:" + drive + "SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED",
                                      "3:" + drive + "SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED",
                                      "4:" + drive + "SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS",
                                      "5:" + drive + "DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE"}));

  // Clear bits that have a meaning either way give it.
  Section(m_lab, "parameters") = {{"configurationFlags", 0}, {"driveFlags", 0xC0}, {"driveSlamming", 0xFE}};
  Save(m_lab);
  ASSERT_EQ(Dump("CONTROLLER_PARAMETERS"), 0) << m_output;
  EXPECT_EQ(Bits("bControllerConfigurationFlags"),
            (std::vector<std::string>{"2:" + configuration + "INCONSISTENCY_REPAIR_POLICY_DISABLED",
                                      "3:" + configuration + "DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED"}));
  // 0xFE sets every bit but 0, so this also shows that the higher bits of the byte produce no
  // records.
  EXPECT_EQ(Bits("bAutomaticDriveSlamming"),
            (std::vector<std::string>{
                "0:ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING=ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED"}));
  // 0xC0 clears bits 0 to 5 and sets 6 and 7. Bits 0, 2 and 3 speak when clear; 1, 4 and 5 are
  // silent then, and 6 and 7 are silent although set. For bits 2 and 3 the sense is inverted: set
  // means the skipping is disabled.
  EXPECT_EQ(Bits("bDriveConfigurationFlags"),
            (std::vector<std::string>{"0:" + drive + "DRIVE_WRITE_CACHE_DISABLED",
                                      "2:" + drive + "SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED",
                                      "3:" + drive + "SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED"}));
}

TEST_F(ControllerParametersDumpTest, AFailedIdentifyReadsAsNoLogicalDrives) {
  // The start-up identifies the controller itself: the fault lets those
  // identifies pass and fails the dump's.
  Run({"ctrl", "slot=2", "perform", "OPERATION_THAT_DOES_NOT_EXIST"});
  std::size_t identifies = 0;
  // Counted from a run that stops after the start-up. DumpCounted begins with the same kind of
  // run, which stays within this number, and the dump's own identify is the first one past it.
  for (const auto& s : m_sent) identifies += qmvlk_test::BmicOpcode(s) == 0x11 ? 1 : 0;
  json faulty = m_lab;
  faulty["controllers"][0]["faults"] =
      json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", identifies}}});
  Save(faulty);
  std::vector<int> sent;
  // Status 0 here, against 1 for a failed sense: the dump goes on without the identify's answer,
  // and the missing error record checked at the end confirms that the failure is not reported.
  ASSERT_EQ(DumpCounted("CONTROLLER_PARAMETERS", sent), 0) << m_output << m_errors;
  EXPECT_EQ(sent, (std::vector<int>{0x11, 0x64}));
  // The parameter bytes are those of the test above, where they read as DISABLED,
  // RAPID_MEDIUM_HIGH and HIGH. The three names change because the drive count is taken as none.
  EXPECT_EQ(MemberMeaning("bElevatorState"), "ATTR_NAME_ELEVATOR_SORT=ATTR_VALUE_ELEVATOR_SORT_ENABLED");
  EXPECT_EQ(MemberMeaning("bRebuildPriority"), "ATTR_NAME_REBUILD_PRIORITY=ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH");
  EXPECT_EQ(MemberMeaning("bExpandPriority"), "ATTR_NAME_EXPAND_PRIORITY=ATTR_VALUE_EXPAND_PRIORITY_MEDIUM");
  EXPECT_EQ(m_output.find("ATTR_NAME_ERROR"), std::string::npos);
}

TEST_F(ControllerParametersDumpTest, AFailedParametersSenseStillSentTheIdentify) {
  Fault("0x64");
  std::vector<int> sent;
  EXPECT_EQ(DumpCounted("CONTROLLER_PARAMETERS", sent), 1) << m_output;
  // A command that fails is logged too, so both opcodes appear, and the successful identify leaves
  // no record of its own beside the one with the errors.
  EXPECT_EQ(sent, (std::vector<int>{0x11, 0x64}));
  ASSERT_EQ(m_json["ATTR_NAME_DIAGNOSTIC_DATA"]["children"].size(), 1u);
  EXPECT_EQ(ErrorNames(), kFiveErrors);
}

}  // namespace
