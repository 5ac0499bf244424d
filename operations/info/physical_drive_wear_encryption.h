// What the controller reports of an SSD's wear, of a drive's and its
// carrier's authentication and of a drive's encryption state, from the
// identify data, as the physical-drive information read
// publishes it.
#ifndef QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_WEAR_ENCRYPTION_H_
#define QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_WEAR_ENCRYPTION_H_

#include <cstdint>
#include <optional>

#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::PhysicalDriveWear {

inline constexpr std::size_t kPowerOnHours = 1858;         // u16
inline constexpr std::size_t kDriveAuthentication = 1862;   // u8
inline constexpr std::size_t kCarrierAuthentication = 1863;  // u8
inline constexpr std::size_t kCarrierApplicationVersion = 1864;  // u8
inline constexpr std::size_t kCarrierBootloaderVersion = 1865;   // u8
inline constexpr std::size_t kPercentEnduranceUsed = 1860;  // u16: hundredths of a percent, bit 15 log full
inline constexpr std::size_t kEncryptionFlags = 1867;       // u8
inline constexpr std::size_t kEncryptionKeyName = 1868;     // 64 characters
inline constexpr std::size_t kEncryptionKeyNameWidth = 64;
inline constexpr std::size_t kMiscDriveFlags = 1932;        // u32, 0x02 encrypted
inline constexpr std::size_t kDriveEncryptionFlags = 1938;  // u16

// The projection of an SSD's remaining life from its use so far.
struct WearEstimate {
  double used = 0;  // percent of the endurance, past 100 beyond the rating
  std::optional<double> remainingDays;  // when the drive has worn at all
  const char* utilizationWarning = nullptr;  // with remainingDays
};
// usedHundredths: the endurance used in hundredths of a percent. The
// projection counts a drive past its rated endurance as fully used, so
// none of the derived figures go negative; used stays as reported.
WearEstimate EstimateWear(std::uint16_t usedHundredths, std::uint16_t powerOnHours, bool tripped);

// The SSD wear attributes (for a controller with the gauge and a solid-state
// interface).
void PublishSsdWear(ControllerInfo::AttributeWriter& out, const StructureBytes& identify);
// Drive and carrier authentication and the carrier's firmware versions
// (for a controller that authenticates drives and carriers).
void PublishAuthentication(ControllerInfo::AttributeWriter& out, const StructureBytes& identify);
// The encryption attributes (for a controller with encryption enabled).
void PublishEncryption(ControllerInfo::AttributeWriter& out, const StructureBytes& identify);

}  // namespace Operations::PhysicalDriveWear

#endif  // QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_WEAR_ENCRYPTION_H_
