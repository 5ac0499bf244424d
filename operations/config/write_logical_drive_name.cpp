#include "operations/config/write_logical_drive_name.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/filter.h"
#include "operations/config/logical_drive_label.h"
#include "operations/config/logical_drive_settled.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record.h"

namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;

namespace Operations {

namespace {

namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;

const char* const kOperationName = CLD::OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME;
const char* const kName = LD::ATTR_NAME_LOGICAL_DRIVE_NAME;

constexpr std::size_t kLabelWidth = 64;

class WriteSetLogicalDriveNameFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle drive) override {
    Core::FilterReturn result = FilterControllerStatus().Apply(drive);
    RefuseUnsettledLogicalDrive(result, drive);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetLogicalDriveName::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kName)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kName, result);
    return result;
  }
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(number);
  if (!ExecuteAndRecordCommand(identify, drive, result) || !result.IsSuccess()) return result;

  SetLogicalDriveCommand<LabelLogicalDriveTrait> set(number);
  set.SetBuffer(MakeLabelBlock(identify.GetBytes(), GetArgument(kName)));
  ExecuteAndRecordCommand(set, drive, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetLogicalDriveName::pCapabilitiesImpl(Handle device) {
  using namespace ParameterCapabilities;
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> name =
      Parameter(kName, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  SetLimits(name, "0", std::to_string(kLabelWidth));
  AddValue(name, device && device->HasAttribute(kName) ? device->GetValueFor(kName) : std::string(), true, true);
  root->AddChild(name);
  return root;
}

std::string WriteSetLogicalDriveName::nameImpl() const { return kOperationName; }

Common::shared_ptr<Core::Filter> WriteSetLogicalDriveName::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetLogicalDriveNameFilter());
}

}  // namespace Operations
