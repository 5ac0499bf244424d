// The flag fields of a controller's identity (IDENTIFY_CONTROLLER) that
// its diagnostic read annotates bit by bit: per field its member name,
// place and width, the attribute name its bit records are filed under, and
// one row per bit that has a meaning (the meaning and, for some, a
// status). A bit without a row is never reported. The rows are data, in
// identify_flag_tables.cpp.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_IDENTIFY_FLAG_TABLES_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_IDENTIFY_FLAG_TABLES_H_

#include <cstdint>
#include <span>

namespace Operations {

struct IdentityFlagBit {
  std::uint8_t bit;     // within the field, 0 to 8 x width - 1
  const char* meaning;  // the meta value's text
  const char* status;   // null: the record carries no status
};

struct IdentityFlagField {
  const char* member;
  std::uint32_t offset;
  std::uint32_t width;  // 1, 2 or 4 bytes, little-endian
  const char* attribute;
  std::span<const IdentityFlagBit> bits;  // ascending
};

namespace IdentityFlags {

extern const IdentityFlagField kSwappedCableFlags;
extern const IdentityFlagField kControllerFlags;
extern const IdentityFlagField kExpandDisableCode;
extern const IdentityFlagField kSupportedRedundantControllerModes;
// Bits 0, 1 and 3 of a mode that is not 0 (mode 0 is "not redundant").
extern const IdentityFlagField kCurrentRedundantControllerMode;
// Bits 1 to 3; bit 0 names the controller's location set and clear.
extern const IdentityFlagField kRedundantControllerStatus;
extern const IdentityFlagField kMoreSwappedCableFlags;
extern const IdentityFlagField kMoreControllerFlags;
extern const IdentityFlagField kYetMoreControllerFlags;
extern const IdentityFlagField kYetMoreSwappedCableFlags;
extern const IdentityFlagField kEvenMoreControllerFlags;
extern const IdentityFlagField kExtraControllerFlags;
extern const IdentityFlagField kEncryptionStatus;

}  // namespace IdentityFlags

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_IDENTIFY_FLAG_TABLES_H_
