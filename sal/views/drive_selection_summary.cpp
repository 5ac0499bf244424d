/*
 * Builds one details section from the drive selection and the devices held in SALGlobals.
 * AddDriveSelectionSummary first asks IsCreateArrayAvailable: true leads to a size based on
 * SmallestSelectedDrive, false to a refusal text, provided the installed page reader allows it.
 * That reader is a process-wide function pointer, so it must be installed before the first summary
 * that has to know about an open page.
 */
#include "sal/views/drive_selection_summary.h"

#include <cstdint>

#include "common/string_utils.h"
#include "sal/sal_globals.h"
#include "sal/views/device_details.h"
#include "sal/views/drive_selection_availability.h"
#include "sal/views/size_text.h"

namespace VLKSAL_PRIVATE {

namespace {

bool NoOpenPage(std::string&) { return false; }

OpenDialogPageReader& PageReader() {
  static OpenDialogPageReader reader = &NoOpenPage;
  return reader;
}

const char* RefusalText(std::int32_t reason) {
  switch (reason) {
    case kCreateArrayMixedGroups:
      return "STR_CANNOT_CREATE_ARRAY_INCOMPATIBLE_DRIVES";
    case kCreateArrayDriveNotOffered:
      return "STR_CANNOT_CREATE_ARRAY_CANNOT_USE_DRIVE";
    case kCreateArrayTooManyDrives:
      return "STR_CANNOT_CREATE_ARRAY_EXCEED_MAX_NUM_DRIVES";
    default:
      return "STR_CANNOT_CREATE_ARRAY_OPERATION_NOT_AVAILABLE";
  }
}

// The smallest size of the selected drives, in bytes, set by the first
// selected drive; 0 when that one has no size. A drive without a size, or
// an id that names no device, is passed over.
std::uint64_t SmallestSelectedDrive() {
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  std::uint64_t smallest = 0;
  unsigned int position = 0;
  for (auto it = selected.begin(); it != selected.end(); ++it, ++position) {
    const DevicePtr drive = SALGlobals.m_deviceManager.GetDevice(*it);
    if (!drive || !drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") || !drive->HasAttribute("ATTR_NAME_BLOCK_SIZE")) continue;
    const std::uint64_t size = Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) *
                               Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
    // The position test lets the first drive replace the initial 0. If that drive was skipped,
    // smallest stays 0, because no unsigned size is below 0.
    if (position == 0 || size < smallest) smallest = size;
  }
  return smallest;
}

}  // namespace

// A null reader puts NoOpenPage back, so AddDriveSelectionSummary can call through the pointer
// without a null test.
void SetOpenDialogPageReader(OpenDialogPageReader reader) { PageReader() = reader ? reader : &NoOpenPage; }

void AddDriveSelectionSummary(VLKSAL::DevicePropertySections& record) {
  std::int32_t reason = kCreateArrayNotOffered;
  const bool available = IsCreateArrayAvailable(reason);
  const std::uint64_t count = SALGlobals.m_selectedDeviceIds.size();
  VLKSAL::DevicePropertySection section;
  section.first = STR_LESS_INFO;
  AppendRow(section.second, "STR_SELECTED", std::to_string(count));
  if (available) {
    const std::uint64_t smallest = SmallestSelectedDrive();
    // Three drives whose smallest has 1000 bytes are shown as 3000 bytes. A smallest size of 0
    // drops this row but keeps the count.
    if (smallest != 0) AppendRow(section.second, "STR_SIZE", FormatSizeMiBAndMB(count * smallest, true));
  } else {
    std::string open;
    // Returning before push_back leaves record untouched, so the count row is dropped too.
    if (PageReader()(open) && open != "OPERATION_WRITE_CREATE_ARRAY" && open != "OPERATION_WRITE_MOVE_LOGICAL_DRIVE") return;
    AppendRow(section.second, "STR_INFORMATION", RefusalText(reason));
  }
  record.push_back(section);
}

}  // namespace VLKSAL_PRIVATE
