// The crypto erase of logical drive 1 of slot 2 of encryption-lab.json
// (given data to lose) through the built tool, when the controller refuses
// a step or a signal comes midway: the drive's hiding from the host is
// undone by writing back its configuration as sensed, and the words say
// what the controller took, each checked against the saved drive: whether
// its data are still there and whether the host can see it.
#include <signal.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

constexpr char kErase[] = "ctrl slot=2 ld 1 modify instantsecureerase forced user=crypto password=Crypto#Lab2";
constexpr int kSlot2 = 1;  // the index of slot 2's controller
// The sends of slot 2's run, counted by opcode from 0: the first
// configuration write hides the drive, the second shows it again; the
// 50th encryption command is the erase.
constexpr int kHide = 0;
constexpr int kShow = 1;
constexpr int kEraseRequest = 49;

class CryptoEraseProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Slot 2's drive holding data, hidden from the host when hidden, with
  // faults on slot 2, whose encryption engine aborts the erase (function
  // 16) when eraseAborted.
  void Prepare(bool hidden, const json& faults, bool eraseAborted = false) {
    UseTopology("encryption-lab.json", [&](json& topology) {
      json& controller = topology["controllers"][kSlot2];
      json& drive = controller["arrays"][0]["logicalDrives"][0];
      drive["blocks"] = {{"1", "DA7ADA7A"}};
      if (hidden) drive["details"]["hidden"] = true;
      if (eraseAborted) controller["information"]["encryption"]["abortedFunctions"] = {16};
      controller["faults"] = faults;
    });
  }
  json Drive() const { return Saved()["controllers"][kSlot2]["arrays"][0]["logicalDrives"][0]; }
  bool HasData() const { return Drive().contains("blocks"); }
  bool Hidden() const { return Drive()["details"].value("hidden", false); }
  std::string Flat() const { return qmvlk_test::Unwrapped(m_output); }

  static json Refused(const char* opcode, int after) {
    return {{"opcode", opcode}, {"commandStatus", 4}, {"after", after}, {"count", 1}};
  }
  static json SignalAt(const char* opcode, int after, const char* signal) {
    return {{"opcode", opcode}, {"signal", signal}, {"after", after}, {"count", 1}};
  }
};

// The counts above aim at the hide, the erase and the show of a run with
// no fault: slot 2's writes are the login, the hide, the erase and the
// show, in that order.
TEST_F(CryptoEraseProcessTest, TheFaultsAimAtTheHideTheEraseAndTheShow) {
  Prepare(false, json::array());
  ASSERT_EQ(0, Run(kErase)) << m_output;
  std::vector<std::pair<int, int>> writes;  // (opcode, sends of it before)
  std::map<int, int> seen;
  for (const qmvlk_test::SentCommand& sent : m_sent) {
    if (sent.slot != 2 || sent.Opcode() < 0) continue;
    if (sent.IsWrite()) writes.emplace_back(sent.Opcode(), seen[sent.Opcode()]);
    ++seen[sent.Opcode()];
  }
  ASSERT_EQ(4u, writes.size());
  EXPECT_EQ(std::make_pair(0x51, kHide), writes[1]);
  EXPECT_EQ(std::make_pair(0x1E, kEraseRequest), writes[2]);
  EXPECT_EQ(std::make_pair(0x51, kShow), writes[3]);
  EXPECT_FALSE(HasData());
  EXPECT_FALSE(Hidden());
}

// A refusal ends in exit 1 with the drive as the words tell it.
TEST_F(CryptoEraseProcessTest, ARefusalMidwayIsUndoneOrToldDriveByDrive) {
  const struct {
    const char* name;
    bool hidden;  // before the run
    bool eraseAborted;
    json faults;
    bool data;        // saved afterwards
    bool leftHidden;  // saved afterwards
    const char* told;  // "" for none beyond the failure
  } cases[] = {
      // The erase refused: left hidden, its data all there, and told.
      {"erase refused", false, true, json::array(), true, true, "The host visibility of logicaldrive 1 was changed."},
      {"erase request refused", false, false, json::array({Refused("0x1E", kEraseRequest)}), true, true,
       "The host visibility of logicaldrive 1 was changed."},
      // A drive hidden before stays hidden, as it was.
      {"erase refused, hidden before", true, true, json::array(), true, true, ""},
      // Erased, then the show refused: both are told.
      {"show refused", false, false, json::array({Refused("0x51", kShow)}), false, true,
       "logicaldrive 1 was erased: its data can no longer be read; the host visibility of logicaldrive 1 was "
       "changed."},
      // A drive hidden before and left hidden: its visibility is as it was.
      {"show refused, hidden before", true, false, json::array({Refused("0x51", kShow)}), false, true,
       "logicaldrive 1 was erased: its data can no longer be read."},
      // The hide refused: nothing was erased.
      {"hide refused", false, false, json::array({Refused("0x51", kHide)}), true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.hidden, c.faults, c.eraseAborted);
    EXPECT_EQ(1, Run(kErase)) << m_output;
    EXPECT_NE(std::string::npos, m_output.find("Error: ")) << m_output;
    EXPECT_EQ(c.data, HasData());
    EXPECT_EQ(c.leftHidden, Hidden());
    // The host visibility is named where it is not as it was.
    EXPECT_EQ(c.leftHidden != c.hidden, Flat().find("host visibility") != std::string::npos) << m_output;
    // A drive left as it was is not named.
    if (*c.told != '\0') {
      EXPECT_NE(std::string::npos, Flat().find(c.told)) << m_output;
    } else {
      EXPECT_EQ(std::string::npos, m_output.find("logicaldrive 1")) << m_output;
    }
  }
}

// A signal ends in its own exit code: a hide the controller took is
// written back as sensed; once erased, the drive is shown again.
TEST_F(CryptoEraseProcessTest, ASignalMidwayUndoesTheHideAndNamesTheErase) {
  const struct {
    const char* name;
    bool hidden;  // before the run
    const char* opcode;  // the signal comes as the after+1st of these is answered
    int after;
    bool data;        // saved afterwards
    bool leftHidden;  // saved afterwards
    const char* told;
  } cases[] = {
      {"at the hide", false, "0x51", kHide, true, false, ": logicaldrive 1 was put back as it was."},
      {"at the hide, hidden before", true, "0x51", kHide, true, true, ": logicaldrive 1 was put back as it was."},
      {"at the erase", false, "0x1E", kEraseRequest, false, false,
       ": logicaldrive 1 was erased: its data can no longer be read."},
  };
  const struct {
    const char* name;
    int number;
  } signals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& c : cases) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(c.name) + ": " + signal.name);
      Prepare(c.hidden, json::array({SignalAt(c.opcode, c.after, signal.name)}));
      EXPECT_EQ(signal.number, Run(kErase)) << m_output;
      EXPECT_NE(std::string::npos,
                Flat().find(std::string("Error: The command was interrupted by ") + signal.name + c.told))
          << m_output;
      EXPECT_EQ(c.data, HasData());
      EXPECT_EQ(c.leftHidden, Hidden());
    }
  }
}

}  // namespace
