/*
 * Carries out the maintenance commands that change a simulated controller's state, and the reboot
 * that brings pending settings into force. SetPowerMode, InjectFault and StartRebuild check the
 * whole request before they touch the model, and refuse the command when a check fails. What they
 * accept lands in the controller's JSON extras or, for a rebuild, in its logical drives.
 * RebootController then turns configured or pending values into current ones and clears a lockup;
 * RebootTopologyFile does this for every controller in a topology file and saves the result.
 */
#include "sim/controller_maintenance.h"

#include <algorithm>
#include <vector>

#include "sim/controller_information.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/sep_settings.h"
#include "sim/topology_update.h"
#include "sim/written_defaults.h"

namespace Sim {

namespace {

constexpr std::size_t kPowerModeLength = 4;
constexpr std::size_t kFaultRecordLength = 512;
constexpr std::size_t kFaultRecordFields = 12;
constexpr std::uint32_t kFailureLoop = 1;
constexpr std::uint32_t kFailureLockup = 2;

// Where the identify data reports the power modes, and how.
constexpr std::size_t kPowerFeatures = 128;
constexpr std::uint8_t kPerformantBit = 0x01;
constexpr std::uint8_t kLowBit = 0x02;
constexpr std::uint8_t kLowAutomatedBit = 0x04;

// The parameter block: its length, the rebuild-mode flags, the NVRAM flags.
constexpr std::size_t kStructureLength = 188;
constexpr std::size_t kMoreConfigFlags = 196;
constexpr std::uint32_t kManualRebuild = 0x04;
constexpr std::size_t kNvramFlags = 123;
constexpr std::uint8_t kNvramHbaMode = 0x08;

constexpr std::uint8_t kStatusRebuilding = 5;
constexpr std::uint8_t kControllerModeMixed = 2;

// For the write paths: returns a reference into the controller's own JSON, so assigning through it
// changes the model. Checks go through the const Information instead.
nlohmann::json& SectionOf(Controller& controller, const char* name) {
  return Json::ObjectAt(Json::ObjectAt(controller.extra, "information"), name);
}

const nlohmann::json& Information(const Controller& controller) { return Json::ObjectOr(controller.extra, "information"); }

// An explicit "supported" list decides alone, so a code missing from it is refused even when the
// identify bit is set. Without the list, the features byte decides: 0x06 accepts codes 1 and 2 but
// refuses 4. The code is not the bit itself, since code 4 belongs to bit 0x01.
bool PowerModeSupported(const Controller& controller, std::uint32_t code) {
  const nlohmann::json& powerMode = Json::ObjectOr(Information(controller), "powerMode");
  if (powerMode.contains("supported")) {
    const std::vector<std::uint8_t> codes = Json::NumbersOr<std::uint8_t>(powerMode, "supported", 3);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  std::vector<std::uint8_t> identify(512, 0);
  PutIdentifyFeatures(controller, identify);
  const std::uint8_t features = identify[kPowerFeatures];
  switch (code) {
    case 1: return (features & kLowBit) != 0;
    case 2: return (features & kLowAutomatedBit) != 0;
    case 4: return (features & kPerformantBit) != 0;
    default: return false;
  }
}

bool InManualRebuildMode(const Controller& controller) {
  const std::vector<std::uint8_t> parameters = BuildControllerParameters(controller);
  // The flags count only if the block's own length reaches past their offset: a length of 196 ends
  // just before them and means no manual mode, while 512 covers them.
  return Bytes::Get32(parameters.data(), kStructureLength) > kMoreConfigFlags &&
         (Bytes::Get32(parameters.data(), kMoreConfigFlags) & kManualRebuild) != 0;
}

// Returns null for a location no drive has; StartRebuild then counts it neither as a failed member
// nor as a usable spare.
const PhysicalDrive* DriveAt(const Controller& controller, const std::string& location) {
  for (const PhysicalDrive& drive : controller.physicalDrives)
    if (drive.location.Text() == location) return &drive;
  return nullptr;
}

}  // namespace

void SetPowerMode(Controller& controller, ScsiExchange& exchange) {
  if (exchange.data == nullptr || !exchange.DataOut() || exchange.dataLength != kPowerModeLength)
    return exchange.RefuseCommand();
  const std::uint32_t code = Bytes::Get32(exchange.data, 0);
  if (!PowerModeSupported(controller, code)) return exchange.RefuseCommand();
  // Only the configured mode changes here; the operational one follows in RebootController.
  SectionOf(controller, "powerMode")["configured"] = code;
  exchange.TakeWrite();
}

void InjectFault(Controller& controller, ScsiExchange& exchange) {
  if (exchange.data == nullptr || !exchange.DataOut() || exchange.dataLength != kFaultRecordLength)
    return exchange.RefuseCommand();
  const std::uint8_t* p = exchange.data;
  const std::uint32_t type = Bytes::Get32(p, 8);
  // The three 32-bit words fill bytes 0 to 11, and one nonzero byte in the remaining 500 refuses
  // the record.
  const bool zeroRest = std::all_of(p + kFaultRecordFields, p + kFaultRecordLength, [](std::uint8_t b) { return b == 0; });
  if ((type != kFailureLoop && type != kFailureLockup) || !zeroRest) return exchange.RefuseCommand();
  nlohmann::json& information = Json::ObjectAt(controller.extra, "information");
  information["injectedFault"] = {
      {"timeToFirstFault", Bytes::Get32(p, 0)}, {"timeBetweenFaults", Bytes::Get32(p, 4)}, {"failureType", type}};
  // The lockup lasts until RebootController erases this key.
  if (Json::FlagOr(information, "lockupOnInject", false)) information["lockedUp"] = true;
  exchange.TakeWrite();
}

// Takes no data and acts on one array per command: the first with a failed data drive, a spare
// that has not failed and at least one logical drive. If no array qualifies, the command is
// refused and nothing has changed.
void StartRebuild(Controller& controller, ScsiExchange& exchange) {
  if (exchange.dataLength != 0 || !InManualRebuildMode(controller)) return exchange.RefuseCommand();
  for (Array& array : controller.arrays) {
    const bool failedMember = std::any_of(array.dataDrives.begin(), array.dataDrives.end(), [&](const std::string& d) {
      const PhysicalDrive* drive = DriveAt(controller, d);
      return drive != nullptr && drive->failed;
    });
    const auto spare = std::find_if(array.spares.begin(), array.spares.end(), [&](const std::string& s) {
      const PhysicalDrive* drive = DriveAt(controller, s);
      return drive != nullptr && !drive->failed;
    });
    if (!failedMember || spare == array.spares.end() || array.logicalDrives.empty()) continue;
    for (LogicalDrive& logical : array.logicalDrives) {
      logical.status = kStatusRebuilding;
      // Indexing creates a null "details" when the key is absent, so this test covers both a
      // missing value and one of the wrong kind.
      if (!logical.extra["details"].is_object()) logical.extra["details"] = nlohmann::json::object();
      logical.extra["details"]["rebuildingDrive"] = *spare;
    }
    exchange.modelChanged = true;
    return;
  }
  exchange.RefuseCommand();
}

bool IsLockedUp(const Controller& controller) { return Json::FlagOr(Information(controller), "lockedUp", false); }

void RebootController(Controller& controller) {
  const std::vector<std::uint8_t> parameters = BuildControllerParameters(controller);
  // Read before "powerUpNvramFlags" is rewritten below, because the default of these flags comes
  // from that key.
  const std::uint8_t nvram = parameters[kNvramFlags];
  // A section made only for these keys goes again when they stay out.
  const bool hadInformation = controller.extra.contains("information");
  nlohmann::json& information = Json::ObjectAt(controller.extra, "information");
  const bool hadIdentify = information.contains("identify");
  nlohmann::json& identify = Json::ObjectAt(information, "identify");
  const std::uint8_t poweredUpBefore = Json::ValueOr<std::uint8_t>(identify, "powerUpNvramFlags", 0);
  KeepWritten(identify, "identify", "powerUpNvramFlags", nvram);
  // The NVRAM flags' default is the power-up value: once the reboot makes
  // the saved flags that value, the key says nothing more and goes (with a
  // parameter section it empties), so that a mode switch and its reverse,
  // each taken by a reboot, leave the file as it was.
  const auto saved = information.find("parameters");
  // Example: powered up with 0 and saved flags 8, the power-up value becomes 8 and the saved key
  // goes. If the reboot changes nothing, a key written in the file stays.
  if (nvram != poweredUpBefore && saved != information.end() && saved->is_object() &&
      saved->contains("nvramFlags") && Json::ValueOr<std::uint8_t>(*saved, "nvramFlags", nvram) == nvram) {
    saved->erase("nvramFlags");
    Json::DropIfEmpty(information, "parameters");
  }
  // Mixed mode survives the reboot; otherwise bit 0x08 of the NVRAM flags selects mode 1, and its
  // absence mode 0.
  if (Json::ValueOr<std::uint8_t>(identify, "controllerMode", 0) != kControllerModeMixed)
    KeepWritten(identify, "identify", "controllerMode", (nvram & kNvramHbaMode) != 0 ? 1 : 0);
  if (!hadIdentify) Json::DropIfEmpty(information, "identify");

  const auto ports = information.find("ports");
  if (ports != information.end() && ports->is_array()) {
    for (nlohmann::json& port : *ports) {
      // The pending mode is copied, not moved, so a later reboot applies the same value again.
      if (port.is_object() && port.contains("pendingMode")) port["mode"] = port["pendingMode"];
    }
  }
  const auto powerMode = information.find("powerMode");
  if (powerMode != information.end() && powerMode->is_object() && powerMode->contains("configured"))
    (*powerMode)["operational"] = (*powerMode)["configured"];
  information.erase("lockedUp");
  if (!hadInformation) Json::DropIfEmpty(controller.extra, "information");
  for (Enclosure& enclosure : controller.enclosures) {
    const auto sep = enclosure.extra.find("sep");
    if (sep != enclosure.extra.end() && sep->is_object()) RebootSep(*sep);
  }
}

bool RebootTopologyFile(const std::string& named, std::string& error) {
  std::string path;
  if (!ResolveTopologyPath(named, path, error)) return false;
  Topology topology;
  if (!LoadTopologyFile(path, topology, error)) return false;
  // Changes only the loaded copy; the file keeps its old content until the save below.
  for (Controller& controller : topology.controllers) RebootController(controller);
  bool merged = false;
  std::shared_ptr<const std::string> seen = topology.sourceText;
  return SaveTopologyChanges(path, topology, seen, merged, error);
}

}  // namespace Sim
