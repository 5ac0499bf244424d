/*
 * Finds out how one physical drive can be sanitized, starts the erase and reads its progress, over
 * ATA, SCSI or the array controller. The constructors end in Initialize, which settles the
 * controller, then the two gate flags, then the detected methods, because the gates read the
 * controller and detection reads the gates. Afterwards mControllerErases picks the route in
 * GetEraseProgress and StartErase: the controller's erase record, or a sanitize command chosen by
 * the drive's interface. Raw replies are handed to the Decode functions. Without a physical drive
 * both gates stay false, and these two calls leave progress and result untouched.
 */
#include "operations/framework/sanitize.h"

#include <cstring>
#include <utility>

#include "command/ata_commands.h"
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/scsi_basic_commands.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "common/interruption.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/global_capability_mask.h"
#include "core/operation_arguments.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/erase_state.h"
#include "operations/framework/execute_and_record.h"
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
// Four header bytes plus the 92 page codes that ListsVpdPage searches at most: 4 + 92 = 96. A
// shorter buffer would shorten the search.
constexpr std::uint32_t kVpdListLength = 96;
constexpr unsigned kVpdListTimeout = 15;
constexpr std::uint8_t kSupportedVpdPages = 0x00;
constexpr std::uint32_t kOperationCodesLength = 512;
constexpr std::uint8_t kReportOneCommandWithServiceAction = 2;
constexpr std::uint8_t kSanitizeOperationCode = 0x48;
// The sense decoder reads the progress figure from bytes 16-17, so fewer than 18 bytes here would
// turn each running sanitize into 0 percent.
constexpr std::uint32_t kRequestSenseLength = 32;
constexpr const char* kVendorPrefix = "QM ";

// The erase code: kind in bits 5-7, the sanitize method in bits 3-4.
constexpr std::uint16_t kRestrictedSanitizeKind = 4;
// Kind 5 alone is 5 << 5 = 0xA0 and kind 4 is 0x80; the method goes in below, so 0xA8 asks for an
// unrestricted block erase.
constexpr std::uint16_t kUnrestrictedSanitizeKind = 5;

// The controller's identify-physical-drive data: the sanitize fields.
constexpr std::size_t kControllerSanitizeFlags = 1866;
constexpr std::size_t kControllerMediaTime = 1940;
constexpr std::size_t kControllerMediaTimeAlternate = 1942;
constexpr std::size_t kControllerCryptoScrambleTime = 1944;

// Low byte first: 0x34 0x12 gives 0x1234. A missing buffer or a field that runs past the end gives
// 0; with 1941 bytes, the field at 1940 would need 1942 and so reads 0.
std::uint16_t Le16At(const std::uint8_t* data, std::size_t size, std::size_t at) {
  if (data == nullptr || at + 2 > size) return 0;
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

void SetStatus(Core::OperationReturn& result, const char* status) {
  result.SetAttribute(Core::Attribute(Result::ATTR_NAME_STATUS, status));
}

// Null for a missing device and for one of another kind. The cast can still give null after the
// schema test, so callers must test the pointer and nothing else.
Schema::PhysicalDrive* AsPhysicalDrive(const Common::shared_ptr<Core::Device>& device) {
  if (device.get() == nullptr || !Schema::IsPhysicalDrive(*device)) return nullptr;
  return dynamic_cast<Schema::PhysicalDrive*>(device.get());
}

}  // namespace

// mPhysicalDrive is a plain pointer to the object that mDevice holds, so it is the handle that
// keeps it valid for the life of this object.
Sanitize::Sanitize(Common::shared_ptr<Core::Device> device) : mPhysicalDrive(AsPhysicalDrive(device)), mDevice(device) {
  Initialize();
}

// The handle comes from the drive and may be null for one outside a tree. Nothing here keeps such
// a drive alive, so it must outlive this object.
Sanitize::Sanitize(Schema::PhysicalDrive& drive) : mPhysicalDrive(&drive), mDevice(drive.GetSelf()) { Initialize(); }

Sanitize::Sanitize(Schema::PhysicalDrive& drive, Common::shared_ptr<Core::Device> controller)
    : mPhysicalDrive(&drive), mDevice(drive.GetSelf()), mController(std::move(controller)) {
  // False keeps the controller handed in, where a search would overwrite it. A null one means no
  // controller, and both gates then stay false.
  Initialize(false);
}

// The controller goes before the drive's own handle (members are released
// in the reverse of their order).
Sanitize::~Sanitize() = default;

void Sanitize::Initialize(bool findController) {
  if (mPhysicalDrive == nullptr) return;
  mDriveNumber = mPhysicalDrive->GetDriveNumber();
  // A drive not (yet) in a tree has no handle of its own; its parent's
  // search starts from the parent then.
  if (findController) {
    mController = mDevice.get() != nullptr ? FindParentArrayController(mDevice)
                                           : FindParentArrayController(mPhysicalDrive->GetParent());
  }
  mControllerErases = mController.get() != nullptr && mController->IsTrue(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED);
  // The family test reads mController, so this line must stay below the search.
  mSanitizeAllowed = GlobalCapabilityMaskClass::m_SanitizeSupport && IsSanitizeFirmwareFamily();
  // A controller that runs erases itself gets no detection: every method
  // reads as unsupported.
  if (!mControllerErases) DetectSupport();
}

// No controller, or one without a firmware family value, counts as not allowed, so a drive behind
// an unknown family gets no sanitize command from detection.
bool Sanitize::IsSanitizeFirmwareFamily() const {
  if (mController.get() == nullptr) return false;
  const Core::AttributeValue* family = mController->FindValue(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  return family != nullptr && (family->TextIs(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT) ||
                               family->TextIs(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL));
}

// A null drive and a missing interface value both end as kOther, on which detection, progress and
// start do nothing. The null test is needed because StartSanitize calls this before it looks at
// its gate.
Sanitize::Transport Sanitize::DriveTransport() const {
  if (mPhysicalDrive == nullptr) return Transport::kOther;
  const Core::AttributeValue* interface = mPhysicalDrive->FindValue(PD::ATTR_NAME_INTERFACE);
  if (interface == nullptr) return Transport::kOther;
  if (interface->TextIs(PD::ATTR_VALUE_INTERFACE_SATA) || interface->TextIs(PD::ATTR_VALUE_INTERFACE_SATA_SSD))
    return Transport::kAta;
  if (interface->TextIs(PD::ATTR_VALUE_INTERFACE_SAS) || interface->TextIs(PD::ATTR_VALUE_INTERFACE_SAS_SSD))
    return Transport::kScsi;
  return Transport::kOther;
}

// Has no null test: it is called from the two detection methods, which run only after Initialize
// has found mPhysicalDrive set. The answer decides which media method ApplyInformationPage
// accepts, block erase for solid state and overwrite otherwise.
bool Sanitize::IsSolidState() const {
  const Core::AttributeValue* interface = mPhysicalDrive->FindValue(PD::ATTR_NAME_INTERFACE);
  return interface != nullptr && (interface->TextIs(PD::ATTR_VALUE_INTERFACE_SATA_SSD) ||
                                  interface->TextIs(PD::ATTR_VALUE_INTERFACE_SAS_SSD));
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

// Replaces all eight detected fields together, so they describe one source and never a mix of an
// earlier and a later one.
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

// Goes from the most telling source to the plainest. Only the information page gives times; the
// IDENTIFY fallback sets method flags and no times.
void Sanitize::DetectATASupport() {
  ATADevice& device = *mPhysicalDrive;
  Decode::Support support;
  std::uint8_t directory[kLogSectorLength] = {};
  ATAReadLogExt readDirectory(kLogDirectory, 0, 1, directory, kLogSectorLength);
  if (readDirectory.Execute(device) &&
      Decode::DirectoryListsLog(directory, sizeof directory, Decode::kInformationPage)) {
    std::uint8_t page[Decode::kInformationPageLength] = {};
    ATAReadLogExt readPage(Decode::kInformationPage, 0, 1, page, Decode::kInformationPageLength);
    // The decoder rejects a bad page before its first write, so after a false the fallback below
    // still starts from a fresh Support.
    if (readPage.Execute(device) && Decode::ApplyInformationPage(page, sizeof page, IsSolidState(), support)) {
      Take(support);
      return;
    }
  }
  ATAIdentify identify;
  const bool identified = identify.Execute(device);
  // The data is fetched only after a successful command. The null passed otherwise makes the
  // decoder skip the method bits, and the flags stay as Support starts them.
  Decode::ApplyIdentifyMethods(identified ? identify.GetData() : nullptr, ATAIdentify::kLength, support);
  Take(support);
}

void Sanitize::DetectSCSISupport() {
  SCSIDevice& device = *mPhysicalDrive;
  Decode::Support support;
  std::uint8_t list[kVpdListLength] = {};
  SCSIReadVPDPage readList(list, sizeof list, kSupportedVpdPages);
  readList.RequireCurrentAnswer();
  readList.SetTimeout(kVpdListTimeout);
  // The page is requested only when the drive lists it; a failed list or a missing entry goes
  // straight to the operation code queries.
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
    // The Support member that a positive answer sets, which lets one loop serve all three methods.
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
    // The three rounds share one reply buffer. Skipping after a failed send keeps an earlier
    // round's bytes from being taken as this method's answer.
    if (!report.Send(device)) continue;
    const Decode::OperationCodeAnswer answer = Decode::DecodeSupportedOperationCode(reply, sizeof reply);
    if (!answer.supported) continue;
    support.sanitizeSupported = true;
    support.*method.flag = true;
    // One method that allows it marks the drive as a whole; the flag is not kept per method, and a
    // later round cannot clear it.
    if (answer.unrestricted) support.unrestrictedSupported = true;
  }
  Take(support);
}

bool Sanitize::IsWhiteListed(std::string& model) const {
  if (mInfoPageValid) return true;
  // A model shorter than the prefix simply compares unequal, so substr is reached only when the
  // three characters are there. "QM  AB12" becomes "AB12", and the caller sees the changed text.
  if (model.compare(0, std::strlen(kVendorPrefix), kVendorPrefix) == 0)
    model = Common::Trim(model.substr(std::strlen(kVendorPrefix)));
  // The loop ends at the row that starts with a null character, so the table must keep that last
  // row. An empty model therefore matches nothing.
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

bool Sanitize::GetControllerEraseProgress(Decode::EraseProgress& progress) {
  // The status is set before the sense and stays when the sense fails; the
  // other texts then keep the caller's values.
  progress.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
  if (mPhysicalDrive == nullptr) return false;
  BMICDevice& device = *mPhysicalDrive;
  SenseControllerCommand<SenseDriveEraseProgressTrait> command;
  if (!command.Execute(&device)) return false;
  const Common::copy_ptr<_ERASE_STATE>& state = command.GetBuffer();
  Decode::ApplyEraseWord(
      Decode::DriveEraseWord(state.bytes(), state.size(), device.GetMaxPhysicalDrivesSupported(), mDriveNumber),
      progress);
  // True tells that the sense succeeded. If the record could not be loaded, the word is empty and
  // progress holds the in-progress status with the caller's other values.
  return true;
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

// A failed sanitize is cleared by the progress read itself (ATA CLEAR
// SANITIZE OPERATION FAILED, SCSI exit failure mode); a drive that refuses
// the clear failed a restricted sanitize, and says so until a new sanitize
// leaves its failure mode.
void Sanitize::GetATASanitizeProgress(Decode::EraseProgress& progress) {
  if (mPhysicalDrive == nullptr) return;
  ATAGetSanitizeStatus status;
  // An aborted status answers false: its registers tell the failure all
  // the same. One that never completed (no error bit returned) tells
  // nothing, and the progress stays as it was.
  if (!status.Execute(*static_cast<ATADevice*>(mPhysicalDrive)) && !status.HasError()) return;
  Decode::AtaSanitizeStatus registers;
  registers.aborted = status.IsAborted();
  registers.fixedFormatSense = status.IsFixedFormatSense();
  registers.countUpperNonzero = status.IsCountUpperNonzero();
  registers.count = status.GetCount();
  registers.progress = status.GetProgress();
  // Decoded before the clear goes out, so this read reports the failure even when the clear
  // succeeds and the drive stops showing it.
  Decode::ApplyAtaSanitizeStatus(registers, progress);
  // Only an aborted status whose progress value has bit 0 set and bit 4 clear goes on to the
  // clear: 0x0001 does, while 0x0010 and 0x0011 return here with the general failure text.
  if (!registers.aborted || (registers.progress & 0x0001) == 0 || (registers.progress & 0x0010) != 0) return;
  ATAClearFailedSanitize clear;
  // The text changes to the restricted failure only if the clear fails and bit 2 is set in the
  // first returned register; a clear that fails otherwise keeps the general failure.
  if (!clear.Execute(*static_cast<ATADevice*>(mPhysicalDrive)) && (clear.GetReturnedRegisters()[0] & 0x04) != 0)
    progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED;
}

void Sanitize::GetSCSISanitizeProgress(Decode::EraseProgress& progress) {
  if (mPhysicalDrive == nullptr) return;
  std::uint8_t sense[kRequestSenseLength] = {};
  SCSIRequestSense request(sense, sizeof sense);
  // A request that fails leaves progress as the caller filled it.
  if (!request.Send(*static_cast<SCSIDevice*>(mPhysicalDrive))) return;
  Decode::ApplyScsiSanitizeSense(sense, sizeof sense, progress);
  // Sense 3/0x31/0x03, a failed sanitize: exit its failure mode.
  if ((sense[2] & 0x0F) != 3 || sense[12] != 0x31 || sense[13] != 0x03) return;
  SCSISanitize exit(nullptr, 0, SCSISanitize::kExitFailureMode, false);
  // The exit is a side step of a read, so its outcome goes to a scratch result and the caller gets
  // only progress.
  Core::OperationReturn scratch(Result::ATTR_VALUE_STATUS_SUCCESS);
  // Sense 5/0x24/0x00, an illegal request with an invalid field in the CDB, is taken as the
  // drive's refusal to leave the failure mode. Another error keeps the general failure text.
  if (!ExecuteAndRecordScsiCommand(exit, *mPhysicalDrive, scratch) && exit.GetSenseKey() == 5 &&
      exit.GetASC() == 0x24 && exit.GetASCQ() == 0x00)
    progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED;
}

// Overwrites what detection stored and looks at neither gate, so it also works for a controller
// that runs erases itself.
void Sanitize::ReadControllerSupport() {
  if (mPhysicalDrive == nullptr) return;
  SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(mDriveNumber);
  Core::OperationReturn scratch(Result::ATTR_VALUE_STATUS_SUCCESS);
  const bool identified = ExecuteAndRecordCommand(identify, *mPhysicalDrive, scratch);
  // After a failed identify the pointer is null and the size 0. The bounds tests below then fail
  // first, and the pointer is never followed.
  const std::uint8_t* data = identified ? identify.GetBytes() : nullptr;
  const std::size_t size = identified ? identify.GetBufferSize() : 0;
  const std::uint8_t flags = kControllerSanitizeFlags < size ? data[kControllerSanitizeFlags] : 0;
  // Bit 7 vetoes the whole byte. 0x16 gives supported, crypto scramble (0x04), block erase (0x02)
  // and unrestricted (0x10); 0x96 has the same bits plus bit 7 and gives none of them.
  mSanitizeSupported = flags != 0 && (flags & 0x80) == 0;
  mCryptoScrambleSupported = mSanitizeSupported && (flags & 0x04) != 0;
  mBlockEraseSupported = mSanitizeSupported && (flags & 0x02) != 0;
  mOverwriteSupported = mSanitizeSupported && (flags & 0x01) != 0;
  mUnrestrictedSupported = mSanitizeSupported && (flags & 0x10) != 0;
  mInfoPageValid = mSanitizeSupported && (flags & 0x20) != 0;
  const std::uint16_t media = Le16At(data, size, kControllerMediaTime);
  const std::uint16_t alternate = Le16At(data, size, kControllerMediaTimeAlternate);
  // The field at 1940 wins over the one at 1942. With both 0, mEstimatedTime keeps its earlier
  // value, while the crypto scramble time below is replaced in any case.
  if (media != 0)
    mEstimatedTime = media;
  else if (alternate != 0)
    mEstimatedTime = alternate;
  mCryptoScrambleEstimatedTime = Le16At(data, size, kControllerCryptoScrambleTime);
}

void Sanitize::StartErase(Core::OperationReturn& result, std::uint16_t eraseCode) {
  if (mControllerErases)
    StartControllerErase(result, eraseCode);
  else
    StartSanitize(result, eraseCode);
}

void Sanitize::StartSanitize(Core::OperationReturn& result, std::uint16_t eraseCode) {
  // Code 0x88 has kind 0x88 >> 5 = 4 and method bits (0x88 >> 3) & 3 = 1, a restricted block
  // erase. Method values 2 and 3 both end as overwrite.
  const std::uint16_t kind = (eraseCode >> 5) & 0x7;
  const std::uint16_t methodBits = (eraseCode >> 3) & 0x3;
  const Transport transport = DriveTransport();
  // Nothing while host-driven sanitize is not allowed, nor on a drive of
  // another interface: the result stays as the caller left it.
  if (!mSanitizeAllowed || transport == Transport::kOther) return;
  // The method bits count for the two sanitize kinds only; any other kind
  // is an overwrite (the erase operation sends only those two this way).
  const bool sanitizeKind = kind == kRestrictedSanitizeKind || kind == kUnrestrictedSanitizeKind;
  const SanitizeMethod method = !sanitizeKind     ? SanitizeMethod::kOverwrite
                                : methodBits == 0 ? SanitizeMethod::kCryptoScramble
                                : methodBits == 1 ? SanitizeMethod::kBlockErase
                                                  : SanitizeMethod::kOverwrite;
  const bool unrestricted = kind == kUnrestrictedSanitizeKind;

  if (transport == Transport::kAta)
    StartATASanitize(result, method, unrestricted);
  else
    StartSCSISanitize(result, method, unrestricted);
  // The drive took the erase, which nothing takes back: a write taken, as
  // a controller's is, so that a change of this one write tells the drive
  // as changed should a signal end the run now.
  if (result.IsSuccess()) Common::Interruption::NoteWriteTaken();
}

void Sanitize::StartATASanitize(Core::OperationReturn& result, SanitizeMethod method, bool unrestricted) {
  namespace Dev = Interface::StorageMod::Device;
  Common::shared_ptr<Core::DeviceOperation> operation;
  if (mDevice.get() != nullptr && mDevice->HasOperation(Dev::OPERATION_SEND_ATA_COMMAND))
    operation = mDevice->GetOperation(Dev::OPERATION_SEND_ATA_COMMAND);
  // A drive without a handle, or whose device does not offer the operation, has no way to take the
  // command here; the result says so and nothing is sent.
  if (operation.get() == nullptr || method == SanitizeMethod::kNone) {
    SetStatus(result, Result::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    return;
  }
  ATASanitizeCryptoScramble cryptoScramble(unrestricted);
  ATASanitizeBlockErase blockErase(unrestricted);
  ATASanitizeOverwrite overwrite(unrestricted);
  // The commands are locals and only an address travels in the argument, so the chosen one must be
  // performed before this method returns. The casts give the conditional one common type, the
  // pointer type that AttributeValue::Of stores.
  ATACommand* command = method == SanitizeMethod::kCryptoScramble ? static_cast<ATACommand*>(&cryptoScramble)
                        : method == SanitizeMethod::kBlockErase   ? static_cast<ATACommand*>(&blockErase)
                                                                  : static_cast<ATACommand*>(&overwrite);
  Core::SetExplicitArgument(operation, Dev::ATTR_NAME_ATA_COMMAND, Core::AttributeValue::Of<ATACommand*>(command));
  // The answer replaces the caller's result whole, not just its status.
  result = mDevice->Perform(operation);
}

void Sanitize::StartSCSISanitize(Core::OperationReturn& result, SanitizeMethod method, bool unrestricted) {
  // Drops whatever the caller had in the result, so the early returns below need to set only the
  // status.
  result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_SUCCESS);
  std::uint8_t serviceAction = 0;
  switch (method) {
    case SanitizeMethod::kCryptoScramble:
      serviceAction = SCSISanitize::kCryptoErase;
      break;
    case SanitizeMethod::kBlockErase:
      serviceAction = SCSISanitize::kBlockErase;
      break;
    case SanitizeMethod::kOverwrite:
      serviceAction = SCSISanitize::kOverwrite;
      break;
    // StartSanitize never passes kNone; this case answers a direct call of this public method.
    case SanitizeMethod::kNone:
      SetStatus(result, Result::ATTR_VALUE_STATUS_NOT_SUPPORTED);
      return;
  }
  if (mPhysicalDrive == nullptr) {
    SetStatus(result, Result::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    return;
  }
  SCSISanitize sanitize(nullptr, 0, serviceAction, unrestricted);
  ExecuteAndRecordScsiCommand(sanitize, *mPhysicalDrive, result);
}

void Sanitize::StartControllerErase(Core::OperationReturn& result, std::uint16_t eraseCode) {
  // StartErase comes here only with a drive present, since mControllerErases stays false without
  // one; the test covers direct calls.
  if (mPhysicalDrive == nullptr) {
    SetStatus(result, Result::ATTR_VALUE_STATUS_NOT_SUPPORTED);
    return;
  }
  // The erase code goes as given; one that asks nothing the controller refuses.
  ChangeDriveEraseWord(*mPhysicalDrive, EraseTarget::Physical(mDriveNumber), eraseCode, result);
}

}  // namespace Operations
