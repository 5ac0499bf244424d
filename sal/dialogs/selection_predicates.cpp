/*
 * Answers questions about devices by following associations, searching the device tree and
 * comparing attribute texts. Functions that take ids turn each one into a device through
 * ResolveDevice, which asks the device manager in SALGlobals; those that take a device use its
 * associations or a DeviceFinder started at it. No result is kept between calls, so two calls can
 * differ when the tree has changed in between. Ids without a device are passed over in the lists.
 */
#include "sal/dialogs/selection_predicates.h"

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "operations/config/drive_status_rules.h"
#include "sal/application_info.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace ArrayNames = Interface::StorageMod::Array;

// The devices of the named association, none when it is absent.
Common::vector<Common::shared_ptr<Core::Device> > AssociatedDevices(const Common::shared_ptr<Core::Device>& device,
                                                                    const std::string& name) {
  // An absent association and a null one both end in an empty list. Entries are copied as they
  // stand, null ones included.
  Common::vector<Common::shared_ptr<Core::Device> > devices;
  if (!device || !device->HasAssociation(name)) return devices;
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  if (!association) return devices;
  for (auto it = association->Begin(); it != association->End(); ++it) devices.push_back(*it);
  return devices;
}

// Data drives for the parity and group count, in 32-bit unsigned
// arithmetic: fewer drives than the parity needs wrap around, as the
// product formed from the factor does. A group count of 0 gives 0 (it
// would divide by zero).
std::uint32_t DataDriveFactor(const std::string& raid, std::uint32_t n, std::uint32_t p) {
  if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10") return n / 2;
  if (raid == "ATTR_VALUE_RAID_5") return n - 1;
  if (raid == "ATTR_VALUE_RAID_6") return n - 2;
  // Here p counts parity groups and the result is per group: 8 drives in 2 groups give (8 - 2) / 2
  // = 3 for RAID 50, and 12 drives in 2 groups give (12 - 4) / 2 = 4 for RAID 60.
  if (raid == "ATTR_VALUE_RAID_50") return p != 0 ? (n - p) / p : 0;
  if (raid == "ATTR_VALUE_RAID_60") return p != 0 ? (n - 2 * p) / p : 0;
  if (raid == "ATTR_VALUE_RAID_0") return n;
  if (raid == "ATTR_VALUE_RAID_1VOZ" || raid == "ATTR_VALUE_RAID_10VOZ") return n / 3;
  // A level text not listed above yields 0, which makes ComputeUsableCapacity return 0 as well.
  return 0;
}

// Resolves the ids one by one and stops at the first hit, so later ids are not looked up. Null
// devices are dropped before the test runs, which is why it can take a reference.
template <typename Test>
bool AnyDevice(const IdList& ids, Test test) {
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Common::shared_ptr<Core::Device> device = ResolveDevice(ids[i]);
    if (device && test(*device)) return true;
  }
  return false;
}

Core::DeviceFinder::DeviceList LogicalDrivesOf(const Common::shared_ptr<Core::Device>& device) {
  Core::DeviceFinder::DeviceList drives;
  if (!device) return drives;
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  return drives;
}

}  // namespace

Common::vector<std::string> SplitAtBar(const std::string& text) {
  Common::vector<std::string> fields;
  // Without this return the loop would find no bar and hand back one empty field instead of none.
  if (text.empty()) return fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type bar = text.find('|', start);
    // The last field has no closing bar. Empty fields are kept: "a||b" gives "a", "" and "b".
    // After a trailing bar start equals the text's length, where substr returns an empty string.
    if (bar == std::string::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

bool SameStringLists(const Common::vector<std::string>& a, const Common::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (unsigned int i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::uint64_t StringToUInt64(const std::string& text) { return Common::string_utils_internal::ScanDecimal(text).wrapped; }

Common::shared_ptr<Core::Device> ResolveDevice(const std::string& id) { return SALGlobals.m_deviceManager.GetDevice(id); }

std::uint64_t BlockCountOf(const Common::shared_ptr<Core::Device>& device) {
  return device ? StringToUInt64(device->GetValueFor("ATTR_NAME_MARKETING_BLOCKS")) : 0;
}

bool SelectedDriveSizesDiffer(const IdList& ids) {
  std::uint64_t reference = 0;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Common::shared_ptr<Core::Device> drive = ResolveDevice(ids[i]);
    if (!drive) continue;
    const std::uint64_t blocks = BlockCountOf(drive);
    // The first non-zero count becomes the reference. Counts 0, 100, 100 give false, since the
    // leading 0 leaves the reference open, whereas 100, 0 gives true, since 0 is then compared
    // like any other count.
    if (reference == 0) {
      reference = blocks;
    } else if (blocks != reference) {
      return true;
    }
  }
  return false;
}

bool SelectedDriveSizesDifferFromArray(const IdList& ids, const Common::shared_ptr<Core::Device>& array) {
  std::uint64_t smallest = 0;
  const Common::vector<Common::shared_ptr<Core::Device> > members = AssociatedDevices(array, ArrayNames::ASSOCIATION_DATA_DRIVE);
  for (auto it = members.begin(); it != members.end(); ++it) {
    const std::uint64_t blocks = BlockCountOf(*it);
    if (smallest == 0 || blocks < smallest) smallest = blocks;
  }
  // An array that is null, has no data drives or reports no sizes offers nothing to compare with,
  // so the selected drives are compared with each other.
  if (smallest == 0) return SelectedDriveSizesDiffer(ids);
  for (unsigned int i = 0; i < ids.size(); ++i) {
    const Common::shared_ptr<Core::Device> drive = ResolveDevice(ids[i]);
    // One reference serves for the whole array: with members of 100 and 200 blocks, a selected
    // drive of 200 counts as different.
    if (drive && BlockCountOf(drive) != smallest) return true;
  }
  return false;
}

// Null entries are left out, so the result can be shorter than the association. DeviceIdentity
// builds its texts from this list, so its order and content decide what counts as the same array
// there.
IdList GetArrayDataDriveIds(const Common::shared_ptr<Core::Device>& array) {
  IdList ids;
  const Common::vector<Common::shared_ptr<Core::Device> > members = AssociatedDevices(array, ArrayNames::ASSOCIATION_DATA_DRIVE);
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (*it) ids.push_back((*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  }
  return ids;
}

std::uint64_t ComputeUsableCapacity(const Common::shared_ptr<Core::Device>& array, const std::string& raid,
                                    std::uint32_t parityGroups, std::uint32_t size) {
  const std::uint32_t drives =
      static_cast<std::uint32_t>(AssociatedDevices(array, ArrayNames::ASSOCIATION_DATA_DRIVE).size());
  // The halving comes after the multiplication, so an odd size loses nothing early: 3 data drives
  // with size 5 give 15, then 7. RAID 50 with 8 drives, 2 groups and size 256 gives 3 * 256 = 768,
  // then 384. The value is widened to 64 bits on return, after the 32-bit product.
  const std::uint32_t product = DataDriveFactor(raid, drives, parityGroups) * size;
  return product >> 1;
}

bool AnyDriveSupportsSanitizeErase(const IdList& ids) {
  return AnyDevice(ids, [](const Core::Device& d) { return d.IsTrue("ATTR_NAME_SANITIZE_ERASE_SUPPORTED"); });
}

bool AnySelectedDriveMaskedWithRIS(const IdList& ids) {
  return AnyDevice(ids, [](const Core::Device& d) {
    return d.HasAttributeAndIs("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE");
  });
}

bool AnyDriveExposedToOS(const IdList& ids) {
  return AnyDevice(ids, [](const Core::Device& d) {
    return d.HasAttributeAndIs("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
  });
}

bool AnyDriveIsBootTarget(const IdList& ids) {
  return AnyDevice(ids, [](const Core::Device& d) {
    return d.HasAttributeAndIs("ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
  });
}

bool AnySelectedDeviceFailed(const IdList& ids) {
  // A drive whose identify was refused (its status empty) counts as failed.
  return AnyDevice(ids, [](const Core::Device& d) { return Operations::WeighedDriveStatus(d) == "ATTR_VALUE_STATUS_FAILED"; });
}

// Reads the status attribute directly, not through WeighedDriveStatus as the test for failed
// drives does, so an empty status does not match here.
bool AnySelectedDevicePredictiveFailure(const IdList& ids) {
  return AnyDevice(ids, [](const Core::Device& d) {
    return d.GetValueFor("ATTR_NAME_STATUS") == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
  });
}

unsigned int CountNonRaid0LogicalDrives(const Common::shared_ptr<Core::Device>& device) {
  const Core::DeviceFinder::DeviceList drives = LogicalDrivesOf(device);
  unsigned int count = 0;
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if ((*it)->GetValueFor("ATTR_NAME_RAID") != "ATTR_VALUE_RAID_0") ++count;
  }
  return count;
}

unsigned int CountLogicalDrivesWithRaid(const Common::shared_ptr<Core::Device>& device, const std::string& raid) {
  const Core::DeviceFinder::DeviceList drives = LogicalDrivesOf(device);
  unsigned int count = 0;
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    if ((*it)->GetValueFor("ATTR_NAME_RAID") == raid) ++count;
  }
  return count;
}

bool IsSanitizeSupported() {
  const VLKSAL::ApplicationInfo info = VLKSAL::GetApplicationInfo();
  for (auto it = info.begin(); it != info.end(); ++it) {
    if (it->first == "SanitizeSupport" && it->second == "YES") return true;
  }
  return false;
}

// A controller's bits come from the role of each physical drive below it, an array's from its
// associations. A controller with two plain data drives, a spare and an unassigned drive gives 2 |
// 4 | 1 = 7.
unsigned int GetDriveRoleMask(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return 0;
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  unsigned int mask = 0;
  if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    Core::DeviceFinder::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::kDepthFirst);
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      const std::string role = (*it)->GetValueFor("ATTR_NAME_DRIVE_TYPE");
      if (role == "ATTR_VALUE_DRIVE_TYPE_DATA") {
        mask |= (*it)->HasAssociation(Interface::StorageMod::PhysicalDrive::ASSOCIATION_TRANSIENT_DATA_DRIVE) ? 8u : 2u;
      } else if (role == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" || role == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING") {
        mask |= 1u;
      } else if (role == "ATTR_VALUE_DRIVE_TYPE_SPARE") {
        mask |= 4u;
      }
    }
  } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
    if (device->HasAssociation(ArrayNames::ASSOCIATION_SPARE_DRIVE)) mask |= 4u;
    size_t transient = 0;
    if (device->HasAssociation(ArrayNames::ASSOCIATION_TRANSIENT_DATA_DRIVE)) {
      mask |= 8u;
      transient = AssociatedDevices(device, ArrayNames::ASSOCIATION_TRANSIENT_DATA_DRIVE).size();
    }
    // Transient drives are taken to be listed among the data drives too, so bit 2 needs more data
    // drives than transient ones: 6 data and 2 transient set both bits, 4 and 4 set 8 alone.
    if (device->HasAssociation(ArrayNames::ASSOCIATION_DATA_DRIVE) &&
        transient < AssociatedDevices(device, ArrayNames::ASSOCIATION_DATA_DRIVE).size())
      mask |= 2u;
  }
  return mask;
}

void DumpCapabilityTree(const Common::shared_ptr<Core::Capability>& node, Common::vector<std::string>& lines, int level) {
  if (!node) return;
  // A negative level is raised to 0 before the cast, which would otherwise turn it into an
  // enormous string length.
  const std::string indent(4 * static_cast<std::size_t>(level < 0 ? 0 : level), ' ');
  for (auto child = node->Begin(); child != node->End(); ++child) {
    if (!*child) continue;
    // The starting node's own attributes are not written, just those below it. Started at level 0,
    // its children appear as level 1 without indent and their children as level 2 behind four
    // blanks.
    lines.push_back(indent + "Level -------------- " + Common::ToString(level + 1));
    const Core::AttributeSource& attributes = **child;
    for (auto it = attributes.Begin(); it != attributes.End(); ++it) {
      const std::string& name = it->first;
      lines.push_back(indent + name + "=" + it->second.GetText());
    }
    DumpCapabilityTree(*child, lines, level + 1);
  }
}

}  // namespace VLKSAL_PRIVATE
