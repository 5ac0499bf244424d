#include "operations/config/write_set_split_read_cache.h"

#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/filter.h"
#include "core/global_capability_mask.h"
#include "operations/config/parameter_capabilities.h"
#include "sysmod/efi_variables.h"
#include "sysmod/legacy_ev_interface.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Boot = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr char kReadCacheSplit[] = "TVHRRAC";
// The EFI variable that carries the setting in its first byte.
constexpr std::uint32_t kEfiVariableSize = 40;

struct Setting {
  const char* value;
  std::uint8_t byte;
};
const Setting kSettings[] = {
    {Boot::ATTR_VALUE_TVHRAC_DISABLED, 0}, {Boot::ATTR_VALUE_TVHRAC_64MB, 1}, {Boot::ATTR_VALUE_TVHRAC_128MB, 2}};

bool HasRomVariables() { return Core::SysMod::IsLegacyEVAvailable() || Core::SysMod::IsEFISystem(); }

class WriteSetGlobalEVsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    std::uint8_t value = 0;
    if (!device || !device->HasAttributeAndIs(AC::ATTR_NAME_HAS_SPLITCACHE, AC::ATTR_VALUE_HAS_SPLITCACHE_TRUE))
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    else if (!Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport)
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE);
    else if (!HasRomVariables())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
    else if (!WriteSetSplitReadCache::ReadSetting(value))
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_FOUND);
    return result;
  }
};

}  // namespace

// On a machine without EFI the byte goes through the legacy interface
// (ReadROMVariable, WriteROMVariable): ReadEFIVariable and
// WriteEFIVariable serve TVHRRAC on an EFI machine alone, so there the
// controller would be refused as "not found" and a write would fail
// though the ROM holds the variable (a machine without EFI whose legacy
// interface keeps TVHRRAC).
bool WriteSetSplitReadCache::ReadSetting(std::uint8_t& value) {
  if (Core::SysMod::IsEFISystem()) {
    std::uint8_t variable[kEfiVariableSize] = {};
    std::uint32_t length = kEfiVariableSize;
    if (!Core::SysMod::ReadEFIVariable(kReadCacheSplit, variable, length)) return false;
    value = variable[0];
    return true;
  }
  std::uint8_t byte = 0;
  std::uint32_t length = 1;
  if (!Core::SysMod::ReadROMVariable(kReadCacheSplit, &byte, length)) return false;
  value = byte;
  return true;
}

bool WriteSetSplitReadCache::WriteSetting(std::uint8_t value) {
  if (Core::SysMod::IsEFISystem()) {
    // The variable carries other settings after its first byte: they go
    // back as read. Written as the one byte, followed by zeros, a
    // RaidConfig whose bytes 1 to 39 hold settings would lose them.
    std::uint8_t variable[kEfiVariableSize] = {};
    std::uint32_t length = kEfiVariableSize;
    if (!Core::SysMod::ReadEFIVariable(kReadCacheSplit, variable, length)) return false;
    variable[0] = value;
    length = kEfiVariableSize;
    return Core::SysMod::WriteEFIVariable(kReadCacheSplit, variable, length);
  }
  std::uint32_t length = 1;
  return Core::SysMod::WriteROMVariable(kReadCacheSplit, &value, length);
}

Core::OperationReturn WriteSetSplitReadCache::visit(Schema::ArrayController&) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasRomVariables()) return result;
  if (!HasArgument(Boot::ATTR_NAME_TVHRAC)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
  const std::string value = GetArgument(Boot::ATTR_NAME_TVHRAC);
  const Setting* chosen = nullptr;
  for (const Setting& setting : kSettings)
    if (value == setting.value) chosen = &setting;
  if (chosen == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  if (!WriteSetting(chosen->byte)) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetSplitReadCache::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  using namespace ParameterCapabilities;
  std::uint8_t present = 0;
  if (!ReadSetting(present)) present = 0;
  Handle root(new Core::Capability());
  Handle split = ListParameter(Boot::ATTR_NAME_TVHRAC);
  for (const Setting& setting : kSettings)
    AddValue(split, setting.value, setting.byte == 1, present == setting.byte);
  root->AddChild(split);
  return root;
}

std::string WriteSetSplitReadCache::nameImpl() const { return Boot::OPERATION_WRITE_SET_SPLIT_READCACHE; }

Common::shared_ptr<Core::Filter> WriteSetSplitReadCache::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetGlobalEVsFilter());
}

}  // namespace Operations
