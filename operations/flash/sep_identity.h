// What identifies an enclosure processor (SEP) when it is looked for again
// after it restarted with new firmware, and the one rule by which it is
// found: the flash's own search after its reset and the command line's
// second look both use it, so the two never disagree about which SEP is
// the one flashed.
#ifndef QMVLK_OPERATIONS_FLASH_SEP_IDENTITY_H_
#define QMVLK_OPERATIONS_FLASH_SEP_IDENTITY_H_

#include <cstdint>
#include <string>

namespace Operations {

struct SepIdentity {
  std::string product;  // the product id, 16 characters as the SEP reports it
  std::string wwid;     // hexadecimal digits; all zero (or empty) when none was read
  std::string port;     // empty when no port name was read
  std::uint8_t box = 0;  // 0 when no box number was read
  // Port and box on the active alternate path; empty and 0 when there is
  // none (or, for a candidate, when the path is not present).
  std::string pathPort;
  std::uint8_t pathBox = 0;
};

// Whether a WWID text holds no identity (empty, or only zeros and blanks).
bool IsZeroWwid(const std::string& wwid);

// Whether candidate is the SEP that before identified: the same WWID (one
// that was read on both sides), or the same product at the same port and
// box (on its active alternate path, when it was reached by one before).
// A SEP that restarts may come back under another number, and one whose
// WWID follows its number under another WWID: its place stays.
bool IsSameSep(const SepIdentity& before, const SepIdentity& candidate);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SEP_IDENTITY_H_
