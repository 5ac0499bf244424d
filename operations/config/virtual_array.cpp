/*
 * Reads an array and its logical drives from the device tree into the planner's model. The
 * VirtualArray constructor sizes the drive maps, takes the controller's RAID 5 and 6 defaults,
 * then makes one VirtualLogicalDrive per logical drive and hands it the array's data drives.
 * Current and planned values leave here equal, so a difference seen later comes from a change made
 * to the plan. Numbers pass through NumberOf, whose failures gather in the m_numbersValid flag of
 * the array or of the record being filled.
 */
#include "operations/config/virtual_array.h"

#include <vector>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/sort_devices_by_attribute.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
typedef Common::shared_ptr<Core::Device> Handle;

// An attribute's decimal text in the width of the field it fills; an absent
// attribute reads as 0. A text that is not a number of that width ("300"
// for an 8-bit field, a sign, a suffix) also reads as 0 and clears valid,
// so that the plan holding it is refused instead of written with a wrapped
// value.
template <typename T>
T NumberOf(const Core::Device& device, const std::string& name, bool& valid) {
  // valid is only ever cleared here, never set, so one flag can be passed through a whole run of
  // reads and still remember an early failure. The caller must start it as true.
  const std::string text = device.GetValueFor(name);
  T value = 0;
  if (!text.empty() && !Common::TryStringToNumberStrict(text, value)) {
    valid = false;
    return 0;
  }
  return value;
}

// A null handle, or a device that is not a BMICDevice, gives 0, and MapFor then sizes its map for
// zero drives.
std::uint16_t MaxPhysicalDrivesOf(const Handle& device) {
  BMICDevice* bmic = device ? dynamic_cast<BMICDevice*>(device.get()) : nullptr;
  return bmic == nullptr ? 0 : bmic->GetMaxPhysicalDrivesSupported();
}

PhysicalDriveMap MapFor(const Handle& device) {
  return PhysicalDriveMap(PhysicalDriveMap::ByteCountFor(MaxPhysicalDrivesOf(device)));
}

// The drive count comes from the layout's map, not from an attribute, so the result means
// something only after AddDrives has filled that map.
std::uint16_t DataDrivesOf(const LogicalDriveLayout& layout) {
  unsigned short data = 0;
  const unsigned short n = static_cast<unsigned short>(layout.drives.CountDrives());
  const unsigned char groups = layout.parityGroupCount;
  if (!Schema::LogicalDrive::ComputeParityGroups(layout.raid, n, groups, data)) return 0;
  return data;
}

// The default strip of RAID level raid among the controller's capability
// tree; found says whether the level is offered at all.
std::uint16_t DefaultStripe(const Common::shared_ptr<Core::Capability>& root, const char* raid, bool& found) {
  // Cleared first so that each early return below reports the level as not offered.
  found = false;
  if (!root) return 0;
  // The search narrows in four steps: the RAID attribute's node, the wanted level below it, the
  // strip-size node below that level, and the value marked default. Each finder starts from the
  // previous result, which keeps the strip of another level from being picked.
  Core::CapabilityFinder levels(root);
  levels.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(LD::ATTR_NAME_RAID)));
  const Common::shared_ptr<Core::Capability> levelClass = levels.FindFirst();
  if (!levelClass) return 0;
  Core::CapabilityFinder level(levelClass);
  level.AddCriterion(Core::Attribute(LD::ATTR_NAME_RAID, Core::AttributeValue(raid)));
  const Common::shared_ptr<Core::Capability> instance = level.FindFirst();
  if (!instance) return 0;
  // Set before the strip is looked up: a level that is offered but has no default strip returns 0
  // with found true, so callers must not take 0 to mean the level is missing.
  found = true;
  Core::CapabilityFinder stripes(instance);
  stripes.AddCriterion(
      Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(LD::ATTR_NAME_STRIPE_SIZE)));
  const Common::shared_ptr<Core::Capability> stripeClass = stripes.FindFirst();
  if (!stripeClass) return 0;
  Core::CapabilityFinder byDefault(stripeClass);
  byDefault.AddCriterion(
      Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
  const Common::shared_ptr<Core::Capability> chosen = byDefault.FindFirst();
  return chosen ? Common::StringToNumber<std::uint16_t>(chosen->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE)) : 0;
}

}  // namespace

// IsChanged rests on this comparison, so a field added to LogicalDriveLayout must be added here
// too, or a plan that alters only that field would count as unchanged.
bool LogicalDriveLayout::operator==(const LogicalDriveLayout& other) const {
  return parityGroupCount == other.parityGroupCount && blockSize == other.blockSize &&
         blocksPerDrive == other.blocksPerDrive && dataOffset == other.dataOffset &&
         drivesForFaultTolerance == other.drivesForFaultTolerance && stripeSize == other.stripeSize &&
         usableBlocks == other.usableBlocks && raid == other.raid && drives == other.drives &&
         parityDistribution == other.parityDistribution && parityShift == other.parityShift &&
         ioBypass == other.ioBypass && alignment == other.alignment;
}

VirtualLogicalDrive::VirtualLogicalDrive(const Handle& logicalDrive) {
  // Done before the null check so that both layouts get a map from MapFor even when there is no
  // device.
  m_current.drives = MapFor(logicalDrive);
  if (!logicalDrive) {
    m_planned = m_current;
    return;
  }
  const Core::Device& drive = *logicalDrive;
  // Without a parent controller the predictive rebuild flag stays false.
  const Handle controller = FindParentController(logicalDrive);
  m_predictiveSpareRebuild =
      controller && controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                  AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  m_device = logicalDrive;
  m_number = NumberOf<std::uint16_t>(drive, LD::ATTR_NAME_DRIVE_NUMBER, m_numbersValid);
  m_sectors = NumberOf<std::uint8_t>(drive, LD::ATTR_NAME_SECTORS, m_numbersValid);
  LogicalDriveLayout& c = m_current;
  c.alignment = NumberOf<std::uint64_t>(drive, LD::ATTR_NAME_ALIGNMENT_SIZE, m_numbersValid);
  c.parityGroupCount = NumberOf<std::uint8_t>(drive, LD::ATTR_NAME_PARITY_GROUP_COUNT, m_numbersValid);
  c.blockSize = NumberOf<std::uint16_t>(drive, LD::ATTR_NAME_BLOCK_SIZE, m_numbersValid);
  c.blocksPerDrive = NumberOf<std::uint64_t>(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE, m_numbersValid);
  c.dataOffset = NumberOf<std::uint64_t>(drive, LD::ATTR_NAME_DATA_OFFSET, m_numbersValid);
  c.drivesForFaultTolerance = NumberOf<std::uint8_t>(drive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, m_numbersValid);
  c.stripeSize = NumberOf<std::uint16_t>(drive, LD::ATTR_NAME_STRIPE_SIZE, m_numbersValid);
  c.usableBlocks = NumberOf<std::uint64_t>(drive, LD::ATTR_NAME_USEABLE_BLOCKS, m_numbersValid);
  c.parityDistribution = drive.GetValueFor(LD::ATTR_NAME_PARITY_DISTRIBUTION);
  c.parityShift = drive.GetValueFor(LD::ATTR_NAME_PARITY_SHIFT);
  c.raid = drive.GetValueFor(LD::ATTR_NAME_RAID);
  c.ioBypass = drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                       LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
  // Copied only after the last field is read; an earlier copy would leave planned fields at their
  // defaults and make IsChanged true for an untouched drive.
  m_planned = m_current;
}

// Both layouts receive the same drives, so filling the maps does not by itself make IsChanged
// true.
void VirtualLogicalDrive::AddDrives(const DriveMap& drives, std::uint16_t controllerDriveCount) {
  m_planned.drives.Add(drives);
  m_current.drives.Add(drives);
  m_controllerDriveCount = controllerDriveCount;
}

std::uint16_t VirtualLogicalDrive::PlannedDataDrives() const { return DataDrivesOf(m_planned); }
std::uint16_t VirtualLogicalDrive::CurrentDataDrives() const { return DataDrivesOf(m_current); }

VirtualArray::VirtualArray(const Handle& array)
    : m_plannedDataDrives(MapFor(array)), m_currentDataDrives(MapFor(array)), m_spareDrives(MapFor(array)) {
  // A null handle or a device that is not a Schema::Array returns before m_array is set, so
  // IsValid is false and the list of logical drives stays empty.
  Schema::Array* typed = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  if (typed == nullptr) return;
  const Core::Device& device = *array;
  const std::uint16_t blockSize = NumberOf<std::uint16_t>(device, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, m_numbersValid);
  // m_blockSize is the divisor in UnitOf and must not be 0. With 512, an alignment of 1048576
  // bytes becomes a unit of 2048 blocks.
  m_blockSize = blockSize == 0 ? 512 : blockSize;
  m_array = array;
  const Handle controller = FindParentController(array);
  if (controller && controller->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                                  AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    const Common::shared_ptr<Core::DeviceOperation> info =
        controller->GetOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO);
    // With no such operation the root stays empty, and DefaultStripe then answers not offered and
    // 0 for both levels.
    const Common::shared_ptr<Core::Capability> root = info ? info->GetCapabilities(controller)
                                                            : Common::shared_ptr<Core::Capability>();
    m_raid6DefaultStripe = DefaultStripe(root, LD::ATTR_VALUE_RAID_6, m_raid6Offered);
    m_raid5DefaultStripe = DefaultStripe(root, LD::ATTR_VALUE_RAID_5, m_raid5Offered);
  }
  m_alignment = NumberOf<std::uint32_t>(device, A::ATTR_NAME_ALIGNMENT_SIZE, m_numbersValid);
  m_reservedBlocksPerDrive = NumberOf<std::uint32_t>(device, A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, m_numbersValid);
  m_currentTotalBlocksPerDrive = NumberOf<std::uint64_t>(device, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, m_numbersValid);
  m_plannedTotalBlocksPerDrive = m_currentTotalBlocksPerDrive;
  // Planned and current data drives start from the same map; the spares have a single map, with no
  // current copy to compare against.
  m_plannedDataDrives.Add(typed->GetDataDriveMap());
  m_currentDataDrives.Add(typed->GetDataDriveMap());
  m_spareDrives.Add(typed->GetSpareDriveMap());
  m_currentAcceleratedIOPath =
      device.HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
  m_plannedAcceleratedIOPath = m_currentAcceleratedIOPath;

  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  std::vector<Handle> drives(found.begin(), found.end());
  // The finder returns drives in tree order, while the model promises ascending data offset; the
  // loop below keeps the sorted order as it appends.
  SortDevicesByAttribute<unsigned long long>(drives.begin(), drives.end(), SortKey(LD::ATTR_NAME_DATA_OFFSET, false));
  // A malformed count clears the array's flag, not that of a record; without a controller the
  // count is 0.
  const std::uint16_t controllerDrives =
      controller ? NumberOf<std::uint16_t>(*controller, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, m_numbersValid) : 0;
  for (const Handle& drive : drives) {
    VirtualLogicalDrive record(drive);
    // Each logical drive gets the array's whole data-drive map, without the spares, since its own
    // maps are still empty here. This has to come before the record is copied into the list.
    record.AddDrives(typed->GetDataDriveMap(), controllerDrives);
    m_logicalDrives.push_back(record);
  }
}

// Models of the same device object share a key, even through different handles. m_array keeps the
// object alive, so its address cannot be reused while the model exists. Invalid models all yield
// the null pointer's key.
std::string VirtualArray::GetKey() const {
  return std::to_string(reinterpret_cast<std::uintptr_t>(m_array.get()));
}

}  // namespace Operations
