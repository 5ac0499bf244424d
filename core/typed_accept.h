// TypedAccept: the body of every device class's typed Accept.
//
//   using Core::Device::Accept;  // keeps the subtree walk visible
//   Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
//     return Core::TypedAccept<Schema::VisitorArrayController>(*this, visitor);
//   }
//
// The answer is ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE unless the visitor
// is a VisitorT, in which case it is what VisitorT::visit(device) returns.

#ifndef QMVLK_CORE_TYPED_ACCEPT_H_
#define QMVLK_CORE_TYPED_ACCEPT_H_

#include "common/down_cast.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/operation_return.h"
#include "core/visitor_device.h"

namespace Core {

template <typename VisitorT, typename DeviceT>
OperationReturn TypedAccept(DeviceT& device, VisitorDevice* visitor) {
  // The refusal is made only when it is the answer: a record made first
  // and then replaced costs every performed operation a record. The cross
  // cast is answered from the kept answers for the operation's class.
  VisitorT* typed = Common::DownCast<VisitorT>(visitor);
  if (typed != nullptr) return typed->visit(device);
  return OperationReturn(Interface::NIMBMod::OperationReturn::
                             ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

}  // namespace Core

#endif  // QMVLK_CORE_TYPED_ACCEPT_H_
