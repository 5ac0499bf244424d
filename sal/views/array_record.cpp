/*
 * Builds the property sections that describe one array, adding more of them as the requested level
 * rises. The space figures and the status summary are worked out first, because the header, the
 * details and the closing summary draw on the same values. Associations supply the data and spare
 * drives, a search below the array supplies the logical drives, and the parent supplies the
 * controller rows. Failed drives are gathered while the data and spare drives are walked and are
 * appended as a section of their own afterwards.
 */
#include "sal/views/array_record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/detail_properties.h"
#include "sal/views/device_details.h"
#include "sal/views/device_display_names.h"
#include "sal/views/display_format.h"
#include "sal/views/logical_drive_record.h"
#include "sal/views/physical_drive_display_name.h"
#include "sal/views/sal_categories.h"
#include "sal/views/size_text.h"
#include "sal/views/status_evaluation.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::list<Handle> DeviceList;

const char* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;

// The leading number of the text, read as a double; 0 when absent.
long double NumberOf(const Handle& device, const char* name) {
  if (!device->HasAttribute(name)) return 0;
  // strtod yields 0 for text that does not start with a number, so such a value acts like a
  // missing attribute. The result passes through double, so block counts above 2^53 may be
  // rounded.
  return std::strtod(device->GetValueFor(name).c_str(), nullptr);
}

// Null entries are dropped, so the size of the result counts real drives; GetArrayDetails
// multiplies by that size to get the used blocks. A missing association gives an empty list.
DeviceList Members(const Handle& device, const char* association) {
  DeviceList members;
  if (!device->HasAssociation(association)) return members;
  const Common::shared_ptr<Core::DeviceAssociation> found = device->GetAssociation(association);
  if (!found) return members;
  for (auto it = found->Begin(); it != found->End(); ++it) {
    if (*it) members.push_back(*it);
  }
  return members;
}

// Packs three fields into one value, separated by bars: unit, size in that unit, percentage. The
// percentage arrives already formatted.
std::string SizeWithPercent(long double blocks, const std::string& percent) {
  const std::string unit = SelectBinarySizeUnit(blocks, true);
  return unit + "|" + FormatSizeWithUnit(blocks, unit) + "|" + percent;
}

bool Failed(const Handle& drive) { return drive->HasAttributeAndIs("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"); }

// Joins the display name with the unique id, so two drives shown under the same name still get
// different row keys.
std::string DriveKey(const Handle& drive) { return GetPhysicalDriveDisplayName(drive) + "|" + drive->GetValueFor(kUniqueId); }

// An OK array with messages below it at its worst level names what they
// concern: logical drives, physical drives or both.
std::string ArrayStatus(const Handle& array, const _StatusSummary& summary) {
  const std::string status = array->GetValueFor("ATTR_NAME_STATUS");
  // A status other than OK already says what is wrong with the array and is passed on unchanged;
  // only an OK array is refined from the messages.
  if (status != "ATTR_VALUE_STATUS_OK" || summary.highestLevel <= 0) return status;
  bool logical = false;
  bool physical = false;
  for (auto it = summary.messages.begin(); it != summary.messages.end(); ++it) {
    // Lesser messages do not count. With a level 2 message on a physical drive and a level 1
    // message on a logical drive, only the physical drive is named, and the result is the failed
    // wording for physical drives.
    if (it->level != summary.highestLevel) continue;
    const Handle device = SALGlobals.m_deviceManager.GetDevice(it->deviceId);
    if (!device) continue;
    if (device->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
      logical = true;
    } else if (device->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
      physical = true;
    }
  }
  // The worst messages may concern devices that are neither kind of drive, or ids that do not
  // resolve; the array then keeps its OK status.
  if (!logical && !physical) return status;
  // Level 1 selects the warning texts, and any higher level the failed texts.
  if (summary.highestLevel == 1) {
    if (logical && physical) return "ATTR_VALUE_STATUS_HAS_WARNING_PHYSICAL_AND_LOGICAL_DRIVE";
    return logical ? "ATTR_VALUE_STATUS_HAS_WARNING_LOGICAL_DRIVE" : "ATTR_VALUE_STATUS_HAS_WARNING_PHYSICAL_DRIVE";
  }
  if (logical && physical) return "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_AND_LOGICAL_DRIVE";
  return logical ? "ATTR_VALUE_STATUS_HAS_FAILED_LOGICAL_DRIVE" : "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE";
}

}  // namespace

std::string FormatArrayPercent(long double part, long double whole) {
  // No blocks at all: nothing to share out.
  if (whole == 0) return "0.0";
  char text[64];
  // Rounding happens in floor, not in the print. For 3 of 7, 428.57 + 0.5 floors to 429, and 429 /
  // 10 prints as "42.900000", which is cut to "42.9". The six decimals matter: 42.9 has no exact
  // binary form, and cutting a longer print could give "42.8".
  std::snprintf(text, sizeof(text), "%.6Lf", std::floor(part / whole * 1000 + 0.5L) / 10);
  std::string shown(text);
  const std::size_t point = shown.find('.');
  return point == std::string::npos ? shown + ".0" : shown.substr(0, point + 2);
}

VLKSAL::DevicePropertySections GetArrayDetails(const Common::shared_ptr<Core::Device>& array, int level) {
  VLKSAL::DevicePropertySections record;
  if (!array) return record;
  const DeviceList dataDrives = Members(array, "ASSOCIATION_DATA_DRIVE");
  const long double dataCount = static_cast<long double>(dataDrives.size());
  const long double nextOffset = NumberOf(array, "ATTR_NAME_NEXT_DATA_OFFSET");
  const long double freeBlocks = NumberOf(array, ATTR_NAME_FREE_BLOCKS);
  // The next offset counts blocks on one drive, so it is multiplied by the number of data drives.
  // With offset 1000, three data drives and 1000 free blocks, 3000 are used, the total is 4000 and
  // the free share is "25.0".
  const long double usedBlocks = nextOffset * dataCount;
  const long double totalBlocks = usedBlocks + freeBlocks;
  const std::string freeText = SizeWithPercent(freeBlocks, FormatArrayPercent(freeBlocks, totalBlocks));
  _StatusSummary summary;
  // Runs before the level test, so even a negative level, which returns an empty record, has the
  // status evaluated. The header's overlay and ArrayStatus both read this summary.
  EvaluateStatusMessages(array->GetValueFor(kUniqueId), array, summary, true);
  if (level < 0) return record;

  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList logicalDrives;
  finder.Find(logicalDrives, Core::DeviceFinder::kDepthFirst);
  const std::string interface = array->GetValueFor("ATTR_NAME_INTERFACE");
  const bool sata = interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD";

  VLKSAL::DevicePropertySection header;
  header.first = L0;
  AppendRow(header.second, "LABEL", GetArrayDisplayName(array));
  AppendRow(header.second, "LD_COUNT", std::to_string(logicalDrives.size()));
  AppendRow(header.second, "ICON", sata ? "ICON_SATA_ARRAY" : "ICON_SAS_ARRAY");
  AppendRow(header.second, "ICON_OVERLAY_STATUS", StatusOverlayOf(summary));
  AppendRow(header.second, "DEVICE_TYPE", VLKSAL::SALTypeLogicalArray);
  AppendRow(header.second, "DEVICE_INTERFACE", interface);
  AppendRow(header.second, "FREE_SPACE", freeText);
  AppendSection(record, header);
  // Levels 0 to 2 end with the header section.
  if (level <= 2) return record;

  VLKSAL::DevicePropertySection details;
  details.first = "STR_ARRAY_DETAILS";
  AppendRow(details.second, "ATTR_NAME_STATUS", ArrayStatus(array, summary));
  // Less free space than this gets no row here, but the header and the closing summary show the
  // figure regardless.
  if (freeBlocks >= 32130) AppendRow(details.second, ATTR_NAME_FREE_BLOCKS, freeText);
  if (nextOffset != 0) {
    // The unit follows the offset, not the used blocks.
    const std::string unit = SelectBinarySizeUnit(nextOffset, true);
    AppendRow(details.second, "GUI_ARRAY_USED_SPACE",
              unit + "|" + FormatSizeWithUnit(usedBlocks, unit) + "|" + FormatArrayPercent(usedBlocks, totalBlocks));
  }
  const std::string totalUnit = SelectBinarySizeUnit(totalBlocks, false);
  AppendRow(details.second, "GUI_ARRAY_TOTAL_USABLE_SPACE", totalUnit + "|" + FormatSizeWithUnit(totalBlocks, totalUnit));
  if (array->HasAssociation("ASSOCIATION_SPARE_DRIVE")) AddAttributeProperty("ATTR_NAME_SPARE_REBUILD_MODE", array, details.second);
  // An array without a parent gets an empty handle. onController tests the handle first, and the
  // later uses of parent depend on that test.
  const Handle parent = array->HasParent() ? array->GetParent() : Handle();
  const bool onController = parent && parent->HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
  if (onController && parent->HasAttributeAndIs("ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE") &&
      (array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA") ||
       array->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY")) &&
      !parent->HasAttributeAndIs("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA")) {
    AddAttributeProperty("ATTR_NAME_ACCELERATION_MODE", array, details.second);
  }
  AppendSection(record, details);

  if (!logicalDrives.empty()) {
    VLKSAL::DevicePropertySection section;
    section.first = "STR_LOGICAL_DRIVES";
    for (auto it = logicalDrives.begin(); it != logicalDrives.end(); ++it) {
      // Level 0 is requested just for the label, taken from the first row of the first section. If
      // that record has no rows the label stays empty, and the row key is a bar followed by the
      // unique id.
      const VLKSAL::DevicePropertySections summaryPage = GetLogicalDriveDetails(*it, 0);
      std::string label;
      if (!summaryPage.empty() && !summaryPage[0].second.empty()) label = summaryPage[0].second[0].second;
      AppendRow(section.second, label + "|" + (*it)->GetValueFor(kUniqueId), GetUsableSizeText(*it, true));
    }
    AppendSection(record, section);
  }

  // Declared outside both drive blocks because data drives and spares both add to it; it can be
  // appended only after the second loop.
  VLKSAL::DevicePropertySection failed;
  failed.first = "STR_FAILED_DRIVES";
  if (!dataDrives.empty()) {
    VLKSAL::DevicePropertySection section;
    section.first = "STR_PHYSICAL_DRIVES";
    for (auto it = dataDrives.begin(); it != dataDrives.end(); ++it) {
      if (Failed(*it)) {
        // A failed data drive also shows the text about its active spare, while a failed spare
        // further down gets an empty value.
        AppendRow(failed.second, DriveKey(*it), GetActiveSpareText(*it));
      } else {
        AppendRow(section.second, DriveKey(*it), std::string());
      }
    }
    AppendSection(record, section);
  }
  const DeviceList spares = Members(array, "ASSOCIATION_SPARE_DRIVE");
  if (!spares.empty()) {
    VLKSAL::DevicePropertySection section;
    section.first = "STR_SPARE_DRIVES";
    for (auto it = spares.begin(); it != spares.end(); ++it) {
      // The conditional picks the row list itself, not a copy, so the row lands directly in the
      // failed or the spare section.
      AppendRow(Failed(*it) ? failed.second : section.second, DriveKey(*it), std::string());
    }
    AppendSection(record, section);
  }
  if (!failed.second.empty()) AppendSection(record, failed);

  if (onController) {
    bool embedded = false;
    std::string location, name, marketingName;
    // Fills four output variables, of which the path row uses just the marketing name.
    GetControllerNameAndLocation(parent, embedded, location, name, marketingName);
    VLKSAL::DevicePropertySection path;
    path.first = "STR_DEVICE_PATH";
    AppendRow(path.second, marketingName + "|" + parent->GetValueFor(kUniqueId), std::string());
    AppendSection(record, path);
  }

  VLKSAL::DevicePropertySection reduced;
  reduced.first = STR_LESS_INFO;
  // With two logical drives and four data drives the value is "STR_LPD_COUNT|2|4". Failed data
  // drives are counted, spares are not.
  AppendRow(reduced.second, "GUI_NUMBER_DRIVES",
            "STR_LPD_COUNT|" + std::to_string(logicalDrives.size()) + "|" + std::to_string(dataDrives.size()));
  AppendRow(reduced.second, ATTR_NAME_FREE_BLOCKS, freeText);
  AppendSection(record, reduced);
  return record;
}

}  // namespace VLKSAL_PRIVATE
