/*
 * Turns raw drive and controller replies into two plain records: Support, what a drive can do, and
 * EraseProgress, how an erase stands. No command is sent here and no state is kept between calls.
 * Detection uses the information page first and the identify or operation code decoders when that
 * page is not usable. The progress decoders write only the fields a reply tells about, so the
 * caller should pass an EraseProgress that already holds its starting values.
 */
#include "operations/framework/sanitize_decoders.h"

#include <algorithm>

#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/framework/erase_state.h"

namespace Operations::SanitizeDecoders {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// Information page offsets.
constexpr std::size_t kPageLengthByte = 3;
constexpr std::size_t kOverwriteTime = 28;       // u16, big-endian
constexpr std::size_t kBlockEraseTime = 30;      // u16, big-endian
constexpr std::size_t kCryptoScrambleTime = 32;  // u16, big-endian
constexpr std::size_t kMethods = 42;             // bit 1 overwrite, 2 block erase, 3 crypto scramble
constexpr std::size_t kUnrestrictedOverwrite = 46;
constexpr std::size_t kUnrestrictedBlockErase = 47;
constexpr std::size_t kUnrestrictedCryptoScramble = 48;

// IDENTIFY DEVICE word 59 (bytes 118-119); the method bits in byte 119.
constexpr std::size_t kIdentifyMethodsByte = 119;
// ATA words are stored low byte first, so bits 8-15 of word 59 are bits 0-7 of byte 119: bit 13
// becomes 13 - 8 = 5, mask 0x20.
constexpr std::uint8_t kIdentifyCryptoScramble = 0x20;  // word bit 13
constexpr std::uint8_t kIdentifyOverwrite = 0x40;       // word bit 14
constexpr std::uint8_t kIdentifyBlockErase = 0x80;      // word bit 15

constexpr std::size_t kVpdListStart = 4;
constexpr std::size_t kVpdListMostEntries = 92;

// In the three-bit support field, 3 means supported as the SCSI standard defines the command;
// other values count as unsupported here.
constexpr std::uint8_t kSupportFieldSupported = 3;
constexpr std::uint8_t kAllocationUnitBit = 0x20;

// Controller erase word.

std::uint16_t Big16(const std::uint8_t* data, std::size_t at) {
  // High byte first: 0x01 0x2C gives 300. There is no bounds test, so the caller must have made
  // sure that both bytes exist.
  return static_cast<std::uint16_t>((data[at] << 8) | data[at + 1]);
}

// Refers to the text pointers instead of copying them, so their values are read at lookup and not
// while the table is built.
struct StateTexts {
  const char* const& status;
  const char* const& eraseStatus;
};
// Indexed by state 1 to 5.
const StateTexts kStates[] = {
    {PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, PD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE},
    {PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING},
    {PD::ATTR_VALUE_STATUS_ERASE_COMPLETED, PD::ATTR_VALUE_ERASE_STATUS_COMPLETED},
    {PD::ATTR_VALUE_STATUS_ERASE_FAILED, PD::ATTR_VALUE_ERASE_STATUS_FAILED},
    {PD::ATTR_VALUE_STATUS_ERASE_ABORTED, PD::ATTR_VALUE_ERASE_STATUS_ABORTED},
};

// Kinds 4 and 5 have null entries and are named by their method bits: 0x0088 is kind 4, method 1,
// block erase. For other kinds the method bits are ignored: 0x00C0 is kind 6, unmap.
const char* PatternOf(std::uint16_t word) {
  static const char* const* const kKinds[] = {&PD::ATTR_VALUE_ERASE_PATTERN_1, &PD::ATTR_VALUE_ERASE_PATTERN_2,
                                              &PD::ATTR_VALUE_ERASE_PATTERN_3, &PD::ATTR_VALUE_ERASE_PATTERN_4,
                                              nullptr,                         nullptr,
                                              &PD::ATTR_VALUE_ERASE_PATTERN_UNMAP, &PD::ATTR_VALUE_ERASE_PATTERN_2};
  // The sanitize kinds (restricted and unrestricted) tell their method.
  static const char* const* const kMethodPatterns[] = {
      &PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, &PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
      &PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE, &PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN};
  const std::uint16_t kind = (word >> 5) & 0x7;
  if (kKinds[kind] != nullptr) return *kKinds[kind];
  return *kMethodPatterns[(word >> 3) & 0x3];
}

// Gets a progress figure and no method, so the pattern can only be the unknown sanitize one.
void InProgress(std::uint16_t progressIndication, EraseProgress& progress) {
  progress.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
  progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
  progress.pattern = PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
  progress.percent = SanitizePercent(progressIndication);
}

// Percent and pattern keep the caller's values. The progress reads may afterwards replace the
// erase status with the restricted failure.
void Failed(EraseProgress& progress) {
  progress.status = PD::ATTR_VALUE_STATUS_ERASE_FAILED;
  progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED;
}

}  // namespace

bool ApplyInformationPage(const std::uint8_t* page, std::size_t size, bool solidState, Support& support) {
  if (page == nullptr || size < kInformationPageLength || page[kPageLengthByte] != kInformationPageLengthByte)
    return false;
  // From here on the answer is true even if the page names no usable method: the page is believed,
  // and the caller does not try another source.
  support.infoPageValid = true;
  const std::uint8_t methods = page[kMethods];
  if ((methods & 0x08) != 0) {
    support.cryptoScrambleSupported = true;
    support.cryptoScrambleEstimatedTime = Big16(page, kCryptoScrambleTime);
    if ((page[kUnrestrictedCryptoScramble] & 0x01) != 0) support.unrestrictedSupported = true;
  }
  // Overwrite and block erase share estimatedTime, and solidState admits just one of them. Methods
  // 0x0E on a solid-state drive give crypto scramble and block erase, timed by bytes 30-31; on a
  // hard disk they give crypto scramble and overwrite, timed by bytes 28-29.
  if (!solidState && (methods & 0x02) != 0) {
    support.overwriteSupported = true;
    support.estimatedTime = Big16(page, kOverwriteTime);
    if ((page[kUnrestrictedOverwrite] & 0x01) != 0) support.unrestrictedSupported = true;
  }
  if (solidState && (methods & 0x04) != 0) {
    support.blockEraseSupported = true;
    support.estimatedTime = Big16(page, kBlockEraseTime);
    if ((page[kUnrestrictedBlockErase] & 0x01) != 0) support.unrestrictedSupported = true;
  }
  support.sanitizeSupported =
      support.cryptoScrambleSupported || support.overwriteSupported || support.blockEraseSupported;
  return true;
}

void ApplyIdentifyMethods(const std::uint8_t* identify, std::size_t size, Support& support) {
  if (identify != nullptr && size > kIdentifyMethodsByte) {
    const std::uint8_t methods = identify[kIdentifyMethodsByte];
    support.cryptoScrambleSupported = (methods & kIdentifyCryptoScramble) != 0;
    support.overwriteSupported = (methods & kIdentifyOverwrite) != 0;
    support.blockEraseSupported = (methods & kIdentifyBlockErase) != 0;
    support.sanitizeSupported =
        support.cryptoScrambleSupported || support.overwriteSupported || support.blockEraseSupported;
  }
  // This source has no separate unrestricted flag: a drive with any supported method counts as
  // unrestricted too.
  support.unrestrictedSupported = support.sanitizeSupported;
}

bool ListsVpdPage(const std::uint8_t* list, std::size_t size, std::uint8_t page) {
  if (list == nullptr || size <= kVpdListStart) return false;
  const std::size_t length = Big16(list, 2);
  // Bounded by the stated length, the fixed maximum and the buffer. A stated 200 in a 96-byte
  // buffer gives min(200, 92, 92) = 92, so the search ends with the buffer's last byte.
  const std::size_t entries = std::min({length, kVpdListMostEntries, size - kVpdListStart});
  return std::find(list + kVpdListStart, list + kVpdListStart + entries, page) != list + kVpdListStart + entries;
}

bool DirectoryListsLog(const std::uint8_t* directory, std::size_t size, std::uint8_t logAddress) {
  // One 16-bit word per log address: log 0xD0 is at 2 * 208 = 416. Address 255 ends at 510 + 2 =
  // 512, so one sector covers every address.
  const std::size_t at = 2u * logAddress;
  if (directory == nullptr || at + 2 > size) return false;
  // The word is the log's page count, and 0 means no such log. Byte order does not matter for a
  // test against 0.
  return (directory[at] | directory[at + 1]) != 0;
}

OperationCodeAnswer DecodeSupportedOperationCode(const std::uint8_t* reply, std::size_t size) {
  OperationCodeAnswer answer;
  if (reply == nullptr || size < 6) return answer;
  answer.supported = (reply[1] & 0x07) == kSupportFieldSupported;
  // The command's usage data starts at byte 4, so byte 5 stands for CDB byte 1, where SANITIZE has
  // its bit for an unrestricted exit from failure.
  answer.unrestricted = answer.supported && (reply[5] & kAllocationUnitBit) != 0;
  return answer;
}

// Rounds to the nearest percent: 32768 gives (6553600 + 65536) / 131072 = 50, and 65535 gives 100.
// The widening to 32 bits is needed, as the product reaches about 13 million.
std::uint16_t SanitizePercent(std::uint16_t progress) {
  // progress * 100 / 65536 + 0.5, cut: in whole numbers.
  return static_cast<std::uint16_t>((static_cast<std::uint32_t>(progress) * 200u + 65536u) / 131072u);
}

void ApplyAtaSanitizeStatus(const AtaSanitizeStatus& status, EraseProgress& progress) {
  if (status.aborted) {
    // Failed; the progress read then clears a failure mode the drive lets
    // it leave.
    Failed(progress);
    return;
  }
  if (status.fixedFormatSense) {
    // Without the upper count, or with a progress of 0xFFFF, the reply tells nothing and the
    // caller's values stay.
    if (status.countUpperNonzero && status.progress != 0xFFFF) InProgress(status.progress, progress);
    return;
  }
  // Bit 15, completed, is tested before bit 14, in progress, and wins when both are set. With
  // neither set, only the erase status changes.
  if ((status.count & 0x8000) != 0) {
    progress.status = PD::ATTR_VALUE_STATUS_OK;
    progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_COMPLETED;
  } else if ((status.count & 0x4000) == 0) {
    progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_UNKNOWN;
  } else {
    InProgress(status.progress, progress);
  }
}

void ApplyScsiSanitizeSense(const std::uint8_t* sense, std::size_t size, EraseProgress& progress) {
  // Byte 13 is the last one both cases need, hence 14.
  if (sense == nullptr || size < 14) return;
  const std::uint8_t key = sense[2] & 0x0F;
  const std::uint8_t asc = sense[12];
  const std::uint8_t ascq = sense[13];
  if (key == 2 && asc == 0x04 && ascq == 0x1B) {
    // Sense 2/0x04/0x1B is not ready, sanitize in progress. Bytes 0x40 0x00 give 16384, 25
    // percent; a buffer too short for the field reads as 0 percent.
    InProgress(size >= 18 ? Big16(sense, 16) : 0, progress);
  } else if (key == 3 && asc == 0x31 && ascq == 0x03) {
    Failed(progress);
  }
}

std::optional<std::uint16_t> DriveEraseWord(const std::uint8_t* state, std::size_t size,
                                            std::uint16_t maxPhysicalDrives, std::uint16_t driveNumber) {
  PhysicalDriveEraseWords words(maxPhysicalDrives);
  words.ReachStatedArray(state, size);
  // An empty answer keeps an unreadable record apart from a word of 0, which ApplyEraseWord shows
  // as erasing at 0 percent.
  if (!words.Load(state, size)) return std::nullopt;
  return words.Get(driveNumber);
}

void ApplyEraseWord(std::optional<std::uint16_t> word, EraseProgress& progress) {
  progress.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
  if (!word) return;
  progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
  // Bits 8-14, as the controller reports them (0 to 127).
  progress.percent = static_cast<std::uint16_t>((*word >> 8) & 0x7F);
  const std::uint16_t state = *word & 0x7;
  // States 0, 6 and 7 have no row and keep the erasing texts set above. Word 0x3282 has percent
  // 0x32 = 50 and state 2, erasing, with kind 4 and method 0, crypto scramble.
  if (state >= 1 && state <= 5) {
    progress.status = kStates[state - 1].status;
    progress.eraseStatus = kStates[state - 1].eraseStatus;
  }
  // The pattern is written only while the erase is queued or running; in the other states the
  // caller's pattern stays.
  if (state == 1 || state == 2) progress.pattern = PatternOf(*word);
}

}  // namespace Operations::SanitizeDecoders
