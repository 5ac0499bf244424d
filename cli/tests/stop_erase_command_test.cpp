// "modify stoperase" as a user meets it: the built qmvlkcli on a copy of
// erase-lab.json (slot 0: 256 physical drives, an ordinary erase running
// on 1I:1:9; slot 1: a crypto scramble, a sanitize, running on 1I:1:2;
// slot 2: 128 physical drives, an ordinary erase on 1I:1:2), the
// controller commands each run sent, and what the simulated controller
// saved.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

class StopEraseCommandTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override {
    UseTopology("erase-lab.json", [](json& topology) {
      json& controllers = topology["controllers"];
      controllers[0]["physicalDrives"][4]["details"]["erase"] = {{"state", 2}, {"kind", 1}, {"percent", 40}};
      controllers[1]["physicalDrives"][1]["details"]["erase"] = {{"state", 2}, {"kind", 4}, {"method", 0}};
      controllers[2]["physicalDrives"][1]["details"]["erase"] = {{"state", 2}, {"kind", 1}, {"percent", 40}};
    });
  }
};

TEST_F(StopEraseCommandTest, AnOrdinaryEraseStopsAndTheNextRunShowsNoErase) {
  ASSERT_EQ(0, Run("ctrl slot=0 pd 1I:1:9 modify stoperase")) << m_output;
  EXPECT_EQ(1u, Count(0xE4, true));
  EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
  json saved = Saved();
  EXPECT_FALSE(Controller(saved)["physicalDrives"][4]["details"].contains("erase")) << saved.dump(1);
  // The completed erase of 1I:1:11 is no request and stays as it was.
  EXPECT_EQ(3, Controller(saved)["physicalDrives"][6]["details"]["erase"]["state"]);

  // Nothing left to stop: refused, nothing sent.
  EXPECT_EQ(1, Run("ctrl slot=0 pd 1I:1:9 modify stoperase")) << m_output;
  EXPECT_EQ(0u, Count(0xE4, true));

  // 128 drives: the drive's word is the one the record's header places.
  ASSERT_EQ(0, Run("ctrl slot=2 pd 1I:1:2 modify stoperase")) << m_output;
  EXPECT_EQ(1u, Count(0xE4, true));
  saved = Saved();
  EXPECT_FALSE(saved["controllers"][2]["physicalDrives"][1].value("details", json::object()).contains("erase"));
}

// A sanitize cannot be stopped: refused with code 1, nothing is written,
// and the saved topology stays byte for byte as it was.
TEST_F(StopEraseCommandTest, RefusedStopsSendNothing) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"ctrl slot=1 pd 1I:1:2 modify stoperase", "Reason: Drive erase cannot be stopped"},
  };
  const std::string before = Text();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(1, Run(c.command)) << m_output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, c.message)) << m_output;
    EXPECT_EQ(0u, Count(0xE4, true));
    EXPECT_EQ(before, Text());
  }
}

}  // namespace
