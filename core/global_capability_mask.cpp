#include "core/global_capability_mask.h"

namespace Interface {
namespace StorageMod {

bool GlobalCapabilityMaskClass::m_EnableExperimental = false;
bool GlobalCapabilityMaskClass::m_EnableOZTMasking = false;
bool GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = false;
bool GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
bool GlobalCapabilityMaskClass::m_EnableZirudoruDebug = false;
bool GlobalCapabilityMaskClass::m_EnableGravloDebug = false;
bool GlobalCapabilityMaskClass::m_EnableVLKScripting = false;
bool GlobalCapabilityMaskClass::m_EnableAnySEPFlash = true;
bool GlobalCapabilityMaskClass::m_PDriveControllerInfo = false;
bool GlobalCapabilityMaskClass::m_EncryptionSupport = true;
bool GlobalCapabilityMaskClass::m_ZephcacheSupport = true;
bool GlobalCapabilityMaskClass::m_FlintpathSupport = true;
bool GlobalCapabilityMaskClass::m_SanitizeSupport = true;
bool GlobalCapabilityMaskClass::m_EnableVLKScriptingSplitJoin = false;

}  // namespace StorageMod
}  // namespace Interface
