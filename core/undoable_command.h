// ConfigMod::Command: the interface of an undoable configuration command.
//
// A write operation that the undo manager may record derives from it
// besides Core::DeviceOperation; the manager finds it on an operation
// handle with a dynamic cast. Nothing in the object model calls it.

#ifndef QMVLK_CORE_UNDOABLE_COMMAND_H_
#define QMVLK_CORE_UNDOABLE_COMMAND_H_

#include <string>

namespace ConfigMod {

class Command {
 public:
  virtual ~Command() = default;
  // Reverses the recorded change; true when that succeeded.
  virtual bool Undo() = 0;
  // Makes the recorded change again; true when that succeeded.
  virtual bool Redo() = 0;
  // One line naming the change.
  virtual std::string GetDescription() = 0;
};

}  // namespace ConfigMod

#endif  // QMVLK_CORE_UNDOABLE_COMMAND_H_
