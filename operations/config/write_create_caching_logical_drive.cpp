#include "operations/config/write_create_caching_logical_drive.h"

#include "core/attributes/configmod_array.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace A = Interface::StorageMod::Array;
namespace Ret = Interface::NIMBMod::OperationReturn;

Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::Array& array) {
  m_primaryLunFromArgument = true;
  return WriteCreateLogicalDrive::visit(array);
}

Core::OperationReturn WriteCreateCachingLogicalDrive::visit(Schema::LogicalDrive& drive) {
  m_primaryLunFromArgument = false;
  m_primaryLunNumber = Schema::LogicalDrive::GetDriveNumber(drive);
  const Common::shared_ptr<Core::Device> controller = FindParentController(drive.GetSelf());
  if (!controller) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(A::ATTR_NAME_ARRAY_TYPE, Core::AttributeValue(A::ATTR_VALUE_ARRAY_TYPE_CACHE)));
  Schema::Array* cacheArray = dynamic_cast<Schema::Array*>(finder.FindFirst(Core::DeviceFinder::kDepthFirst).get());
  // Without a cache array there is nowhere to make the caching drive.
  if (cacheArray == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return WriteCreateLogicalDrive::visit(*cacheArray);
}

std::string WriteCreateCachingLogicalDrive::nameImpl() const { return "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"; }

}  // namespace Operations
