// The encryption controller commands (opcode 0x1E). One command carries
// every request to a controller's encryption engine; its command value
// (CDB bytes 2 to 5) says which:
//
//   - a set command (data out) carries a function code from 10 to 34 and
//     sends a request of 512 bytes (4096 for the volume unlock);
//   - a sense command (data in) carries a page from 1 to 10 and reads the
//     page back into its buffer.
//
// Each named class stores its code on every send, so a value set before
// has no effect. A set command takes a deep copy of the request it is
// built from; the caller keeps and wipes its own copy. Requests carry
// passwords and keys, so a set command overwrites its copy with zeros when
// it is destroyed, and nothing of a 0x1E data-out buffer is ever logged.
#pragma once

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/information_sense_commands.h"
#include "common/copy_ptr.h"
#include "common/secure_zero.h"

template <typename Trait, std::uint32_t FunctionCode>
class SetEncryptionCommand : public SetControllerCommand<Trait> {
 public:
  using Request = Common::copy_ptr<typename Trait::Structure>;
  static constexpr std::uint32_t kFunctionCode = FunctionCode;

  explicit SetEncryptionCommand(const Request& request) { this->SetBuffer(request); }
  ~SetEncryptionCommand() override { Common::SecureZero(this->GetBytes(), this->GetBufferSize()); }

 protected:
  bool Send(BMICDevice& device) override {
    this->SetCommandValue(FunctionCode);
    return SetControllerCommand<Trait>::Send(device);
  }
};

using SetControllerEncryptionIKEK = SetEncryptionCommand<SetEncryptionIKEKTrait, 10>;
using SetControllerEncryptionServerName = SetEncryptionCommand<SetEncryptionServerNameTrait, 11>;
using SetControllerEncryptionPassword = SetEncryptionCommand<SetEncryptionPasswordTrait, 12>;
using SetControllerEncryptionMode = SetEncryptionCommand<SetEncryptionModeTrait, 13>;
using SetControllerEncryptionLocalKEKCache = SetEncryptionCommand<SetEncryptionLocalKEKCacheTrait, 14>;
using SetControllerEncryptionRekey = SetEncryptionCommand<SetEncryptionRekeyTrait, 16>;
using SetControllerEncryptionLockFirmware = SetEncryptionCommand<SetEncryptionLockFirmwareTrait, 17>;
using SetControllerEncryptionReturnToFactory = SetEncryptionCommand<SetEncryptionReturnToFactoryTrait, 18>;
using SetControllerEncryptionLocalKEK = SetEncryptionCommand<SetEncryptionLocalKEKTrait, 19>;
using SetControllerEncryptionVerifyPassword = SetEncryptionCommand<VerifyEncryptionPasswordTrait, 20>;
using SetControllerEncryptionRecoveryParams = SetEncryptionCommand<SetEncryptionRecoveryParamsTrait, 21>;
using SetControllerEncryptionRecoveryCheck = SetEncryptionCommand<SetEncryptionRecoveryTrait, 22>;
using SetControllerEncryptionForeignLocalKeyImport = SetEncryptionCommand<SetEncryptionForeignLocalKeyTrait, 23>;
using SetControllerEncryptionRescanKeys = SetEncryptionCommand<SetEncryptionRescanKeysTrait, 24>;
using SetControllerEncryptionSetBootPassword = SetEncryptionCommand<SetEncryptionBootPasswordTrait, 25>;
using SetControllerEncryptionUnlockVolumes = SetEncryptionCommand<SetEncryptionUnlockVolumesTrait, 26>;
using SetControllerEncryptionBootPasswordRemove = SetEncryptionCommand<SetEncryptionBootPasswordTrait, 27>;
using SetControllerEncryptionBootPasswordSuspend = SetEncryptionCommand<SetEncryptionBootPasswordTrait, 28>;
using SetControllerEncryptionBootPasswordResume = SetEncryptionCommand<SetEncryptionBootPasswordTrait, 29>;
using SetControllerEncryptionRoleServices = SetEncryptionCommand<SetEncryptionRoleServicesTrait, 32>;
using SetControllerEncryptionRoleServicesReset = SetEncryptionCommand<SetEncryptionRoleServicesResetTrait, 33>;
using SetControllerEncryptionDriveFeatures = SetEncryptionCommand<SetEncryptionDriveSpecificFeaturesTrait, 34>;

template <typename Trait, std::uint32_t Page>
using SenseEncryptionPage = SenseEncryptionClass<SenseControllerCommand<Trait>, Trait, Page>;

using SenseEncryptionLocalKEKCacheAttributes = SenseEncryptionPage<SenseEncryptionLocalKEKCacheAttributesTrait, 1>;
using SenseEncryptionRoleAttributes = SenseEncryptionPage<SenseEncryptionRoleAttributesTrait, 2>;
using SenseEncryptionRecoveryParams = SenseEncryptionPage<SetEncryptionRecoveryParamsTrait, 3>;
using SenseEncryptionGetKey = SenseEncryptionPage<SenseEncryptionGetKeyTrait, 4>;
using SenseEncryptionGetServerName = SenseEncryptionPage<SenseEncryptionGetServerNameTrait, 5>;
using SenseEncryptionBootPasswordStatus = SenseEncryptionPage<SenseEncryptionBootPasswordStatusTrait, 6>;
using SenseEncryptionIKEKStatus = SenseEncryptionPage<SenseEncryptionIKEKStatusTrait, 7>;
using SenseEncryptionBootStatus = SenseEncryptionPage<SenseEncryptionBootStatusTrait, 8>;
using SenseEncryptionPasswordStatus = SenseEncryptionPage<SenseEncryptionPasswordStatusTrait, 9>;
using SenseEncryptionKeyManagerStatus = SenseEncryptionPage<SenseEncryptionKeyManagerStatusTrait, 10>;
