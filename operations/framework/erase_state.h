// The controller's erase-state record (_ERASE_STATE; SENSE DRIVE ERASE
// PROGRESS 0xE5 reads it, ERASE DRIVE 0xE4 writes it back) as the
// operations change it: one 16-bit erase word per physical drive and one
// per logical drive, each array at the offset its header field gives.
//
// The maps built from the controller's counts reach the physical-drive
// array only when it supports more than 128 physical drives, the
// logical-drive array only when it supports more than 32 logical drives;
// elsewhere the map is empty. A change or a read then reaches the array
// the record's header states (its offset and maximum count) instead. A
// loaded array lies past the 512-byte fixed part and inside both the bytes
// received and the length the header states; a header that says otherwise
// loads nothing.
//
// ChangeDriveEraseWord is the one read-modify-write of the record:
//
//   Core::OperationReturn result;
//   ChangeDriveEraseWord(drive, EraseTarget::Physical(9), 0x0041, result);
//
// It senses the record, clears every word of both arrays (so that the
// record carries no request for any other drive), puts the word into the
// target drive's slot and sends the record back with its header as
// sensed. It sends nothing more when the sense failed (the failure is in
// the result), when the header's offsets do not fit the record
// (ATTR_VALUE_STATUS_FAILURE), or when the record holds no word for the
// drive (ATTR_VALUE_STATUS_NOT_SUPPORTED).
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
#include "schema/drive_map.h"

namespace Operations {

namespace EraseStateLayout {
inline constexpr std::size_t kFixedLength = 512;
inline constexpr std::size_t kTotalStructureLength = 12;  // u32
}  // namespace EraseStateLayout

// A word-array map of the erase-state record S (`DriveMapTemplateBase`):
// a DriveMap whose bytes are 16-bit erase codes, one per drive, reached
// through the offset field at MemberOffset of the header (IndirectWidth
// bytes, little-endian). Its capacity counts words, not bits.
template <typename S>
class DriveMapTemplateBase : public DriveMap {
 public:
  std::uint32_t GetCapacity() const override { return static_cast<std::uint32_t>(GetByteCount() / 2); }
  std::size_t capacity() const { return GetCapacity(); }

  // The array's words from a sensed record; false, with every word 0, when
  // the header puts the array where the record does not hold it.
  bool Load(const std::uint8_t* structure, std::size_t size) {
    Clear();
    if (capacity() == 0) return true;
    const std::optional<std::size_t> at = Locate(structure, size);
    if (!at) return false;
    std::copy_n(structure + *at, GetByteCount(), GetBytes());
    return true;
  }
  // Back to the same place; false when it does not fit.
  bool WriteToStructure(std::uint8_t* structure, std::size_t size) const {
    if (capacity() == 0) return true;
    const std::optional<std::size_t> at = Locate(structure, size);
    if (!at) return false;
    std::copy_n(GetBytes(), GetByteCount(), structure + *at);
    return true;
  }

  void Clear() { std::fill_n(GetBytes(), GetByteCount(), std::uint8_t{0}); }
  bool Has(std::uint32_t index) const { return index < capacity(); }
  std::optional<std::uint16_t> Get(std::uint32_t index) const {
    if (!Has(index)) return std::nullopt;
    const std::uint8_t* word = GetBytes() + 2u * index;
    return static_cast<std::uint16_t>(word[0] | (word[1] << 8));
  }
  bool Set(std::uint32_t index, std::uint16_t word) {
    if (!Has(index)) return false;
    GetBytes()[2u * index] = static_cast<std::uint8_t>(word);
    GetBytes()[2u * index + 1] = static_cast<std::uint8_t>(word >> 8);
    return true;
  }

 protected:
  DriveMapTemplateBase(std::uint32_t memberOffset, std::uint32_t indirectWidth, std::uint32_t words)
      : DriveMap(2u * std::size_t{words}), m_memberOffset(memberOffset), m_indirectWidth(indirectWidth) {}

  // An empty map (the controller's count keeps no word) becomes the array
  // the record's header states: one word per drive of the header's count
  // at countField, at the header's offset; it stays empty when that array
  // is not wholly inside the record.
  void ReachStatedArray(const std::uint8_t* structure, std::size_t size, std::size_t countField) {
    if (capacity() != 0 || structure == nullptr || size < EraseStateLayout::kFixedLength) return;
    Resize(static_cast<std::uint32_t>(structure[countField] | (structure[countField + 1] << 8)));
    if (!Locate(structure, size)) Resize(0);
  }

 private:
  // Resized to words, every word 0 (`DriveMap::Reset`).
  void Resize(std::uint32_t words) { static_cast<DriveMap&>(*this) = DriveMap(2u * std::size_t{words}); }

  std::optional<std::size_t> Locate(const std::uint8_t* structure, std::size_t size) const {
    using namespace EraseStateLayout;
    if (structure == nullptr || size < kFixedLength) return std::nullopt;
    std::uint64_t offset = 0;
    for (std::uint32_t i = 0; i < m_indirectWidth; ++i)
      offset |= std::uint64_t{structure[m_memberOffset + i]} << (8 * i);
    std::uint64_t stated = 0;
    for (std::uint32_t i = 0; i < 4; ++i) stated |= std::uint64_t{structure[kTotalStructureLength + i]} << (8 * i);
    const std::uint64_t end = offset + GetByteCount();
    if (offset < kFixedLength || end > size || end > stated) return std::nullopt;
    return static_cast<std::size_t>(offset);
  }

  std::uint32_t m_memberOffset;
  std::uint32_t m_indirectWidth;
};

// The physical-drive form: one word per physical drive of a controller of
// more than 128, else empty.
template <typename S, std::uint32_t MemberOffset, std::uint32_t IndirectWidth>
class PhysicalDriveWordArrayTemplate1 : public DriveMapTemplateBase<S> {
  static_assert(IndirectWidth >= 1 && IndirectWidth <= 4 && MemberOffset + IndirectWidth <= EraseStateLayout::kFixedLength);

 public:
  explicit PhysicalDriveWordArrayTemplate1(std::uint32_t maxPhysicalDrives)
      : DriveMapTemplateBase<S>(MemberOffset, IndirectWidth, maxPhysicalDrives > 128 ? maxPhysicalDrives : 0) {}
  // On a controller of at most 128 physical drives, the record's own array
  // (its offset and wMaximumPhysicalDevicesSupported), so that a drive's
  // word is reached there too.
  void ReachStatedArray(const std::uint8_t* structure, std::size_t size) {
    DriveMapTemplateBase<S>::ReachStatedArray(structure, size, offsetof(_ERASE_STATE, wMaximumPhysicalDevicesSupported));
  }
};

// The logical-drive form: one word per logical drive of a controller of
// more than 32, else empty.
template <typename S, std::uint32_t MemberOffset, std::uint32_t IndirectWidth>
class LogicalDriveWordArrayTemplate1 : public DriveMapTemplateBase<S> {
  static_assert(IndirectWidth >= 1 && IndirectWidth <= 4 && MemberOffset + IndirectWidth <= EraseStateLayout::kFixedLength);

 public:
  explicit LogicalDriveWordArrayTemplate1(std::uint32_t maxLogicalDrives)
      : DriveMapTemplateBase<S>(MemberOffset, IndirectWidth, maxLogicalDrives > 32 ? maxLogicalDrives : 0) {}
  // On a controller of at most 32 logical drives, the record's own array
  // (its offset and wMaximumLogicalDevicesSupported).
  void ReachStatedArray(const std::uint8_t* structure, std::size_t size) {
    DriveMapTemplateBase<S>::ReachStatedArray(structure, size, offsetof(_ERASE_STATE, wMaximumLogicalDevicesSupported));
  }
};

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
