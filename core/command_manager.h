// ConfigMod::CmdManager: the history of undoable configuration changes,
// one undo stack and one redo stack per controller (by the text of its
// ATTR_NAME_UNIQUE_ID).
//
// A recording operation hands its command over once its change succeeded
// (AddCommand); that ends every redo of the controller. Undo takes the
// newest command of the undo stack, moves it to the redo stack and then
// runs it; Redo the other way round. The move stands whatever the command
// returns. The history lives in memory until the application shuts down.
//
// ConfigMod::CommandManager is the one manager of the process.

#ifndef QMVLK_CORE_COMMAND_MANAGER_H_
#define QMVLK_CORE_COMMAND_MANAGER_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/undoable_command.h"

namespace ConfigMod {

class CmdManager {
 public:
  CmdManager() = default;
  CmdManager(const CmdManager&) = delete;
  CmdManager& operator=(const CmdManager&) = delete;

  // Takes ownership of command (null is ignored).
  void AddCommand(const std::string& controller, Command* command);
  unsigned CanUndo(const std::string& controller) const;
  unsigned CanRedo(const std::string& controller) const;
  std::string GetUndoDescription(const std::string& controller) const;
  bool Undo(const std::string& controller);
  bool Redo(const std::string& controller);
  // Forgets every controller's history (the application's shut-down: the
  // devices its commands act on go with it).
  void Clear();

 private:
  typedef std::vector<std::unique_ptr<Command>> Stack;
  // Moves the top of from onto to, then runs it.
  bool Replay(Stack& from, Stack& to, bool undo);

  mutable std::recursive_mutex m_mutex;
  std::map<std::string, Stack> m_undo;
  std::map<std::string, Stack> m_redo;
};

extern CmdManager CommandManager;

}  // namespace ConfigMod

#endif  // QMVLK_CORE_COMMAND_MANAGER_H_
