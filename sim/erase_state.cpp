/*
 * Turns the erase details kept in each drive's JSON into a binary record, and an edited copy of
 * that record back into details. ApplyEraseRequest builds the current record itself to check the
 * length and header of the one it is given, then checks every word before it changes a drive.
 * AdvanceErases moves running erases on by one step per call. The "details" objects are the only
 * state the three share, so a start applied by one shows up in the next record and is picked up by
 * the next step.
 */
#include "sim/erase_state.h"

#include <algorithm>

#include "sim/identify_controller.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_details.h"

namespace Sim {

namespace {

constexpr std::size_t kFixedLength = 512;
constexpr std::size_t kOffsetToPhysicalDriveWords = 0;  // u32
constexpr std::size_t kOffsetToLogicalDriveWords = 4;   // u32
constexpr std::size_t kMaximumPhysicalDevices = 8;      // u16
constexpr std::size_t kMaximumLogicalDevices = 10;      // u16
constexpr std::size_t kTotalLength = 12;                // u32
constexpr std::size_t kFixedLengthField = 16;           // u32
// The last named field ends before byte 20. Bytes 20 and 21 are compared too, and BuildEraseState
// leaves them zero, so a request must hold zeros there.
constexpr std::size_t kHeaderKeptBytes = 22;  // offsets, counts, lengths and flags

// Identify-controller fields the erase rules read.
constexpr std::size_t kFeaturesSupported = 118;    // byte 0 bit 0: drive erase
constexpr std::size_t kExtraControllerFlags = 286;  // u32
constexpr std::uint32_t kExtraNoLogicalDriveErase = 1u << 6;
constexpr std::uint32_t kExtraControllerErases = 1u << 11;

// The low three bits hold the request in an incoming word and the state in a reported one, so
// AdvanceErases uses the same mask to read the state.
constexpr std::uint16_t kRequestMask = 0x0007;
constexpr std::uint16_t kLogicalDriveBit = 0x8000;
constexpr std::uint16_t kStart = 1;
constexpr std::uint16_t kLeave = 2;

// A word that passed its checks and waits to be applied. It holds positions in the controller's
// vectors, which stay valid because applying changes only JSON and never adds or removes a drive.
struct Request {
  bool logical = false;
  std::size_t index = 0;  // into physicalDrives, or array and logical drive
  std::size_t array = 0;
  std::uint16_t word = 0;
};

// Membership is decided by comparing location texts, and a spare counts as taken just like a data
// drive.
bool IsFree(const Controller& controller, const PhysicalDrive& drive) {
  const std::string location = drive.location.Text();
  for (const Array& array : controller.arrays) {
    if (std::find(array.dataDrives.begin(), array.dataDrives.end(), location) != array.dataDrives.end()) return false;
    if (std::find(array.spares.begin(), array.spares.end(), location) != array.spares.end()) return false;
  }
  return true;
}

// A drive leaves an erase it has; a sanitize that still runs cannot be
// left.
bool CanLeaveErase(const PhysicalDrive& drive) {
  const nlohmann::json& erase = Json::ObjectOr(Json::ObjectOr(drive.extra, "details"), "erase");
  if (erase.empty()) return false;
  // An absent state counts as 2, still running, so a kind 4 or 5 erase that names no state cannot
  // be left.
  const unsigned state = Json::ValueOr<unsigned>(erase, "state", 2);
  const unsigned kind = Json::ValueOr<unsigned>(erase, "kind", 0);
  return !((kind == 4 || kind == 5) && (state == 1 || state == 2));
}

// Creates "details" when it is missing and replaces a value that is not an object, so a caller can
// set keys at once. A caller that only removes a key has to drop the object afterwards if it ends
// up empty.
nlohmann::json& DetailsOf(nlohmann::json& extra) {
  nlohmann::json& details = extra["details"];
  if (!details.is_object()) details = nlohmann::json::object();
  return details;
}

}  // namespace

// Packs state into bits 0-2, method into 3-4, kind into 5-7 and percent from bit 8 up. State 2,
// kind 1, method 0 and percent 50 give 0x0002 + 0x0020 + 0x3200 = 0x3222. A percent of 100 gives
// 0x6400, so bit 15, the mark of a logical-drive request, stays clear.
std::uint16_t DriveEraseWord(const nlohmann::json& details) {
  const nlohmann::json& erase = Json::ObjectOr(details, "erase");
  if (erase.empty()) return 0;
  // Each value as wide as its field in the word; percent up to 100.
  const unsigned state = Json::ValueIn<std::uint8_t>(erase, "state", 2, 0x7);
  const unsigned kind = Json::ValueIn<std::uint8_t>(erase, "kind", 0, 0x7);
  const unsigned method = Json::ValueIn<std::uint8_t>(erase, "method", 0, 0x3);
  const unsigned percent = Json::ValueIn<std::uint8_t>(erase, "percent", 0, 100);
  return static_cast<std::uint16_t>(state | method << 3 | kind << 5 | percent << 8);
}

// The size follows the controller's limits, not the drives present: limits of 128 physical and 64
// logical drives put the logical words at 512 + 256 = 768 and make the record 896 bytes long. A
// number without a drive keeps the word 0.
std::vector<std::uint8_t> BuildEraseState(const Controller& controller) {
  const std::uint32_t physical = controller.limits.maxPhysicalDrives;
  const std::uint32_t logical = controller.limits.maxLogicalDrives;
  // Both arrays, whatever the counts: the tool's maps reach them through
  // the counts above 128 and 32 drives, through the header below.
  const std::size_t physicalAt = kFixedLength;
  const std::size_t physicalBytes = 2u * physical;
  const std::size_t logicalAt = kFixedLength + physicalBytes;
  const std::size_t total = logicalAt + 2u * logical;

  std::vector<std::uint8_t> data(total, 0);
  std::uint8_t* p = data.data();
  Bytes::Put32(p, kOffsetToPhysicalDriveWords, static_cast<std::uint32_t>(physicalAt));
  Bytes::Put32(p, kOffsetToLogicalDriveWords, static_cast<std::uint32_t>(logicalAt));
  Bytes::Put16(p, kMaximumPhysicalDevices, static_cast<std::uint16_t>(physical));
  Bytes::Put16(p, kMaximumLogicalDevices, static_cast<std::uint16_t>(logical));
  Bytes::Put32(p, kTotalLength, static_cast<std::uint32_t>(total));
  Bytes::Put32(p, kFixedLengthField, static_cast<std::uint32_t>(kFixedLength));
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    // A number at or above the limit has no word of its own. Writing it would spill into the
    // logical words or past the end of the buffer.
    if (drive.number >= physical) continue;
    Bytes::Put16(p, physicalAt + 2u * drive.number, DriveEraseWord(Json::ObjectOr(drive.extra, "details")));
  }
  for (const Array& array : controller.arrays) {
    for (const LogicalDrive& drive : array.logicalDrives) {
      if (drive.number >= logical) continue;
      Bytes::Put16(p, logicalAt + 2u * drive.number, LogicalDriveEraseWord(drive));
    }
  }
  return data;
}

// Runs in two passes: the first checks the words and collects requests, the second applies them.
// Every return of false lies before the second pass, which is what keeps a refused record from
// changing anything.
bool ApplyEraseRequest(Controller& controller, const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> sensed = BuildEraseState(controller);
  // The null and length tests must come first, because the comparison reads 22 bytes from data. An
  // equal header also means that the offsets read from data below are the ones BuildEraseState
  // computed, so every word lies within size.
  if (data == nullptr || size != sensed.size() || !std::equal(sensed.begin(), sensed.begin() + kHeaderKeptBytes, data))
    return false;
  const std::vector<std::uint8_t> identify = BuildIdentifyController(controller);
  const bool eraseSupported = (identify[kFeaturesSupported] & 0x01) != 0;
  const std::uint32_t extra = Bytes::Get32(identify.data(), kExtraControllerFlags);
  // Bit 6 forbids where the other flags allow, so it has to be clear, and general drive erase has
  // to be supported as well.
  const bool logicalSupported = eraseSupported && (extra & kExtraNoLogicalDriveErase) == 0;
  const bool sanitizeSupported = (extra & kExtraControllerErases) != 0;

  const std::size_t physicalAt = Bytes::Get32(data, kOffsetToPhysicalDriveWords);
  const std::size_t logicalAt = Bytes::Get32(data, kOffsetToLogicalDriveWords);
  const std::uint32_t physicalCount = physicalAt != 0 ? controller.limits.maxPhysicalDrives : 0;
  const std::uint32_t logicalCount = logicalAt != 0 ? controller.limits.maxLogicalDrives : 0;
  // Every word is checked before any is applied.
  auto acceptable = [&](std::uint16_t word, bool logical, bool startable, bool leavable) {
    const std::uint16_t request = word & kRequestMask;
    // A plain 2 leaves the erase state of a logical drive as well.
    if (logical && word == kLeave) return leavable;
    // Bit 15 must agree with the array the word stands in: 0x8001 can start a logical drive, but
    // among the physical words it is refused.
    if (((word & kLogicalDriveBit) != 0) != logical) return false;
    if (request == kLeave) return leavable;
    // Also refuses a word whose low bits hold no known request: 0x0020 is not zero, so it is not
    // skipped, yet its request is 0.
    if (request != kStart || !startable) return false;
    // The word 0x0089 is a start (1) with method 1 and kind 4, so it passes only where sanitize is
    // supported.
    const unsigned kind = (word >> 5) & 0x7;
    return (kind != 4 && kind != 5) || sanitizeSupported;
  };
  std::vector<Request> requests;
  for (std::uint32_t number = 0; number < physicalCount; ++number) {
    const std::uint16_t word = Bytes::Get16(data, physicalAt + 2u * number);
    if (word == 0) continue;
    const auto drive = std::find_if(controller.physicalDrives.begin(), controller.physicalDrives.end(),
                                    [&](const PhysicalDrive& d) { return d.number == number; });
    // Only a word that asks for something needs a drive behind it; zero words for absent drives
    // were passed over above.
    if (drive == controller.physicalDrives.end()) return false;
    if (!acceptable(word, false, eraseSupported && IsFree(controller, *drive), CanLeaveErase(*drive))) return false;
    requests.push_back({false, static_cast<std::size_t>(drive - controller.physicalDrives.begin()), 0, word});
  }
  for (std::uint32_t number = 0; number < logicalCount; ++number) {
    const std::uint16_t word = Bytes::Get16(data, logicalAt + 2u * number);
    if (word == 0) continue;
    bool found = false;
    for (std::size_t a = 0; a < controller.arrays.size() && !found; ++a) {
      const std::vector<LogicalDrive>& drives = controller.arrays[a].logicalDrives;
      for (std::size_t l = 0; l < drives.size(); ++l) {
        if (drives[l].number != number) continue;
        found = true;
        const bool erasing = Json::ObjectOr(drives[l].extra, "details").contains("eraseWord");
        // The last logical drive is the one at the end of the array's vector, whatever its number.
        // Leaving needs only a stored "eraseWord", in whatever state it is.
        if (!acceptable(word, true, logicalSupported && l + 1 == drives.size(), erasing)) return false;
        requests.push_back({true, l, a, word});
        break;
      }
    }
    if (!found) return false;
  }
  for (const Request& request : requests) {
    const bool start = (request.word & kRequestMask) == kStart;
    // A stopped erase leaves the drive's details as they were before it.
    if (request.logical) {
      nlohmann::json& extra = controller.arrays[request.array].logicalDrives[request.index].extra;
      nlohmann::json& details = DetailsOf(extra);
      if (start) {
        // The mask keeps method and kind (bits 3-7) and drops percent and bit 15, so the request
        // 0x8021 is stored as 0x0021, queued at 0 percent.
        details["eraseWord"] = static_cast<std::uint16_t>((request.word & 0x00F8) | kStart);
      } else {
        details.erase("eraseWord");
        Json::DropIfEmpty(extra, "details");
      }
      continue;
    }
    nlohmann::json& extra = controller.physicalDrives[request.index].extra;
    nlohmann::json& details = DetailsOf(extra);
    if (start) {
      // Replaces the whole object, so nothing of an earlier erase survives. State 1 is where
      // AdvanceErases picks it up.
      details["erase"] = {{"state", 1}, {"kind", (request.word >> 5) & 0x7}, {"method", (request.word >> 3) & 0x3},
                          {"percent", 0}};
    } else {
      details.erase("erase");
      Json::DropIfEmpty(extra, "details");
    }
  }
  return true;
}

// A queued erase needs two calls to complete: state 1 becomes 2 at 50 percent, then 3 at 100.
// Other states are left alone, so the answer turns false once nothing is queued or running.
bool AdvanceErases(Topology& topology) {
  bool changed = false;
  for (Controller& controller : topology.controllers) {
    for (PhysicalDrive& drive : controller.physicalDrives) {
      const auto details = drive.extra.find("details");
      if (details == drive.extra.end() || !details->is_object()) continue;
      const auto erase = details->find("erase");
      if (erase != details->end() && erase->is_object()) {
        // The state is read once, before either branch writes it, so a single call cannot take an
        // erase through both steps. An absent state counts as running and completes at this call.
        const unsigned state = Json::ValueOr<std::uint8_t>(*erase, "state", 2);
        if (state == 1) {
          (*erase)["state"] = 2;
          (*erase)["percent"] = 50;
          changed = true;
        } else if (state == 2) {
          (*erase)["state"] = 3;
          (*erase)["percent"] = 100;
          changed = true;
        }
      }
      const auto sanitize = details->find("sanitize");
      if (sanitize != details->end() && sanitize->is_object() &&
          Json::TextOr(*sanitize, "state", "idle") == "inProgress") {
        const std::uint16_t progress = Json::ValueOr<std::uint16_t>(*sanitize, "progress", 0);
        // Progress is a fraction of 0x10000, so 0x8000 is the halfway mark. Anything below it
        // moves up to half; from half on, the sanitize completes and its progress goes back to 0.
        if (progress < 0x8000) {
          (*sanitize)["progress"] = 0x8000;
        } else {
          (*sanitize)["state"] = "completed";
          (*sanitize)["progress"] = 0;
        }
        changed = true;
      }
    }
    for (Array& array : controller.arrays) {
      for (LogicalDrive& drive : array.logicalDrives) {
        const std::uint16_t word = LogicalDriveEraseWord(drive);
        const std::uint16_t state = word & kRequestMask;
        // This test comes before DetailsOf, which would otherwise leave an empty "details" object
        // on each drive that has no erase running.
        if (state != 1 && state != 2) continue;
        // Method and kind are carried over while state and percent are replaced: 0x0021 becomes
        // 0x3222, and the next call makes it 0x6423.
        const std::uint16_t next = state == 1 ? static_cast<std::uint16_t>((word & 0x00F8) | 2 | (50u << 8))
                                              : static_cast<std::uint16_t>((word & 0x00F8) | 3 | (100u << 8));
        DetailsOf(drive.extra)["eraseWord"] = next;
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace Sim
