// Operations::PhysicalDriveWriteDeferredUpdate: queues a firmware update of
// one physical drive with its Corvex controller, to be applied at the
// controller's next restart (OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_
// UPDATE). From the FirmwareImage in ATTR_NAME_BUFFER_ADDRESS it builds the
// drive's package (PhysicalDriveSarnex, WRITE BUFFER steps of ATTR_NAME_
// SCSI_WRITE_BUFFER_MODE, default 7, in chunks of ATTR_NAME_SCSI_WRITE_
// TRANSFER_SIZE, default 32768), sends it in 32768-byte chunks with 0x36
// (CDB 27 00 dl cc nn 00 36 80 00 dh: drive number low and high, chunk
// count and number) and queues it with 0x37 (status word 2). The first
// failure ends the transfer; the package dump then goes to the debug log
// (mask 8191, in 2046-character pieces) and nothing is queued.
//
// The mode is the low 8 bits of its number; an empty image gives a package
// of the request sense and the closing steps. Refused before anything is
// sent, as ATTR_VALUE_STATUS_ARGUMENT_INVALID naming the argument: a
// transfer size of 0 and a package of more than 255 chunks (the chunk
// number and count are one byte each). A drive without
// ATTR_NAME_DEVICE_NUMBER is refused (ATTR_VALUE_STATUS_FAILURE) rather
// than addressed as drive 0.
//
// DeferredUpdateFilter offers the operation (and, without the drive-type
// tests, the deferred-update status read) on a drive below an array
// controller that is OK and unlocked and whose DDFF version takes the
// drive's interface, and, for the update, a drive that is not in HBA mode
// (pending or through its port, or unassigned behind a mixed port).
// Without an array controller above it the drive is not applicable.

#ifndef QMVLK_OPERATIONS_FLASH_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE_H_
#define QMVLK_OPERATIONS_FLASH_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE_H_

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "command/scsi_command.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "operations/flash/sarnex.h"
#include "schema/physical_drive.h"

namespace Operations {

inline constexpr std::uint32_t kDeferredChunkLength = 32768;
inline constexpr std::uint32_t kMaximumDeferredTransferSize = 131072;
inline constexpr std::uint32_t kMaximumDeferredChunks = 255;
// Debug-log category of the detailed lines of a deferred update.
inline constexpr std::uint32_t kDeferredLogMask = 8191;

// What keeps an image of size bytes, sent by WRITE BUFFER mode in pieces
// of transferSize, out of a deferred package: a transfer size of 0, or
// pieces that make the package longer than kMaximumDeferredChunks chunks
// (kTransferSize); an image that alone makes it too long (kImageSize).
// Counted from the image's length alone, before any package is built.
enum class DeferredImageFit { kFits, kTransferSize, kImageSize };
DeferredImageFit CheckDeferredImage(std::uint32_t size, std::uint32_t transferSize, std::uint8_t mode);

// Each deferred-update operation's `SenseDeferredUpdateFilter`: the
// update's with the drive-type tests, the status read's without them.
class DeferredUpdateFilter : public Core::Filter {
 public:
  explicit DeferredUpdateFilter(bool testDriveType) : m_testDriveType(testDriveType) {}
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

 private:
  bool m_testDriveType;
};

// Sends command once to device; true on success. A failure is recorded in
// result (the statuses and ATTR_NAME_STATUS, as ExecuteAndRecordScsiCommand
// records them).
bool ExecuteAndRecordDriveCommand(ScsiCommand& command, SCSIDevice& device, Core::OperationReturn& result);

// The drive's number (ATTR_NAME_DEVICE_NUMBER, 16 bits) for the update's
// commands; false with result a failure naming the attribute when the
// drive has none.
bool ReadDriveNumber(const Core::Device& drive, std::uint16_t& number, Core::OperationReturn& result);

// Writes text to the debug log under mask in pieces of 2046 characters.
void LogInPieces(std::uint32_t mask, const std::string& text);

class PhysicalDriveWriteDeferredUpdate : public Schema::VisitorPhysicalDrive,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher {
 public:
  // The package of a drive of the device tree: its identity from the
  // drive's attributes and, after the WRITE BUFFER steps, what brings the
  // drive back (for modes 5 and 7 after asking the drive how it activates
  // new firmware), then a wait of 2000, START STOP UNIT and TEST UNIT READY.
  class PhysicalDriveSarnex : public Sarnex {
   public:
    // The most records a drive's package of an image cut into pieces in
    // mode holds: Sarnex's, up to two activation steps for modes 5 and 7,
    // and the closing three.
    static std::uint64_t MaximumRecordCount(std::uint64_t pieces, std::uint8_t mode);

   protected:
    void AddInstructions(const std::uint8_t* image, std::uint32_t imageSize, std::uint32_t mode, bool option,
                         std::uint32_t transferSize) override;
    std::string GetDriveModel() const override;
    std::string GetFirmwareRevision() const override;
    std::string GetSerialNumber() const override;
    std::string GetInterfaceCode() const override;

   private:
    void AddActivationSteps();
  };

  PhysicalDriveWriteDeferredUpdate() : Core::DeviceOperation(kMaskOnDemand) {}
  ~PhysicalDriveWriteDeferredUpdate() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  static Core::OperationReturn TransferPackage(Schema::PhysicalDrive& drive, const Sarnex& package);
  static Core::OperationReturn QueueUpdate(Schema::PhysicalDrive& drive);
  // Reads the drive's deferred-update status (0x27) and writes its dump to
  // the debug log (mask 8191, in pieces); a diagnostic step of its own.
  static Core::OperationReturn DumpDeferredUpdateStatus(Schema::PhysicalDrive& drive);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE_H_
