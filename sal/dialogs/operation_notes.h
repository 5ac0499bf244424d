// The notes and warnings of an operation's dialog page: one chain of
// operation names, compared in order, picks the branch of the first equal
// name (several names may share one branch, which can still tell them
// apart). A branch reads the target device, the page built so far, the
// operation's capabilities and the selection, and appends whole messages
// to the list; an operation outside the chain gets no messages.

#ifndef QMVLK_SAL_DIALOGS_OPERATION_NOTES_H_
#define QMVLK_SAL_DIALOGS_OPERATION_NOTES_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/capability.h"
#include "core/device.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// What a branch reads and the list it appends to.
struct NotesContext {
  const std::string& operation;
  const Common::shared_ptr<Core::Device>& target;
  const VLKSAL::OperationPage& page;
  const Common::shared_ptr<Core::Capability>& capability;
  Common::vector<VLKSAL::OperationMessage>& messages;
};

typedef void (*NotesBranch)(NotesContext& context);

// The branch of the first chain name equal to operation; none outside the
// chain.
NotesBranch NotesBranchFor(const std::string& operation);

// The messages of the operation's page: empty outside the chain.
Common::vector<VLKSAL::OperationMessage> BuildOperationNotes(const std::string& operation,
                                                            const Common::shared_ptr<Core::Device>& target,
                                                            const VLKSAL::OperationPage& page,
                                                            const Common::shared_ptr<Core::Capability>& capability);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_OPERATION_NOTES_H_
