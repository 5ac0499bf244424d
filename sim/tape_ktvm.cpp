/*
 * Writes the device type asked for by a MODE SELECT into the addressed drive's own JSON entry; the
 * inquiry answers are built from that JSON each time, so the next one shows it.
 */
#include "sim/tape_ktvm.h"

#include <cstdint>
#include <string>

#include "sim/json_values.h"
#include "sim/lun_reports.h"

namespace Sim {

namespace {

constexpr std::uint8_t kModeSelect6 = 0x15;
constexpr std::size_t kListLength = 8;
constexpr std::uint8_t kKtvmPage = 0x3E;
// Two bytes follow the page's length byte: 4 header bytes, page code, length and these two make
// the 8 of kListLength.
constexpr std::uint8_t kKtvmPageLength = 2;
constexpr std::uint8_t kAscInvalidFieldInParameterList = 0x26;
constexpr std::uint8_t kKtvmDeviceType = 5;
constexpr std::uint8_t kSequentialDeviceType = 1;

bool SupportsKtvm(const nlohmann::json& tape) {
  const std::string vendor = Json::TextOr(tape, "vendor", "CORVEX");
  const std::string specific = Json::TextOr(tape, "vendorSpecific", "");
  return (vendor == "QM" || vendor == "TOLVAN") && specific.compare(0, 3, "DR-") == 0;
}

void SelectKtvmMode(nlohmann::json& tape, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb[1] != 0 || cdb[4] != kListLength || !exchange.DataOut() || exchange.data == nullptr ||
      exchange.dataLength < kListLength) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const std::uint8_t* list = exchange.data;
  // The list is read only after the CDB check has shown at least 8 bytes, and nothing is written
  // to the entry until this test passes too.
  if (!SupportsKtvm(tape) || list[3] != 0 || list[4] != kKtvmPage || list[5] != kKtvmPageLength) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInParameterList, 0);
    return;
  }
  tape["deviceType"] = (list[6] & 0x01) != 0 ? kKtvmDeviceType : kSequentialDeviceType;
  exchange.transferred = kListLength;
  // Set even when the drive already had this type.
  exchange.modelChanged = true;
}

}  // namespace

bool ExecuteTapeDriveAtLun(Controller& controller, ScsiExchange& exchange) {
  if (exchange.message || exchange.cdb.size() < 6 || exchange.cdb[0] != kModeSelect6 ||
      !controller.extra.contains("tapeDrives") || !controller.extra["tapeDrives"].is_array())
    return false;
  // The reference matters: a copy would take the new type and lose it.
  for (nlohmann::json& tape : controller.extra["tapeDrives"]) {
    if (!tape.is_object() || exchange.lun != PhysicalDriveLunBytes(Json::ValueIn<std::uint16_t>(tape, "number", 0, 0xFFFF)))
      continue;
    SelectKtvmMode(tape, exchange);
    return true;
  }
  return false;
}

}  // namespace Sim
