// The frame the array-changing operations (expand, shrink, move, heal,
// replace, manage data drives and the replacement's candidate tree) are
// written in: the short names of the attribute namespaces and handles they
// all use, the filter that asks its own operation's parameter tree, and
// the filter steps they share. A file opens its unnamed namespace with
// `using namespace ArrayChangeFrame;`.

#ifndef QMVLK_OPERATIONS_CONFIG_ARRAY_CHANGE_FRAME_H_
#define QMVLK_OPERATIONS_CONFIG_ARRAY_CHANGE_FRAME_H_

#include "common/shared_ptr.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/parameter_capabilities.h"

namespace Operations::ArrayChangeFrame {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace NimbReason = Interface::NIMBMod::UnavailableOperationReason;
namespace Config = Interface::ConfigMod::Array;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace PC = ParameterCapabilities;
namespace Change = ArrayDriveChange;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

// A filter whose verdict needs the parameter tree of its own operation.
template <class Operation>
class TreeFilter : public Core::Filter {
 public:
  explicit TreeFilter(const Operation* operation) : m_operation(const_cast<Operation*>(operation)) {}

 protected:
  Operation& operation() const { return *m_operation; }

 private:
  Operation* m_operation;
};

// The filter of type Filter for operation, as pFilterImpl hands it out.
template <class Filter, class Operation>
Common::shared_ptr<Core::Filter> MakeTreeFilter(const Operation* operation) {
  return Common::shared_ptr<Core::Filter>(new Filter(operation));
}

// The unavailable reason operation's tree for device carries on its root,
// taken into result; false when the tree carries one.
bool PassTreeReason(Core::FilterReturn& result, Core::DeviceOperation& operation, const Handle& device);

// The encryption lockout of the array controller above device taken into
// result; unavailable (no reason) when there is no such controller.
void TakeControllerLockout(Core::FilterReturn& result, const Handle& device);

}  // namespace Operations::ArrayChangeFrame

#endif  // QMVLK_OPERATIONS_CONFIG_ARRAY_CHANGE_FRAME_H_
