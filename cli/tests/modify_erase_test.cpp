// The drive erase keywords of "modify" in the test's process on a copy of
// erase-lab.json after the tool's own start-up, with stand-ins for the
// erase, stop-erase and enable-erased operations that publish per-drive
// erase patterns and record every run: the arguments each command hands
// over, the questions it asks and the drives it refuses.
//
// Slot 0 of the lab: 1I:1:1 a data drive of array A, 1I:1:4 its idle spare,
// 1I:1:9 and 1I:1:10 unassigned; the copy is given the drive facts the
// erase reads (see PrepareTopology).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/capability_tree_fixture.h"
#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "cli/tests/stand_in_operation.h"
#include "core/operation_registry.h"
#include "sal/sal_globals.h"
#include <nlohmann/json.hpp>
#include "schema/physical_drive.h"

namespace {

namespace Trees = CapabilityTrees;
using qmvlk_test::Questions;
using qmvlk_test::StandInOperation;
using Arguments = qmvlk_test::Arguments;
using Handle = Common::shared_ptr<Core::Device>;
using Node = Common::shared_ptr<Core::Capability>;

const char kZero[] = "ATTR_VALUE_ERASE_PATTERN_2";
const char kCrypto[] = "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE";
const char kBlock[] = "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE";
const char kOverwrite[] = "ATTR_VALUE_ERASE_PATTERN_OVERWRITE";
const char kPattern[] = "ATTR_NAME_ERASE_PATTERN";
const char kMode[] = "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE";
const char kUnrestricted[] = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED";
const char kRestricted[] = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED";

// The patterns each drive offers; "zero" is every drive's default.
std::vector<std::string> OfferedPatterns(const std::string& address) {
  if (address == "1I:1:9") return {kZero, kCrypto, kBlock};
  if (address == "1I:1:10") return {kZero, kOverwrite};
  return {kZero, kCrypto};
}

class ModifyEraseTest : public SimulatedAppTest {
 protected:
  ModifyEraseTest() : SimulatedAppTest("erase-lab.json") {}

  void SetUp() override {
    m_erase = Add("OPERATION_WRITE_ERASE_DRIVE", [](const Handle& drive) {
      Node patterns = Trees::Class(kPattern);
      bool first = true;
      for (const std::string& value : OfferedPatterns(GetPhysicalDriveDisplayName(drive, 0, false))) {
        patterns->AddChild(Trees::Instance(value, first, false));
        first = false;
      }
      Node modes = Trees::With(Trees::Class(kMode), {Trees::Instance(kUnrestricted), Trees::Instance(kRestricted)});
      return Trees::Root({patterns, modes});
    });
    Add("OPERATION_WRITE_STOP_DRIVE_ERASE", [](const Handle&) { return Trees::Root({}); });
    Add("OPERATION_WRITE_ENABLE_ERASED_DRIVE", [](const Handle&) { return Trees::Root({}); });
    SimulatedAppTest::SetUp();
    VLKSCL_PRIVATE::SetInteractionHandler(&Questions::Handle);
    Questions::answer = true;
  }

  // 1I:1:9 a qualified model that sanitizes by crypto scramble and block
  // erase, unrestricted too; the spare 1I:1:4 crypto scramble, not
  // qualified; 1I:1:10 (overwrite, not qualified) on a mixed-mode port of
  // a controller that exposes such drives; 1I:1:3 a member of a logical
  // drive the configuration does not support.
  void PrepareTopology(const std::string& path) override {
    nlohmann::json lab = nlohmann::json::parse(qmvlk_test::ReadFile(path));
    nlohmann::json& controller = lab["controllers"][0];
    controller["information"]["identify"]["extraFlags"] = "0x9008";
    for (nlohmann::json& drive : controller["physicalDrives"]) {
      const std::string location = drive["location"];
      if (location == "1I:1:9") {
        drive["model"] = "QM CVXS0400SSA";
        drive["details"]["sanitize"] = {{"methods", {"cryptoScramble", "blockErase"}}, {"unrestricted", true}};
      } else if (location == "1I:1:4") {
        drive["details"]["sanitize"] = {{"methods", {"cryptoScramble"}}, {"unrestricted", true}};
      } else if (location == "1I:1:10") {
        drive["details"]["connectorMode"] = 2;
      } else if (location == "1I:1:3") {
        drive["details"]["flags"]["extraDeviceFlags"] = 0x40;
      }
    }
    std::ofstream(path) << lab.dump(2);
  }

  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    for (const auto& remove : m_added) remove();
  }

  StandInOperation* Add(const char* name, StandInOperation::Tree tree) {
    auto* raw = new StandInOperation(name, std::move(tree), m_runs);
    Common::shared_ptr<Core::DeviceOperation> shared(raw);
    auto& list = DeviceOperationRegistry<Schema::PhysicalDrive>::sm_operations;
    list.push_back(shared);
    m_added.push_back([raw, &list] {
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == raw) {
          list.erase(it);
          return;
        }
    });
    return raw;
  }

  std::vector<qmvlk_test::Run> m_runs;
  StandInOperation* m_erase = nullptr;

 private:
  std::vector<std::function<void()>> m_added;
};

// Every command: the runs (drive and arguments), the questions, the code
// and a line it prints.
TEST_F(ModifyEraseTest, CommandsHandOverTheirArgumentsAfterEveryCheck) {
  using Runs = std::vector<std::pair<std::string, Arguments>>;
  const struct {
    std::string command;
    bool answer;
    Runs runs;
    std::size_t questions;
    int code;
    std::string printed;
  } cases[] = {
      // The keyword alone: the drive's default pattern, one question.
      {"physicaldrive 1I:1:9 modify erase", true, {{"1I:1:9", {{kPattern, kZero}}}}, 1, 0, ""},
      {"physicaldrive 1I:1:9 modify erase erasepattern=crypto unrestricted=off", true,
       {{"1I:1:9", {{kPattern, kCrypto}, {kMode, kRestricted}}}}, 2, 0, ""},
      // An idle spare never makes the erase a sanitize: examined before
      // an unassigned drive took the sanitize pattern, "unrestricted=" is
      // refused for it, and nothing is erased.
      {"physicaldrive 1I:1:4,1I:1:9 modify erase erasepattern=crypto unrestricted=on forced", true, {}, 0, 1,
       "The specified erase pattern does not support the \"unrestricted=\" parameter."},
      {"physicaldrive 1I:1:4 modify erase erasepattern=crypto unrestricted=off", true, {}, 0, 1,
       "The specified erase pattern does not support the \"unrestricted=\" parameter."},
      // Taken after the unassigned drive, the spare is sanitized with it.
      {"physicaldrive 1I:1:9,1I:1:4 modify erase erasepattern=crypto unrestricted=on forced", true,
       {{"1I:1:9", {{kPattern, kCrypto}, {kMode, kUnrestricted}}},
        {"1I:1:4", {{kPattern, kCrypto}, {kMode, kUnrestricted}}}},
       0, 0, ""},
      // Not qualified, on a mixed-mode port: both warnings, then the two
      // confirmations of an unrestricted sanitize.
      {"physicaldrive 1I:1:10 modify erase erasepattern=overwrite unrestricted=on", true,
       {{"1I:1:10", {{kPattern, kOverwrite}, {kMode, kUnrestricted}}}}, 4, 0, ""},
      // A pattern the drive does not offer: refused after the drive's own
      // questions.
      {"physicaldrive 1I:1:10 modify erase erasepattern=crypto unrestricted=on", true, {}, 2, 1,
       "Error: physicaldrive 1I:1:10 The specified erasepattern is not supported on this physical drive."},
      {"physicaldrive 1I:1:10,1I:1:9 modify erase erasepattern=block unrestricted=on", true,
       {{"1I:1:9", {{kPattern, kBlock}, {kMode, kUnrestricted}}}}, 4, 1,
       "The specified erasepattern is not supported on this physical drive."},
      // A member of an unsupported logical drive: the frame's question, then
      // the erase's own.
      {"physicaldrive 1I:1:3 modify erase", true, {{"1I:1:3", {{kPattern, kZero}}}}, 3, 0, ""},
      // A data drive is refused, the unassigned drive beside it erased.
      {"physicaldrive 1I:1:1 modify erase", true, {}, 0, 1, "This operation is not supported with the current configuration."},
      {"physicaldrive 1I:1:1,1I:1:9 modify erase", true, {{"1I:1:9", {{kPattern, kZero}}}}, 1, 1, "Error: physicaldrive 1I:1:1"},
      // A query: the options, nothing erased, nothing asked.
      {"physicaldrive 1I:1:9 modify erase erasepattern=?", true, {}, 0, 0, "crypto"},
      {"physicaldrive 1I:1:9 modify erase erasepattern=crypto unrestricted=?", true, {}, 0, 0, "off"},
      {"physicaldrive 1I:1:9 modify erase erasepattern=shred", true, {}, 0, 1, "Error: Invalid parameters. erasepattern"},
      {"physicaldrive 1I:1:9 modify erase erasepattern=shred unrestricted=maybe", true, {}, 0, 1,
       "The specified erase pattern does not support the \"unrestricted=\" parameter."},
      {"physicaldrive 1I:1:9 modify erase erasepattern=crypto", true, {}, 0, 1,
       "The sanitize method must be provided using the \"unrestricted=\" parameter."},
      {"physicaldrive 1I:1:9 modify erase erasepattern=zero unrestricted=off", true, {}, 0, 1,
       "The specified erase pattern does not support the \"unrestricted=\" parameter."},
      {"physicaldrive 1I:1:9 modify erase=now", true, {}, 0, 1, "erase"},
      // Declined: nothing erased, and the command ends quietly, without
      // an error code.
      {"physicaldrive 1I:1:9 modify erase", false, {}, 1, 0, ""},
      {"physicaldrive 1I:1:10,1I:1:9 modify erase", false, {}, 2, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    m_runs.clear();
    Questions::asked.clear();
    Questions::answer = c.answer;
    CError::m_nErrorCode = 0;
    const std::string printed = RunCommand("controller slot=0 " + c.command);
    Runs runs;
    for (const auto& run : m_runs) {
      EXPECT_EQ("OPERATION_WRITE_ERASE_DRIVE", run.operation);
      runs.push_back({run.device, run.arguments});
    }
    EXPECT_EQ(c.runs, runs);
    std::string asked;
    for (const std::string& question : Questions::asked) asked += question + "\n";
    EXPECT_EQ(c.questions, Questions::asked.size()) << asked;
    EXPECT_EQ(c.code, CError::m_nErrorCode) << printed;
    EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(printed).find(qmvlk_test::Unwrapped(c.printed))) << printed;
  }
}

// The final questions follow the last drive examined: one that does not
// offer the erase (1I:1:11 here) is left out with no error of its own, so
// an error on the drive before it (1I:1:9's sanitize without a method)
// still lets the erase question be asked; nothing runs after the error.
TEST_F(ModifyEraseTest, ADriveWithoutTheEraseLastLeavesTheFinalQuestion) {
  m_erase->m_offered = [](const Handle& drive) { return GetPhysicalDriveDisplayName(drive, 0, false) != "1I:1:11"; };
  const struct {
    std::string drives;
    std::size_t questions;
  } cases[] = {
      {"1I:1:3,1I:1:9,1I:1:11", 3},
      {"1I:1:3,1I:1:11,1I:1:9", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drives);
    m_runs.clear();
    Questions::asked.clear();
    Questions::answer = true;
    CError::m_nErrorCode = 0;
    const std::string printed =
        RunCommand("controller slot=0 physicaldrive " + c.drives + " modify erase erasepattern=crypto");
    EXPECT_TRUE(m_runs.empty());
    EXPECT_EQ(c.questions, Questions::asked.size()) << printed;
    EXPECT_EQ(1, CError::m_nErrorCode) << printed;
    EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(printed).find("Error: physicaldrive 1I:1:11")) << printed;
    EXPECT_NE(std::string::npos,
              qmvlk_test::Unwrapped(printed).find("The sanitize method must be provided using the \"unrestricted=\" parameter."))
        << printed;
  }
}

// "stoperase" and "enableeraseddrive": one argument-less run per drive; a
// target without the operation is reported and nothing is sent.
TEST_F(ModifyEraseTest, EraseControlRunsOnEveryDriveOrIsRefused) {
  const struct {
    std::string command;
    std::vector<std::pair<std::string, std::string>> runs;  // operation, drive
    int code;
    std::string printed;
  } cases[] = {
      {"physicaldrive 1I:1:9 modify stoperase", {{"OPERATION_WRITE_STOP_DRIVE_ERASE", "1I:1:9"}}, 0, ""},
      {"physicaldrive 1I:1:9,1I:1:10 modify enableeraseddrive",
       {{"OPERATION_WRITE_ENABLE_ERASED_DRIVE", "1I:1:9"}, {"OPERATION_WRITE_ENABLE_ERASED_DRIVE", "1I:1:10"}}, 0, ""},
      // "forced" passes the frame's question on the unsupported member.
      {"modify stoperase forced", {}, 1, "This operation is not supported with the current configuration."},
      {"modify enableeraseddrive forced", {}, 1, "The specified target must be a physical drive."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    m_runs.clear();
    CError::m_nErrorCode = 0;
    const std::string printed = RunCommand("controller slot=0 " + c.command);
    std::vector<std::pair<std::string, std::string>> runs;
    for (const auto& run : m_runs) {
      EXPECT_TRUE(run.arguments.empty());
      runs.push_back({run.operation, run.device});
    }
    EXPECT_EQ(c.runs, runs);
    EXPECT_EQ(c.code, CError::m_nErrorCode) << printed;
    EXPECT_NE(std::string::npos, qmvlk_test::Unwrapped(printed).find(qmvlk_test::Unwrapped(c.printed))) << printed;
  }
}

}  // namespace
