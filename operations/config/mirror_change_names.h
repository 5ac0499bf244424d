// The attribute names the split-mirror operations that build or break a
// mirror (mirror, split) both read, and the one short name each of their
// namespaces goes by there.

#ifndef QMVLK_OPERATIONS_CONFIG_MIRROR_CHANGE_NAMES_H_
#define QMVLK_OPERATIONS_CONFIG_MIRROR_CHANGE_NAMES_H_

#include "core/attributes/configmod_array_split_mirror.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CA = Interface::ConfigMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

#endif  // QMVLK_OPERATIONS_CONFIG_MIRROR_CHANGE_NAMES_H_
