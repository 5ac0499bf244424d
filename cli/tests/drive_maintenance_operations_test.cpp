// The drive maintenance writes as the started application performs them on
// a copy of a bundled topology: the identification blink's interval and
// selection rules, the monitoring statistics writes and the re-enumeration
// on demand, each judged by the commands that reached the simulated
// controller (with the bytes they carried) and by the saved topology.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "command/read_cache.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/write_device_blink.h"
#include "operations/config/write_modify_ris.h"
#include "operations/config/write_storage_reenumerate.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using json = nlohmann::json;
using Sent = Sim::Counters::SentCdb;

// Base of the tests below, each of which edits a copied topology through Change, performs
// operations on devices found in the application's tree, and judges the result twice: by the
// commands counted at m_port and by the topology file read back.
class DriveMaintenanceTest : public SimulatedAppTest {
 protected:
  explicit DriveMaintenanceTest(const char* topology) : SimulatedAppTest(topology) {}

  // Rewrites the copied topology in place: parse, give the controllers their serials, let the
  // subclass edit, write back. Change comes last, so an edit made there has the final word. The
  // temporary stream is closed at the end of its statement, so the file is complete on return.
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(qmvlk_test::ReadFile(path));
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    Change(topology);
    std::ofstream(path) << topology.dump(2);
  }
  // Does nothing by default, so a subclass without an override runs on the bundled topology with
  // only the serials altered.
  virtual void Change(json&) {}

  // Runs a show command for the slot, then searches the device tree from its root for a device
  // that is both an array controller and in that slot. Callers assert the handle, or the drive
  // found through it, before use.
  Handle Controller(int slot) {
    RunCommand("controller slot=" + std::to_string(slot) + " show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_SLOT", std::to_string(slot)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  // Joins port, box and bay into the form the topology uses, so "1I", "1" and "9" give "1I:1:9".
  // The whole text must match: "1I:1:1" does not find "1I:1:10". With no match the handle is
  // empty, which callers assert against.
  static Handle DriveAt(const Handle& controller, const std::string& location) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller)) {
      const std::string at = drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
                             drive->GetValueFor("ATTR_NAME_BAY");
      if (at == location) return drive;
    }
    return Handle();
  }
  // Arguments go on the operation before Perform. Not calling this for a name is how the tests
  // express a missing argument.
  static void Set(const OperationHandle& operation, const std::string& name, const std::string& value) {
    Core::SetExplicitArgument(*operation, name, value);
  }
  // The controller commands (CDB byte 6) since the counters were reset,
  // with the direction byte 0x26 or 0x27.
  std::vector<Sent> Commands(std::uint8_t direction, std::uint8_t opcode) {
    // Collects copies in the order they were sent, so the result outlives a later Reset and tests
    // may index it by position. The size test comes first because shorter CDBs may have no byte 6
    // to look at.
    std::vector<Sent> out;
    for (const Sent& s : m_port->GetCounters().SentCdbs())
      if (s.cdb.size() >= 10 && s.cdb[0] == direction && s.cdb[6] == opcode) out.push_back(s);
    return out;
  }
  // Reads the file anew at each call, so it shows the state after the latest write. A controller
  // without a slot counts as -1 and matches no real slot; if none matches, the result is a null
  // value.
  json SavedController(int slot) {
    const json saved = json::parse(qmvlk_test::ReadFile(TopologyPath()));
    for (const json& c : saved["controllers"])
      if (c.value("slot", -1) == slot) return c;
    return json();
  }
};

// Starts from a record that already has one drive blinking and two others with load-test values,
// so that joining the blinking drives and replacing them leave different results.
class BlinkOperationTest : public DriveMaintenanceTest {
 protected:
  BlinkOperationTest() : DriveMaintenanceTest("two-arrays.json") {}
  void Change(json& topology) override {
    // The first controller of this topology is the one in slot 2, which the tests read back. The
    // elapsed time of 20 is there so that its return to 0 can be seen, and 36001 stands for 3600 s
    // x 10 + 1.
    topology["controllers"][0]["maintenance"] = {{"identifyDuration", 36001},
                                                 {"identifyElapsed", 20},
                                                 {"identifyingDrives", {"1I:1:3"}},
                                                 {"loadTestDrives", {{"1I:1:1", 4}, {"1I:1:2", 2}}}};
  }
  // Performs one blink with a fresh operation. A null interval or concatenate leaves that argument
  // off altogether, which is not the same as passing an empty text.
  Core::OperationReturn Blink(const Handle& device, const std::string* interval, const char* concatenate) {
    const OperationHandle operation(new Operations::WriteDeviceBlink());
    if (interval != nullptr) Set(operation, "ATTR_NAME_BLINK_INTERVAL", *interval);
    if (concatenate != nullptr) Set(operation, "ATTR_NAME_CONCATENATE", concatenate);
    // Reset directly before Perform, so Commands afterwards reports this blink alone and nothing
    // from finding the device or from an earlier blink.
    m_port->GetCounters().Reset();
    return device->Perform(operation);
  }
};

// The interval is read from its leading digits and sent as seconds x 10 +
// 1 in 32 bits, also past a day and past 32 bits (wrapping; a negative one
// negated first): no range is tested.
TEST_F(BlinkOperationTest, TheIntervalIsReadFromItsLeadingDigitsAndItsDurationWrapsIn32Bits) {
  const Handle drive = DriveAt(Controller(2), "1I:1:1");
  ASSERT_TRUE(drive);
  // Worked values: 429496729 x 10 + 1 = 4294967291 still fits below 2^32 = 4294967296; 429496730
  // gives 4294967301, which wraps to 5; 4294967297 is 2^32 + 1 and counts as 1, giving 11; -5
  // gives -50 + 1 = -49, written as 2^32 - 49 = 4294967247.
  const struct {
    const char* interval;
    // Wider than 32 bits signed, since expected values such as 4294967291 do not fit an int.
    long long duration;  // written
  } cases[] = {
      {" 42abc", 421},  {"+42", 421},  {"86400", 864001}, {"86401", 864011},
      {"429496729", 4294967291LL}, {"429496730", 5}, {"4294967297", 11}, {"-5", 4294967247LL},
  };
  // The cases share one drive and one saved record, each overwriting the duration of the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("interval \"") + c.interval + "\"");
    const std::string interval = c.interval;
    const Core::OperationReturn result = Blink(drive, &interval, "ATTR_VALUE_CONCATENATE_TRUE");
    ASSERT_TRUE(result.IsSuccess());
    // Asserted before the file is read: without a write, the saved duration would be that of the
    // previous case.
    ASSERT_EQ(1u, Commands(0x27, 0x16).size());
    EXPECT_EQ(c.duration, SavedController(2)["maintenance"]["identifyDuration"].get<long long>());
  }
  // No digits, or no interval at all, read as 0: with concatenate, the
  // drive stops.
  const std::string lit = "60";
  const std::string noDigits = "abc";
  // The cast gives both list elements the same pointer type; a bare nullptr would keep the list's
  // type from being deduced.
  for (const std::string* interval : {&noDigits, static_cast<const std::string*>(nullptr)}) {
    // Lights the drive afresh in each round, because the round before has just stopped it. The
    // assertion after it makes sure there is a blink to remove; 1I:1:3 comes from the prepared
    // record and must survive both steps.
    ASSERT_TRUE(Blink(drive, &lit, "ATTR_VALUE_CONCATENATE_TRUE").IsSuccess());
    ASSERT_EQ(json({"1I:1:1", "1I:1:3"}), SavedController(2)["maintenance"]["identifyingDrives"]);
    ASSERT_TRUE(Blink(drive, interval, "ATTR_VALUE_CONCATENATE_TRUE").IsSuccess());
    EXPECT_EQ(json({"1I:1:3"}), SavedController(2)["maintenance"]["identifyingDrives"]);
  }
}

// Without concatenate the selection replaces every entry whole: the other
// drives stop blinking and their load-test bits are written 0.
TEST_F(BlinkOperationTest, ReplacingTheBlinkingDrivesWritesEveryOtherEntryZero) {
  // A drive with neither a blink nor a load-test value in the prepared record, so whatever else
  // remains afterwards would be a leftover.
  const Handle drive = DriveAt(Controller(2), "1I:1:5");
  ASSERT_TRUE(drive);
  // With concatenate an interval of 0 stops the drive; without it the drive is still lit, and only
  // the duration shows the zero.
  const std::string interval = "0";
  ASSERT_TRUE(Blink(drive, &interval, "ATTR_VALUE_CONCATENATE_FALSE").IsSuccess());
  const std::vector<Sent> set = Commands(0x27, 0x16);
  ASSERT_EQ(1u, set.size());
  ASSERT_EQ(512u, set[0].dataOut.size());
  EXPECT_EQ(1, set[0].dataOut[0]);  // duration 0 x 10 + 1
  const json m = SavedController(2)["maintenance"];
  EXPECT_EQ(1, m["identifyDuration"]);
  EXPECT_EQ(0, m.value("identifyElapsed", 0));  // left out: 0
  EXPECT_EQ(json({"1I:1:5"}), m["identifyingDrives"]);
  // With every load-test value written as 0, the saved record has no such key at all, rather than
  // an empty one.
  EXPECT_FALSE(m.contains("loadTestDrives")) << m.dump();
}

// With concatenate only the selected drives' blinking bits change.
TEST_F(BlinkOperationTest, JoiningTheBlinkingDrivesKeepsEveryOtherBit) {
  // This drive already carries a load-test value of 4, so the blink has to be merged into its own
  // entry as well as leaving the other entries alone.
  const Handle drive = DriveAt(Controller(2), "1I:1:1");
  ASSERT_TRUE(drive);
  const std::string interval = "600";
  ASSERT_TRUE(Blink(drive, &interval, "ATTR_VALUE_CONCATENATE_TRUE").IsSuccess());
  const json m = SavedController(2)["maintenance"];
  EXPECT_EQ(6001, m["identifyDuration"]);
  EXPECT_EQ(json({"1I:1:1", "1I:1:3"}), m["identifyingDrives"]);
  // A braced list of pairs that each begin with a string becomes a JSON object, so this compares a
  // map from drive to value, not an array.
  EXPECT_EQ(json({{"1I:1:1", 4}, {"1I:1:2", 2}}), m["loadTestDrives"]);
}

// Takes led-lab.json without edits and uses two of its controllers: slot 2 for the blink and slot
// 3 for the clearing of configuration data.
class LedLabBlinkTest : public DriveMaintenanceTest {
 protected:
  LedLabBlinkTest() : DriveMaintenanceTest("led-lab.json") {}
};

// Drive 1I:1:1 of the mixed-mode controller, with its port switched to HBA
// mode in the tree after the blink was offered: the selection comes out
// empty and the record is still sensed and set; without concatenate that
// stops every drive's blinking (here 1I:1:2's, lit just before).
TEST_F(LedLabBlinkTest, ASelectionTheHbaPortEmptiesStillWritesAndStopsEveryDrive) {
  const Handle controller = Controller(2);
  const Handle drive = DriveAt(controller, "1I:1:1");
  const Handle other = DriveAt(controller, "1I:1:2");
  ASSERT_TRUE(drive);
  ASSERT_TRUE(other);
  // Lights the neighbour first, so that there is a blink the later empty selection can be seen to
  // stop.
  const OperationHandle light(new Operations::WriteDeviceBlink());
  Set(light, "ATTR_NAME_BLINK_INTERVAL", "60");
  Set(light, "ATTR_NAME_CONCATENATE", "ATTR_VALUE_CONCATENATE_TRUE");
  ASSERT_TRUE(other->Perform(light).IsSuccess());
  ASSERT_EQ(json({"1I:1:2"}), SavedController(2)["maintenance"]["identifyingDrives"]);

  ASSERT_TRUE(drive->HasAssociation("ASSOCIATION_PORT_DEVICE"));
  // Only the port objects in the application's tree are altered; the simulated controller is not
  // told. The drive is not refreshed before Perform, so the operation meets the altered mode.
  const Common::shared_ptr<Core::DeviceAssociation> ports = drive->GetAssociation("ASSOCIATION_PORT_DEVICE");
  for (auto it = ports->Begin(); it != ports->End(); ++it)
    (*it)->SetAttribute(Core::Attribute("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"));
  // Concatenate is left off, and its absence means replace: with no drive selected, every entry is
  // written without a blink.
  const OperationHandle operation(new Operations::WriteDeviceBlink());
  Set(operation, "ATTR_NAME_BLINK_INTERVAL", "30");
  // Keeps the sense and the write of the neighbour's blink out of the counts below.
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = drive->Perform(operation);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(1u, Commands(0x26, 0x17).size());
  const std::vector<Sent> set = Commands(0x27, 0x16);
  ASSERT_EQ(1u, set.size());
  ASSERT_GE(set[0].dataOut.size(), 4u);
  // The duration is 32 bits, low byte first: 30 x 10 + 1 = 301 = 0x012D, sent as 2D 01 00 00.
  EXPECT_EQ((std::vector<std::uint8_t>{0x2D, 0x01, 0, 0}),
            std::vector<std::uint8_t>(set[0].dataOut.begin(), set[0].dataOut.begin() + 4));  // 30 x 10 + 1
  // No drive blinks: the controller keeps no identification at all.
  const json m = SavedController(2).value("maintenance", json::object());
  EXPECT_TRUE(m.value("identifyingDrives", json::array()).empty()) << m.dump();
}

// The HBA controller in slot 3 hides 1I:1:1 (drive number 0) and 1I:1:2
// (drive number 1) for their configuration data.
TEST_F(LedLabBlinkTest, AControllerClearSendsOneRecordPerMaskedDriveWithItsOwnNumber) {
  const Handle controller = Controller(3);
  ASSERT_TRUE(controller);
  ASSERT_TRUE(controller->HasOperation("OPERATION_WRITE_CLEAR_RIS"));
  // Uses the operation the controller itself offers instead of building one, hence the check just
  // before that it is offered.
  const OperationHandle operation = controller->GetOperation("OPERATION_WRITE_CLEAR_RIS");
  m_port->GetCounters().Reset();
  ASSERT_TRUE(controller->Perform(operation).IsSuccess());
  const std::vector<Sent> clears = Commands(0x27, 0x6E);
  ASSERT_EQ(2u, clears.size());
  // The records are expected in drive number order. Each is compared over its full 512 bytes, so
  // anything besides byte 0 and the number in byte 4 must be zero. The number is printed as an int
  // because a stream would show a uint8_t as a character.
  for (std::uint8_t number = 0; number < 2; ++number) {
    std::vector<std::uint8_t> expected(512, 0);
    expected[0] = 2;
    expected[4] = number;
    EXPECT_EQ(expected, clears[number].dataOut) << "drive number " << int{number};
  }
  // Read again, neither drive is offered a clear any more.
  for (const char* location : {"1I:1:1", "1I:1:2"}) {
    const Handle drive = DriveAt(controller, location);
    ASSERT_TRUE(drive) << location;
    drive->Refresh();
    EXPECT_FALSE(drive->HasOperation("OPERATION_WRITE_CLEAR_RIS")) << location;
  }
  controller->Refresh();
  EXPECT_FALSE(controller->HasOperation("OPERATION_WRITE_CLEAR_RIS"));
}

// The blink record of this topology's slot 2 controller takes 768 bytes instead of 512, and its
// drive 1I:1:9 serves the statistics tests.
class ManyDrivesTest : public DriveMaintenanceTest {
 protected:
  ManyDrivesTest() : DriveMaintenanceTest("physical-drive-states.json") {}
};

TEST_F(ManyDrivesTest, AWholeControllerBlinkSendsTheExtendedRecordWithTheStandardAreaZero) {
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  const OperationHandle operation(new Operations::WriteDeviceBlink());
  Set(operation, "ATTR_NAME_BLINK_INTERVAL", "30");
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = controller->Perform(operation);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  // Two senses, because the record turns out longer than the first 512 bytes and is read again in
  // full before it is written.
  EXPECT_EQ(2u, Commands(0x26, 0x17).size());
  const std::vector<Sent> set = Commands(0x27, 0x16);
  ASSERT_EQ(1u, set.size());
  ASSERT_EQ(768u, set[0].dataOut.size());
  const std::vector<std::uint8_t>& r = set[0].dataOut;
  // Bytes 8 to 263 must stay zero although drives are selected. The selection sits from byte 512
  // on, one byte for each drive number, so number 8 is at 520 and number 200 at 712; 768 bytes
  // leave room for numbers 0 to 255.
  EXPECT_EQ(std::vector<std::uint8_t>(256, 0), std::vector<std::uint8_t>(r.begin() + 8, r.begin() + 264));
  EXPECT_EQ(0x01, r[512 + 8]);   // drive number 8 (1I:1:9)
  EXPECT_EQ(0x00, r[512 + 200]);  // no such drive
}

// The statistics of 1I:1:9 (drive number 8).
TEST_F(ManyDrivesTest, SettingThePredictiveFailureMarkWritesBothSetsAndTheNextReadShowsIt) {
  const Handle drive = DriveAt(Controller(2), "1I:1:9");
  ASSERT_TRUE(drive);
  const OperationHandle operation(new Operations::WriteModifyRIS());
  Set(operation, "ATTR_NAME_MODIFY_RIS_OPTIONS", "ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL");
  m_port->GetCounters().Reset();
  ASSERT_TRUE(drive->Perform(operation).IsSuccess());
  std::vector<std::string> sent;
  std::vector<std::vector<std::uint8_t>> sets;
  for (const Sent& s : m_port->GetCounters().SentCdbs()) {
    // Keeps only the statistics reads and writes, so other traffic cannot disturb the expected
    // order. The length is tested first, as bytes 6 and 9 are used below.
    if (s.cdb.size() < 10 || (s.cdb[6] != 0xA0 && s.cdb[6] != 0xF3)) continue;
    char text[40];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", s.cdb[0], s.cdb[2], s.cdb[3], s.cdb[4], s.cdb[6],
                  s.cdb[9]);
    sent.push_back(text);
    if (s.cdb[6] == 0xF3) sets.push_back(s.dataOut);
  }
  // The text shows CDB bytes 0, 2, 3, 4, 6 and 9. Byte 2 is the drive number, 8. The same four
  // commands run once with byte 3 at 0 and once at 1: two reads with byte 4 at 02, the write, then
  // a read with byte 4 at 08 like the write.
  EXPECT_EQ((std::vector<std::string>{"26 08 00 02 A0 00", "26 08 00 02 A0 00", "27 08 00 08 F3 00",
                                      "26 08 00 08 A0 00", "26 08 01 02 A0 00", "26 08 01 02 A0 00",
                                      "27 08 01 08 F3 00", "26 08 01 08 A0 00"}),
            sent);
  ASSERT_EQ(2u, sets.size());
  for (const auto& set : sets) {
    ASSERT_EQ(512u, set.size());
    // The mark is a 32-bit count at offset 208, low byte first, so 1 is sent as 01 00 00 00 in
    // both sets.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 0, 0}), std::vector<std::uint8_t>(set.begin() + 208, set.begin() + 212));
  }
  json saved;
  // Held in a named variable because the loop refers into it; looping over a member of the
  // temporary result would leave the reference dangling.
  const json controllerSaved = SavedController(2);
  for (const json& d : controllerSaved["physicalDrives"])
    if (d["location"] == "1I:1:9") saved = d["details"];
  EXPECT_EQ(1, saved["mnp"]["predictiveFailures"]);
  EXPECT_EQ(1, saved["mnpSinceReset"]["predictiveFailures"]);
  // The drive object keeps the attributes of its last reading, so the new count is looked for only
  // after a refresh.
  drive->Refresh();
  EXPECT_EQ("1", drive->GetValueFor("ATTR_NAME_MNP_PREDICTIVE_FAILURES"));
}

TEST_F(ManyDrivesTest, ResetAndEraseSendOneWriteEachAndNoOptionNothing) {
  const Handle drive = DriveAt(Controller(2), "1I:1:9");
  ASSERT_TRUE(drive);
  // The first two rows separate a missing option from an unknown one by status; both must send
  // nothing. The last two differ only in the function byte of their single write.
  const struct {
    const char* option;  // null: none
    const char* status;
    int writes;
    std::uint8_t function;
  } cases[] = {
      {nullptr, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, 0, 0},
      {"ATTR_VALUE_MODIFY_RIS_OPTIONS_SOMETHING_ELSE", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, 0, 0},
      {"ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS", Ret::ATTR_VALUE_STATUS_SUCCESS, 1, 0x84},
      {"ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA", Ret::ATTR_VALUE_STATUS_SUCCESS, 1, 0x10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option == nullptr ? "no option" : c.option);
    const OperationHandle operation(new Operations::WriteModifyRIS());
    if (c.option != nullptr) Set(operation, "ATTR_NAME_MODIFY_RIS_OPTIONS", c.option);
    m_port->GetCounters().Reset();
    EXPECT_EQ(c.status, drive->Perform(operation).GetValueFor(Ret::ATTR_NAME_STATUS));
    const std::vector<Sent> writes = Commands(0x27, 0xA0);
    // An assertion, not an expectation, because the first write is indexed further down.
    ASSERT_EQ(static_cast<std::size_t>(c.writes), writes.size());
    // Unlike setting the mark, a reset or erase neither reads the statistics first nor writes a
    // changed set back.
    EXPECT_TRUE(Commands(0x27, 0xF3).empty());
    EXPECT_TRUE(Commands(0x26, 0xA0).empty());
    if (c.writes == 0) continue;
    // Byte 4 of the CDB carries the function, 0x84 for the reset and 0x10 for the erase, and byte
    // 2 the drive number, 8.
    EXPECT_EQ(c.function, writes[0].cdb[4]);
    EXPECT_EQ(0x08, writes[0].cdb[2]);
  }
  json saved;
  const json controllerSaved = SavedController(2);
  for (const json& d : controllerSaved["physicalDrives"])
    if (d["location"] == "1I:1:9") saved = d["details"];
  // Looked at once after the whole table, so this is the state left by the reset followed by the
  // erase.
  EXPECT_FALSE(saved.contains("mnp"));
  EXPECT_FALSE(saved.contains("mnpSinceReset"));
}

// Works on a large topology, where the cost of rediscovering one side differs clearly from that of
// the whole controller.
class ReenumerateTest : public DriveMaintenanceTest {
 protected:
  ReenumerateTest() : DriveMaintenanceTest("large-8x128.json") {}

  // Performs one re-enumeration and returns how many commands it sent for each opcode. Opcodes
  // that were not sent are left out of the map. A null type leaves the argument off, which asks
  // for the default, the whole subtree.
  std::map<std::uint8_t, std::uint64_t> Reenumerate(const Handle& controller, const char* type) {
    const OperationHandle operation(new Operations::WriteStorageReenumerate());
    if (type != nullptr) Set(operation, "ATTR_NAME_REENUMERATE_TYPE", type);
    m_port->GetCounters().Reset();
    // An expectation, since the asserting macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(controller->Perform(operation).IsSuccess());
    std::map<std::uint8_t, std::uint64_t> counts;
    // The counter is wider than the opcode on purpose: a uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (unsigned opcode = 0; opcode < 256; ++opcode)
      if (const std::uint64_t n = m_port->GetCounters().Commands(static_cast<std::uint8_t>(opcode))) counts[opcode] = n;
    return counts;
  }
  // Searches the tree anew at each call, so calls before and after a re-enumeration can be
  // compared.
  static std::size_t Count(const Handle& root, const char* type) {
    Core::DeviceFinder::DeviceList found;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    return found.size();
  }
};

TEST_F(ReenumerateTest, TheLogicalSideIsRediscoveredAloneAndALostLogicalDriveGoes) {
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);  // Every read reaches the controller, so that the counts tell what each
  // kind of re-enumeration asks.
  Interface::CommandMod::SetCommandCacheEnabled(false);
  const std::map<std::uint8_t, std::uint64_t> whole = Reenumerate(controller, nullptr);
  const std::map<std::uint8_t, std::uint64_t> logical = Reenumerate(controller, "ATTR_VALUE_REENUMERATE_TYPE_LOGICAL");
  // The logical side reads no drive's identify data (0x15) and no bus
  // (0x65); it costs fewer commands than the whole controller.
  const auto count = [](const std::map<std::uint8_t, std::uint64_t>& counts, std::uint8_t opcode) {
    // An opcode absent from the map was not sent, so it counts as 0; at() alone would throw for
    // it.
    return counts.count(opcode) ? counts.at(opcode) : 0;
  };
  std::string table;
  // Lists, for a failure message, each opcode in decimal with its whole and logical counts: 0x15
  // appears as "21:" followed by the two numbers with a slash between them.
  for (const auto& [opcode, n] : whole) table += std::to_string(opcode) + ":" + std::to_string(n) + "/" + std::to_string(count(logical, opcode)) + " ";
  EXPECT_LT(count(logical, 0x15), count(whole, 0x15)) << table;
  std::uint64_t wholeTotal = 0, logicalTotal = 0;
  for (const auto& [opcode, n] : whole) wholeTotal += n;
  for (const auto& [opcode, n] : logical) logicalTotal += n;
  EXPECT_LT(logicalTotal, wholeTotal);

  // Both counts are taken before the topology changes, as the figures to compare with.
  const std::size_t drives = Count(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  const std::size_t logicalDrives = Count(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
  // At least two are needed, so that one remains after the removal below.
  ASSERT_GT(logicalDrives, 1u);
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology(
      [](Sim::Topology& t) {
        // Drops the last logical drive of the last array from the simulated controller only. The
        // application's tree still holds it until the next re-enumeration.
        for (Sim::Controller& c : t.controllers)
          if (c.slot == 2) c.arrays.back().logicalDrives.pop_back();
      },
      error))
      << error;
  Reenumerate(controller, "ATTR_VALUE_REENUMERATE_TYPE_LOGICAL");
  EXPECT_EQ(logicalDrives - 1, Count(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  // The physical drives must be untouched, as only the logical side was rediscovered.
  EXPECT_EQ(drives, Count(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
}

class EnclosureReenumerateTest : public DriveMaintenanceTest {
 protected:
  EnclosureReenumerateTest() : DriveMaintenanceTest("enclosures.json") {}
};

// Performs the physical kind on the controller and compares the number of enclosures found beneath
// it before and after.
TEST_F(EnclosureReenumerateTest, ThePhysicalSideRereadsTheControllerAndItsEnclosures) {
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  const OperationHandle operation(new Operations::WriteStorageReenumerate());
  Set(operation, "ATTR_NAME_REENUMERATE_TYPE", "ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL");
  Core::DeviceFinder::DeviceList before;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"));
  finder.Find(before, Core::DeviceFinder::kDepthFirst);
  // Without this, a topology with no enclosures would pass the final comparison as 0 equal to 0.
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(controller->Perform(operation).IsSuccess());
  Core::DeviceFinder::DeviceList after;
  // The same finder, with its root and criterion unchanged, searches the tree as it stands after
  // the operation.
  finder.Find(after, Core::DeviceFinder::kDepthFirst);
  EXPECT_EQ(before.size(), after.size());
}

// A controller offers the three kinds of re-enumeration, the whole subtree
// as the default; any other device only the whole subtree.
TEST_F(EnclosureReenumerateTest, OnlyAControllerOffersTheLogicalAndPhysicalSides) {
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"));
  const Handle enclosure = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(enclosure);
  // Turns the offered choices into one line of text, walking the two levels below the capability
  // root. Each choice is its type and a colon, then D if it has a default value and C if it has a
  // current one, so "...TYPE_DEFAULT:D" is a default with no current value.
  const auto offered = [](const Handle& device) {
    Operations::WriteStorageReenumerate operation;
    std::string out;
    const Common::shared_ptr<Core::Capability> root = operation.pCapabilities(device);
    for (Core::Capability::Iterator p = root->Begin(); p != root->End(); ++p)
      for (Core::Capability::Iterator i = (*p)->Begin(); i != (*p)->End(); ++i) {
        out += (out.empty() ? "" : " ") + (*i)->GetValueFor("ATTR_NAME_REENUMERATE_TYPE") + ":";
        if ((*i)->HasAttribute("ATTR_NAME_DEFAULT_VALUE")) out += "D";
        if ((*i)->HasAttribute("ATTR_NAME_CURRENT_VALUE")) out += "C";
      }
    return out;
  };
  // Compared as a single text, so the order of the choices is checked along with their flags: only
  // the whole subtree is marked as default, and no choice has a current value.
  EXPECT_EQ("ATTR_VALUE_REENUMERATE_TYPE_DEFAULT:D ATTR_VALUE_REENUMERATE_TYPE_LOGICAL: "
            "ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL:",
            offered(controller));
  EXPECT_EQ("ATTR_VALUE_REENUMERATE_TYPE_DEFAULT:D", offered(enclosure));
}

}  // namespace
