// The devices behind the simulated Corvex controllers, as the controller
// pass-through reaches them by LUN address: each physical drive of a
// controller is a SimulatedDrive (SATA when its interface starts with
// "SATA", else SAS), each logical drive a SimulatedVolume, and each
// enclosure processor of sim/enclosure_processors.h a SimulatedDrive of
// type "ses". A LUN is
// matched against the forms the controller's LUN reports list
// (sim/lun_reports.h), so whatever the reports name answers, and nothing
// else does.
//
// The simulated port keeps one ControllerDevices for the whole process,
// while it rebuilds its controllers after every configuration change: the
// devices are looked up in the controller's model at each command, and
// what was written to them stays in memory (never in the topology file),
// but for a drive's sanitize state.
// A physical drive whose description changes starts afresh; a volume
// keeps its blocks under its controller node and drive number, so that a
// logical drive deleted and created again finds its data, as it would on
// the same disks.
//
// A physical drive takes a firmware download as sim/drive_flash.h says.
// A physical drive answers with its topology identity: vendor and product
// from the model (split at the first blank when the first word fits the
// 8-byte vendor field, else the family's vendor and the whole model),
// revision from the firmware version, serial number, size and block size;
// its SAS address is the one the physical LUN report lists; the drive's
// "details"."sanitize" object (sim/drive_sanitize.h) carries over as it is.
// A drive made afresh holds the reserved information sector of
// sim/reserved_sector.h.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "sim/drive_flash.h"
#include "sim/scsi_exchange.h"
#include "sim/simulated_drive.h"
#include "sim/simulated_volume.h"
#include "sim/topology.h"

namespace Sim {

class ControllerDevices {
 public:
  ControllerDevices() = default;
  // Not copied: the slot remembered last points into this object's maps.
  ControllerDevices(const ControllerDevices&) = delete;
  ControllerDevices& operator=(const ControllerDevices&) = delete;

  // Runs exchange on the device at exchange.lun behind controller; false,
  // with the exchange untouched, when the controller has no device there.
  // A controller message to a device is an invalid command. A physical
  // drive's sanitize state that a command changed is written into its
  // description in controller, and the exchange marked for saving.
  bool Execute(Controller& controller, ScsiExchange& exchange);

  // Runs exchange when it is a tape drive's firmware download, or the
  // first other command after a download the tape drive has not seen end
  // (sim/drive_flash.h); false otherwise. Asked before the tape drive
  // answers anything else, so that its refusal of a cut image is reported
  // on that command.
  bool ExecuteTapeFlashAt(Controller& controller, ScsiExchange& exchange);

  // The volume of logical drive number behind controller, its identity
  // brought up to date; null when the controller has no such drive.
  SimulatedVolume* Volume(const Controller& controller, std::uint16_t number);

  // A volume's blocks are kept by the array and data offset of its drive
  // for the life of the process, so that a logical drive made again on the
  // extent of a deleted one reads its blocks; a drive's "blocks" seed them
  // when they are first used. The key of logical drive number (empty when
  // there is none), and the move of the blocks kept under one key to
  // another, when the drive moved.
  static std::string VolumeKey(const Controller& controller, std::uint16_t number);
  void MoveVolume(const std::string& from, const std::string& to);
  // Forgets the blocks kept under key (a crypto erase), so that the drive
  // is seeded afresh from its "blocks" at its next use.
  void ForgetVolume(const std::string& key) { m_volumes.erase(key); }

 private:
  // The kept drive at key, made afresh (and *fresh set) when it is new or
  // its description changed.
  SimulatedDrive* Drive(const std::string& key, const nlohmann::json& description, bool* fresh = nullptr);

  // What a physical drive's description is made from, kept with the drive
  // made from it: while these stay the same, so does the description, and
  // a command to the drive needs no new description to compare.
  struct DescriptionInputs {
    std::array<std::uint8_t, 8> sasAddress{};
    std::string interface, model, firmwareVersion, serialNumber;
    std::uint64_t sizeBlocks = 0;
    std::uint32_t blockSize = 0;
    nlohmann::json sanitize, logs;  // null when the drive's details have none
  };
  static void ReadInputs(const Controller& controller, const PhysicalDrive& drive, DescriptionInputs& inputs);
  static bool SameInputs(const DescriptionInputs& inputs, const Controller& controller, const PhysicalDrive& drive);
  struct KeptDrive;
  // What is kept for the physical drive numbered number behind controller:
  // the drive and its firmware download. The last one asked for is
  // remembered, since a drive mostly takes several commands in a row.
  struct PhysicalSlot {
    KeptDrive* kept = nullptr;
    DriveDownload* download = nullptr;
  };
  PhysicalSlot SlotOf(const Controller& controller, std::uint16_t number);
  // The kept drive of the physical drive, made afresh (and *fresh set) as
  // Drive does.
  SimulatedDrive* PhysicalDriveOf(const Controller& controller, const PhysicalDrive& drive, KeptDrive& kept,
                                  bool* fresh);

  struct KeptDrive {
    // What the drive was made from: a physical drive's identity, or else
    // the description of the device.
    std::optional<DriveIdentity> identity;
    nlohmann::json description;
    std::unique_ptr<SimulatedDrive> drive;
    bool inputsKept = false;
    DescriptionInputs inputs;
  };
  // The drive kept, made afresh from description as Drive says.
  template <typename Description>
  static SimulatedDrive* KeepDrive(KeptDrive& kept, Description&& description, bool* fresh);
  std::unordered_map<std::string, KeptDrive> m_drives;  // by controller node and device number
  std::unordered_map<std::string, DriveDownload> m_downloads;  // firmware downloads in progress, keyed alike
  std::map<std::string, std::unique_ptr<SimulatedVolume>> m_volumes;  // by controller node, array and data offset
  // The slot SlotOf gave last, for the drive of that node and number. The
  // maps above only ever gain entries, so the slot stays where it is.
  std::string m_lastNode;
  std::uint16_t m_lastNumber = 0;
  PhysicalSlot m_last;
};

// The unique identifier the extended logical LUN report lists for logical
// drive number (all zero when it lists none); the drive's volume, its
// identify data and its INQUIRY pages name it alike.
std::array<std::uint8_t, 16> ReportedUniqueId(const Controller& controller, std::uint16_t number);

// The identity a physical drive's SimulatedDrive is built from, and the
// description it stands for.
DriveIdentity PhysicalDriveIdentity(const Controller& controller, const PhysicalDrive& drive);
nlohmann::json PhysicalDriveDescription(const Controller& controller, const PhysicalDrive& drive);

}  // namespace Sim
