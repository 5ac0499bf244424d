#include "app/drive_structure_dumps.h"

#include <cstdint>

#include "operations/diagnostic/mode_sense_dump.h"
#include "operations/diagnostic/physical_drive_status_dump.h"
#include "operations/diagnostic/power_mode_dump.h"
#include "operations/diagnostic/ssd_wear_gauge.h"
#include "operations/diagnostic/vpd_page_dumps.h"
#include "schema/array_controller.h"
#include "schema/expander.h"
#include "schema/external_array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"
#include "schema/sep.h"
#include "schema/tape_drive.h"

namespace Operations {

namespace {

// The transports and number of a device whose status the controller
// reports; null transports where the device has none.
struct DriveSide {
  BMICDevice* bmic = nullptr;
  SCSIDevice* scsi = nullptr;
  std::uint16_t number = 0;
  bool statusByNumber = false;  // PHYSICAL_DRIVE_STATUS applies
  bool pages = false;           // VPD pages apply
  bool driveOnly = false;       // mode pages and the wear gauge apply
};

DriveSide Classify(Core::Device& device) {
  DriveSide side;
  if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(&device)) {
    side = {drive, drive, drive->GetDriveNumber(), true, true, true};
  } else if (auto* tape = dynamic_cast<Schema::TapeDrive*>(&device)) {
    side = {tape, tape, tape->GetDriveNumber(), true, true, false};
  } else if (auto* expander = dynamic_cast<Schema::Expander*>(&device)) {
    side = {expander, nullptr, static_cast<std::uint16_t>(expander->GetAddressNumber()), true, false, false};
  } else if (auto* sep = dynamic_cast<Schema::SEP*>(&device)) {
    side = {sep, nullptr, sep->GetAddressNumber(), true, false, false};
  } else if (auto* external = dynamic_cast<Schema::ExternalArrayController*>(&device)) {
    side = {external, nullptr, static_cast<std::uint16_t>(external->GetAddressNumber()), true, false, false};
  } else if (auto* logical = dynamic_cast<Schema::LogicalDrive*>(&device)) {
    side.scsi = logical;
    side.pages = true;
  } else if (auto* controller = dynamic_cast<Schema::ArrayController*>(&device)) {
    side.bmic = controller;
    side.scsi = controller;
    side.pages = true;
  }
  return side;
}

}  // namespace

bool DumpDriveStructure(Core::Device& device, const std::string& structureName, RecordNode parent) {
  const DriveSide side = Classify(device);
  if (structureName == "PHYSICAL_DRIVE_STATUS" && side.statusByNumber) {
    DumpPhysicalDriveStatus(*side.bmic, parent, &side.number);
    return true;
  }
  if (structureName == "GET_POWER_MODE" && dynamic_cast<Schema::ArrayController*>(&device) != nullptr) {
    DumpGetPowerMode(*side.bmic, parent);
    return true;
  }
  if (structureName == "VPD_PAGE_80" && side.pages) {
    DumpVpdPage80(*side.scsi, parent);
    return true;
  }
  if (structureName == "VPD_PAGE_83" && side.pages) {
    DumpVpdPage83(*side.scsi, parent);
    return true;
  }
  if (structureName == "MODE_SENSE_10" && side.driveOnly) {
    DumpModeSense10(*side.scsi, parent);
    return true;
  }
  if (structureName == "TELVAR_SSD_WEAR_GAUGE" && side.driveOnly) {
    DumpSsdWearGauge(device, parent);
    return true;
  }
  return false;
}

}  // namespace Operations
