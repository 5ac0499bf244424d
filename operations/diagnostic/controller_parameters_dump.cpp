/*
 * Sends two commands in a fixed order, first the identify that tells how many logical drives are
 * configured, then the parameters sense whose buffer becomes member records. Meanings are then
 * attached by member name, with the values read from the buffer by offset. Bytes made of flags go
 * through tables and AppendFlags, which adds a record per decoded bit; bytes that hold one setting
 * go through AnnotateMeaning. The drive count and the rapid-rebuild support affect only which
 * meaning is chosen, not whether the dump goes ahead.
 */
#include "operations/diagnostic/controller_parameters_dump.h"

#include <cstdint>

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_array_controller_records.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DAC = Interface::DiagnosticMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;

constexpr char kStructure[] = "CONTROLLER_PARAMETERS";
// The option-ROM configuration utility's password.
constexpr char kPassword[] = "sVEXAPassword";

// IDENTIFY CONTROLLER.

// CONTROLLER_PARAMETERS.
constexpr std::size_t kControllerConfigurationFlags = 5;
// These offsets pick single bytes out of the sensed buffer. DumpParameters pairs them by hand with
// member names, so both have to change together.
constexpr std::size_t kElevatorState = 10;
constexpr std::size_t kForcedTransferMode = 12;
constexpr std::size_t kForcedTransferWidth = 13;
constexpr std::size_t kRebuildPriority = 14;
constexpr std::size_t kExpandPriority = 15;
constexpr std::size_t kAutomaticDriveSlamming = 121;
constexpr std::size_t kDevicePathSelectionMethod = 122;
constexpr std::size_t kDriveConfigurationFlags = 125;

const char* const kInformational = Composite::ATTR_VALUE_STATUS_INFORMATIONAL;
const char* const kWarning = Composite::ATTR_VALUE_STATUS_WARNING;

// A decoded bit: its meaning when set and when clear (null: no record in
// that state), and the severity of a set bit.
struct Flag {
  // A shift count applied to a single byte, so it has to lie between 0 and 7.
  std::uint8_t bit;
  // Used without a null check, unlike the meaning for a clear bit, so each row must supply it.
  const char* set;
  const char* clear;
  const char* statusWhenSet;
};

// Neither state of these two bits carries a severity. A byte of 0x04 reads as repair policy
// enabled and degraded performance optimization disabled.
const Flag kControllerConfigurationMeanings[] = {
    {2, DAC::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED,
     DAC::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_DISABLED, nullptr},
    {3, DAC::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
     DAC::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED, nullptr},
};

const Flag kSlammingMeanings[] = {
    {0, DAC::ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED, DAC::ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED,
     kWarning},
};

// Bits 2 and 3 are disable bits: set reads DISABLED.
const Flag kDriveConfigurationMeanings[] = {
    {0, DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED,
     DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_DISABLED, kWarning},
    {1, DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_VEXA_POST_PROMPT_DISABLED, nullptr, nullptr},
    {2, DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED,
     DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED, nullptr},
    {3, DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED,
     DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED, nullptr},
    {4, DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS, nullptr, nullptr},
    {5, DAC::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE, nullptr, nullptr},
};

// The table is taken by reference to an array, so its length N is deduced and a row added to a
// table is picked up without further changes. For the drive configuration table a byte of 0x05
// gives three records: bit 0 enabled with a warning, bit 2 as DISABLED and bit 3 as ENABLED. Bits
// 1, 4 and 5 are clear and have no clear meaning, so they add none.
template <std::size_t N>
void AppendFlags(const RecordNode& structure, const char* member, const char* label, std::uint8_t value,
                 const Flag (&flags)[N]) {
  const RecordNode record = FindChildByName(structure, member);
  for (const Flag& flag : flags) {
    const bool set = (value >> flag.bit & 1u) != 0;
    if (set) {
      AppendBitRecord(record, flag.bit, label, flag.set, flag.statusWhenSet);
    } else if (flag.clear != nullptr) {
      // The row's severity belongs to the set state, so it is not passed on for a clear bit.
      AppendBitRecord(record, flag.bit, label, flag.clear);
    }
  }
}

// Looks the member up by name itself, then attaches the meaning and, when a status is given, the
// severity to the same record.
void AnnotateMeaning(const RecordNode& structure, const char* member, const char* name, const char* value,
                     const char* status = nullptr) {
  const RecordNode record = FindChildByName(structure, member);
  AnnotateRecord(record, "ATTR_NAME_META_VALUE", MetaValue(name, value));
  if (status != nullptr)
    AnnotateRecord(record, AC::ATTR_NAME_STATUS, Core::AttributeValue::Of<const char*>(status));
}

// How many logical drives the controller has configured, read from the
// identify's zero-filled buffer whatever its outcome: a failed identify
// that delivered nothing counts none.
std::uint16_t ConfiguredLogicalDrives(BMICDevice& device) {
  SenseControllerCommand<IdentifyControllerTrait> identify;
  identify.Execute(&device);
  return ConfiguredLogicalDriveCount(StructureBytes(identify.GetBuffer()));
}

bool RapidRebuildSupported(Schema::ArrayController& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
}

// Declared early because the public functions call it before its definition. The unnamed namespace
// reopened below is the same one within this source file, so the two declarations name one
// function.
void DumpParameters(bool rapidRebuild, std::uint16_t count, BMICDevice& device, RecordNode parent);

}  // namespace

// Reduces the controller to a single yes or no and hands over to the other overload, which does
// the sending.
void DumpControllerParameters(Schema::ArrayController& controller, BMICDevice& device, RecordNode parent) {
  DumpControllerParameters(RapidRebuildSupported(controller), device, parent);
}

// The count is an argument of the call, so the identify has finished before DumpParameters sends
// its own command.
void DumpControllerParameters(bool rapidRebuild, BMICDevice& device, RecordNode parent) {
  DumpParameters(rapidRebuild, ConfiguredLogicalDrives(device), device, parent);
}

namespace {

void DumpParameters(bool rapidRebuild, std::uint16_t count, BMICDevice& device, RecordNode parent) {
  SenseControllerCommand<SenseControllerParametersTrait> command;
  // The password's record is made without its value, so no stop between
  // the walk and the annotations can leave the password in the tree.
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent, kPassword);
  // The failed sense has already been recorded by the frame, and there are no members to annotate.
  if (!structure) return;
  // Points into the command's buffer, so it is valid only as long as the command above.
  const std::uint8_t* bytes = command.GetBytes();

  AppendFlags(structure, "bControllerConfigurationFlags", DAC::ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG,
              bytes[kControllerConfigurationFlags], kControllerConfigurationMeanings);

  // A nonzero byte means the sort is disabled, but it counts only when logical drives are
  // configured. A byte of 1 reads as disabled with two drives and as enabled with none.
  AnnotateMeaning(structure, "bElevatorState", AC::ATTR_NAME_ELEVATOR_SORT,
                  count != 0 && bytes[kElevatorState] != 0 ? AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED
                                                            : AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED);

  // Modes 0 and 2 get their text without a severity; any other mode, such as 1 or 3, is marked
  // informational.
  const std::uint8_t mode = bytes[kForcedTransferMode];
  AnnotateMeaning(structure, "bForcedTransferMode", AC::ATTR_NAME_FORCED_TRANSFER_MODE,
                  Schema::ArrayController::GetForcedTransferModeText(mode),
                  mode != 0 && mode != 2 ? kInformational : nullptr);
  // Here 0 is the single value without a severity, unlike the mode above, where 2 is exempt as
  // well.
  const std::uint8_t width = bytes[kForcedTransferWidth];
  AnnotateMeaning(structure, "bForcedTransferWidth", AC::ATTR_NAME_FORCED_TRANSFER_WIDTH,
                  Schema::ArrayController::GetForcedTransferWidthText(width), width != 0 ? kInformational : nullptr);

  // The priority byte is not enough to choose the text: rapid-rebuild support and the drive count
  // go in too. The expand priority below depends on the count but not on rapid rebuild.
  AnnotateMeaning(structure, "bRebuildPriority", AC::ATTR_NAME_REBUILD_PRIORITY,
                  Schema::ArrayController::GetRebuildPriorityText(rapidRebuild, count, bytes[kRebuildPriority]));
  AnnotateMeaning(structure, "bExpandPriority", AC::ATTR_NAME_EXPAND_PRIORITY,
                  Schema::ArrayController::GetExpandPriorityText(count, bytes[kExpandPriority]));

  // The table has a row for bit 0 alone, so a byte of 0x02 still reads as disabled.
  AppendFlags(structure, "bAutomaticDriveSlamming", DAC::ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING,
              bytes[kAutomaticDriveSlamming], kSlammingMeanings);

  AnnotateMeaning(structure, "bDevicePathSelectionMethod", AC::ATTR_NAME_DEVICE_PATH_SELECTION_METHOD,
                  Schema::ArrayController::GetDevicePathSelectionMethodText(bytes[kDevicePathSelectionMethod]));

  // Bits 6 and 7 have no row in the table and get no record, even when set.
  AppendFlags(structure, "bDriveConfigurationFlags", DAC::ATTR_NAME_DRIVE_CONFIGURATION_FLAG,
              bytes[kDriveConfigurationFlags], kDriveConfigurationMeanings);
}

}  // namespace

}  // namespace Operations
