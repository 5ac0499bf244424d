#include "operations/framework/sanitize.h"

#include <cstring>

#include "command/ata_commands.h"
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/scsi_basic_commands.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/global_capability_mask.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace Result = Interface::NIMBMod::OperationReturn;
namespace Decode = SanitizeDecoders;
using Interface::StorageMod::GlobalCapabilityMaskClass;

constexpr std::uint16_t kLogSectorLength = 512;
constexpr std::uint8_t kLogDirectory = 0x00;
constexpr std::uint32_t kVpdListLength = 96;
constexpr unsigned kVpdListTimeout = 15;
constexpr std::uint8_t kSupportedVpdPages = 0x00;
constexpr std::uint32_t kOperationCodesLength = 512;
constexpr std::uint8_t kReportOneCommandWithServiceAction = 2;
constexpr std::uint8_t kSanitizeOperationCode = 0x48;
constexpr std::uint32_t kRequestSenseLength = 32;
constexpr const char* kVendorPrefix = "QM ";

Schema::PhysicalDrive* AsPhysicalDrive(const Common::shared_ptr<Core::Device>& device) {
  if (device.get() == nullptr || !Schema::IsPhysicalDrive(*device)) return nullptr;
  return dynamic_cast<Schema::PhysicalDrive*>(device.get());
}

}  // namespace

Sanitize::Sanitize(Common::shared_ptr<Core::Device> device) : mPhysicalDrive(AsPhysicalDrive(device)), mDevice(device) {
  Initialize();
}

Sanitize::Sanitize(Schema::PhysicalDrive& drive) : mPhysicalDrive(&drive), mDevice(drive.GetSelf()) { Initialize(); }

Sanitize::~Sanitize() {
  mController = Common::shared_ptr<Core::Device>();
  mDevice = Common::shared_ptr<Core::Device>();
}

void Sanitize::Initialize() {
  if (mPhysicalDrive == nullptr) return;
  mDriveNumber = mPhysicalDrive->GetDriveNumber();
  // A drive not (yet) in a tree has no handle of its own; its parent's
  // search starts from the parent then.
  mController = mDevice.get() != nullptr ? FindParentArrayController(mDevice)
                                         : FindParentArrayController(mPhysicalDrive->GetParent());
  mControllerErases = mController.get() != nullptr && mController->IsTrue(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED);
  mSanitizeAllowed = GlobalCapabilityMaskClass::m_SanitizeSupport && IsSanitizeFirmwareFamily();
  if (!mControllerErases) DetectSupport();
}

bool Sanitize::IsSanitizeFirmwareFamily() const {
  if (mController.get() == nullptr || !mController->HasAttribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY)) return false;
  const std::string family = mController->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  return family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT ||
         family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL;
}

Sanitize::Transport Sanitize::DriveTransport() const {
  if (mPhysicalDrive == nullptr) return Transport::kOther;
  const std::string interface = mPhysicalDrive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  if (interface == PD::ATTR_VALUE_INTERFACE_SATA || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD)
    return Transport::kAta;
  if (interface == PD::ATTR_VALUE_INTERFACE_SAS || interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD)
    return Transport::kScsi;
  return Transport::kOther;
}

bool Sanitize::IsSolidState() const {
  const std::string interface = mPhysicalDrive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  return interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD || interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD;
}

void Sanitize::DetectSupport() {
  if (!mSanitizeAllowed) return;
  switch (DriveTransport()) {
    case Transport::kAta:
      DetectATASupport();
      break;
    case Transport::kScsi:
      DetectSCSISupport();
      break;
    case Transport::kOther:
      break;
  }
}

void Sanitize::Take(const Decode::Support& support) {
  mSanitizeSupported = support.sanitizeSupported;
  mCryptoScrambleSupported = support.cryptoScrambleSupported;
  mBlockEraseSupported = support.blockEraseSupported;
  mOverwriteSupported = support.overwriteSupported;
  mInfoPageValid = support.infoPageValid;
  mUnrestrictedSupported = support.unrestrictedSupported;
  mEstimatedTime = support.estimatedTime;
  mCryptoScrambleEstimatedTime = support.cryptoScrambleEstimatedTime;
}

void Sanitize::DetectATASupport() {
  ATADevice& device = *mPhysicalDrive;
  Decode::Support support;
  std::uint8_t directory[kLogSectorLength] = {};
  ATAReadLogExt readDirectory(kLogDirectory, 0, 1, directory, kLogSectorLength);
  if (readDirectory.Execute(device) &&
      Decode::DirectoryListsLog(directory, sizeof directory, Decode::kInformationPage)) {
    std::uint8_t page[Decode::kInformationPageLength] = {};
    ATAReadLogExt readPage(Decode::kInformationPage, 0, 1, page, Decode::kInformationPageLength);
    if (readPage.Execute(device) && Decode::ApplyInformationPage(page, sizeof page, IsSolidState(), support)) {
      Take(support);
      return;
    }
  }
  ATAIdentify identify;
  const bool identified = identify.Execute(device);
  Decode::ApplyIdentifyMethods(identified ? identify.GetData() : nullptr, ATAIdentify::kLength, support);
  Take(support);
}

void Sanitize::DetectSCSISupport() {
  SCSIDevice& device = *mPhysicalDrive;
  Decode::Support support;
  std::uint8_t list[kVpdListLength] = {};
  SCSIReadVPDPage readList(list, sizeof list, kSupportedVpdPages);
  readList.SetBypassCache(true);
  readList.SetTimeout(kVpdListTimeout);
  if (readList.Send(device) && Decode::ListsVpdPage(list, sizeof list, Decode::kInformationPage)) {
    std::uint8_t page[VPDPageD0::kLength] = {};
    VPDPageD0 readPage(page);
    if (readPage.Send(device) && Decode::ApplyInformationPage(page, sizeof page, IsSolidState(), support)) {
      Take(support);
      return;
    }
  }
  // One request per method; a refused one does not stop the others.
  struct Method {
    std::uint8_t serviceAction;
    bool Decode::Support::*flag;
  };
  static const Method kMethods[] = {
      {SCSISanitize::kCryptoErase, &Decode::Support::cryptoScrambleSupported},
      {SCSISanitize::kBlockErase, &Decode::Support::blockEraseSupported},
      {SCSISanitize::kOverwrite, &Decode::Support::overwriteSupported},
  };
  std::uint8_t reply[kOperationCodesLength] = {};
  for (const Method& method : kMethods) {
    SCSIReportSupportedOpCodes report(reply, sizeof reply, kSanitizeOperationCode, method.serviceAction,
                                      kReportOneCommandWithServiceAction);
    if (!report.Send(device)) continue;
    const Decode::OperationCodeAnswer answer = Decode::DecodeSupportedOperationCode(reply, sizeof reply);
    if (!answer.supported) continue;
    support.sanitizeSupported = true;
    support.*method.flag = true;
    if (answer.unrestricted) support.unrestrictedSupported = true;
  }
  Take(support);
}

bool Sanitize::IsWhiteListed(std::string& model) const {
  if (mInfoPageValid) return true;
  if (model.compare(0, std::strlen(kVendorPrefix), kVendorPrefix) == 0)
    model = Common::Trim(model.substr(std::strlen(kVendorPrefix)));
  for (const char* const* entry = mWhiteList; **entry != '\0'; ++entry) {
    if (model == *entry) return true;
  }
  return false;
}

void Sanitize::GetEraseProgress(Decode::EraseProgress& progress) {
  if (mControllerErases)
    GetControllerEraseProgress(progress);
  else
    GetSanitizeProgress(progress);
}

void Sanitize::GetControllerEraseProgress(Decode::EraseProgress& progress) {
  progress.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
  if (mPhysicalDrive == nullptr) return;
  BMICDevice& device = *mPhysicalDrive;
  SenseControllerCommand<SenseDriveEraseProgressTrait> command;
  if (!command.Execute(&device)) return;
  const Common::copy_ptr<_ERASE_STATE>& state = command.GetBuffer();
  Decode::ApplyEraseWord(
      Decode::DriveEraseWord(state.bytes(), state.size(), device.GetMaxPhysicalDrivesSupported(), mDriveNumber),
      progress);
}

void Sanitize::GetSanitizeProgress(Decode::EraseProgress& progress) {
  if (!mSanitizeAllowed) return;
  switch (DriveTransport()) {
    case Transport::kAta:
      GetATASanitizeProgress(progress);
      break;
    case Transport::kScsi:
      GetSCSISanitizeProgress(progress);
      break;
    case Transport::kOther:
      break;
  }
}

void Sanitize::GetATASanitizeProgress(Decode::EraseProgress& progress) {
  if (mPhysicalDrive == nullptr) return;
  ATAGetSanitizeStatus status;
  // An aborted status answers false: its registers tell the failure all
  // the same.
  (void)status.Execute(*static_cast<ATADevice*>(mPhysicalDrive));
  Decode::AtaSanitizeStatus registers;
  registers.aborted = status.IsAborted();
  registers.fixedFormatSense = status.IsFixedFormatSense();
  registers.countUpperNonzero = status.IsCountUpperNonzero();
  registers.count = status.GetCount();
  registers.progress = status.GetProgress();
  Decode::ApplyAtaSanitizeStatus(registers, progress);
}

void Sanitize::GetSCSISanitizeProgress(Decode::EraseProgress& progress) {
  if (mPhysicalDrive == nullptr) return;
  std::uint8_t sense[kRequestSenseLength] = {};
  SCSIRequestSense request(sense, sizeof sense);
  if (!request.Send(*static_cast<SCSIDevice*>(mPhysicalDrive))) return;
  Decode::ApplyScsiSanitizeSense(sense, sizeof sense, progress);
}

bool Sanitize::ExitFailedSanitize(Core::OperationReturn& result) {
  if (!mSanitizeAllowed || mPhysicalDrive == nullptr || !result.IsSuccess()) return false;
  switch (DriveTransport()) {
    case Transport::kAta: {
      ATAClearFailedSanitize clear;
      if (clear.Execute(*static_cast<ATADevice*>(mPhysicalDrive))) return false;
      const bool aborted = (clear.GetReturnedRegisters()[0] & 0x04) != 0;
      result.SetAttribute(Core::Attribute(Result::ATTR_NAME_STATUS, Result::ATTR_VALUE_STATUS_FAILURE));
      return aborted;
    }
    case Transport::kScsi: {
      SCSISanitize exit(nullptr, 0, SCSISanitize::kExitFailureMode, false);
      if (ExecuteAndRecordScsiCommand(exit, *mPhysicalDrive, result)) return false;
      return exit.GetSenseKey() == 5 && exit.GetASC() == 0x24 && exit.GetASCQ() == 0x00;
    }
    case Transport::kOther:
      break;
  }
  return false;
}

}  // namespace Operations
