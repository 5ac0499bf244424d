// The undo history: per controller, newest first; a new change ends the
// redos; an undo or redo moves its command whether or not it succeeds.
#include "core/command_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A change that logs what is done to it and fails when told to.
class LoggedChange : public ConfigMod::Command {
 public:
  // The log and the flag are kept by reference, so a test can switch failure on and off after the
  // manager has taken the command. Both must outlive the command.
  LoggedChange(std::string name, std::vector<std::string>& log, bool& fail)
      : m_name(std::move(name)), m_log(log), m_fail(fail) {}
  // The destructor writes to the log too, which lets a test see when the manager deletes a
  // command.
  ~LoggedChange() override { m_log.push_back("gone " + m_name); }
  bool Undo() override {
    // Logged before the result is known, so failed attempts leave an entry as well.
    m_log.push_back("undo " + m_name);
    return !m_fail;
  }
  bool Redo() override {
    m_log.push_back("redo " + m_name);
    return !m_fail;
  }
  std::string GetDescription() override { return "Undo " + m_name; }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
  bool& m_fail;
};

TEST(CommandManagerTest, UndoesNewestFirstAndAFailedCommandIsMovedAllTheSame) {
  std::vector<std::string> log;
  bool fail = false;
  ConfigMod::CmdManager manager;  // destroys its commands before the log goes
  manager.AddCommand("C1", new LoggedChange("one", log, fail));
  manager.AddCommand("C1", new LoggedChange("two", log, fail));
  manager.AddCommand("C2", new LoggedChange("other", log, fail));
  EXPECT_EQ(2u, manager.CanUndo("C1"));
  EXPECT_EQ("Undo two", manager.GetUndoDescription("C1"));

  // From here "one" is left to undo and "two" waits to be redone, although its undo reports
  // failure.
  fail = true;
  EXPECT_FALSE(manager.Undo("C1"));
  EXPECT_EQ(1u, manager.CanUndo("C1")) << "a failed undo still moves its command";
  EXPECT_EQ(1u, manager.CanRedo("C1"));
  EXPECT_EQ("Undo one", manager.GetUndoDescription("C1"));
  fail = false;
  EXPECT_TRUE(manager.Undo("C1"));
  EXPECT_EQ(0u, manager.CanUndo("C1"));
  EXPECT_EQ(2u, manager.CanRedo("C1"));
  EXPECT_EQ("", manager.GetUndoDescription("C1"));

  fail = true;
  // Redo takes the command undone last, which is "one", and makes it undoable again.
  EXPECT_FALSE(manager.Redo("C1"));
  EXPECT_EQ(1u, manager.CanRedo("C1")) << "a failed redo still moves its command";
  EXPECT_EQ("Undo one", manager.GetUndoDescription("C1"));
  fail = false;
  EXPECT_TRUE(manager.Redo("C1"));
  EXPECT_EQ(2u, manager.CanUndo("C1"));
  EXPECT_EQ(0u, manager.CanRedo("C1"));
  EXPECT_EQ("Undo two", manager.GetUndoDescription("C1"));
  // No "gone" entry appears: moving a command between undo and redo does not destroy it.
  EXPECT_EQ((std::vector<std::string>{"undo two", "undo one", "redo one", "redo two"}), log);

  // The work on C1 has left the history of C2 as it was.
  EXPECT_EQ(1u, manager.CanUndo("C2"));
  EXPECT_EQ("Undo other", manager.GetUndoDescription("C2"));
  // An identifier without a history gives false, the same answer as a command that failed.
  EXPECT_FALSE(manager.Undo("absent"));
  EXPECT_FALSE(manager.Redo("absent"));
  EXPECT_FALSE(manager.Undo("c1")) << "identifiers are exact text";
  EXPECT_EQ(2u, manager.CanUndo("C1"));
}

TEST(CommandManagerTest, ANewChangeEndsTheRedos) {
  std::vector<std::string> log;
  bool fail = false;
  ConfigMod::CmdManager manager;  // destroys its commands before the log goes
  manager.AddCommand("C1", new LoggedChange("one", log, fail));
  ASSERT_TRUE(manager.Undo("C1"));
  manager.AddCommand("C1", new LoggedChange("two", log, fail));
  EXPECT_EQ(0u, manager.CanRedo("C1"));
  // The undone command is deleted as soon as the new one is added, not only when the manager
  // itself goes.
  EXPECT_EQ((std::vector<std::string>{"undo one", "gone one"}), log);
  EXPECT_FALSE(manager.Redo("C1"));
}

}  // namespace
