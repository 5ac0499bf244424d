#include "sim/drive_flash.h"

#include <zlib.h>

#include <algorithm>

#include "sim/json_values.h"
#include "sim/virtual_now.h"

namespace Sim {

namespace {

constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::uint8_t kDownloadMicrocode = 0x92;
constexpr std::uint8_t kExtendedInquiryPage = 0x86;
constexpr std::uint8_t kAscImageRefused = 0x2C;
constexpr std::size_t kAtaBlock = 512;

enum class Step { kWhole, kChunk, kDeferredChunk, kActivate, kUnknown };

const nlohmann::json& FlashDetails(const PhysicalDrive& drive) {
  return Json::ObjectOr(Json::ObjectOr(drive.extra, "details"), "flash");
}

constexpr char kDrivePendingKey[] = "pendingFirmwareVersion";
constexpr char kPendingKey[] = "pendingRevision";

// What a download is checked against and what it changes: the "flash"
// object of a drive's details or of an enclosure processor, and the
// revision a listed image makes current.
enum class Kind { kDrive, kSep, kTape };

struct FlashTarget {
  const nlohmann::json& flash;
  std::string& revision;
  Kind kind = Kind::kDrive;
  // The good deferred image the device holds for its activation, kept
  // across runs (saved); null where the caller keeps none.
  std::string* pending = nullptr;
};

// The revision of the listed image of exactly these bytes; empty when
// none is. *larger tells whether a larger image is listed.
std::string ListedRevision(const nlohmann::json& flash, const std::vector<std::uint8_t>& bytes, bool* larger) {
  const auto crc = static_cast<std::uint64_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  const nlohmann::json& images = Json::ListOr(flash, "images");
  std::string revision;
  *larger = false;
  if (!images.is_array()) return revision;
  for (const nlohmann::json& image : images) {
    if (!image.is_object()) continue;
    std::uint64_t size = 0;
    std::uint64_t listedCrc = 0;
    if (!image.contains("size") || !Json::ToUnsigned(image["size"], size)) continue;
    if (size > bytes.size()) *larger = true;
    if (size != bytes.size() || !image.contains("crc32") || !Json::ToUnsigned(image["crc32"], listedCrc) ||
        listedCrc != crc || !image.contains("revision") || !image["revision"].is_string())
      continue;
    revision = image["revision"].get<std::string>();
  }
  return revision;
}

void Refuse(bool ata, std::uint8_t asc, ScsiExchange& exchange) {
  if (ata)
    exchange.CheckCondition(kSenseKeyAbortedCommand, 0, 0);
  else
    exchange.CheckCondition(kSenseKeyIllegalRequest, asc, 0);
}

// The device refuses the image (ASC 0x2C); the flash object's "refusal"
// {"information"} puts that number in the INFORMATION field of its sense
// data (bytes 3-6, valid bit set), as a device tells why it refused.
void RefuseImage(const FlashTarget& target, bool ata, ScsiExchange& exchange) {
  Refuse(ata, kAscImageRefused, exchange);
  const nlohmann::json& refusal = Json::ObjectOr(target.flash, "refusal");
  std::uint64_t information = 0;
  if (ata || !refusal.contains("information") || !Json::ToUnsigned(refusal["information"], information) ||
      information > 0xFFFFFFFF || exchange.sense.size() < 7)
    return;
  exchange.sense[0] |= 0x80;
  for (int i = 0; i < 4; ++i) exchange.sense[3 + i] = static_cast<std::uint8_t>(information >> (24 - 8 * i));
}

void MakeCurrent(const FlashTarget& target, const std::string& revision, ScsiExchange& exchange) {
  target.revision = revision;
  if (target.pending != nullptr) target.pending->clear();
  exchange.modelChanged = true;
}

// The image to activate: that of the download just taken, or, when none
// was sent since, the one the device holds from an earlier download.
std::string ImageToActivate(const FlashTarget& target, const DriveDownload& download) {
  if (!download.bytes.empty() || target.pending == nullptr) return download.pendingRevision;
  return *target.pending;
}

// A complete deferred image: held for the activation, and kept.
void HoldPending(const FlashTarget& target, DriveDownload& download, const std::string& revision,
                 ScsiExchange& exchange) {
  download.pendingRevision = revision;
  if (target.pending == nullptr || *target.pending == revision) return;
  *target.pending = revision;
  exchange.modelChanged = true;
}

// One step of a download: data at offset.
void Download(const FlashTarget& drive, DriveDownload& download, Step step, bool ata, std::size_t offset,
              ScsiExchange& exchange) {
  const std::size_t length = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
  if (step == Step::kActivate) {
    const std::string revision = ImageToActivate(drive, download);
    download = DriveDownload{};
    if (length != 0 || revision.empty()) return RefuseImage(drive, ata, exchange);
    return MakeCurrent(drive, revision, exchange);
  }
  if (step == Step::kUnknown || length == 0) {
    download = DriveDownload{};
    return Refuse(ata, kAscInvalidFieldInCdb, exchange);
  }
  if (step == Step::kWhole) download = DriveDownload{};
  if (offset != download.bytes.size()) {
    download = DriveDownload{};
    return Refuse(ata, kAscInvalidFieldInCdb, exchange);
  }
  if (!download.pendingRevision.empty()) download.pendingRevision.clear();  // more bytes after a complete one
  if (download.bytes.empty()) download.firstLength = length;
  download.checkedAtEnd = step == Step::kChunk || step == Step::kDeferredChunk;
  // A piece shorter than the first is the image's last.
  const bool ended = length < download.firstLength;
  download.bytes.insert(download.bytes.end(), exchange.data, exchange.data + length);
  bool larger = false;
  const std::string revision = ListedRevision(drive.flash, download.bytes, &larger);
  if (revision.empty() && (!larger || ended || step == Step::kWhole)) {
    download = DriveDownload{};
    return RefuseImage(drive, ata, exchange);
  }
  exchange.transferred = length;
  if (revision.empty()) return;
  if (step == Step::kDeferredChunk) return HoldPending(drive, download, revision, exchange);
  download = DriveDownload{};
  MakeCurrent(drive, revision, exchange);
}

bool IsDownloadCommand(const std::vector<std::uint8_t>& cdb) {
  return !cdb.empty() &&
         (cdb[0] == kWriteBuffer || (cdb[0] == kAtaPassThrough16 && cdb.size() >= 16 && cdb[14] == kDownloadMicrocode));
}

// A download in pieces (WRITE BUFFER mode 7, 1 or 0x0E, ATA subcommand 3
// or 0x0E) that has not become an image the device knows ends when the
// device gets a command that does not go on with it: the device then
// checks what it took, whether it was to activate it now or later,
// refuses it as a bad image and reports that on this command as a
// deferred error (response code 0x71, ILLEGAL REQUEST, ASC 0x2C); the
// download is dropped. True when it did.
bool RefuseUnfinishedDownload(const FlashTarget& target, DriveDownload& download, ScsiExchange& exchange) {
  if (!download.checkedAtEnd || download.bytes.empty() || !download.pendingRevision.empty() ||
      IsDownloadCommand(exchange.cdb))
    return false;
  download = DriveDownload{};
  RefuseImage(target, false, exchange);
  if (!exchange.sense.empty()) exchange.sense[0] = static_cast<std::uint8_t>((exchange.sense[0] & 0x80) | 0x71);
  return true;
}

// The modes each kind of device takes: a SEP also mode 1 in chunks, a
// tape drive also mode 4 whole and mode 6 in chunks.
Step WriteBufferStep(Kind kind, std::uint8_t mode) {
  if (kind == Kind::kSep && mode == 0x01) return Step::kChunk;
  if (kind == Kind::kTape && mode == 0x04) return Step::kWhole;
  if (kind == Kind::kTape && mode == 0x06) return Step::kChunk;
  switch (mode) {
    case 0x05: return Step::kWhole;
    case 0x07: return Step::kChunk;
    case 0x0E: return Step::kDeferredChunk;
    case 0x0F: return Step::kActivate;
    default: return Step::kUnknown;
  }
}

Step AtaStep(std::uint8_t subcommand) {
  switch (subcommand) {
    case 0x07: return Step::kWhole;
    case 0x03: return Step::kChunk;
    case 0x0E: return Step::kDeferredChunk;
    case 0x0F: return Step::kActivate;
    default: return Step::kUnknown;
  }
}

bool IsExtendedInquiryRead(const std::vector<std::uint8_t>& cdb) {
  return cdb.size() >= 6 && cdb[0] == kInquiry && (cdb[1] & 1) != 0 && cdb[2] == kExtendedInquiryPage;
}

// The Extended INQUIRY Data page of a device whose flash object is flash.
void ExtendedInquiryPage(const nlohmann::json& flash, ScsiExchange& exchange) {
  std::uint64_t activate = 0;
  if (!flash.contains("activateMicrocode") || !Json::ToUnsigned(flash["activateMicrocode"], activate) ||
      activate > 3)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  std::vector<std::uint8_t> page(64, 0);
  page[1] = kExtendedInquiryPage;
  page[3] = 0x3C;
  page[4] = static_cast<std::uint8_t>(activate << 6);
  const std::size_t allocation = std::size_t{exchange.cdb[3]} << 8 | exchange.cdb[4];
  exchange.Reply(page, allocation);
}

// A WRITE BUFFER of the forms above to target; false for another command.
bool ExecuteWriteBuffer(const FlashTarget& target, DriveDownload& download, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.empty() || cdb[0] != kWriteBuffer || cdb.size() < 10) return false;
  const std::size_t offset = std::size_t{cdb[3]} << 16 | std::size_t{cdb[4]} << 8 | cdb[5];
  const std::size_t length = std::size_t{cdb[6]} << 16 | std::size_t{cdb[7]} << 8 | cdb[8];
  const std::size_t data = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
  // A tape drive keeps its firmware in the buffer the commands name; the
  // other devices have buffer 0 alone.
  if (length != data || (cdb[2] != 0 && target.kind != Kind::kTape)) {
    download = DriveDownload{};
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return true;
  }
  Download(target, download, WriteBufferStep(target.kind, cdb[1]), false, offset, exchange);
  return true;
}

}  // namespace

namespace {

bool ExecuteDriveFlashWith(const FlashTarget& target, PhysicalDrive& drive, DriveDownload& download,
                           ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (RefuseUnfinishedDownload(target, download, exchange)) return true;
  if (ExecuteWriteBuffer(target, download, exchange)) return true;
  if (cdb[0] == kAtaPassThrough16 && cdb.size() >= 16 && cdb[14] == kDownloadMicrocode) {
    const std::size_t blocks = std::size_t{cdb[8]} << 8 | cdb[6];
    const std::size_t offset = std::size_t{cdb[12]} << 8 | cdb[10];
    const std::size_t data = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
    if (blocks * kAtaBlock != data) {
      download = DriveDownload{};
      exchange.CheckCondition(kSenseKeyAbortedCommand, 0, 0);
      return true;
    }
    Download(target, download, AtaStep(cdb[4]), true, offset * kAtaBlock, exchange);
    return true;
  }
  if (IsExtendedInquiryRead(cdb)) {
    ExtendedInquiryPage(FlashDetails(drive), exchange);
    return true;
  }
  return false;
}

}  // namespace

bool ExecuteDriveFlash(PhysicalDrive& drive, DriveDownload& download, ScsiExchange& exchange) {
  if (exchange.cdb.empty()) return false;
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  std::string pending = Json::TextOr(details, kDrivePendingKey, "");
  const FlashTarget target{FlashDetails(drive), drive.firmwareVersion, Kind::kDrive, &pending};
  const bool ran = ExecuteDriveFlashWith(target, drive, download, exchange);
  if (exchange.modelChanged && pending != Json::TextOr(details, kDrivePendingKey, "")) {
    nlohmann::json& saved = drive.extra["details"];
    if (!saved.is_object()) saved = nlohmann::json::object();
    if (pending.empty())
      saved.erase(kDrivePendingKey);
    else
      saved[kDrivePendingKey] = pending;
  }
  return ran;
}

std::string ListedImageRevision(const nlohmann::json& flash, const std::vector<std::uint8_t>& bytes) {
  bool larger = false;
  return ListedRevision(flash, bytes, &larger);
}

const nlohmann::json& DriveFlashDetails(const PhysicalDrive& drive) { return FlashDetails(drive); }

void AdjustInquiryVersion(const PhysicalDrive& drive, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 6 || cdb[0] != kInquiry || (cdb[1] & 1) != 0 || exchange.scsiStatus != kScsiStatusGood ||
      !exchange.DataIn() || exchange.data == nullptr || exchange.transferred <= 2)
    return;
  std::uint64_t version = 5;
  const nlohmann::json& flash = FlashDetails(drive);
  if (flash.contains("inquiryVersion") && Json::ToUnsigned(flash["inquiryVersion"], version) && version <= 0xFF)
    exchange.data[2] = static_cast<std::uint8_t>(version);
}

}  // namespace Sim

namespace Sim {

namespace {

// A WRITE BUFFER to a device whose topology object holds "flash" and the
// "revision" a listed image makes current (saved).
bool ExecuteObjectFlash(nlohmann::json& device, Kind kind, DriveDownload& download, ScsiExchange& exchange) {
  std::string revision = Json::TextOr(device, "revision", "");
  std::string pending = Json::TextOr(device, kPendingKey, "");
  const FlashTarget target{Json::ObjectOr(device, "flash"), revision, kind, &pending};
  if (!RefuseUnfinishedDownload(target, download, exchange) && !ExecuteWriteBuffer(target, download, exchange))
    return false;
  if (!exchange.modelChanged) return true;
  device["revision"] = revision;
  if (pending.empty())
    device.erase(kPendingKey);
  else
    device[kPendingKey] = pending;
  return true;
}

constexpr std::uint64_t kDefaultOfflineSeconds = 120;

// The unsigned number at key of object, or fallback.
std::uint64_t UnsignedOr(const nlohmann::json& object, const char* key, std::uint64_t fallback) {
  std::uint64_t value = fallback;
  if (object.is_object() && object.contains(key) && !Json::ToUnsigned(object[key], value)) value = fallback;
  return value;
}

// The SEP's refusal of a download step: ILLEGAL REQUEST, ASC 0x2C, the
// flash object's "refusal" {"information"} in the sense INFORMATION field.
void RefuseImage(const nlohmann::json& flash, ScsiExchange& exchange) {
  std::string unused;
  RefuseImage(FlashTarget{flash, unused, Kind::kSep}, false, exchange);
}

// Whether the piece just taken ends the image: an S-record text (one that
// begins with "S") ends with its termination record (S7, S8 or S9); a raw
// image with a piece shorter than the first.
bool EndsImage(const DriveDownload& download, const std::uint8_t* piece, std::size_t length) {
  if (download.bytes.empty() || download.bytes[0] != 'S') return length < download.firstLength;
  for (std::size_t i = 0; i + 1 < length; ++i)
    if (piece[i] == 'S' && (i == 0 || piece[i - 1] == '\n' || piece[i - 1] == '\r') && piece[i + 1] >= '7' &&
        piece[i + 1] <= '9')
      return true;
  return false;
}

// The SEP restarts with the activated firmware: it is away for its
// "offlineSeconds" and comes back with the image's revision and, when the
// flash details name one, the identity of "afterReset" (a new number, WWID,
// port or box), which it keeps.
void Restart(Enclosure& enclosure, nlohmann::json& sep, const std::string& revision, ScsiExchange& exchange) {
  nlohmann::json& flash = sep["flash"];
  sep["revision"] = revision;
  sep.erase(kPendingKey);
  sep["awayUntil"] = VirtualNow() + UnsignedOr(flash, "offlineSeconds", kDefaultOfflineSeconds) * 1000000;
  const auto after = flash.find("afterReset");
  if (after != flash.end() && after->is_object()) {
    if (after->contains("number")) sep["number"] = (*after)["number"];
    if (after->contains("wwid")) sep["wwid"] = (*after)["wwid"];
    if (after->contains("port") && (*after)["port"].is_string()) enclosure.port = (*after)["port"].get<std::string>();
    std::uint64_t box = 0;
    if (after->contains("box") && Json::ToUnsigned((*after)["box"], box)) enclosure.box = static_cast<std::uint32_t>(box);
    flash.erase("afterReset");
  }
  exchange.modelChanged = true;
}

}  // namespace

bool ExecuteSepFlash(Enclosure& enclosure, DriveDownload& download, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  {
    std::string unused;
    const FlashTarget target{Json::ObjectOr(Json::ObjectOr(enclosure.extra, "sep"), "flash"), unused, Kind::kSep};
    if (RefuseUnfinishedDownload(target, download, exchange)) return true;
  }
  if (IsExtendedInquiryRead(cdb)) {
    ExtendedInquiryPage(Json::ObjectOr(Json::ObjectOr(enclosure.extra, "sep"), "flash"), exchange);
    return true;
  }
  if (cdb.empty() || cdb[0] != kWriteBuffer || cdb.size() < 10) return false;
  nlohmann::json& sep = enclosure.extra["sep"];
  const nlohmann::json& flash = Json::ObjectOr(sep, "flash");
  const std::uint8_t mode = cdb[1];
  const std::size_t offset = std::size_t{cdb[3]} << 16 | std::size_t{cdb[4]} << 8 | cdb[5];
  const std::size_t length = std::size_t{cdb[6]} << 16 | std::size_t{cdb[7]} << 8 | cdb[8];
  const std::size_t data = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
  const Step step = WriteBufferStep(Kind::kSep, mode);
  if (length != data || cdb[2] != 0 || step == Step::kUnknown || (step != Step::kActivate && data == 0)) {
    download = DriveDownload{};
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return true;
  }
  if (step == Step::kActivate) {
    // The image just sent, or, when none was sent since, the one the SEP
    // holds from an earlier download.
    const std::string revision =
        download.bytes.empty() ? Json::TextOr(sep, kPendingKey, "") : download.pendingRevision;
    download = DriveDownload{};
    if (revision.empty() || data != 0) {
      RefuseImage(flash, exchange);
      return true;
    }
    Restart(enclosure, sep, revision, exchange);
    return true;
  }
  if (step == Step::kWhole) download = DriveDownload{};
  if (offset != download.bytes.size()) {
    download = DriveDownload{};
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return true;
  }
  if (download.bytes.empty()) download.firstLength = length;
  download.checkedAtEnd = step == Step::kChunk || step == Step::kDeferredChunk;
  download.pendingRevision.clear();
  download.bytes.insert(download.bytes.end(), exchange.data, exchange.data + length);
  std::string current = Json::TextOr(sep, "revision", "");
  const FlashTarget target{flash, current};
  bool larger = false;
  const std::string revision = ListedRevision(target.flash, download.bytes, &larger);
  const bool last = !revision.empty() || !larger || step == Step::kWhole ||
                    EndsImage(download, exchange.data, length);
  if (!last) {
    exchange.transferred = length;
    return true;
  }
  if (revision.empty()) {
    download = DriveDownload{};
    RefuseImage(flash, exchange);
    return true;
  }
  if (step == Step::kDeferredChunk) {
    download.pendingRevision = revision;
    if (Json::TextOr(sep, kPendingKey, "") != revision) {
      sep[kPendingKey] = revision;
      exchange.modelChanged = true;
    }
    // Some SEPs answer the last piece of a good image with a refusal, yet
    // take it and activate it on the reset.
    if (Json::FlagOr(flash, "errorOnLastChunk", false))
      RefuseImage(flash, exchange);
    else
      exchange.transferred = length;
    return true;
  }
  download = DriveDownload{};
  exchange.transferred = length;
  sep["revision"] = revision;
  sep.erase(kPendingKey);
  exchange.modelChanged = true;
  return true;
}

bool ExecuteTapeFlash(nlohmann::json& tape, DriveDownload& download, ScsiExchange& exchange) {
  return ExecuteObjectFlash(tape, Kind::kTape, download, exchange);
}

}  // namespace Sim
