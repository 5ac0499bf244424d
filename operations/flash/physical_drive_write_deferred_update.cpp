#include "operations/flash/physical_drive_write_deferred_update.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/scsi_inquiry_commands.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_port.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/microcode_activation.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace Why = Interface::FlashMod::UnavailableOperationReason;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace Port = Interface::StorageMod::Port;

constexpr std::uint32_t kDefaultMode = 7;
constexpr std::uint32_t kBlock = 512;
constexpr std::uint32_t kQueueStatusWord = 2;
constexpr std::size_t kLogPiece = 2046;
constexpr std::uint16_t kActivationWait = 10000;
constexpr std::uint16_t kClosingWait = 2000;
// The records AddActivationSteps adds at most, and those that close every
// drive's package (sleep, START STOP UNIT, TEST UNIT READY).
constexpr std::uint64_t kMostActivationSteps = 2;
constexpr std::uint64_t kClosingSteps = 3;

std::string ValueOr(const Common::shared_ptr<Core::Device>& device, const char* name, const char* otherwise) {
  if (!device || !device->HasAttribute(name)) return otherwise;
  return device->GetValueFor(name);
}

bool IsSas(const std::string& interface) {
  return interface == PD::ATTR_VALUE_INTERFACE_SAS || interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD;
}

bool IsSata(const std::string& interface) {
  return interface == PD::ATTR_VALUE_INTERFACE_SATA || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD;
}

// A drive the controller does not configure itself: in HBA mode, or
// going to be, by its own kind, its controller or its port.
bool IsHbaModeDrive(const Core::Device& drive, const Common::shared_ptr<Core::Device>& controller,
                    const Common::shared_ptr<Core::Device>& port) {
  const std::string type = drive.GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
  const std::string controllerMode = ValueOr(controller, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
  const std::string pendingControllerMode =
      ValueOr(controller, AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN);
  const std::string portMode = ValueOr(port, Port::ATTR_NAME_PORT_MODE, Port::ATTR_VALUE_PORT_MODE_UNKNOWN);
  const std::string pendingPortMode =
      ValueOr(port, Port::ATTR_NAME_PENDING_PORT_MODE, Port::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN);
  return type == PD::ATTR_VALUE_DRIVE_TYPE_4KN || type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
         type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING || controllerMode == AC::ATTR_VALUE_CONTROLLER_MODE_HBA ||
         pendingControllerMode == AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA ||
         portMode == Port::ATTR_VALUE_PORT_MODE_HBA || pendingPortMode == Port::ATTR_VALUE_PENDING_PORT_MODE_HBA ||
         (type == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED &&
          (portMode == Port::ATTR_VALUE_PORT_MODE_MIXED || pendingPortMode == Port::ATTR_VALUE_PENDING_PORT_MODE_MIXED));
}

Common::shared_ptr<Core::Device> PortOf(Core::Device& drive) {
  if (!drive.HasAssociation(Port::ASSOCIATION_PORT_DEVICE)) return Common::shared_ptr<Core::Device>();
  const Common::shared_ptr<Core::DeviceAssociation> association = drive.GetAssociation(Port::ASSOCIATION_PORT_DEVICE);
  if (!association || association->Begin() == association->End()) return Common::shared_ptr<Core::Device>();
  return *association->Begin();
}

// The one instruction of a controller action or SCSI step, heap-made.
template <typename T, typename... Args>
std::unique_ptr<Sarnex::InstructionInterface> Step(Args... args) {
  return std::unique_ptr<Sarnex::InstructionInterface>(new T(args...));
}

}  // namespace

Core::FilterReturn DeferredUpdateFilter::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const Common::shared_ptr<Core::Device> controller = device ? FindParentArrayController(device) : device;
  result = FilterControllerStatus().Apply(device);
  if (!result.IsAvailable()) return result;
  // A drive with no array controller above it (one behind a host bus
  // adapter) has no DDFF version to test its interface against: the test
  // below would read a controller there is none of. Not applicable.
  if (!controller || !controller->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                                    AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
  const std::string interface = device->GetValueFor(PD::ATTR_NAME_INTERFACE);
  if (!controller->HasAttribute(AC::ATTR_NAME_DDFF_VERSION)) {
    result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE);
    return result;
  }
  const std::string ddff = controller->GetValueFor(AC::ATTR_NAME_DDFF_VERSION);
  const bool accepted = ddff == AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY
                            ? IsSas(interface)
                            : (ddff == AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA ? IsSas(interface) || IsSata(interface)
                                                                                 : true);
  if (!accepted) {
    result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF);
    return result;
  }
  if (!m_testDriveType) return result;
  if (!device->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE)) {
    result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE);
    return result;
  }
  if (IsHbaModeDrive(*device, controller, PortOf(*device)))
    result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA);
  return result;
}

bool ExecuteAndRecordDriveCommand(ScsiCommand& command, SCSIDevice& device, Core::OperationReturn& result) {
  return ExecuteAndRecordScsiCommand(command, device, result);
}

bool ReadDriveNumber(const Core::Device& drive, std::uint16_t& number, Core::OperationReturn& result) {
  if (drive.HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER) &&
      Common::TryStringToNumberStrict(drive.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER), number))
    return true;
  // Refused rather than read as 0: a drive without its number (or with
  // one that is no number, "abc") would be addressed as drive 0, and drive
  // 0 would be given this drive's update, another drive's firmware
  // corrupted.
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_FAILURE, PD::ATTR_NAME_DEVICE_NUMBER, result);
  return false;
}

void LogInPieces(std::uint32_t mask, const std::string& text) {
  for (std::size_t at = 0; at < text.size(); at += kLogPiece)
    Common::DebugLog::PrintfMask(mask, "\n%s", text.substr(at, kLogPiece).c_str());
}

// ---- The drive's package ---------------------------------------------------

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::GetSerialNumber() const {
  return GetDeviceAttribute(PD::ATTR_NAME_SERIAL_NUMBER);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::GetDriveModel() const {
  return GetDeviceAttribute(PD::ATTR_NAME_DRIVE_MODEL);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::GetFirmwareRevision() const {
  return Common::Trim(GetDeviceAttribute(PD::ATTR_NAME_FIRMWARE_REVISION)).substr(0, 4);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::GetInterfaceCode() const {
  const std::string interface = GetDeviceAttribute(PD::ATTR_NAME_INTERFACE);
  if (IsSas(interface)) return "0101";
  if (IsSata(interface)) return "0102";
  return std::string();
}

std::uint64_t PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::MaximumRecordCount(std::uint64_t pieces,
                                                                                       std::uint8_t mode) {
  return Sarnex::RecordCount(pieces, mode) + (mode == 5 || mode == 7 ? kMostActivationSteps : 0) + kClosingSteps;
}

void PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::AddInstructions(const std::uint8_t* image,
                                                                           std::uint32_t imageSize,
                                                                           std::uint32_t mode, bool option,
                                                                           std::uint32_t transferSize) {
  Sarnex::AddInstructions(image, imageSize, mode, option, transferSize);
  const std::uint8_t code = static_cast<std::uint8_t>(mode);
  if ((code == 5 || code == 7) && Device() &&
      Device()->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
    AddActivationSteps();
  AddInstruction(Step<CtrlSleepInstruction>(kClosingWait));
  AddInstruction(Step<StartStopUnitInstruction>());
  AddInstruction(Step<TestUnitReadyInstruction>());
}

// How the drive activates new firmware: asked only of a drive that
// reports SPC-4 (INQUIRY VERSION 6); a SAS drive then tells it in the
// Extended INQUIRY Data page. Failed reads only choose the steps.
void PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::AddActivationSteps() {
  auto* scsi = dynamic_cast<SCSIDevice*>(Device().get());
  if (scsi == nullptr) return;
  std::vector<std::uint8_t> inquiry(ReportStandardInquiry::kLength, 0);
  ReportStandardInquiry standard(inquiry.data());
  Core::OperationReturn asked(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!ExecuteAndRecordDriveCommand(standard, *scsi, asked) || inquiry[2] != 6) return;
  if (!Device()->HasAttribute(PD::ATTR_NAME_INTERFACE)) {
    AddInstruction(Step<CtrlSleepInstruction>(kActivationWait));
    AddInstruction(Step<CtrlBusDeviceResetInstruction>());
    return;
  }
  if (IsSata(Device()->GetValueFor(PD::ATTR_NAME_INTERFACE))) return;
  const MicrocodeActivation activation = ReadMicrocodeActivation(*scsi);
  if (activation == MicrocodeActivation::kAtLastWriteBuffer) return;
  if (activation != MicrocodeActivation::kAfterResetOrPowerOn)
    AddInstruction(Step<CtrlSleepInstruction>(kActivationWait));
  AddInstruction(Step<CtrlBusDeviceResetInstruction>());
}

// ---- The operation ---------------------------------------------------------

namespace {

// The most 32768-byte chunks a drive's package of an image of size bytes
// sent in pieces of transferSize in mode takes: its fixed part, the records
// its builder makes, and the image.
std::uint64_t PackageChunks(std::uint32_t size, std::uint32_t transferSize, std::uint8_t mode) {
  const std::uint64_t pieces = (std::uint64_t{size} + transferSize - 1) / transferSize;
  const std::uint64_t bytes =
      Sarnex::kFixedSize +
      Sarnex::kRecordSize * PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex::MaximumRecordCount(pieces, mode) +
      size;
  return (bytes + kDeferredChunkLength - 1) / kDeferredChunkLength;
}

}  // namespace

DeferredImageFit CheckDeferredImage(std::uint32_t size, std::uint32_t transferSize, std::uint8_t mode) {
  // A transfer size of 0 would never end the chunks of an image.
  if (transferSize == 0) return DeferredImageFit::kTransferSize;
  // The chunk number and count are one byte each. At 255 chunks the image
  // stays under 8 MiB, so every offset and length its WRITE BUFFER steps
  // carry fits their 24-bit fields.
  const bool whole = mode == 5 || mode == 10;
  if (PackageChunks(size, std::max<std::uint32_t>(size, 1), mode) > kMaximumDeferredChunks)
    return DeferredImageFit::kImageSize;
  // A small transfer size makes a record for every piece of the image.
  if (PackageChunks(size, whole ? std::max<std::uint32_t>(size, 1) : transferSize, mode) > kMaximumDeferredChunks)
    return DeferredImageFit::kTransferSize;
  return DeferredImageFit::kFits;
}

std::string PhysicalDriveWriteDeferredUpdate::nameImpl() const {
  return FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
}

Common::shared_ptr<Core::Filter> PhysicalDriveWriteDeferredUpdate::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DeferredUpdateFilter(true));
}

Common::shared_ptr<Core::Capability> PhysicalDriveWriteDeferredUpdate::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_BUFFER_ADDRESS, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_BUFFER_SIZE, Cap::ATTR_NAME_MINIMUM_VALUE, "1", "", false));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Cap::ATTR_NAME_MAXIMUM_VALUE,
                                       std::to_string(kMaximumDeferredTransferSize),
                                       std::to_string(kDeferredChunkLength), true));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Cap::ATTR_NAME_MAXIMUM_VALUE, "255",
                                       std::to_string(kDefaultMode), true));
  return root;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FirmwareImage image;
  std::uint32_t transferSize = kDeferredChunkLength;
  std::uint32_t modeValue = kDefaultMode;
  // An empty image is taken: its package holds the request sense and the
  // closing steps.
  const bool taken =
      TakeMemoryImage(*this, UINT32_MAX, image, result, true) &&
      (!HasArgument(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE) ||
       ReadNumberArgument(*this, FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, transferSize, result)) &&
      (!HasArgument(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE) ||
       ReadNumberArgument(*this, FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, modeValue, result));
  if (!taken) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Flash failed");
    return result;
  }
  // The mode is the number's low 8 bits: 263 is mode 7.
  const auto mode = static_cast<std::uint8_t>(modeValue);
  const auto size = static_cast<std::uint32_t>(image.Size());
  switch (CheckDeferredImage(size, transferSize, mode)) {
    case DeferredImageFit::kFits: break;
    case DeferredImageFit::kTransferSize: SetArgumentInvalid(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result); break;
    case DeferredImageFit::kImageSize: SetArgumentInvalid(FPD::ATTR_NAME_BUFFER_SIZE, result); break;
  }
  if (!result.IsSuccess()) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Flash failed");
    return result;
  }
  PhysicalDriveSarnex package;
  package.Build(drive.GetSelf(), image.Data(), size, mode, false, transferSize);
  const std::string dump = package.Dump();
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash Started Sarnex Deferred");
  // The drive has the update once the controller queued it: a signal
  // before is told as leaving it as it was, one after as its change.
  const std::string id = drive.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  ChangeRecord update;
  update.Plan(id);
  result = TransferPackage(drive, package);
  if (!result.IsSuccess())
    LogInPieces(kDeferredLogMask, dump);
  else
    result = QueueUpdate(drive);
  if (result.IsSuccess()) update.Changed(id);
  Common::DebugLog::PrintfMask(kFlashLogMask, result.IsSuccess() ? "Flash succeeded" : "Flash failed");
  return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::TransferPackage(Schema::PhysicalDrive& drive,
                                                                        const Sarnex& package) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::uint16_t number = 0;
  if (!ReadDriveNumber(drive, number, result)) return result;
  const std::uint32_t size = package.GetPackageSize();
  const std::uint32_t padded = (size + kBlock - 1) / kBlock * kBlock;
  const std::uint32_t chunks = (size + kDeferredChunkLength - 1) / kDeferredChunkLength;
  Common::DebugLog::PrintfMask(kDeferredLogMask, "size:%u padded:%u chunksize:%u chunks:%u\n", size, padded,
                               kDeferredChunkLength, chunks);
  std::uint32_t offset = 0;
  for (std::uint32_t i = 1; i <= chunks && result.IsSuccess(); ++i) {
    const std::uint32_t piece = std::min(size - offset, kDeferredChunkLength);
    SetControllerCommand<WriteDeferredUpdateTrait> chunk(
        static_cast<std::uint32_t>(number & 0xFF) << 24 | (chunks & 0xFF) << 16 | (i & 0xFF) << 8, 0);
    chunk.SetDriveNumber(static_cast<std::uint8_t>(number >> 8));
    // Whole chunks: the last one's bytes past the package (its padding
    // to 512 and beyond) are zero.
    chunk.GetBuffer() = Common::copy_ptr<WriteDeferredUpdateTrait::Structure>::ByteArray(kDeferredChunkLength);
    std::memset(chunk.GetBytes(), 0, kDeferredChunkLength);
    std::memcpy(chunk.GetBytes(), package.GetPackageData() + offset, piece);
    ExecuteAndRecordCommand(chunk, drive, result);
    Common::DebugLog::PrintfMask(kDeferredLogMask, result.IsSuccess() ? "Sarnex segment %u/%u transferred"
                                                                      : "Sarnex segment %u/%u transfer FAILED",
                                 i, chunks);
    offset += piece;
  }
  return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::QueueUpdate(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::uint16_t number = 0;
  if (!ReadDriveNumber(drive, number, result)) return result;
  Common::DebugLog::PrintfMask(kFlashLogMask, "Queuing update on next reboot");
  // The bytes of `SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait,false>`.
  SetControllerCommand<SetDeferredUpdateStatusTrait> queue(static_cast<std::uint32_t>(number & 0xFF) << 24, 0);
  queue.SetDriveNumber(static_cast<std::uint8_t>(number >> 8));
  queue.GetBuffer() = Common::copy_ptr<SetDeferredUpdateStatusTrait::Structure>::ByteArray(4);
  const std::uint8_t word[4] = {kQueueStatusWord, 0, 0, 0};
  std::memcpy(queue.GetBytes(), word, sizeof word);
  ExecuteAndRecordCommand(queue, drive, result);
  return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::DumpDeferredUpdateStatus(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::uint16_t number = 0;
  if (!ReadDriveNumber(drive, number, result)) return result;
  SenseControllerCommand<SenseDeferredUpdateStatusTrait> sense(static_cast<std::uint32_t>(number & 0xFF) << 24, 0);
  sense.SetDriveNumber(static_cast<std::uint8_t>(number >> 8));
  // The buffer holds the structure's 156 bytes at least: the read only
  // ever enlarges it.
  if (!ExecuteAndRecordCommand(sense, drive, result)) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Sense Deferred Update Status FAILED");
    return result;
  }
  const std::vector<std::uint8_t> status(sense.GetBytes(), sense.GetBytes() + Sarnex::kStatusStructureSize);
  Common::DebugLog::PrintfMask(kDeferredLogMask, "Sense Deferred Update Status DUMP:");
  LogInPieces(kDeferredLogMask, Sarnex::DumpPackage(status.data(), status.size()));
  return result;
}

}  // namespace Operations
