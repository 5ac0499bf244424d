#include "core/command_manager.h"

#include <utility>

namespace ConfigMod {

CmdManager CommandManager;

void CmdManager::AddCommand(const std::string& controller, Command* command) {
  if (command == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_undo[controller].emplace_back(command);
  auto redo = m_redo.find(controller);
  if (redo == m_redo.end()) return;
  while (!redo->second.empty()) redo->second.pop_back();  // newest first
}

void CmdManager::Clear() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_undo.clear();
  m_redo.clear();
}

unsigned CmdManager::CanUndo(const std::string& controller) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const auto it = m_undo.find(controller);
  return it == m_undo.end() ? 0u : static_cast<unsigned>(it->second.size());
}

unsigned CmdManager::CanRedo(const std::string& controller) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const auto it = m_redo.find(controller);
  return it == m_redo.end() ? 0u : static_cast<unsigned>(it->second.size());
}

std::string CmdManager::GetUndoDescription(const std::string& controller) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const auto it = m_undo.find(controller);
  if (it == m_undo.end() || it->second.empty()) return std::string();
  return it->second.back()->GetDescription();
}

bool CmdManager::Undo(const std::string& controller) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const auto it = m_undo.find(controller);
  if (it == m_undo.end() || it->second.empty()) return false;
  return Replay(it->second, m_redo[controller], true);
}

bool CmdManager::Redo(const std::string& controller) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const auto it = m_redo.find(controller);
  if (it == m_redo.end() || it->second.empty()) return false;
  return Replay(it->second, m_undo[controller], false);
}

bool CmdManager::Replay(Stack& from, Stack& to, bool undo) {
  // The move is made before the call and stands whatever it returns: a command whose undo failed
  // is on the redo stack afterwards (and a failed redo on the undo stack).
  to.push_back(std::move(from.back()));
  from.pop_back();
  Command& command = *to.back();
  return undo ? command.Undo() : command.Redo();
}

}  // namespace ConfigMod
