// The capability tree of WriteManageAdvancedControllerParameters: the
// performance profile with its default, VOD and custom values, each
// carrying the tuning parameters with the values that profile stands for,
// and beside it the switches that no profile sets. The tree is built from
// the controller's attributes on every call; the profile whose values the
// controller has is marked current.
#include <string>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_parameters.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/write_manage_advanced_controller_parameters.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/read_array_controller_info.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
using namespace ParameterCapabilities;

// What a profile stands for, and which parameters the controller has.
struct ProfileSettings {
  // Each has flag says that the controller publishes the attribute; the value beside it counts
  // only where the flag is true. MakeProfileInstance leaves out a parameter whose flag is false,
  // and its absence does not keep a profile from matching.
  bool hasDpo = false, dpo = false;
  // Has no presence flag: elevator sort is listed in every profile, and a controller that does not
  // report it enabled counts as having it off.
  bool elevatorSort = false;
  bool hasIrp = false, irp = false;
  bool hasQueueDepth = false;
  std::string queueDepth;
  bool hasMnp = false;
  std::string mnp;
  // Taken from the scheduler's supported attribute, not from the presence of the setting; latency
  // has a meaning only while this is true.
  bool fls = false;
  std::string latency;
};

// The order matters: OneOf marks the first entry as the default, so automatic must stay in front
// and agree with the queue depth of the factory profile.
const char* const kQueueDepthOrder[] = {AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC, AC::ATTR_VALUE_QUEUE_DEPTH_32,
                                        AC::ATTR_VALUE_QUEUE_DEPTH_16,        AC::ATTR_VALUE_QUEUE_DEPTH_8,
                                        AC::ATTR_VALUE_QUEUE_DEPTH_4,         AC::ATTR_VALUE_QUEUE_DEPTH_2};
// The default setting leads here for the same reason; a further latency value belongs behind it.
const char* const kLatencyOrder[] = {AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT,
                                     AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250,
                                     AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100,
                                     AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50,
                                     AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30,
                                     AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10};

// The delay as text, the form in which it is compared. The factory profile and the default mark of
// the delay parameter both take it from here, so they cannot differ.
std::string MnpDefault() { return NumberToString<unsigned short>(ReadArrayControllerInfo::MNP_DEFAULT); }

// An enabled/disabled pair; the first is the one that switches on.
Handle OnOff(const char* name, const char* on, const char* off, bool onIsDefault, bool isOn) {
  Handle parameter = ListParameter(name);
  // The second call negates both flags, so one value of the pair is the default and one is
  // current. With onIsDefault false and isOn true, on is current and off is the default.
  AddValue(parameter, on, onIsDefault, isOn);
  AddValue(parameter, off, !onIsDefault, !isOn);
  return parameter;
}

// Lists the values in array order. A current text that equals none of them still gives the full
// list, but with no value marked current.
Handle OneOf(const char* name, const char* const* values, std::size_t count, const std::string& current) {
  Handle parameter = ListParameter(name);
  for (std::size_t i = 0; i < count; ++i) AddValue(parameter, values[i], i == 0, current == values[i]);
  return parameter;
}

// The has flags in s decide which children exist, and its values decide which entry of each child
// is current. Current inside a profile therefore means the value that profile stands for, even
// when the profile itself is not the current one.
Handle MakeProfileInstance(const char* profile, bool isDefault, bool isCurrent, const ProfileSettings& s) {
  Handle instance(new Core::CapabilityInstance(Core::AttributeValue(profile), isDefault, isCurrent));
  if (s.hasDpo)
    instance->AddChild(OnOff(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
                             AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
                             AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED, false, s.dpo));
  // Unlike the other two pairs of a profile, this one has on as its default, in step with
  // elevatorSort being true in the factory profile.
  instance->AddChild(OnOff(AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED,
                           AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED, true, s.elevatorSort));
  if (s.hasIrp)
    instance->AddChild(OnOff(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED,
                             AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED, false, s.irp));
  if (s.hasQueueDepth)
    instance->AddChild(OneOf(AC::ATTR_NAME_QUEUE_DEPTH, kQueueDepthOrder, std::size(kQueueDepthOrder), s.queueDepth));
  if (s.hasMnp) {
    // The delay is a range with limits rather than a list of values, so it does not go through
    // ListParameter.
    Handle mnp = Parameter(AC::ATTR_NAME_MNP_DELAY, Cap::ATTR_VALUE_INSTANCE_TYPE_TIME, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    SetLimits(mnp, NumberToString<unsigned short>(0),
              NumberToString<unsigned short>(WriteManageAdvancedControllerParameters::kMaxMnpDelay));
    // The default is the same in every profile, while the current value is the profile's own:
    // under VOD the current delay is 0 and the default is still MnpDefault().
    AddCurrentAndDefault(mnp, s.mnp, MnpDefault());
    instance->AddChild(mnp);
  }
  if (s.fls)
    instance->AddChild(OneOf(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, kLatencyOrder, std::size(kLatencyOrder),
                             s.latency));
  return instance;
}

}  // namespace

// Reads the controller's settings once, derives the two fixed profiles from copies of them,
// compares, and then builds the tree. The device must not be null, as it is dereferenced at once;
// its attributes are only read.
Common::shared_ptr<Core::Capability> WriteManageAdvancedControllerParameters::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  const Core::Device& c = *device;
  auto is = [&c](const char* name, const char* value) { return c.HasAttributeAndIs(name, value); };

  // The controller's own settings: the custom profile.
  ProfileSettings custom;
  custom.hasDpo = c.HasAttribute(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION);
  custom.dpo = is(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED);
  custom.elevatorSort = is(AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED);
  custom.hasIrp = c.HasAttribute(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY);
  custom.irp = is(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED);
  custom.hasQueueDepth = c.HasAttribute(AC::ATTR_NAME_QUEUE_DEPTH);
  // Read whether or not the attribute exists; the text is used only where hasQueueDepth is true.
  // The delay below follows the same rule.
  custom.queueDepth = c.GetValueFor(AC::ATTR_NAME_QUEUE_DEPTH);
  custom.hasMnp = c.HasAttribute(AC::ATTR_NAME_MNP_DELAY);
  custom.mnp = c.GetValueFor(AC::ATTR_NAME_MNP_DELAY);
  custom.fls = is(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED, AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE);
  if (custom.fls) custom.latency = c.GetValueFor(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING);
  const bool vodSupported = is(AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE);

  // Starting from a copy carries over the has flags and fls, so the profiles all list the same
  // parameters. Every value field must then be overwritten here and in vod; one left out would
  // show the controller's present setting as the profile's.
  ProfileSettings factory = custom;
  factory.dpo = false;
  factory.elevatorSort = true;
  factory.irp = false;
  factory.queueDepth = AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC;
  factory.mnp = MnpDefault();
  factory.latency = AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT;

  ProfileSettings vod = custom;
  vod.dpo = true;
  vod.elevatorSort = false;
  vod.irp = true;
  // This text has to be one of kQueueDepthOrder, and the latency below one of kLatencyOrder, or
  // the profile would list the parameter without a current value.
  vod.queueDepth = AC::ATTR_VALUE_QUEUE_DEPTH_16;
  vod.mnp.assign(1, '0');  // one character: g++ 12 misjudges a literal assigned here
  vod.latency = AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50;

  // A parameter the controller lacks is passed over, and delays are compared as text. With
  // elevator sort on, the other switches off, no queue depth, no latency scheduler and a delay
  // equal to MnpDefault(), this is true; another delay alone makes it false.
  const bool defaultMatches = !custom.dpo && custom.elevatorSort && !custom.irp &&
                              (!custom.hasQueueDepth || custom.queueDepth == factory.queueDepth) &&
                              (!custom.hasMnp || custom.mnp == factory.mnp) &&
                              (!custom.fls || custom.latency == factory.latency);
  // The presence tests on dpo and irp are needed here but not above: an absent attribute leaves
  // the value false, which suits the default profile but would rule out VOD. Both results cannot
  // be true together, since one needs elevator sort on and the other needs it off.
  const bool vodMatches = (!custom.hasDpo || custom.dpo) && !custom.elevatorSort && (!custom.hasIrp || custom.irp) &&
                          (!custom.hasQueueDepth || custom.queueDepth == vod.queueDepth) &&
                          (!custom.hasMnp || custom.mnp == vod.mnp) && (!custom.fls || custom.latency == vod.latency) &&
                          vodSupported;

  Handle root(new Core::Capability());
  Handle profile = ListParameter(AC::ATTR_NAME_PERFORMANCE_PROFILE);
  profile->AddChild(MakeProfileInstance(AC::ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT, true, defaultMatches, factory));
  if (vodSupported) profile->AddChild(MakeProfileInstance(AC::ATTR_VALUE_PERFORMANCE_PROFILE_VOD, false, vodMatches, vod));
  // Custom is current exactly when neither other profile is, so one profile is always current.
  // Without VOD support vodMatches is false, and a controller that happens to have the VOD values
  // is shown as custom.
  profile->AddChild(
      MakeProfileInstance(AC::ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM, false, !defaultMatches && !vodMatches, custom));
  root->AddChild(profile);

  // From here on the switches hang on the root, outside any profile. This one and the next appear
  // only when the firmware attribute says the controller can change them.
  if (is(AC::ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING,
         AC::ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE))
    root->AddChild(OnOff(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, AC::ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE,
                         AC::ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE, false,
                         is(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, AC::ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE)));
  if (is(AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
         AC::ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE))
    root->AddChild(OnOff(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                         AC::ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE,
                         AC::ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE, false,
                         is(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                            AC::ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE)));
  // Listed for every controller without a support test; off is the default.
  root->AddChild(OnOff(AC::ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED,
                       AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED, false,
                       is(AC::ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED)));
  // Also listed without a test, but on is the default. A controller that does not report the value
  // as true shows off as current.
  root->AddChild(OnOff(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, AC::ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE,
                       AC::ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_FALSE, true,
                       is(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, AC::ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE)));
  return root;
}

}  // namespace Operations
