/*
 * Keeps one table of named on/off switches and uses it for both the write and the capability
 * listing, so the two cannot disagree on names or values. The write looks up each argument in the
 * table and stores through the row's pointer into static members of the mask class. The listing
 * walks the same rows and reads the same members, so it shows what earlier writes left behind. The
 * state belongs to the process and not to the root object passed in, and no lock is taken here
 * around reads or writes.
 */
#include "operations/config/write_set_capability_mask.h"

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_global_capability_mask_class.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/global_capability_mask.h"
#include "core/operation_return.h"

namespace Operations {

namespace {

namespace Flag = Interface::StorageMod::GlobalCapabilityMask;
namespace Cap = Interface::NIMBMod::Capability;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

// One switch: the attribute name that selects it, the two texts that set it, where its state
// lives, and its default. A new switch needs only a new row; the write and the listing pick it up
// from there.
struct FlagRow {
  const char* name;
  const char* enableValue;
  const char* disableValue;
  // Points at the live static flag, not at a copy. The table is const, but the bool behind the
  // pointer is not, which is what lets the write store through a const row.
  bool* member;
  // Feeds only the default mark in the capability listing. It never initialises the flag, so it
  // has to be kept in step with the flag's real starting value by hand.
  bool enableIsDefault;
};

// In the order the write tests the names and lists its parameters.
const FlagRow kFlags[] = {
    {Flag::ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL,
     Flag::ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_DISABLE,
     &Mask::m_EnableExperimental, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_OZT,
     Flag::ATTR_VALUE_CAPABILITY_MASK_OZT_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_OZT_DISABLE, &Mask::m_EnableOZTMasking,
     false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER,
     Flag::ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_DISABLE,
     &Mask::m_EnableGenericControllerSupport, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE,
     &Mask::m_EnableOfflineSupport, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_ZIRUDORU_DEBUG,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ZIRUDORU_DEBUG_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ZIRUDORU_DEBUG_DISABLE,
     &Mask::m_EnableZirudoruDebug, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_GRAVLO_DEBUG,
     Flag::ATTR_VALUE_CAPABILITY_MASK_GRAVLO_DEBUG_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_GRAVLO_DEBUG_DISABLE,
     &Mask::m_EnableGravloDebug, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_VLK_SCRIPTING,
     Flag::ATTR_VALUE_CAPABILITY_MASK_VLK_SCRIPTING_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_VLK_SCRIPTING_DISABLE,
     &Mask::m_EnableVLKScripting, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_DISABLE,
     &Mask::m_EnableAnySEPFlash, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO,
     Flag::ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_DISABLE,
     &Mask::m_PDriveControllerInfo, false},
    {Flag::ATTR_NAME_CAPABILITY_MASK_ENCRYPTION_SUPPORT,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ENCRYPTION_SUPPORT_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ENCRYPTION_SUPPORT_DISABLE,
     &Mask::m_EncryptionSupport, true},
    {Flag::ATTR_NAME_CAPABILITY_MASK_ZEPHCACHE_SUPPORT,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ZEPHCACHE_SUPPORT_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_ZEPHCACHE_SUPPORT_DISABLE,
     &Mask::m_ZephcacheSupport, true},
    {Flag::ATTR_NAME_CAPABILITY_MASK_FLINTPATH_SUPPORT,
     Flag::ATTR_VALUE_CAPABILITY_MASK_FLINTPATH_SUPPORT_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_FLINTPATH_SUPPORT_DISABLE,
     &Mask::m_FlintpathSupport, true},
    {Flag::ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT,
     Flag::ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_ENABLE,
     Flag::ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_DISABLE,
     &Mask::m_SanitizeSupport, true},
};

// Linear search by exact, case-sensitive text. The returned pointer refers to the static table, so
// it stays valid and the caller must not free it; nullptr means that no row has the name.
const FlagRow* FindFlag(const std::string& name) {
  for (const FlagRow& row : kFlags) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Available on every device it is asked about; the root is the only type
// that lists it.
class WriteSetCapabilityMaskFilter : public Core::Filter {
 public:
  // The device is ignored, so a null pointer is harmless here.
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override {
    return Core::FilterReturn();
  }
};

}  // namespace

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&) {
  namespace Ret = Interface::NIMBMod::OperationReturn;
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // An argument is a pair of action and (name, value): first holds the action, second.first the
  // name and second.second the value. With no arguments the loop does nothing and the status stays
  // success.
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    const FlagRow* flag = FindFlag(it->second.first);
    if (it->first != ACTION_EXPLICIT || flag == nullptr) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
      return result;
    }
    const std::string value = it->second.second.GetText();
    // Exact comparison with this row's own two texts. If the same flag is named twice, the later
    // argument wins, because each match is stored at once.
    if (value == flag->enableValue) {
      *flag->member = true;
    } else if (value == flag->disableValue) {
      *flag->member = false;
    }
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetCapabilityMask::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  for (const FlagRow& flag : kFlags) {
    Common::shared_ptr<Core::Capability> parameter(new Core::CapabilityClass(
        Core::AttributeValue(flag.name),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
        Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    // Current and default are independent marks. For the encryption row after a DISABLE write, on
    // is false and enableDefault true: ENABLE is listed as default but not current, DISABLE as
    // current but not default. Deriving off from on keeps exactly one of the two values current.
    const bool on = *flag.member;
    const bool off = !on;
    const bool enableDefault = flag.enableIsDefault;
    const bool disableDefault = !flag.enableIsDefault;
    parameter->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue(flag.enableValue),
                                     enableDefault, on)));
    parameter->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue(flag.disableValue),
                                     disableDefault, off)));
    root->AddChild(parameter);
  }
  return root;
}

std::string WriteSetCapabilityMask::nameImpl() const {
  return Interface::StorageMod::ModRoot::OPERATION_WRITE_SET_CAPABILITY_MASK;
}

Common::shared_ptr<Core::Filter> WriteSetCapabilityMask::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetCapabilityMaskFilter());
}

}  // namespace Operations
