// Interface::StorageMod::GlobalCapabilityMaskClass: the process-wide
// switches of the capability mask. Each is on when the process starts;
// only the capability-mask write turns one off (or on again). While a
// switch is off the information reads report its feature as unsupported.
// Read without a lock, on the command executor thread.

#ifndef QMVLK_CORE_GLOBAL_CAPABILITY_MASK_H_
#define QMVLK_CORE_GLOBAL_CAPABILITY_MASK_H_

namespace Interface {
namespace StorageMod {

class GlobalCapabilityMaskClass {
 public:
  static inline bool m_EncryptionSupport = true;
  static inline bool m_SanitizeSupport = true;
  static inline bool m_FlintpathSupport = true;  // the I/O bypass
  static inline bool m_ZephcacheSupport = true;  // SSD caching
};

}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_GLOBAL_CAPABILITY_MASK_H_
