// The questions of a command answered as a user at a terminal would, on
// the started application over a copy of encryption-lab.json: every
// question is recorded and answered in order from a script (no once the
// script runs out), with no encryption login left over between tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cli/session/interaction.h"
#include "cli/tests/simulated_app_fixture.h"
#include "operations/encryption/encryption.h"

struct ScriptedAnswers {
  static inline std::vector<std::string> asked;
  static inline std::deque<bool> answers;
  static bool Handle(VLKSCL_PRIVATE::SCLStatus, std::string& text, uintptr_t&, VLKSCL_PRIVATE::SCLAbortReason& reason) {
    asked.push_back(text);
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    if (!yes) reason = VLKSCL_PRIVATE::kAbortUserDeclined;
    return yes;
  }
};

class EncryptionQuestionsTest : public SimulatedAppTest {
 protected:
  // rediscover: the tree is discovered anew first (DiscoverDevicesAnew).
  explicit EncryptionQuestionsTest(bool rediscover = false)
      : SimulatedAppTest("encryption-lab.json"), m_rediscover(rediscover) {}
  void SetUp() override {
    SimulatedAppTest::SetUp();
    if (m_rediscover) DiscoverDevicesAnew();
    Encryption::ForgetAllLogins();
    VLKSCL_PRIVATE::SetInteractionHandler(&ScriptedAnswers::Handle);
    ScriptedAnswers::asked.clear();
  }
  void TearDown() override {
    VLKSCL_PRIVATE::SetInteractionHandler(nullptr);
    SimulatedAppTest::TearDown();
    Encryption::ForgetAllLogins();
  }

 private:
  bool m_rediscover;
};
