/*
 * Changes the write policy and command limits of an SSD cache pair, starting from either of its
 * two logical drives. The filter admits a drive by its controller and cache state,
 * pCapabilitiesImpl lists the values to choose from, and visit builds and sends one change
 * request. The request also carries settings that stay, so visit first senses the drive's
 * configuration, copies them and lays the arguments over them. It is addressed to the cache unit
 * but sent through the primary drive, so both halves must be known first. Errors gather in one
 * result, which is tested before the request goes out.
 */
#include "operations/config/write_manage_ssd_caching.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/ssd_cache_commands.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/device_finder.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/ssd_cache_unit_number.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
typedef Common::shared_ptr<Core::Device> Handle;

// _LOGICAL_DRIVE_CONFIG: the pair's settings the controller reports.
constexpr std::size_t kConfigAlgorithm = 273;
// These are offsets into the sensed record; visit copies from them to the request's own offsets
// below, for example byte 274 to byte 4.
constexpr std::size_t kConfigWritePolicy = 274;
constexpr std::size_t kConfigLineSize = 275;  // u32
constexpr std::size_t kConfigWarmDepth = 299;  // last byte of the algorithm details

// LU_CACHE_CREATE in its change form.
constexpr std::size_t kAlgorithm = 3;
constexpr std::size_t kWritePolicy = 4;
// The fields from 3 to 12 follow one another without a gap: the two-byte unit fills 5 and 6, the
// four-byte line size 7 to 10, and the limits sit at 11 and 12.
constexpr std::size_t kPrimaryUnit = 5;  // u16
constexpr std::size_t kLineSize = 7;     // u32
constexpr std::size_t kMaxWriteCommands = 11;
constexpr std::size_t kMaxReadCommands = 12;
constexpr std::size_t kWarmDepth = 75;
// Shared by the offered list and ReadCommandLimit, so what the tree shows and what visit takes
// have the same upper end.
constexpr unsigned kMostCommands = 64;

bool Is(const Core::Device& device, const char* name, const char* value) { return device.HasAttributeAndIs(name, value); }

bool CachingEnabled(const Core::Device& controller) {
  return Is(controller, AC::ATTR_NAME_SSD_CACHING_ENABLED, AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE);
}

// The checks run from the controller to the drive, and the first that fails decides the answer. To
// pass, a drive must be one half of a cache pair whose cache is good or flushing.
class WriteManageSSDCachingFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Handle controller = FindParentController(device);
    // Without a controller neither the version nor the enabled state can be read, so the drive is
    // unavailable with no reason set.
    if (!controller) {
      result.SetAvailable(false);
      return result;
    }
    if (controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) == "1") {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      result.SetComment("The SSD Caching version is 1 - cannot change the write policy");
      return result;
    }
    // Both parts must hold to refuse. With caching off, a pair still in writeback gets past this
    // check, so it can be brought back to writethrough, the one policy pCapabilitiesImpl then
    // offers.
    if (!CachingEnabled(*controller) &&
        Is(*device, LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH)) {
      result.SetUnavailableReason(NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("SSD Caching is not enabled and the write policy is writethrough");
      return result;
    }
    if (!Is(*device, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN) &&
        !Is(*device, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
      result.SetUnavailableReason(CLD::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHING_VOLUME);
      result.SetComment("The volume is not a primary or cache LUN");
      return result;
    }
    if (!Is(*device, LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_GOOD) &&
        !Is(*device, LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_FLUSHING)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK);
      result.SetComment("The cache state is not good and is not flushing");
    }
    return result;
  }
};

struct Choice {
  const char* value;
  std::uint8_t code;
};
// The code goes into the request's policy byte, so writeback is sent as 3. The argument must match
// one of these texts exactly.
const Choice kWritePolicies[] = {{LD::ATTR_VALUE_CACHE_WRITE_POLICY_READONLY, 1},
                                 {LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, 2},
                                 {LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, 3}};

}  // namespace

// Finds the pair, fills the request, then sends it. For a primary drive 1 with cache unit 2, the
// command goes to unit 2 through drive 1; started from drive 2, the same two numbers result, and
// drive 1 is looked up below the controller.
Core::OperationReturn WriteManageSSDCaching::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint16_t own = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(own);
  // The outcome is recorded in result, which is tested further down before the sensed buffer is
  // read.
  ExecuteAndRecordCommand(sense, drive, result);
  std::uint16_t primary = 0;
  std::uint16_t cacheUnit = 0;
  Handle through;
  // The other half's number is read as the removal reads it. A text with
  // no digit is refused, nothing sent: read as 0, a primary drive without
  // its ATTR_NAME_CACHE_LUN would send the change to cache unit 0, the pair
  // of another drive, and tell it done.
  if (Is(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
    primary = own;
    through = drive.GetSelf();
    if (!ReadSSDCacheUnitNumber(drive.GetValueFor(LD::ATTR_NAME_CACHE_LUN), cacheUnit))
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
  } else if (Is(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
    cacheUnit = own;
    const std::string primaryText = drive.GetValueFor(LD::ATTR_NAME_PRIMARY_LUN);
    if (!ReadSSDCacheUnitNumber(primaryText, primary)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
    } else if (const Handle controller = FindParentArrayController(drive.GetSelf())) {
      // The request goes through the primary drive: without one there is
      // no drive to go through, and nothing is sent.
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
      // The search uses the text itself, not the parsed number, so it has to be written just as
      // the primary's own drive number attribute is.
      finder.AddCriterion(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(primaryText)));
      through = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    }
    // Also reached when the number could not be read or no controller was found, since through is
    // still empty then.
    if (!through) SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
  } else {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
  }
  Schema::LogicalDrive* target = dynamic_cast<Schema::LogicalDrive*>(through.get());
  // Past this point target points at the primary drive and result is still a success; the code
  // below relies on both without testing again.
  if (!result.IsSuccess() || target == nullptr) return Core::OperationReturn(LD::ATTR_VALUE_STATUS_FAILED);

  const unsigned char* config = sense.GetBuffer().bytes();
  Common::copy_ptr<BmicBytes<512>> change;
  unsigned char* bytes = change.bytes();
  // Bytes not set below go out as 0. That includes a command limit the caller left out: it is sent
  // as 0, the controller's own, not as the value in force before.
  std::memset(bytes, 0, change.size());
  // Algorithm, write policy, line size and warm depth are carried over, so that changing one
  // setting does not send the others as 0.
  bytes[kAlgorithm] = config[kConfigAlgorithm];
  bytes[kWritePolicy] = config[kConfigWritePolicy];
  // Copied bytewise because the field starts at the odd offset 5, where a direct 16-bit store
  // could be misaligned.
  std::memcpy(bytes + kPrimaryUnit, &primary, sizeof primary);
  std::memcpy(bytes + kLineSize, config + kConfigLineSize, 4);
  bytes[kWarmDepth] = config[kConfigWarmDepth];
  // The argument replaces the policy copied from the configuration; without it that policy stays.
  if (HasArgument(LD::ATTR_NAME_CACHE_WRITE_POLICY)) {
    const std::string policy = GetArgument(LD::ATTR_NAME_CACHE_WRITE_POLICY);
    bool known = false;
    for (const Choice& choice : kWritePolicies)
      if (policy == choice.value) {
        bytes[kWritePolicy] = choice.code;
        known = true;
      }
    // An unknown policy is only noted here and the limits are still checked; the test after them
    // keeps the request from being sent.
    if (!known) SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_CACHE_WRITE_POLICY, result);
  }
  const std::pair<const char*, std::size_t> limits[] = {{LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, kMaxWriteCommands},
                                                        {LD::ATTR_NAME_MAX_LU_READ_COMMANDS, kMaxReadCommands}};
  for (const auto& [name, at] : limits) {
    if (!HasArgument(name)) continue;
    std::uint8_t value = 0;
    // A read limit of "16" puts 16 into byte 12, while "65" is refused under the argument's name.
    if (!ReadCommandLimit(GetArgument(name), value))
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, name, result);
    else
      bytes[at] = value;
  }
  if (!result.IsSuccess()) return result;
  // The cache unit goes into the command itself, the primary's number into its buffer, and the
  // command is carried by the primary drive.
  SetSSDCacheChangeParameters command(cacheUnit);
  command.SetBuffer(change);
  ExecuteAndRecordCommand(command, *target, result);
  return result;
}

// The current mark comes from the device's own attribute, so a drive in readonly has neither of
// the two listed policies marked.
Common::shared_ptr<Core::Capability> WriteManageSSDCaching::pCapabilitiesImpl(Handle device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  const Handle controller = FindParentArrayController(device);
  const std::string current = device->GetValueFor(LD::ATTR_NAME_CACHE_WRITE_POLICY);
  Common::shared_ptr<Core::Capability> policies = ParameterCapabilities::ListParameter(LD::ATTR_NAME_CACHE_WRITE_POLICY);
  // Writeback needs caching switched on and a version other than 1. Writethrough below has no
  // condition and is the default, so the policy list is never empty.
  if (controller && controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) != "1" && CachingEnabled(*controller))
    ParameterCapabilities::AddValue(policies, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK, false,
                                    current == LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
  ParameterCapabilities::AddValue(policies, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH, true,
                                  current == LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH);
  root->AddChild(policies);
  // The command limits, 0 (the controller's own) to 64, are offered as
  // well: the command line takes a value only where the tree offers it, so
  // without them "ctrl slot=0 ld 1 modify maxlureadcmds=16" on
  // ssd-caching-lab would be refused as no valid option, though the change
  // takes 0 to 64.
  for (const char* name : {LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, LD::ATTR_NAME_MAX_LU_READ_COMMANDS}) {
    Common::shared_ptr<Core::Capability> limit = ParameterCapabilities::ListParameter(name);
    // The upper end is included, which gives 65 values per limit, none of them marked as default
    // or current.
    for (unsigned value = 0; value <= kMostCommands; ++value)
      ParameterCapabilities::AddValue(limit, std::to_string(value), false, false);
    root->AddChild(limit);
  }
  return root;
}

// Parses into a wide type before the range test: 300 is refused, where a cast to eight bits first
// would turn it into 44. On false, limit keeps its old value.
bool WriteManageSSDCaching::ReadCommandLimit(const std::string& text, std::uint8_t& limit) {
  long long value = 0;
  if (!Common::TryStringToNumber(text, value) || value < 0 || value > kMostCommands) return false;
  limit = static_cast<std::uint8_t>(value);
  return true;
}

std::string WriteManageSSDCaching::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS;
}

// The filter has no fields, so its answer depends only on the device handed to Apply and that
// device's controller.
Common::shared_ptr<Core::Filter> WriteManageSSDCaching::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteManageSSDCachingFilter());
}

}  // namespace Operations
