// PhysicalDrive: a drive attached to a Corvex controller, and its 4K-native
// variant PhysicalDrive4KN.
//
// The drive is known to its controller by a 16-bit drive number, which
// every drive command carries as its drive index and which identifies the
// drive across re-enumerations. Controller commands sent to the drive climb
// the tree to the controller (BMICForwardDevice); SCSI and ATA commands go
// to the drive's own device address.
//
// The static helpers serve the operations that read a drive: the
// identify-physical-drive command (opcode 0x15) and the translation of the
// codes in its answer into attribute values.
//
// The unique id is the owning controller's id, ",PD:" and the drive number.

#ifndef QMVLK_SCHEMA_PHYSICAL_DRIVE_H_
#define QMVLK_SCHEMA_PHYSICAL_DRIVE_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "command/structures/physical_drive_status.h"
#include "common/cloneable_inherit.h"
#include "common/copy_ptr.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"

namespace Schema {

class PhysicalDrive;

class VisitorPhysicalDrive {
 public:
  virtual ~VisitorPhysicalDrive() = default;
  virtual Core::OperationReturn visit(PhysicalDrive& drive) = 0;
};

class PhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      PhysicalDrive>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public ConcreteATADevice,
      public DeviceOperationRegistry<PhysicalDrive> {
 public:
  // The roles a discovery gives a drive (the drive kind). Kinds 5 and 6
  // publish the same DRIVE_TYPE as 0 and 1 but mark drives that a port in
  // mixed mode exposes to the operating system.
  enum DriveKind : std::int32_t {
    kKindData = 0,
    kKindSpare = 1,
    kKindUnassigned = 2,
    kKindHbaMode = 3,
    kKindHbaModePending = 4,
    kKindExposedData = 5,
    kKindExposedSpare = 6,
    kKind4KN = 7,
  };

  // Publishes TYPE, DEVICE_NUMBER and, for kinds 0 to 7, DRIVE_TYPE.
  PhysicalDrive(const std::string& address, std::uint16_t driveNumber,
                std::int32_t driveKind);
  PhysicalDrive(const PhysicalDrive& other) = default;
  ~PhysicalDrive() override;

  std::uint16_t GetDriveNumber() const { return m_driveNumber; }
  std::int32_t GetDriveKind() const { return m_driveKind; }

  // Another PhysicalDrive (either variant) with the same drive number.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // The rediscovered drive's state replaces this one's: the attributes are
  // cleared (the merge that follows brings in the fresh ones), and the
  // drive kind and the device addresses are taken over. The addresses must
  // follow the rediscovery: a drive that the controller's physical LUN
  // report did not list (the report refused at the start-up, or the drive
  // just inserted) is given the controller's own address, and kept, that
  // address would send the drive's SCSI and ATA commands (inquiry,
  // sanitize, firmware download) to the controller after a "rescan" has
  // found the drive's own address.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // Owning controller's id + ",PD:" + DEVICE_NUMBER; without a controller
  // above it, ",PD:" + DEVICE_NUMBER.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // Sends IDENTIFY PHYSICAL DRIVE for driveNumber through device (normally
  // the drive's own forwarder) and records any failure in the result.
  // buffer receives the command's data buffer, sent or not; callers test
  // the result before they read it.
  static Core::OperationReturn IdentifyPhysicalDrive(
      BMICDevice& device, std::uint16_t driveNumber,
      Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer);
  // The same request and buffer, for a caller that needs only whether it
  // succeeded (what IdentifyPhysicalDrive(...).IsSuccess() answers): a
  // result is built only when the command fails.
  static bool ReadIdentify(BMICDevice& device, std::uint16_t driveNumber,
                           Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer);

  // Text translations of identify data (schema/physical_drive_texts.cpp).
  // Codes outside the tables give the UNKNOWN values.
  static const char* GetInterfaceText(std::uint8_t deviceTypeCode);
  // The drive's INTERFACE value, with the solid-state variants of SATA and
  // SAS when the identify data marks the drive as solid-state.
  static const char* AdjustInterfaceText(
      const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identify);
  static const char* GetLastFailureReasonText(std::uint8_t code);
  static const char* GetNegotiatedLinkRateText(std::uint8_t code);
  static const char* GetShingledRecordingText();

 private:
  std::uint16_t m_driveNumber;
  std::int32_t m_driveKind;
};

// A drive formatted with 4096-byte native sectors. It differs from a plain
// physical drive only in its TYPE attribute, which replaces the first; it
// matches, updates, clones and is visited as a PhysicalDrive.
class PhysicalDrive4KN : public PhysicalDrive {
 public:
  PhysicalDrive4KN(const std::string& address, std::uint16_t driveNumber,
                   std::int32_t driveKind);
  PhysicalDrive4KN(const PhysicalDrive4KN& other) = default;
  ~PhysicalDrive4KN() override;
};

// Whether device is a drive behind a controller, of either variant: its
// TYPE is the physical drive's or the 4K-native drive's. Every filter and
// association that asks for a physical drive asks this, so that 4K-native
// drives are never left out.
bool IsPhysicalDrive(const Core::Device& device);

}  // namespace Schema

#endif  // QMVLK_SCHEMA_PHYSICAL_DRIVE_H_
