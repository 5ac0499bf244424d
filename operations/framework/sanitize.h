// Sanitize: the sanitize engine of one physical drive behind a Corvex
// controller. Built for one use and dropped by the same operation.
//
// Construction finds out whether the drive can be sanitized from the host
// and how: unless the controller runs drive erases itself (its VESPRA
// feature), and only while host-driven sanitize is allowed (the process-wide
// sanitize capability flag, on a controller of the BRISALT or QUORAL
// firmware family), it probes the drive by its interface:
//   - SATA, SATA SSD: READ LOG EXT of the log directory and of the sanitize
//     information page (log 0xD0); without a usable page, IDENTIFY DEVICE
//     word 59;
//   - SAS, SAS SSD: INQUIRY of the supported VPD pages and of the
//     information page (VPD 0xD0); without a usable page, REPORT SUPPORTED
//     OPERATION CODES of SANITIZE for crypto erase, block erase and
//     overwrite.
// No probe failure leaves the constructor: it moves detection to the next
// source, and the flags stay false and the times 0 when none tells.
//
// The progress reads fill an EraseProgress (operations/framework/
// sanitize_decoders.h) from the controller's erase-state record or from
// the drive. A drive whose sanitize failed reads as failed, and the read
// then takes it out of the failure mode (ATA CLEAR SANITIZE OPERATION
// FAILED, SCSI exit failure mode); a drive that refuses that failed a
// restricted sanitize and reads so until a new sanitize starts on it.
//
// A controller that runs erases itself gets no probe of the drive and no
// detection at all: every method reads as unsupported. ReadControllerSupport
// is the other source, the controller's identify-physical-drive data; the
// constructors do not call it.
//
// StartErase starts an erase given as an erase code (kind bits 5-7, the
// sanitize method bits 3-4): on a controller that runs erases itself the
// code goes, as the drive's request, into the controller's erase-state
// record (operations/framework/erase_state.h); otherwise a restricted (kind
// 4) or unrestricted (kind 5) sanitize is sent to the drive: SANITIZE
// DEVICE through the drive's OPERATION_SEND_ATA_COMMAND (SATA), SANITIZE
// (SAS), the start command alone: a drive whose earlier sanitize failed
// takes the new one, which is the way out of the failure. While host
// sanitize is not allowed, or on a drive of another interface, nothing is
// sent and the result stays as the caller left it. The method bits count
// for kinds 4 and 5 only: a code of another kind is an overwrite.
//
// The fields never change after construction, so one object serves every
// read of one visit.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_SANITIZE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_SANITIZE_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/attribute_source.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "operations/framework/sanitize_decoders.h"
#include "schema/physical_drive.h"

namespace Operations {

// The sanitize methods a start names.
enum class SanitizeMethod : std::uint8_t { kNone = 0, kCryptoScramble = 1, kBlockErase = 2, kOverwrite = 3 };

class Sanitize : public Core::AttributePublisher {
 public:
  // The device as a physical drive (no probe when it is not one).
  explicit Sanitize(Common::shared_ptr<Core::Device> device);
  explicit Sanitize(Schema::PhysicalDrive& drive);
  // The same, with the drive's array controller (null for none) as the
  // caller has found it already: the constructor does not look it up again.
  Sanitize(Schema::PhysicalDrive& drive, Common::shared_ptr<Core::Device> controller);
  ~Sanitize() override;
  Sanitize(const Sanitize&) = delete;
  Sanitize& operator=(const Sanitize&) = delete;

  // Whether the drive is one of the qualified drives: at once when its
  // information page was read; otherwise its model text, with a leading
  // "QM " dropped and the rest trimmed (the text is changed in place; a
  // text without that prefix is used as it is), equals a row of mWhiteList.
  bool IsWhiteListed(std::string& model) const;

  // The controller's report when it runs erases itself, else the drive's.
  void GetEraseProgress(SanitizeDecoders::EraseProgress& progress);
  // The drive's word of the controller's erase-state record (one SENSE
  // DRIVE ERASE PROGRESS); false, with progress as it was, when the sense
  // failed.
  bool GetControllerEraseProgress(SanitizeDecoders::EraseProgress& progress);
  // The drive's own report, when host-driven sanitize is allowed: SANITIZE
  // STATUS EXT (SATA) or REQUEST SENSE (SAS).
  void GetSanitizeProgress(SanitizeDecoders::EraseProgress& progress);
  void GetATASanitizeProgress(SanitizeDecoders::EraseProgress& progress);
  void GetSCSISanitizeProgress(SanitizeDecoders::EraseProgress& progress);

  // The erase operation sets result to success before the call and reads
  // the outcome from it afterwards.
  void StartErase(Core::OperationReturn& result, std::uint16_t eraseCode);
  void StartSanitize(Core::OperationReturn& result, std::uint16_t eraseCode);
  void StartATASanitize(Core::OperationReturn& result, SanitizeMethod method, bool unrestricted);
  void StartSCSISanitize(Core::OperationReturn& result, SanitizeMethod method, bool unrestricted);
  // The code, as given, as the drive's word of the erase-state record.
  void StartControllerErase(Core::OperationReturn& result, std::uint16_t eraseCode);

  // The sanitize fields from the controller's identify-physical-drive data
  // (byte 1866: support, methods, unrestricted, information page; words
  // 1940/1942: the media method's time; 1944: crypto scramble's). A failed
  // identify, or one shorter than the bytes read, leaves what it lacks 0.
  void ReadControllerSupport();

  std::uint16_t DriveNumber() const { return mDriveNumber; }
  bool ControllerErases() const { return mControllerErases; }
  bool SanitizeAllowed() const { return mSanitizeAllowed; }
  bool SanitizeSupported() const { return mSanitizeSupported; }
  bool CryptoScrambleSupported() const { return mCryptoScrambleSupported; }
  bool BlockEraseSupported() const { return mBlockEraseSupported; }
  bool OverwriteSupported() const { return mOverwriteSupported; }
  bool InfoPageValid() const { return mInfoPageValid; }
  bool UnrestrictedSupported() const { return mUnrestrictedSupported; }
  std::uint16_t EstimatedTime() const { return mEstimatedTime; }
  std::uint16_t CryptoScrambleEstimatedTime() const { return mCryptoScrambleEstimatedTime; }

  // The qualified drives' model numbers, ended by an empty text
  // (operations/framework/sanitize_white_list.cpp).
  static const char* const mWhiteList[];

 private:
  enum class Transport { kOther, kAta, kScsi };

  void Initialize(bool findController = true);
  bool IsSanitizeFirmwareFamily() const;
  Transport DriveTransport() const;
  bool IsSolidState() const;
  void DetectSupport();
  void DetectATASupport();
  void DetectSCSISupport();
  void Take(const SanitizeDecoders::Support& support);

  Schema::PhysicalDrive* mPhysicalDrive = nullptr;
  Common::shared_ptr<Core::Device> mDevice;
  Common::shared_ptr<Core::Device> mController;
  std::uint16_t mDriveNumber = 0;
  bool mControllerErases = false;
  bool mSanitizeAllowed = false;
  bool mSanitizeSupported = false;
  bool mCryptoScrambleSupported = false;
  bool mBlockEraseSupported = false;
  bool mOverwriteSupported = false;
  bool mInfoPageValid = false;
  bool mUnrestrictedSupported = false;
  std::uint16_t mEstimatedTime = 0;
  std::uint16_t mCryptoScrambleEstimatedTime = 0;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_SANITIZE_H_
