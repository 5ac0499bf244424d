#include "operations/config/write_modify_ris.h"

#include <algorithm>
#include <cstring>

#include "command/information_sense_commands.h"
#include "command/mnp_statistics_commands.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace Operations {

namespace {

namespace Names = Interface::ConfigMod::PhysicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::size_t kPredictiveFailureErrors = 208;

Common::shared_ptr<Core::Capability> Instance(const char* value, bool on) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(Core::AttributeValue(value), on, on));
}

// One set of statistics with the mark written into it; false when a
// command failed.
bool MarkSet(Schema::PhysicalDrive& drive, std::uint8_t selector, std::uint32_t mark) {
  BMICDevice& transport = drive;
  // Every command reaches the controller: a cached answer would hide the
  // statistics as they are now.
  SenseMNPStatistics sense(drive.GetDriveNumber(), selector, SenseMNPStatistics::kReadStatistics);
  sense.SetBypassCache(true);
  sense.SetNoCacheStore(true);
  sense.Execute(&transport);
  if (!sense.Execute(&transport)) return false;
  SetMNPStatistics set(drive.GetDriveNumber(), selector);
  set.SetBypassCache(true);
  std::memcpy(set.GetBytes(), sense.GetBytes(), std::min(set.GetBufferSize(), sense.GetBufferSize()));
  for (int i = 0; i < 4; ++i) set.GetBytes()[kPredictiveFailureErrors + i] = static_cast<std::uint8_t>(mark >> (8 * i));
  const bool written = set.Execute(&transport);
  SenseMNPStatistics after(drive.GetDriveNumber(), selector, SenseMNPStatistics::kReadAfterWrite);
  after.SetBypassCache(true);
  after.SetNoCacheStore(true);
  after.Execute(&transport);
  return written;
}

}  // namespace

std::string WriteModifyRIS::nameImpl() const { return Names::OPERATION_WRITE_MODIFY_RIS; }

Common::shared_ptr<Core::Capability> WriteModifyRIS::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> options(new Core::CapabilityClass(
      Core::AttributeValue(Names::ATTR_NAME_MODIFY_RIS_OPTIONS), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  options->AddChild(Instance(Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS, false));
  options->AddChild(Instance(Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL, true));
  options->AddChild(Instance(Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL, false));
  options->AddChild(Instance(Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA, false));
  root->AddChild(options);
  return root;
}

Core::OperationReturn WriteModifyRIS::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Names::ATTR_NAME_MODIFY_RIS_OPTIONS)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
  const std::string option = GetArgument(Names::ATTR_NAME_MODIFY_RIS_OPTIONS);
  bool ok = true;
  BMICDevice& transport = drive;
  if (option == Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS ||
      option == Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA) {
    const bool all = option == Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS;
    ResetMNPStatistics reset(drive.GetDriveNumber(), SenseMNPStatistics::kSinceFactory,
                             all ? ResetMNPStatistics::kResetAll : ResetMNPStatistics::kEraseData);
    reset.SetBypassCache(true);
    ok = reset.Execute(&transport);
  } else if (option == Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL ||
             option == Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL) {
    const std::uint32_t mark = option == Names::ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL ? 1 : 0;
    ok = MarkSet(drive, SenseMNPStatistics::kSinceFactory, mark) && MarkSet(drive, SenseMNPStatistics::kSinceReset, mark);
  } else {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Names::ATTR_NAME_MODIFY_RIS_OPTIONS, result);
    return result;
  }
  if (!ok) result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return result;
}

}  // namespace Operations
