// Interface::StorageMod::GlobalCapabilityMaskClass: the process-wide
// switches that turn optional behaviour of the storage module on or off
// (offered features, extra parameters, the offline environment, debug and
// scripting extensions).
//
// Any code reads a member directly at the moment it decides; the one
// writer is the module root's capability-mask write
// (operations/config/write_set_capability_mask.h), which names a flag by
// its attribute name (core/attributes/storagemod_global_capability_mask_class.h).
// Plain bytes without a lock: written and read on the command executor
// thread.

#ifndef QMVLK_CORE_GLOBAL_CAPABILITY_MASK_H_
#define QMVLK_CORE_GLOBAL_CAPABILITY_MASK_H_

namespace Interface {
namespace StorageMod {

class GlobalCapabilityMaskClass {
 public:
  GlobalCapabilityMaskClass() = delete;

  // The thirteen flags the capability-mask write sets, in its order.
  static bool m_EnableExperimental;              // false at start
  static bool m_EnableOZTMasking;                // false
  // The controller identity lookup names a board that no table knows
  // ATTR_VALUE_CONTROLLER_NAME_GENERIC only while this is on.
  static bool m_EnableGenericControllerSupport;  // false
  static bool m_EnableOfflineSupport;            // false
  static bool m_EnableZirudoruDebug;             // false
  static bool m_EnableGravloDebug;               // false
  static bool m_EnableVLKScripting;              // false
  static bool m_EnableAnySEPFlash;               // true
  static bool m_PDriveControllerInfo;            // false
  static bool m_EncryptionSupport;               // true
  static bool m_ZephcacheSupport;                // true
  static bool m_FlintpathSupport;                // true
  static bool m_SanitizeSupport;                 // true

  // Makes the split-mirror filter available whatever the controller
  // reports. No flag name of the capability-mask write reaches it, so it
  // stays off in this program.
  static bool m_EnableVLKScriptingSplitJoin;     // false
};

}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_GLOBAL_CAPABILITY_MASK_H_
