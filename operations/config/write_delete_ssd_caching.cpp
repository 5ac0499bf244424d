#include "operations/config/write_delete_ssd_caching.h"

#include <cstring>

#include "command/controller_traits.h"
#include "command/ssd_cache_commands.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;

class WriteDeleteSSDCachingFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device->HasAttribute(LD::ATTR_NAME_CACHE_LUN)) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME);
      return result;
    }
    if (device->HasAttributeAndIs(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK) &&
        !device->HasAttributeAndIs(LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteDeleteSSDCaching::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The cache LUN's number: past blanks and one sign, the decimal digits up
  // to the first other character, their low 16 bits; 0 without the
  // attribute or a digit. The filter offers the removal only on a drive
  // that has the attribute, which discovery writes as a number.
  const std::uint16_t cacheUnit = drive.HasAttribute(LD::ATTR_NAME_CACHE_LUN)
                                      ? Common::StringToNumber<std::uint16_t>(drive.GetValueFor(LD::ATTR_NAME_CACHE_LUN))
                                      : 0;
  Common::copy_ptr<BmicBytes<512>> zeros;
  std::memset(zeros.bytes(), 0, zeros.size());
  SetSSDCacheDestroy destroy(cacheUnit, SetSSDCacheDestroy::kForced);
  destroy.SetBuffer(zeros);
  ExecuteAndRecordCommand(destroy, drive, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteDeleteSSDCaching::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> types = ParameterCapabilities::ListParameter(LD::ATTR_NAME_CACHE_DESTROY_TYPE);
  ParameterCapabilities::AddValue(types, LD::ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED, false, false);
  ParameterCapabilities::AddValue(types, LD::ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE, false, false);
  root->AddChild(types);
  return root;
}

std::string WriteDeleteSSDCaching::nameImpl() const { return CLD::OPERATION_WRITE_DELETE_SSD_CACHING; }

Common::shared_ptr<Core::Filter> WriteDeleteSSDCaching::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteDeleteSSDCachingFilter());
}

}  // namespace Operations
