/*
 * Senses the controller's erase record, picks the drive's word out of it, unpacks the word and
 * hands the result to the writer. ReadControllerEraseProgress chains the first three steps; a
 * refused command and a missing word both reach DecodeEraseWord as an empty optional, so there is
 * one fallback and the status is set in every case. PublishEraseProgress is a separate step, so
 * reading alone publishes nothing.
 */
#include "operations/info/physical_drive_erase_progress.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"

namespace Operations::PhysicalDriveErase {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr std::size_t kOffsetToPhysicalDriveWords = 0;  // u32
constexpr std::uint32_t kFixedLength = 512;
constexpr std::uint16_t kWordArrayAbove = 128;
// The word holds the state in bits 0 to 2, the method in bits 3 and 4, the kind in bits 5 to 7 and
// the percent in bits 8 to 14; bit 15 is ignored. 0x3202 is state 2, method 0, kind 0, 50 percent.
constexpr std::uint16_t kStateMask = 0x0007;
constexpr unsigned kMethodShift = 3;
constexpr std::uint16_t kMethodMask = 0x3;
constexpr unsigned kKindShift = 5;
constexpr std::uint16_t kKindMask = 0x7;
constexpr unsigned kPercentShift = 8;
constexpr std::uint16_t kPercentMask = 0x7F;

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

// Kinds 4 and 5 have no entry of their own and fall through to the method table: 0x328A has kind 4
// and method 1, which gives block erase. The masks allow 0 to 7 and 0 to 3, exactly the table
// sizes, so neither index can leave its table.
const char* PatternOf(std::uint16_t word) {
  static const char* const* const kKinds[] = {&PD::ATTR_VALUE_ERASE_PATTERN_1, &PD::ATTR_VALUE_ERASE_PATTERN_2,
                                              &PD::ATTR_VALUE_ERASE_PATTERN_3, &PD::ATTR_VALUE_ERASE_PATTERN_4,
                                              nullptr,                         nullptr,
                                              &PD::ATTR_VALUE_ERASE_PATTERN_UNMAP, &PD::ATTR_VALUE_ERASE_PATTERN_2};
  // The sanitize kinds (restricted and unrestricted) tell their method.
  static const char* const* const kMethods[] = {
      &PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, &PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
      &PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE, &PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN};
  const std::uint16_t kind = (word >> kKindShift) & kKindMask;
  if (kKinds[kind] != nullptr) return *kKinds[kind];
  return *kMethods[(word >> kMethodShift) & kMethodMask];
}

}  // namespace

std::optional<std::uint16_t> DriveEraseWord(const StructureBytes& state, std::uint16_t maxPhysicalDrives,
                                            std::uint16_t driveNumber) {
  if (maxPhysicalDrives <= kWordArrayAbove || driveNumber >= maxPhysicalDrives) return std::nullopt;
  // The arrays follow the fixed part; an offset into it holds no words.
  const std::uint32_t offset = state.U32(kOffsetToPhysicalDriveWords);
  if (offset < kFixedLength) return std::nullopt;
  // The sum is formed in 64 bits because the offset comes from the record and could wrap in 32.
  // With offset 512, drive 10 has its word at 532, and the record must be at least 534 bytes long.
  const std::uint64_t at = static_cast<std::uint64_t>(offset) + 2u * driveNumber;
  if (at + 2 > state.Size()) return std::nullopt;
  return state.U16(static_cast<std::size_t>(at));
}

EraseProgress DecodeEraseWord(std::optional<std::uint16_t> word) {
  EraseProgress progress;
  progress.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
  if (!word) return progress;
  // States 0, 6 and 7 have no row in kStates and keep these in-progress texts, together with the
  // percent from the word.
  progress.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
  progress.percent = (*word >> kPercentShift) & kPercentMask;
  const std::uint16_t state = *word & kStateMask;
  if (state >= 1 && state <= 5) {
    progress.status = kStates[state - 1].status;
    progress.eraseStatus = kStates[state - 1].eraseStatus;
  }
  // Only a queued or running erase tells its pattern; for the other states it stays empty.
  if (state == 1 || state == 2) progress.pattern = PatternOf(*word);
  return progress;
}

EraseProgress ReadControllerEraseProgress(Schema::PhysicalDrive& drive) {
  SenseControllerCommand<SenseDriveEraseProgressTrait> command;
  if (!command.Execute(&drive)) return DecodeEraseWord(std::nullopt);
  return DecodeEraseWord(
      DriveEraseWord(StructureBytes(command.GetBuffer()), drive.GetMaxPhysicalDrivesSupported(), drive.GetDriveNumber()));
}

void PublishEraseProgress(ControllerInfo::AttributeWriter& out, const EraseProgress& progress) {
  out.Publish(PD::ATTR_NAME_STATUS, progress.status);
  out.Publish(PD::ATTR_NAME_ERASE_STATUS, progress.eraseStatus);
  out.Publish(PD::ATTR_NAME_ERASE_PATTERN, progress.pattern);
  // The percent is a number, so it is published even on the fallback, as 0.
  out.Publish(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, Core::AttributeValue::Of<unsigned short>(progress.percent));
}

}  // namespace Operations::PhysicalDriveErase
