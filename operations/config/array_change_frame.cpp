/*
 * Holds two filter steps that write their refusal into the caller's result, one taken from the
 * operation's own capability tree and one from the encryption lockout of the controller above the
 * device.
 */
#include "operations/config/array_change_frame.h"

#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations::ArrayChangeFrame {

bool PassTreeReason(Core::FilterReturn& result, Core::DeviceOperation& operation, const Handle& device) {
  const CapHandle root = operation.pCapabilities(device);
  // A missing tree passes, just like a tree without a reason.
  if (!root || !root->HasAttribute(NimbReason::ATTR_NAME_UNAVAILABLE_REASON)) return true;
  result.SetUnavailableReason(root->GetValueFor(NimbReason::ATTR_NAME_UNAVAILABLE_REASON));
  return false;
}

void TakeControllerLockout(Core::FilterReturn& result, const Handle& device) {
  const Handle controller = FindParentArrayController(device);
  if (!controller) {
    result.SetAvailable(false);
    return;
  }
  FilterEncryptionCheckControllerLockout lockout;
  TakeFilterResult(result, lockout, controller);
}

}  // namespace Operations::ArrayChangeFrame
