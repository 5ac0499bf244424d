// The reshaping keywords of "modify" as a user meets them: the built tool
// on a copy of reshape-lab.json with the real operations. A refusal or a
// query prints its text, sends no write and leaves the saved topology
// byte for byte as it was.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

class ModifyReshapeProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  std::size_t Writes() const {
    std::size_t writes = 0;
    for (const qmvlk_test::SentCommand& sent : m_sent) writes += sent.IsWrite();
    return writes;
  }
};

TEST_F(ModifyReshapeProcessTest, RefusalsAndQueriesChangeNothing) {
  const struct {
    const char* command;
    int code;
    const char* text;
  } cases[] = {
      {"ctrl slot=0 ld all modify newarray=a", 1, "Must specify only one device for this operation."},
      // Other drives, fewer of them: neither "remove" nor a move.
      {"ctrl slot=0 array A modify drives=1I:1:8", 1,
       "Invalid number of drives specified. There must be 2 drives specified."},
      {"ctrl slot=0 array A modify drives=1I:1:1,1I:1:2", 1,
       "No changes to the current array configuration have been made."},
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:9 raid=5", 1, "\"raid\"  See help for usage."},
      // A move onto other drives asks first; from a script it is refused.
      {"ctrl slot=0 array A modify drives=1I:1:8,1I:1:16", 1, "you must use the \"forced\" flag"},
      {"ctrl slot=0 array A modify drivetype=?", 0, "Available options are:\n   sas\n   sata\n"},
      {"ctrl slot=0 array A modify drives=?", 0,
       "Available options are:\n   physicaldrive 1I:1:1 (current value)\n   physicaldrive 1I:1:2 (current value)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    UseTopology("reshape-lab.json");
    const std::string before = Text();
    EXPECT_EQ(c.code, Run(c.command)) << m_output;
    EXPECT_TRUE(ShowsUnwrapped(m_output, c.text)) << m_output;
    EXPECT_EQ(0u, Writes()) << m_output;
    EXPECT_EQ(before, Text());
  }
}

}  // namespace
