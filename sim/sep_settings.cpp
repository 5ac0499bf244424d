/*
 * Answers the two vendor CDBs that save and report an enclosure processor's configuration mode,
 * with the enclosure's JSON object as the only store. ExecuteSepSettingAtLun finds the processor
 * by its LUN and hands its object to ExecuteSepSetting. A write touches the saved mode alone; the
 * current mode follows only through RebootSep.
 */
#include "sim/sep_settings.h"

#include <cstdint>
#include <vector>

#include "sim/enclosure_processors.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/lun_reports.h"

namespace Sim {

namespace {

constexpr std::uint8_t kVendorRead = 0x26;
constexpr std::uint8_t kVendorWrite = 0x27;
constexpr std::uint8_t kSenseSepSettings = 0x11;
constexpr std::uint8_t kSetSepSettings = 0x10;
constexpr std::uint8_t kLastMode = 7;
constexpr std::uint8_t kZonedMode = 2;
constexpr char kSavedKey[] = "configurationMode";
constexpr char kCurrentKey[] = "currentConfigurationMode";
constexpr char kZoningKey[] = "zoning";

}  // namespace

bool ExecuteSepSetting(nlohmann::json& sep, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  // The length test covers the reads of bytes 2 and 6 to 8 below. A false return leaves both the
  // exchange and sep untouched, so the caller can try another handler.
  if (cdb.size() < 10 || exchange.message) return false;
  if (cdb[0] == kVendorWrite && cdb[6] == kSetSepSettings) {
    const std::uint8_t mode = cdb[2];
    // The mode is checked before either key is written, so a refused write leaves the saved mode
    // and the zoning flag in step.
    if (mode > kLastMode) {
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      return true;
    }
    sep[kSavedKey] = mode;
    // The flag is rewritten with each saved mode: 2 sets it, and a later 5 clears it again.
    sep[kZoningKey] = mode == kZonedMode;
    exchange.transferred = 0;
    exchange.modelChanged = true;
    return true;
  }
  if (cdb[0] == kVendorRead && cdb[6] == kSenseSepSettings) {
    if (!exchange.DataIn()) {
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      return true;
    }
    const std::vector<std::uint8_t> reply = {Json::ValueIn<std::uint8_t>(sep, kSavedKey, 0, kLastMode),
                                             Json::ValueIn<std::uint8_t>(sep, kCurrentKey, 0, kLastMode), 0, 0};
    // An allocation length of 1 returns the saved mode alone.
    exchange.Reply(reply, Bytes::GetBig16(cdb.data(), 7));
    return true;
  }
  return false;
}

bool ExecuteSepSettingAtLun(Controller& controller, ScsiExchange& exchange) {
  for (const EnclosureProcessor& sep : EnclosureProcessorsOf(controller))
    if (exchange.lun == PhysicalDriveLunBytes(sep.number))
      return ExecuteSepSetting(controller.enclosures[sep.enclosure].extra["sep"], exchange);
  return false;
}

void RebootSep(nlohmann::json& sep) {
  // Left out, the current mode reads 0: a reboot of a SEP whose saved mode
  // is 0 leaves its entry as it was rather than adding
  // "currentConfigurationMode": 0 to every SEP of the file.
  Json::KeepValue(sep, kCurrentKey, Json::ValueIn<std::uint8_t>(sep, kSavedKey, 0, kLastMode), 0);
}

}  // namespace Sim
