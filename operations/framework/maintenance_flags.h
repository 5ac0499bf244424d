// The controller's maintenance record (_MAINTENANCE_OPERATION; SENSE
// MAINTENANCE 0x17 reads it, SET MAINTENANCE 0x16 writes it back) as the
// operations change it: the identification-blink duration and elapsed time
// and one flag byte per physical drive.
//
// Record layout (little-endian): duration at 0, elapsed at 4, the
// standard flag area of 256 bytes at 8, the 16-bit position of the
// extended flag area at 264 (0 when there is none), the total length at
// 268; the fixed part is 512 bytes.
//
// MaintenanceFlagArray holds one flag byte per drive the controller
// supports. Up to 128 drives the entries are read from the standard area
// (and written to it and, when the record names one, to the extended area
// too); above 128 they are read from and written to the extended area only,
// and the standard area is written as zero.
//
// A record whose extended area reaches into its own fields (the duration
// and elapsed time before byte 8, or 264 to 275) or past the bytes received
// gives the entries no place: Load answers false and the
// record must not be written back. Above 128 drives a record without an
// extended area is refused the same way.
//
//   MaintenanceFlagArray flags(transport.GetMaxPhysicalDrives());
//   if (!flags.Load(bytes, size)) ... refuse ...
//   flags.Set(5, flags.Get(5) | MaintenanceFlagArray::kBlinking);
//   flags.WriteToStructure(bytes, size);
#ifndef QMVLK_OPERATIONS_FRAMEWORK_MAINTENANCE_FLAGS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_MAINTENANCE_FLAGS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Operations {

namespace MaintenanceLayout {
inline constexpr std::size_t kDuration = 0;             // `dwDuration`, u32
inline constexpr std::size_t kElapsed = 4;              // `dwElapsed`, u32
inline constexpr std::size_t kStandardFlags = 8;        // `pbMaintenanceFlags`, 256 bytes
inline constexpr std::size_t kStandardFlagsLength = 256;
inline constexpr std::size_t kExtendedFlagsOffset = 264;  // `wOffsetToExtendedMaintenanceFlags`, u16
// 266 `wMaximumPhysicalDevicesSupported` (u16) and 272 `dwFixedStructureLength`
// (u32) are not read; 268 `dwTotalStructureLength` (u32) sizes the sense.
inline constexpr std::size_t kReserved = 276;  // `reserved`, 236 bytes, to the end of the fixed part
inline constexpr std::size_t kFixedLength = 512;
}  // namespace MaintenanceLayout

// PhysicalDriveByteArrayTemplate2<_MAINTENANCE_OPERATION, 8, 256, 264, 2>:
// the byte-per-drive form of the drive map, with the standard area at 8
// and the offset word of the extended area at 264.
class MaintenanceFlagArray {
 public:
  // Flag bits.
  static constexpr std::uint8_t kBlinking = 0x01;
  static constexpr std::uint8_t kLoadTestA = 0x02;
  static constexpr std::uint8_t kLoadTestB = 0x04;

  // One entry per drive of a controller supporting maxPhysicalDrives, the
  // second identity word of its transport.
  explicit MaintenanceFlagArray(std::uint16_t maxPhysicalDrives);

  std::uint32_t capacity() const { return static_cast<std::uint32_t>(m_flags.size()); }
  bool IsExtended() const { return m_extended; }

  // The entries from a sensed record; false, with every entry 0, when the
  // record gives them no place (see above).
  bool Load(const std::uint8_t* structure, std::size_t size);
  // Into the same record; false, with nothing written, when it gives the
  // entries no place.
  bool WriteToStructure(std::uint8_t* structure, std::size_t size) const;

  // Entry of drive number index; 0 beyond the capacity.
  std::uint8_t Get(std::uint32_t index) const { return index < m_flags.size() ? m_flags[index] : 0; }
  // False, with nothing changed, beyond the capacity.
  bool Set(std::uint32_t index, std::uint8_t flags);
  void Clear();
  // The entries that are not 0.
  unsigned CountSet() const;

 private:
  // The extended area's position when the record has a usable one; the
  // outer optional is empty when the record must be refused.
  std::optional<std::optional<std::size_t>> Locate(const std::uint8_t* structure, std::size_t size) const;

  bool m_extended;
  std::vector<std::uint8_t> m_flags;
};

// The drives a sensed record marks (a non-zero entry each), as a reading
// counts them: up to 128 drives the first maxPhysicalDrives bytes of the
// standard area, whatever the extended position holds; above, the
// entries of the extended area, none when the record gives it no place.
unsigned CountMarkedDrives(const std::uint8_t* structure, std::size_t size, std::uint16_t maxPhysicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_MAINTENANCE_FLAGS_H_
