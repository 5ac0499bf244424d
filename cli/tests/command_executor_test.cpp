// The executor thread: one command per hand-over, the statuses it hands
// back, and the settings it carries from one command to the next.
#include <gtest/gtest.h>

#include "cli/session/application_layer.h"
#include "cli/runner/command_executor.h"
#include "cli/session/executor_state.h"
#include "cli/words/cli_error.h"
#include "cli/targets/target.h"
#include "core/tests/test_schema.h"

namespace {

using namespace VLKSCL_PRIVATE;

// Stands in for the application layer; counts what the executor asks.
class CountingLayer : public ApplicationLayer {
 public:
  bool Initialize(const std::string& name, bool, bool, std::string&) override {
    ++initialized;
    applicationName = name;
    return true;
  }
  // When a question is set, asks it from the executor thread, as a
  // command handler does.
  void RescanTopLevelDevices() override {
    ++rescans;
    if (question.empty()) return;
    answer = question;
    uintptr_t value = 7;
    answered = gCommandExecutor.Interact(kStatusPrompt, answer, value, reason);
    answeredValue = value;
  }
  void Shutdown() override { ++shutdowns; }
  int initialized = 0;
  int rescans = 0;
  int shutdowns = 0;
  std::string applicationName;
  std::string question;
  std::string answer;
  bool answered = false;
  uintptr_t answeredValue = 0;
  SCLAbortReason reason = kAbortNone;
};

struct Outcome {
  int code;
  SCLStatus status;
  std::string output;
};

Outcome Begin(const std::string& command) {
  Common::OutputStreamToBuffer output;
  SCLStatus status = kStatusPassword;
  std::string parameterText = "stale";
  const int code = BeginCommand(command, output, status, parameterText);
  EXPECT_TRUE(parameterText.empty());
  return {code, status, output.getBuffer()};
}

TEST(CommandExecutorTest, CommandsRunOnTheExecutorThreadInTurn) {
  CountingLayer layer;
  SetApplicationLayer(&layer);
  StartExecutor("qmvlkcli", false, false, false, false, true, false, false, false);
  ASSERT_TRUE(IsExecutorRunning());
  EXPECT_EQ(layer.initialized, 1);
  EXPECT_EQ(layer.applicationName, "qmvlkcli");

  struct Step {
    const char* command;
    int code;
    SCLStatus status;
  } steps[] = {
      {"", 0, kStatusDone},
      {"exit", 0, kStatusExit},
      {"  quit", 0, kStatusExit},
      // The piece before a ";" ends in a blank: still the word alone.
      {"exit ", 0, kStatusExit},
      // Words are folded to lower case before they are read.
      {"EXIT", 0, kStatusExit},
      {"exit now", 1, kStatusError},
      {"set view=p", 0, kStatusDone},
      {"rescan", 0, kStatusDone},
      // A report asks for its file first; refused, the command fails.
      {"controller all diag", 0, kStatusReportFile},
      {"set eoe=enable", 0, kStatusDone},
      {"nonsense", 1, kStatusErrorExit},
  };
  // The output of a command that asks a question outlives the question.
  Common::OutputStreamToBuffer asking;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    if (step.status == kStatusReportFile) {
      SCLStatus status = kStatusDone;
      std::string parameterText;
      EXPECT_EQ(BeginCommand(step.command, asking, status, parameterText), step.code);
      EXPECT_EQ(status, step.status);
      EXPECT_EQ(AbortCommand(kAbortFileNameNeeded), 1);
      continue;
    }
    const Outcome outcome = Begin(step.command);
    EXPECT_EQ(outcome.code, step.code);
    EXPECT_EQ(outcome.status, step.status);
  }
  // A report command that ends without an error hands back status 1.
  {
    SCLStatus status = kStatusDone;
    std::string parameterText;
    Common::OutputStreamToBuffer report;
    BeginCommand("controller all diag file=r.zip", asking, status, parameterText);
    ASSERT_EQ(status, kStatusReportFile);
    EXPECT_EQ(ContinueCommand("", report, status, parameterText), 0);
    EXPECT_EQ(status, kStatusDoneReport);
  }
  // The settings outlived their commands.
  EXPECT_TRUE(_view);
  EXPECT_TRUE(_enableExitOnError);
  EXPECT_EQ(layer.rescans, 1);

  // The remembered target lives from one command to the next.
  {
    Common::shared_ptr<Core::Device> root(new TestSchema::Root());
    Common::shared_ptr<Core::Device> controller(new TestSchema::Controller("4"));
    controller->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    root->AddChild(controller);
    SetTargetRootForTesting(root);
    SetControllerRefreshForTesting(false);
    const std::vector<std::pair<std::string, std::string>> targetSteps = {
        {"show target", "\n   Target not set.\n\n"},
        {"set target controller slot=4", "\n   \"controller slot=4\"\n\n"},
        {"show target", "\n   controller slot=4\n\n"},
        {"show view", "\n   view=physical\n\n"},
        {"show exitonerror", "\n   exitonerror=enabled\n\n"},
        {"clear target", "\n   Target Cleared.\n\n"},
        {"target", "\n   Target not set.\n\n"},
    };
    for (const auto& [command, text] : targetSteps) {
      const Outcome outcome = Begin(command);
      EXPECT_EQ(outcome.code, 0) << command;
      EXPECT_EQ(outcome.output, text) << command;
    }
    SetTargetRootForTesting(Common::shared_ptr<Core::Device>());
    SetControllerRefreshForTesting(true);
  }

  // A question travels to the main thread and its answer back.
  layer.question = "Name: ";
  Common::OutputStreamToBuffer output;
  SCLStatus status = kStatusDone;
  std::string parameterText;
  BeginCommand("rescan", output, status, parameterText);
  EXPECT_EQ(status, kStatusPrompt);
  EXPECT_EQ(parameterText, "Name: ");
  EXPECT_EQ(ContinueCommand("bob", output, status, parameterText), 0);
  EXPECT_EQ(status, kStatusDone);
  EXPECT_TRUE(layer.answered);
  EXPECT_EQ(layer.answer, "bob");
  EXPECT_EQ(layer.answeredValue, reinterpret_cast<uintptr_t>(&output));
  // A refusal reaches the handler with its reason.
  BeginCommand("rescan", output, status, parameterText);
  ASSERT_EQ(status, kStatusPrompt);
  EXPECT_EQ(AbortCommand(kAbortUserDeclined), 0);
  EXPECT_FALSE(layer.answered);
  EXPECT_EQ(layer.reason, kAbortUserDeclined);
  layer.question.clear();

  StopExecutor();
  EXPECT_FALSE(IsExecutorRunning());
  EXPECT_EQ(layer.shutdowns, 1);
  // A stopped executor never makes a command wait.
  const Outcome after = Begin("set view=l");
  EXPECT_EQ(after.code, 1);
  EXPECT_EQ(after.status, kStatusError);
  EXPECT_NE(after.output.find("Error: "), std::string::npos);
  SetApplicationLayer(nullptr);
}

// Records what the executor tells an inline client; answers prompts with
// answer, or refuses them when answer is empty.
class RecordingClient : public SCLClientCallback {
 public:
  void Done() override { calls.push_back("done"); }
  void Error() override { calls.push_back("error"); }
  void ErrorExitOnError() override { calls.push_back("error-exit"); }
  void DoneWithReport() override { calls.push_back("report"); }
  void Exit() override { calls.push_back("exit"); }
  bool ReportFile(std::string& text, uintptr_t&, SCLAbortReason& reason) override {
    calls.push_back("file:" + text);
    reason = kAbortFileNameNeeded;
    return false;
  }
  bool Confirmation(std::string& text, SCLAbortReason& reason) override {
    calls.push_back("confirm:" + text);
    reason = kAbortUserDeclined;
    return false;
  }
  bool Prompt(std::string& text) override {
    calls.push_back("prompt:" + text);
    text = answer;
    return !answer.empty();
  }
  bool Password(std::string& text) override {
    calls.push_back("password:" + text);
    return false;
  }
  std::vector<std::string> calls;
  std::string answer;
};

TEST(CommandExecutorTest, TheInlineFormRunsInTheCallersThreadAndAsksItsClient) {
  CountingLayer layer;
  SetApplicationLayer(&layer);
  CError::m_shouldExitOnError = false;
  CError::m_errorEncountered = false;
  Common::OutputStreamToBuffer output;
  RecordingClient client;
  SCLStatus status = kStatusDone;
  // Without an inline start nothing runs and nothing waits.
  EXPECT_EQ(RunCommandInline("set view=p", reinterpret_cast<uintptr_t>(&output), status, &client), 1);
  EXPECT_EQ(status, kStatusError);
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(layer.initialized, 0);

  StartExecutor("qmvlkcli", false, false, false, false, true, true, false, false);
  EXPECT_EQ(layer.initialized, 1);
  EXPECT_FALSE(IsExecutorRunning());
  struct Step {
    const char* command;
    std::string answer;
    int code;
    SCLStatus status;
    std::vector<std::string> calls;
  } steps[] = {
      {"set view=p", "", 0, kStatusDone, {"done"}},
      {"nonsense", "", 1, kStatusError, {"error"}},
      {"quit", "", 0, kStatusExit, {"exit"}},
      {"rescan", "alice", 0, kStatusDone, {"prompt:Name: ", "done"}},
      {"rescan", "", 0, kStatusDone, {"prompt:Name: ", "done"}},
  };
  layer.question = "Name: ";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    client.calls.clear();
    client.answer = step.answer;
    layer.answered = false;
    EXPECT_EQ(RunCommandInline(step.command, reinterpret_cast<uintptr_t>(&output), status, &client), step.code);
    EXPECT_EQ(status, step.status);
    EXPECT_EQ(client.calls, step.calls);
    if (std::string(step.command) == "rescan") {
      EXPECT_EQ(layer.answered, !step.answer.empty());
      if (!step.answer.empty()) {
        EXPECT_EQ(layer.answer, step.answer);
      }
    }
  }
  EXPECT_NE(output.getBuffer().find("view=physical"), std::string::npos) << output.getBuffer();
  EXPECT_EQ(layer.rescans, 2);
  // Every question code reaches the matching operation.
  client.calls.clear();
  const std::pair<SCLStatus, std::string> questions[] = {
      {kStatusReportFile, "file:r.zip"}, {kStatusConfirmation, "confirm:r.zip"}, {kStatusPassword, "password:r.zip"}};
  gCommandExecutor.m_clientCallback = &client;
  for (const auto& [code, call] : questions) {
    std::string text = "r.zip";
    uintptr_t value = 0;
    SCLAbortReason reason = kAbortNone;
    EXPECT_FALSE(gCommandExecutor.Interact(code, text, value, reason));
    EXPECT_EQ(client.calls.back(), call);
    EXPECT_NE(reason, kAbortNone);
  }
  gCommandExecutor.m_clientCallback = nullptr;
  // Without a client a question is refused, not waited on.
  std::string text = "?";
  uintptr_t value = 0;
  SCLAbortReason reason = kAbortNone;
  EXPECT_FALSE(gCommandExecutor.Interact(kStatusPrompt, text, value, reason));
  EXPECT_EQ(reason, kAbortOperationNotAllowed);

  StopExecutor();
  EXPECT_EQ(RunCommandInline("set view=l", reinterpret_cast<uintptr_t>(&output), status, &client), 1);
  EXPECT_EQ(status, kStatusError);
  SetApplicationLayer(nullptr);
}

}  // namespace
