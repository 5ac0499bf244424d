// The decoders of the sanitize engine (operations/framework/sanitize.h):
// what a drive's answers tell about the sanitize methods it supports and
// about a sanitize or controller-run erase under way. Each is a function of
// the bytes received (and of the few facts it needs besides), reads nothing
// past them, and has a defined result for every byte pattern.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_SANITIZE_DECODERS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_SANITIZE_DECODERS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Operations::SanitizeDecoders {

// What detection learned; all false and 0 until a source tells.
struct Support {
  bool sanitizeSupported = false;
  bool cryptoScrambleSupported = false;
  bool blockEraseSupported = false;
  bool overwriteSupported = false;
  bool infoPageValid = false;
  bool unrestrictedSupported = false;
  // In the drive's own unit; 0 when no page gave one.
  std::uint16_t estimatedTime = 0;
  std::uint16_t cryptoScrambleEstimatedTime = 0;
};

// The sanitize information page a drive offers as ATA log 0xD0 or SCSI
// VPD page 0xD0: 60 bytes, used only when its length byte (byte 3) is 0x38.
inline constexpr std::uint8_t kInformationPage = 0xD0;
inline constexpr std::size_t kInformationPageLength = 60;
inline constexpr std::uint8_t kInformationPageLengthByte = 0x38;

// Applies the page rule when the page is usable (at least 60 bytes
// received, length byte 0x38) and answers whether it was. Crypto scramble
// counts on every drive; overwrite only on a rotating drive and block
// erase only on a solid-state one.
bool ApplyInformationPage(const std::uint8_t* page, std::size_t size, bool solidState, Support& support);

// ATA IDENTIFY DEVICE word 59: bit 13 crypto scramble, 14 overwrite, 15
// block erase. Any of them makes the drive support sanitize; unrestricted
// follows supported on this path, and no times are known.
void ApplyIdentifyMethods(const std::uint8_t* identify, std::size_t size, Support& support);

// The supported VPD pages list (page 0x00): whether page is among the page
// codes from byte 4 on, over at most the page length, 92 entries and the
// bytes received.
bool ListsVpdPage(const std::uint8_t* list, std::size_t size, std::uint8_t page);

// An ATA general-purpose log directory (log 0x00): the page count of log
// address is not 0 (entries of two bytes, little-endian, by address).
bool DirectoryListsLog(const std::uint8_t* directory, std::size_t size, std::uint8_t logAddress);

// One REPORT SUPPORTED OPERATION CODES answer for one service action
// (reporting options 2): the SUPPORT field (byte 1, bits 0-2) is 3, and the
// CDB usage data's second byte (byte 5) sets AUSE (bit 5).
struct OperationCodeAnswer {
  bool supported = false;
  bool unrestricted = false;
};
OperationCodeAnswer DecodeSupportedOperationCode(const std::uint8_t* reply, std::size_t size);

// A 16-bit progress indication (65536 = whole) as a whole percent, rounded
// to the nearest: 0x8000 is 50, 0xFFFF 100.
std::uint16_t SanitizePercent(std::uint16_t progress);

// The four values a progress read fills. A value that a path does not
// assign keeps what the caller put there (the physical-drive read passes
// empty texts and 0; empty texts are never published).
struct EraseProgress {
  std::string status;
  std::string eraseStatus;
  std::string pattern;
  std::uint16_t percent = 0;
};

// The registers SANITIZE STATUS EXT returned.
struct AtaSanitizeStatus {
  bool aborted = false;            // ABORT, bit 2 of the error register
  bool fixedFormatSense = false;   // the registers came in fixed-format sense
  bool countUpperNonzero = false;  // fixed format: count 15:8 is not 0
  std::uint16_t count = 0;
  std::uint16_t progress = 0;      // LBA 15:0
};
// An aborted status is a failed sanitize; count bit 15 a completed one;
// bit 14 one in progress; otherwise only an unknown erase status. In fixed
// format, where bits 15 and 14 are not returned, a non-zero upper count
// with a progress other than 0xFFFF is one in progress.
void ApplyAtaSanitizeStatus(const AtaSanitizeStatus& status, EraseProgress& progress);

// REQUEST SENSE data: 2/0x04/0x1B is a sanitize in progress (progress in
// bytes 16-17), 3/0x31/0x03 a failed sanitize; anything else assigns
// nothing.
void ApplyScsiSanitizeSense(const std::uint8_t* sense, std::size_t size, EraseProgress& progress);

// The drive's 16-bit word of the controller's erase-state record (SENSE
// DRIVE ERASE PROGRESS, opcode 0xE5), through its physical-drive map
// (operations/framework/erase_state.h): on a controller of at most 128
// physical drives the array the header states. None when the array is not
// wholly inside the record or holds no word for the drive.
std::optional<std::uint16_t> DriveEraseWord(const std::uint8_t* state, std::size_t size,
                                            std::uint16_t maxPhysicalDrives, std::uint16_t driveNumber);
// The progress a word tells: state (bits 0-2), percent (bits 8-14, 0 to
// 127 as reported), and, while queued or erasing, the pattern from the kind (bits 5-7)
// or, for the sanitize kinds, the method (bits 3-4). The status is erase in
// progress first, so that without a word (a failed query) only that is
// known.
void ApplyEraseWord(std::optional<std::uint16_t> word, EraseProgress& progress);

}  // namespace Operations::SanitizeDecoders

#endif  // QMVLK_OPERATIONS_FRAMEWORK_SANITIZE_DECODERS_H_
