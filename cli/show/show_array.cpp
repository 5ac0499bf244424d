// The array printer of "show": one line per array in listings, or the
// detail block (space, status, kind, split-mirror partner, spare type,
// acceleration and a warning for some states). It reads published
// attributes only.

#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/show/show_op.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/target.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/device_finder.h"

namespace {

namespace Array = Interface::StorageMod::Array;
namespace LogicalDrive = Interface::StorageMod::LogicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

struct ArrayWarning {
  const char* status;
  const char* text;
};

constexpr char kFailedDriveWarning[] = "One of the drives on this array have failed or has been removed.\n\n";

const ArrayWarning kArrayWarnings[] = {
    {Array::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL,
     "A spare drive assigned to this array is too small. Any spare assigned\n"
     "      to the array must be at least as large as the smallest data drive in the\n"
     "      array.  Some operations on the array will not be available until the\n"
     "      spare drive is replaced.\n\n"},
    {Array::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS, "The logical drives on this array are not contiguous.\n\n"},
    {Array::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE,
     "There is a drive currently being erased on this array. In order to\n"
     "       revert the status of the array back to OK, the erasing drive must be\n"
     "      reenabled.\n\n"},
    {Array::ATTR_VALUE_STATUS_FAILED, kFailedDriveWarning},
    {Array::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE, kFailedDriveWarning},
};

// The array that holds the logical drive whose signature is the other
// half of a split-mirror set with array's first logical drive; empty when
// there is none.
Handle FindSplitMirrorPartner(const Handle& array) {
  if (array->ChildrenBegin() == array->ChildrenEnd()) return Handle();
  const Handle first = *array->ChildrenBegin();
  if (!first || !first->HasAttribute(LogicalDrive::ATTR_NAME_SIGNATURE_OTHER)) return Handle();
  Core::DeviceFinder finder(GetTargetRoot());
  finder.AddCriterion(
      Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
  finder.AddCriterion(
      Core::Attribute(LogicalDrive::ATTR_NAME_SIGNATURE, first->GetValueFor(LogicalDrive::ATTR_NAME_SIGNATURE_OTHER)));
  const Handle partner = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return partner ? partner->GetParent() : Handle();
}

}  // namespace

void CShowOp::PrintArrayDetail(Common::shared_ptr<Core::Device> array) {
  if (m_bConfig && !m_bArraySeparatorDone) {
    m_printer.PrintLine("");
    m_bArraySeparatorDone = true;
  }
  const std::string before = m_sLastHeader;
  PrintDeviceHeader(array);
  if (m_sLastHeader != before) m_printer.PrintLine("");

  const bool cache = array->HasAttributeAndIs(Array::ATTR_NAME_ARRAY_TYPE, Array::ATTR_VALUE_ARRAY_TYPE_CACHE);
  if (!m_bDetail) {
    const std::string label = cache ? "   " + MapString(Array::ATTR_VALUE_ARRAY_TYPE_CACHE) + " " : "   array ";
    PrintAttributeLine(array, Array::ATTR_NAME_ARRAY_LABEL, label, "", 0, 0);
    // Without an interface the " (" and ", " go with it.
    PrintAttributeLine(array, Array::ATTR_NAME_INTERFACE, " (", ", ", 0, 0);
    PrintAttributeLine(array, Array::ATTR_NAME_FREE_BLOCKS, "Unused Space: ", ")\n", 0, 0);
    m_printer.PrintLine("");
  } else {
    const std::string label = cache ? MapString(Array::ATTR_VALUE_ARRAY_TYPE_CACHE) + ": " : "Array: ";
    PrintAttributeLine(array, Array::ATTR_NAME_ARRAY_LABEL, label, "\n", 1, 0);
    PrintAttributeLine(array, Array::ATTR_NAME_INTERFACE, "Interface Type: ", "\n", 2, 0);
    // The used space and both shares need the next data offset and the
    // data drives, and the shares the free space too. One of them unread
    // (the logical drives' status refused, so the layout was never worked
    // out; the drives not linked again by a rediscovery that failed; the
    // drives' identify refused) would be worked out as 0 and show
    // "Used Space: 0 MB (0.0%)" and an unused share of 100.0% for an array
    // holding a 47.7 GB logical drive ("ctrl slot=0 array A show" on
    // ssd-caching-lab.json with 0x12 refused after one send). A value
    // worked out from an unread one is left empty, as an unread attribute
    // leaves its line; the used-space line stays.
    const bool usedRead = array->HasAttribute(Array::ATTR_NAME_NEXT_DATA_OFFSET) && CountArrayDataDrives(array) > 0;
    const bool sharesRead = usedRead && array->HasAttribute(Array::ATTR_NAME_FREE_BLOCKS);
    const std::string unusedShare = sharesRead ? GetArrayUnusedSpacePercentText(array) : "";
    PrintAttributeLine(array, Array::ATTR_NAME_FREE_BLOCKS, "Unused Space: ", " (" + unusedShare + "%)\n", 2, 0);
    m_printer.PrintLine("      Used Space: " + (usedRead ? GetArrayUsedSpaceText(array) : std::string()) + " (" +
                        (sharesRead ? GetArrayUsedSpacePercentText(array) : std::string()) + "%)");
    PrintAttributeLine(array, Array::ATTR_NAME_STATUS, "Status: ", "\n", 2, 0);
    PrintAttributeLine(array, Array::ATTR_NAME_MULTI_DOMAIN_STATUS, "MultiDomain Status: ", "\n", 2, 0);
    PrintAttributeLine(array, Array::ATTR_NAME_ARRAY_TYPE, "Array Type: ", " ", 2, 0);
    const std::string type = array->GetValueFor(Array::ATTR_NAME_ARRAY_TYPE);
    const bool primary = type == Array::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
    if (primary || type == Array::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP) {
      const Handle partner = FindSplitMirrorPartner(array);
      if (partner) {
        m_printer.PrintLine("in a split mirror backup set with Array " +
                            partner->GetValueFor(Array::ATTR_NAME_ARRAY_LABEL) +
                            (primary ? " as its backup." : " as its primary."));
      } else {
        m_printer.PrintLine("");
      }
    } else if (array->HasAttribute(Array::ATTR_NAME_ARRAY_TYPE)) {
      m_printer.PrintLine("");
    }
    if (array->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) {
      PrintAttributeLine(array, Array::ATTR_NAME_SPARE_REBUILD_MODE,
                         MapString(Array::ATTR_NAME_SPARE_REBUILD_MODE) + ": ", "\n", 2, 0);
    }
    if (!cache) {
      PrintAttributeLine(array, Array::ATTR_NAME_ACCELERATION_MODE, MapString(Array::ATTR_NAME_ACCELERATION_MODE) + ": ",
                         "\n", 2, 0);
    }
    m_printer.PrintLine("");
    for (const ArrayWarning& warning : kArrayWarnings) {
      if (array->GetValueFor(Array::ATTR_NAME_STATUS) != warning.status) continue;
      m_printer.PrintLine(std::string("      Warning: ") + warning.text);
      break;
    }
    m_printer.PrintLine("");
  }
  if (m_bConfig) {
    m_bLogicalDriveGroupOpen = false;
    m_bPhysicalDriveGroupOpen = false;
  }
}
