// The target commands on the hypervisor host: each is refused with the
// host's message and handled, while a line that holds "target" only inside
// a value goes on to its own command.
#include <gtest/gtest.h>

#include <string>

#include "cli/session/hypervisor_host.h"
#include "cli/targets/implicit_target.h"
#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "common/output_stream.h"

namespace {

class ImplicitTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the overwrite, so that TearDown can give later tests in the same program the
    // real setting back.
    m_savedHost = gHypervisorMarkerFile;
    // A path present on any Linux machine, which makes the host count as the hypervisor without a
    // real marker file.
    gHypervisorMarkerFile = "/dev/null";
    CError::m_nErrorCode = 0;
  }
  void TearDown() override { gHypervisorMarkerFile = m_savedHost; }

  const char* m_savedHost = nullptr;
  Common::OutputStreamToBuffer m_output;
  // Holds the address of m_output, which must therefore stay declared above it: members are built
  // in that order and destroyed in reverse.
  CLIPrinter m_printer{&m_output};
};

TEST_F(ImplicitTargetTest, OnTheHypervisorHostOnlyTheTargetWordsAreRefused) {
  const std::string refusal = "\n   Command cannot be used under this operating system\n\n";
  const struct {
    const char* line;
    bool refused;
  } cases[] = {
      {"set target controller slot=0", true},
      {"clear target", true},
      {"show target", true},
      {"target", true},
      {"controller slot=0 target", true},
      {"controller slot=0 logicaldrive 1 modify logicaldrivelabel=target", false},
      {"controller slot=0 logicaldrive 1 modify logicaldrivelabel=\"set target controller slot=1\"", false},
      {"controller slot=0 create type=logicaldrive drives=1i:1:1 logicaldrivelabel=mytarget", false},
      {"controller slot=0 show", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The buffer is shared by all rows; without this, a refusal would still be there for the next
    // line's comparison.
    m_output.clear();
    CImplicitTarget implicitTarget(m_printer);
    // An empty result means the line was handled here; otherwise the returned text is still to be
    // run.
    const std::string next = HandleTargetCommand(implicitTarget, c.line, false, false);
    EXPECT_EQ(next.empty(), c.refused);
    EXPECT_EQ(std::string(m_output.getData()), c.refused ? refusal : "");
    // A refusal prints its message but leaves the error code at 0.
    EXPECT_EQ(CError::m_nErrorCode, 0);
  }
}

}  // namespace
