// The status evaluation of a device: picks the rule set by the device's
// type (or by its id's ":EM" and ":CC" endings) and, with recurse, goes on
// below it, registering every child it visits with the device manager so
// that the client's later requests find it by id.
//
// It only reads the tree: no controller command is sent.

#ifndef QMVLK_SAL_VIEWS_STATUS_EVALUATION_H_
#define QMVLK_SAL_VIEWS_STATUS_EVALUATION_H_

#include <string>

#include "core/device.h"
#include "sal/views/status_messages.h"

namespace VLKSAL_PRIVATE {

// In filing order: the device's messages, with recurse then those of a
// controller's encryption manager (id + ":EM"), then each child's with its
// subtree, depth first.
void EvaluateStatusMessages(const std::string& deviceId, Common::shared_ptr<Core::Device> device,
                            _StatusSummary& summary, bool recurse);

// A cache's primary logical drive whose delete is unavailable only because
// it is not the last logical drive of its cache array.
bool IsCachedLogicalDriveNotLast(Common::shared_ptr<Core::Device> logicalDrive);

// The status overlay of the device with that id, from the messages at and
// below it.
std::string GetStatusOverlay(const std::string& deviceId, Common::shared_ptr<Core::Device> device);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_STATUS_EVALUATION_H_
