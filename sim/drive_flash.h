// The firmware download of a simulated physical drive behind a Corvex
// controller, as the drive (a SATA one through the controller's
// translation) takes it:
//
//   WRITE BUFFER (0x3B) mode 5: the whole image at offset 0.
//   Modes 7 and 0x0E: the image in chunks, each at the offset of the bytes
//     taken so far (else ILLEGAL REQUEST, ASC 0x24, and the download is
//     dropped); mode 0x0F (no data) activates a complete 0x0E download
//     (else ASC 0x2C).
//   ATA PASS-THROUGH(16) DOWNLOAD MICROCODE (0x92): subcommand 7 as mode
//     5, 3 as 7, 0x0E and 0x0F alike, offsets and lengths in 512-byte
//     blocks; a refusal is an ATA abort (CHECK CONDITION, ABORTED COMMAND).
//
// The drive's "details"."flash" stands in for the firmware's own check:
// {"images": [{"size", "crc32", "revision"}], "inquiryVersion" (INQUIRY
// byte 2, default 5), "activateMicrocode" (Extended INQUIRY Data page
// 0x86, byte 4 bits 7-6; absent: the page is refused)}. When the bytes
// taken reach a listed size with its CRC-32 the revision becomes the
// drive's "firmwareVersion" at once (5, 7; ATA 7, 3), or after the
// activation (0x0E, then 0x0F). A mismatch at the largest listed size,
// more bytes than any listed size, or a piece shorter than the first (the
// image's last) that ends no listed image, refuses that chunk with ASC
// 0x2C and drops the download. A download in pieces that activates at its
// end (mode 7, ATA 3) and has become no listed image when the drive gets
// any other command is refused then: that command is answered with a
// deferred error (sense response code 0x71, ILLEGAL REQUEST, ASC 0x2C), as
// a drive reports an image it could not activate. A deferred download (mode
// 0x0E, ATA 0x0E) is checked the same way when its pieces stop: a listed
// image is held for the activation and saved as the drive's "details"
// "pendingFirmwareVersion" until a mode 0x0F (in this run or a later one)
// makes it current; a cut or foreign one is refused at its last piece or at
// the next other command. The download in progress lives in memory only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

// What one drive has taken of a download so far.
struct DriveDownload {
  std::vector<std::uint8_t> bytes;
  std::string pendingRevision;  // a complete deferred download, to activate
  std::size_t firstLength = 0;  // of the download's first piece (an enclosure processor's)
  // Taken in pieces (mode 7 or 0x0E, ATA 3 or 0x0E), so the device checks
  // the image when the pieces stop coming, whether it activates it then
  // or later.
  bool checkedAtEnd = false;
};

// Runs exchange when it is one of the commands above, or the page 0x86
// read; true when it was. A revision made current is saved in drive and
// the exchange marked for saving.
bool ExecuteDriveFlash(PhysicalDrive& drive, DriveDownload& download, ScsiExchange& exchange);

// The same WRITE BUFFER forms sent to an enclosure processor (modes 1 and
// 7 in chunks, 5, 0x0E and 0x0F), whose topology "sep" object holds the
// "revision" and the "flash" details {"images", "refusal" {"information"},
// "errorOnLastChunk",
// "offlineSeconds" (120), "afterReset" {"number", "wwid", "port", "box"}}.
// The SEP knows its image has ended at a listed size, at an S-record
// termination record, or at a piece shorter than the first; an image it
// does not list is then refused (ILLEGAL REQUEST, ASC 0x2C, the refusal's
// "information" in the sense INFORMATION field), as is a mode 0x0F
// without a complete 0x0E download before it. "errorOnLastChunk" refuses
// the last piece of a good 0x0E image in the same way, though the image is
// kept for activation. A listed mode 7 or 5 image takes effect at once;
// after a 0x0F the SEP is away ("awayUntil" on the virtual clock,
// sim/virtual_now.h) for "offlineSeconds" and then back with the image's
// revision and the "afterReset" identity (saved; "afterReset" is used up).
// A mode 1, 7 or 0x0E download it has not seen end is refused at the SEP's
// next other command as a drive's is; a good 0x0E image is held, saved as
// the SEP's "pendingRevision" until its activation. "activateMicrocode"
// answers its Extended INQUIRY Data page as a drive's does.
// True when exchange was a WRITE BUFFER.
bool ExecuteSepFlash(Enclosure& enclosure, DriveDownload& download, ScsiExchange& exchange);

// The same for a tape drive of the controller's "tapeDrives" list, its
// "flash" and "revision" beside the drive's other keys: it also takes
// mode 4 (whole, as 5) and mode 6 (chunks, as 7), and any buffer ID; a
// good deferred image is saved as its "pendingRevision".
bool ExecuteTapeFlash(nlohmann::json& tape, DriveDownload& download, ScsiExchange& exchange);

// The revision of the image of exactly bytes among the "images" of a
// device's flash object; empty when none is.
std::string ListedImageRevision(const nlohmann::json& flash, const std::vector<std::uint8_t>& bytes);

// A drive's "details"."flash" object (an empty one when it has none).
const nlohmann::json& DriveFlashDetails(const PhysicalDrive& drive);

// After the drive answered a standard INQUIRY: its VERSION byte as the
// drive's "details"."flash" gives it.
void AdjustInquiryVersion(const PhysicalDrive& drive, ScsiExchange& exchange);

}  // namespace Sim
