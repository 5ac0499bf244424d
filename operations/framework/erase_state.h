// The controller's erase-state record (_ERASE_STATE; SENSE DRIVE ERASE
// PROGRESS 0xE5 reads it, ERASE DRIVE 0xE4 writes it back) as the
// operations change it: one 16-bit erase word per physical drive and one
// per logical drive, each array at the offset its header field gives.
//
// A controller keeps the physical-drive array only when it supports more
// than 128 physical drives, the logical-drive array only when it supports
// more than 32 logical drives; elsewhere the word array is empty and holds
// no word for any drive. A loaded array lies past the 512-byte fixed part
// and inside both the bytes received and the length the header states;
// a header that says otherwise loads nothing.
//
// ChangeDriveEraseWord is the one read-modify-write of the record:
//
//   Core::OperationReturn result;
//   ChangeDriveEraseWord(drive, EraseTarget::Physical(9), 0x0041, result);
//
// It senses the record, clears every word of both arrays (so that the
// record carries no request for any other drive), puts the word into the
// target drive's slot and sends the record back with its header as
// sensed. It sends nothing when the sense failed (the failure is in the
// result), when the header's offsets do not fit the record
// (ATTR_VALUE_STATUS_FAILURE), or when the controller keeps no word for
// the drive (ATTR_VALUE_STATUS_NOT_SUPPORTED).
#ifndef QMVLK_OPERATIONS_FRAMEWORK_ERASE_STATE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_ERASE_STATE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "command/protocol_devices.h"
#include "command/structures/other_structures.h"
#include "common/copy_ptr.h"
#include "core/operation_return.h"

namespace Operations {

namespace EraseStateLayout {
inline constexpr std::size_t kFixedLength = 512;
inline constexpr std::size_t kTotalStructureLength = 12;  // u32
}  // namespace EraseStateLayout

// One word array: the OffsetField-th byte of the header holds its offset
// as a FieldWidth-byte little-endian value; the controller keeps it only
// above WordsAbove drives.
template <typename S, std::uint32_t OffsetField, std::uint32_t FieldWidth, std::uint32_t WordsAbove>
class EraseStateWordArray {
 public:
  static_assert(FieldWidth >= 1 && FieldWidth <= 4 && OffsetField + FieldWidth <= EraseStateLayout::kFixedLength);

  // From the controller's maximum drive count: one word per drive, or none.
  explicit EraseStateWordArray(std::uint32_t maxDrives)
      : m_words(maxDrives > WordsAbove ? maxDrives : 0, 0) {}

  std::size_t capacity() const { return m_words.size(); }

  // The array's words from a sensed record; false, with every word 0, when
  // the header puts the array where the record does not hold it.
  bool Load(const std::uint8_t* structure, std::size_t size) {
    std::fill(m_words.begin(), m_words.end(), 0);
    if (m_words.empty()) return true;
    const std::optional<std::size_t> at = Locate(structure, size);
    if (!at) return false;
    for (std::size_t i = 0; i < m_words.size(); ++i)
      m_words[i] = static_cast<std::uint16_t>(structure[*at + 2 * i] | (structure[*at + 2 * i + 1] << 8));
    return true;
  }
  // Back to the same place; false when it does not fit.
  bool WriteToStructure(std::uint8_t* structure, std::size_t size) const {
    if (m_words.empty()) return true;
    const std::optional<std::size_t> at = Locate(structure, size);
    if (!at) return false;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
      structure[*at + 2 * i] = static_cast<std::uint8_t>(m_words[i]);
      structure[*at + 2 * i + 1] = static_cast<std::uint8_t>(m_words[i] >> 8);
    }
    return true;
  }

  void Clear() { std::fill(m_words.begin(), m_words.end(), 0); }
  bool Has(std::uint32_t index) const { return index < m_words.size(); }
  std::optional<std::uint16_t> Get(std::uint32_t index) const {
    if (!Has(index)) return std::nullopt;
    return m_words[index];
  }
  bool Set(std::uint32_t index, std::uint16_t word) {
    if (!Has(index)) return false;
    m_words[index] = word;
    return true;
  }

 private:
  std::optional<std::size_t> Locate(const std::uint8_t* structure, std::size_t size) const {
    using namespace EraseStateLayout;
    if (structure == nullptr || size < kFixedLength) return std::nullopt;
    std::uint64_t offset = 0;
    for (std::uint32_t i = 0; i < FieldWidth; ++i) offset |= std::uint64_t{structure[OffsetField + i]} << (8 * i);
    std::uint64_t stated = 0;
    for (std::uint32_t i = 0; i < 4; ++i) stated |= std::uint64_t{structure[kTotalStructureLength + i]} << (8 * i);
    const std::uint64_t end = offset + 2u * m_words.size();
    if (offset < kFixedLength || end > size || end > stated) return std::nullopt;
    return static_cast<std::size_t>(offset);
  }

  std::vector<std::uint16_t> m_words;
};

template <typename S, std::uint32_t OffsetField, std::uint32_t FieldWidth>
using PhysicalDriveWordArrayTemplate1 = EraseStateWordArray<S, OffsetField, FieldWidth, 128>;
template <typename S, std::uint32_t OffsetField, std::uint32_t FieldWidth>
using LogicalDriveWordArrayTemplate1 = EraseStateWordArray<S, OffsetField, FieldWidth, 32>;

using PhysicalDriveEraseWords = PhysicalDriveWordArrayTemplate1<Common::copy_ptr<_ERASE_STATE>, 0u, 4u>;
using LogicalDriveEraseWords = LogicalDriveWordArrayTemplate1<Common::copy_ptr<_ERASE_STATE>, 4u, 4u>;

// The drive whose word a change sets.
struct EraseTarget {
  bool logicalDrive = false;
  std::uint16_t number = 0;

  static EraseTarget Physical(std::uint16_t driveNumber) { return EraseTarget{false, driveNumber}; }
  static EraseTarget Logical(std::uint16_t driveNumber) { return EraseTarget{true, driveNumber}; }
};

// The read-modify-write above, through device (a drive's or controller's
// transport). Answers whether ERASE DRIVE went out and succeeded; nothing is
// sent while result has already failed.
bool ChangeDriveEraseWord(BMICDevice& device, EraseTarget target, std::uint16_t word, Core::OperationReturn& result);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_ERASE_STATE_H_
