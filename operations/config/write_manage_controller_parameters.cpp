#include "operations/config/write_manage_controller_parameters.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/name_lists.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_parameters.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "operations/config/controller_parameter_block.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/read_array_controller_info.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
using namespace ParameterCapabilities;

constexpr unsigned kSurfaceDelayMax = 30;            // seconds
constexpr unsigned kExtendedSurfaceDelayMax = 300;   // tenths of a second
constexpr std::uint16_t kDelayWhenNoneKnown = 30;    // tenths of a second

struct PriorityRow {
  const char* value;
  std::uint8_t rapid;  // the byte on a controller with rapid rebuild
  std::uint8_t plain;
};

const PriorityRow kRebuildPriorities[] = {
    {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH, 0x76, 0x40},
    {AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH, 0x76, 0x76},
    {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH, 0x4C, 0x40},
    {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM, 0x48, 0x40},
    {AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, 0x48, 0x40},
    {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW, 0x40, 0x40},
    {AC::ATTR_VALUE_REBUILD_PRIORITY_LOW, 0x00, 0x00},
};

const PriorityRow kExpandPriorities[] = {
    {AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH, 0x76, 0x76},
    {AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM, 0x40, 0x40},
    {AC::ATTR_VALUE_EXPAND_PRIORITY_LOW, 0x00, 0x00},
};

template <std::size_t N>
const PriorityRow* FindRow(const PriorityRow (&rows)[N], const std::string& value) {
  const auto it = std::find_if(std::begin(rows), std::end(rows), [&](const PriorityRow& r) { return value == r.value; });
  return it == std::end(rows) ? nullptr : it;
}

bool RightPhysSupported(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
                                      AC::ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE);
}

bool ParallelScanSupported(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED,
                                      AC::ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE);
}

unsigned Number(const std::string& text) { return Common::StringToNumber<unsigned>(text); }

// The arguments as given. The texts are not judged here: the callers check
// them against the capability tree, and a text outside a setting's table
// takes the encoding the write path gives any other text.
class SettingArguments {
 public:
  explicit SettingArguments(const Core::DeviceOperation& operation) : m_operation(operation) {}

  bool Has(const char* name) const { return m_operation.HasArgument(name); }
  std::string Text(const char* name) const { return m_operation.GetArgument(name); }
  // The argument's decimal number, taken as an unsigned 16-bit value.
  std::uint16_t Word(const char* name) const { return Common::StringToNumber<std::uint16_t>(Text(name)); }

 private:
  const Core::DeviceOperation& m_operation;
};

// The bytes a priority is read from, as on a controller with logical
// drives (one without reads every byte as the default).
constexpr std::uint16_t kConfigured = 1;

// The controller-parameter arguments applied to the block; true when any
// applied. When resending the values in force, a priority byte that
// already reads as its value is kept.
bool ApplyToBlock(SettingArguments& args, const Core::Device& controller, bool resending,
                  _CONTROLLER_PARAMETERS& block) {
  bool changed = false;
  if (args.Has(AC::ATTR_NAME_POST_PROMPT_TIMEOUT)) {
    // The number's low 8 bits.
    block.bPOSTPromptTimeout = Common::StringToNumber<std::uint8_t>(args.Text(AC::ATTR_NAME_POST_PROMPT_TIMEOUT));
    changed = true;
  }
  if (args.Has(AC::ATTR_NAME_EXPAND_PRIORITY)) {
    const std::string value = args.Text(AC::ATTR_NAME_EXPAND_PRIORITY);
    // Any other text is low.
    const PriorityRow* row = FindRow(kExpandPriorities, value);
    if (!resending || value != Schema::ArrayController::GetExpandPriorityText(kConfigured, block.bExpandPriority))
      block.bExpandPriority = row ? row->plain : 0x00;
    changed = true;
  }
  if (args.Has(AC::ATTR_NAME_REBUILD_PRIORITY)) {
    const std::string value = args.Text(AC::ATTR_NAME_REBUILD_PRIORITY);
    const PriorityRow* row = FindRow(kRebuildPriorities, value);
    const bool rapid =
        controller.HasAttributeAndIs(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
    // Any other text is the high byte of the controller's kind.
    const PriorityRow& byte = row ? *row : kRebuildPriorities[0];
    if (!resending ||
        value != Schema::ArrayController::GetRebuildPriorityText(rapid, kConfigured, block.bRebuildPriority))
      block.bRebuildPriority = rapid ? byte.rapid : byte.plain;
    changed = true;
  }
  if (args.Has(AC::ATTR_NAME_DRIVE_WRITE_CACHE)) {
    const bool on = args.Text(AC::ATTR_NAME_DRIVE_WRITE_CACHE) == AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED;
    block.bDriveConfigurationFlags = static_cast<std::uint8_t>((block.bDriveConfigurationFlags & ~0x01u) | (on ? 1u : 0u));
    changed = true;
  }
  if (RightPhysSupported(controller) && args.Has(AC::ATTR_NAME_RIGHT_PHYS_ENABLED)) {
    const bool on = args.Text(AC::ATTR_NAME_RIGHT_PHYS_ENABLED) == AC::ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE;
    block.dwMoreNVRAMFlags = on ? (block.dwMoreNVRAMFlags | (1u << 5)) : (block.dwMoreNVRAMFlags & ~(1u << 5));
    changed = true;
  }
  if (controller.IsTrue(AC::ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED) &&
      args.Has(AC::ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT)) {
    // The bit tells the controller not to look.
    const bool skip =
        args.Text(AC::ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT) == AC::ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE;
    block.dwMoreNVRAMFlags = skip ? (block.dwMoreNVRAMFlags | (1u << 9)) : (block.dwMoreNVRAMFlags & ~(1u << 9));
    changed = true;
  }
  return changed;
}

// The delay the surface analysis command carries, in tenths of a second.
std::uint16_t SurfaceDelay(const SettingArguments& args, const Core::Device& controller) {
  if (args.Has(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED))
    return std::min<std::uint16_t>(args.Word(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED), kExtendedSurfaceDelayMax);
  if (args.Has(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY))
    return static_cast<std::uint16_t>(
        std::min<std::uint16_t>(args.Word(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY), kSurfaceDelayMax) * 10);
  if (controller.HasAttribute(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED))
    return static_cast<std::uint16_t>(Number(controller.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED)));
  if (controller.HasAttribute(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY))
    return static_cast<std::uint16_t>(Number(controller.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY)) * 10);
  return kDelayWhenNoneKnown;
}

bool IsConfigured(const Common::shared_ptr<Core::Device>& device) {
  FilterConfiguredController configured;
  return configured.Apply(device).IsAvailable();
}

class WriteManageControllerParametersFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    FilterControllerStatus status;
    Core::FilterReturn result = status.Apply(device);
    if (!result.IsAvailable() || RightPhysSupported(*device)) return result;
    FilterConfiguredController configured;
    return configured.Apply(device);
  }
};

}  // namespace

Core::OperationReturn WriteManageControllerParameters::visit(Schema::ArrayController& controller) {
  const bool resending = m_resending;
  m_resending = false;
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SettingArguments args(*this);

  ControllerParameterBlock block;
  if (!SenseControllerParameterBlock(controller, result, block)) return result;
  if (ApplyToBlock(args, controller, resending, *block) &&
      !SetControllerParameterBlock(controller, block, result))
    return result;

  const bool extended = args.Has(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED);
  const bool seconds = args.Has(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY);
  const bool count = args.Has(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT);
  if (!extended && !seconds && !count) return result;
  std::uint8_t parallel = 0;
  if (count && ParallelScanSupported(controller) && controller.HasAttribute(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT)) {
    // The count and the maximum each as their low 8 bits: above the maximum
    // the maximum, 0 as 1.
    const auto wanted = Common::StringToNumber<std::uint8_t>(args.Text(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT));
    const auto maximum =
        Common::StringToNumber<std::uint8_t>(controller.GetValueFor(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT));
    parallel = wanted > maximum ? maximum : (wanted == 0 ? std::uint8_t{1} : wanted);
  }
  SetSurfaceAnalysisDelay(controller, SurfaceDelay(args, controller), parallel, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteManageControllerParameters::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Handle root(new Core::Capability());
  const Core::Device& c = *device;
  const bool configured = IsConfigured(device);
  bool cache = false;
  if (configured) {
    if (auto* controller = dynamic_cast<Schema::ArrayController*>(device.get()))
      cache = controller->GetCacheWord() != 0 || controller->IsCacheBoardPresent();
  }
  auto isCurrent = [&c](const char* name, const char* value) { return c.HasAttributeAndIs(name, value); };

  if (configured && cache) {
    Handle expand = ListParameter(AC::ATTR_NAME_EXPAND_PRIORITY);
    AddValue(expand, AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH, false,
             isCurrent(AC::ATTR_NAME_EXPAND_PRIORITY, AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH));
    AddValue(expand, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM, true,
             isCurrent(AC::ATTR_NAME_EXPAND_PRIORITY, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM));
    AddValue(expand, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW, false,
             isCurrent(AC::ATTR_NAME_EXPAND_PRIORITY, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW));
    root->AddChild(expand);
  }
  if (configured) {
    Handle rebuild = ListParameter(AC::ATTR_NAME_REBUILD_PRIORITY);
    const bool rapid = isCurrent(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
    const struct {
      const char* value;
      bool isDefault;
    } rapidValues[] = {{AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH, true},
                       {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH, false},
                       {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM, false},
                       {AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW, false}},
      plainValues[] = {{AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH, false},
                       {AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, true},
                       {AC::ATTR_VALUE_REBUILD_PRIORITY_LOW, false}};
    if (rapid) {
      for (const auto& v : rapidValues)
        AddValue(rebuild, v.value, v.isDefault, isCurrent(AC::ATTR_NAME_REBUILD_PRIORITY, v.value));
    } else {
      for (const auto& v : plainValues)
        AddValue(rebuild, v.value, v.isDefault, isCurrent(AC::ATTR_NAME_REBUILD_PRIORITY, v.value));
    }
    root->AddChild(rebuild);

    Handle post = Parameter(AC::ATTR_NAME_POST_PROMPT_TIMEOUT, Cap::ATTR_VALUE_INSTANCE_TYPE_TIME,
                            Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    SetLimits(post, ByteToString(ReadArrayControllerInfo::POST_PROMPT_TIMEOUT_MIN),
              ByteToString(ReadArrayControllerInfo::POST_PROMPT_TIMEOUT_MAX));
    AddCurrentAndDefault(post, c.GetValueFor(AC::ATTR_NAME_POST_PROMPT_TIMEOUT),
                         ByteToString(ReadArrayControllerInfo::POST_PROMPT_TIMEOUT_DEFAULT));
    root->AddChild(post);

    if (c.HasAttribute(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY)) {
      const bool needsUpdate = isCurrent(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE,
                                         AC::ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE);
      Handle seconds = Parameter(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, Cap::ATTR_VALUE_INSTANCE_TYPE_TIME,
                                 Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
      SetLimits(seconds, "0", NumberToString<unsigned short>(kSurfaceDelayMax));
      AddCurrentAndDefault(seconds, c.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY), needsUpdate ? "15" : "3");
      root->AddChild(seconds);
      Handle tenths = Parameter(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, Cap::ATTR_VALUE_INSTANCE_TYPE_TIME,
                                Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
      SetLimits(tenths, "0", NumberToString<unsigned short>(kExtendedSurfaceDelayMax));
      AddCurrentAndDefault(tenths, c.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED),
                           needsUpdate ? "150" : "30");
      root->AddChild(tenths);
    }
    if (ParallelScanSupported(c) && c.HasAttribute(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT) &&
        c.HasAttribute(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT)) {
      Handle parallel = Parameter(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT,
                                  Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
      SetLimits(parallel, "1", c.GetValueFor(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT));
      AddCurrentAndDefault(parallel, c.GetValueFor(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT), "1");
      root->AddChild(parallel);
    }
    if (c.HasAttribute(AC::ATTR_NAME_DRIVE_WRITE_CACHE)) {
      Handle cacheClass = ListParameter(AC::ATTR_NAME_DRIVE_WRITE_CACHE);
      const bool on = isCurrent(AC::ATTR_NAME_DRIVE_WRITE_CACHE, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED);
      AddValue(cacheClass, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED, false, on);
      AddValue(cacheClass, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED, true, !on);
      root->AddChild(cacheClass);
    }
  }
  if (RightPhysSupported(c)) {
    Handle right = ListParameter(AC::ATTR_NAME_RIGHT_PHYS_ENABLED);
    const bool on = isCurrent(AC::ATTR_NAME_RIGHT_PHYS_ENABLED, AC::ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE);
    AddValue(right, AC::ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE, false, on);
    AddValue(right, AC::ATTR_VALUE_RIGHT_PHYS_ENABLED_FALSE, true, !on);
    root->AddChild(right);
  }
  if (c.IsTrue(AC::ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED)) {
    Handle spares = ListParameter(AC::ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT);
    const bool look =
        isCurrent(AC::ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT, AC::ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_TRUE);
    AddValue(spares, AC::ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_TRUE, true, look);
    AddValue(spares, AC::ATTR_VALUE_LOOK_FOR_MISSING_SPARES_AT_BOOT_FALSE, false, !look);
    root->AddChild(spares);
  }
  return root;
}

std::string WriteManageControllerParameters::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
}

Common::shared_ptr<Core::Filter> WriteManageControllerParameters::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteManageControllerParametersFilter());
}

}  // namespace Operations
