/*
 * Which half of the work runs depends on the pass. Top-down, the data drives' identify answers
 * become geometry attributes on the array, the logical-drive walk parses those attributes back to
 * work out the layout, and the findings are ranked into one status. The order is fixed: the layout
 * and the spare check need the published geometry, and the status needs the gaps mark that the
 * layout leaves. The erasing and initializing flags travel between the steps as locals of visit.
 * Bottom-up, the array's type is settled from its logical drives' types, with the other half of a
 * split mirror looked up by signature.
 */
#include "operations/info/read_array_info.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "core/pass_memo.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/array_geometry.h"
#include "operations/info/array_layout.h"
#include "operations/info/controller_info_groups.h"
#include "schema/logical_drive_geometry.h"
#include "schema/logical_drive_texts.h"
#include "schema/physical_drive.h"

namespace Operations {
namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;
// A controller's logical drives by signature text.
typedef std::unordered_map<std::string, Handle> BySignature;

// Fields of the logical-drive status and configuration answers.
constexpr std::size_t kRedundantCablingFlags = 1027;
constexpr unsigned kRedundantPathFailedBit = 1;
// Read as a 16-bit value; anything other than 0 makes the drive count as fault tolerant.
constexpr std::size_t kFaultToleranceMode = 12;
constexpr std::size_t kLogicalDriveAlignment = 88;

// Attributes hold text, so a number published by one step is parsed again by the next. A caller
// that must tell a missing attribute from a number checks HasAttribute first.
std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

// The array controller device above device (the controller itself).
Handle ControllerOf(const Handle& device) {
  Handle parent = FindParentController(device);
  if (!parent) return Handle();
  Core::DeviceFinder finder(parent);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

// A null controller gives false, so an array whose controller is not found is treated as lacking
// the feature and callers need no null check of their own.
bool ControllerSays(const Handle& controller, const char* name, const char* value) {
  return controller && controller->HasAttributeAndIs(name, value);
}

// The search covers everything below the controller, not just this array. The result can therefore
// hold drives of other arrays, and callers must still match each one against the array's own drive
// map.
Core::DeviceFinder::DeviceList PhysicalDrivesOfKind(const Handle& array, const char* driveType) {
  Core::DeviceFinder::DeviceList found;
  Handle controller = FindParentController(array);
  if (!controller) return found;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, driveType));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// A device that is not a Schema::PhysicalDrive gives 0xFFFF in place of a drive number.
std::uint16_t DriveNumberOf(const Handle& drive) {
  auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
  return physical ? physical->GetDriveNumber() : 0xFFFF;
}

// Block size, alignment, total blocks and reserved blocks are not only for display:
// ReadLogicalDriveLayout parses them back from the array, and SparesLargeEnough does so with the
// total. Renaming or dropping one here changes the layout and the status as well.
void PublishGeometry(Schema::Array& array, const Handle& controller, const ArrayGeometry& g) {
  AttributeWriter out(array);
  out.Publish(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, std::to_string(g.smallestBlocks));
  out.Publish(A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, std::to_string(g.reservedBlocks));
  out.Publish(A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, std::to_string(g.blockSize));
  // An interface taken from an identify answer that never came is not
  // read: worked out from the zero-filled buffer it would show as "Parallel
  // SCSI" ("ctrl all show config" on two-arrays.json with 0x15 refused), a
  // failed read shown as the drives' kind. It is left unpublished.
  if (g.textsUnread)
    out.Remove(A::ATTR_NAME_INTERFACE);
  else
    out.Publish(A::ATTR_NAME_INTERFACE, g.interfaceText);
  out.Publish(A::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, g.shingledText);
  out.Publish(A::ATTR_NAME_ALIGNMENT_SIZE, std::to_string(g.alignment));
  // The acceleration mode is published just for controllers that report I/O bypass support; for
  // others the array's path setting is not looked at.
  if (ControllerSays(controller, AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE)) {
    out.Publish(A::ATTR_NAME_ACCELERATION_MODE, array.IsAcceleratedIOPath()
                                                    ? A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH
                                                    : A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
  }
}

// The identify data of every data drive; true when all answered present.
// sizesUnread: a drive's identify was refused, so the sizes are not read.
bool ReadDriveGeometry(Schema::Array& array, bool& erasing, bool& sizesUnread) {
  const Handle self = array.GetSelf();
  const Handle controller = ControllerOf(self);
  const bool bigDrives = ControllerSays(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                        AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
  // ComputeArrayGeometry is given the data-drive map and a reader. The lambda binds this array, so
  // that each drive index it is called with is answered by an identify read into the supplied
  // buffer. The operation's result is not involved: a refused identify reaches visit through
  // sizesUnread and the return value, and does not by itself stop the logical-drive walk.
  const ArrayGeometry geometry = ComputeArrayGeometry(
      array.GetDataDriveMap(), bigDrives,
      [&array](std::uint16_t index, Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer) {
        return Schema::PhysicalDrive::ReadIdentify(array, index, buffer);
      });
  // The flag is raised and not assigned, because the layout step may raise the same flag from a
  // logical drive's state and neither source may clear the other's finding.
  if (geometry.erasing) erasing = true;
  sizesUnread = geometry.identifyRefused;
  PublishGeometry(array, controller, geometry);
  return geometry.allDrivesGood;
}

// Senses status and configuration for each logical drive in the map, collects them as extents, and
// lets ComputeArrayLayout judge the whole set at once. It must follow ReadDriveGeometry, whose
// published attributes are its input. The first command that fails ends the walk and stays in
// result, which visit checks before it sets a status.
void ReadLogicalDriveLayout(Schema::Array& array, bool geometryFailed, bool sizesUnread, bool& erasing,
                            bool& initializing, Core::OperationReturn& result) {
  AttributeWriter out(array);
  // These marks are cleared first because the code below publishes several of them just when they
  // are true, and publishes none of them for an incomplete layout. Without the removal, an array
  // whose gaps have been closed would keep the TRUE of an earlier read, and ArrayStatus would go
  // on reporting drives that are not contiguous.
  for (const char* name : {A::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, A::ATTR_NAME_IS_ARRAY_TRANSFORMING,
                           A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, A::ATTR_NAME_ARRAY_HAS_GAPS,
                           A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES})
    out.Remove(name);
  const Handle self = array.GetSelf();
  const Handle controller = ControllerOf(self);

  ArrayLayoutInput input;
  input.blockSize = static_cast<std::uint16_t>(Number(array, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
  input.alignment = Number(array, A::ATTR_NAME_ALIGNMENT_SIZE);
  input.multipath = ControllerSays(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
  input.geometryFailed = geometryFailed;
  // The total is filled in just when the geometry step left one, so a missing total stays at the
  // input's default and is not turned into a parsed number.
  if (array.HasAttribute(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE))
    input.totalBlocksPerDrive = Number(array, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  input.reservedBlocksPerDrive = static_cast<std::uint32_t>(Number(array, A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
  input.dataDriveCount = array.GetDataDriveMap().CountDrives();
  const LogicalDriveMap& map = array.GetLogicalDriveMap();
  input.logicalDriveCount = map.CountDrives();

  // The bound of 0xFFFF keeps the casts to 16 bits exact. Without it, index 0x10000 would be cast
  // to 0 and logical drive 0 would be sensed a second time under the wrong index.
  for (std::uint32_t index = 0; index < map.GetCapacity() && index <= 0xFFFFu; ++index) {
    if (!map.IsSet(index)) continue;
    // Only the sends below change the result.
    if (!result.IsSuccess()) break;
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(static_cast<std::uint16_t>(index));
    // With no status there is nothing to say about the drive, so the walk ends before an extent is
    // added. A failed configuration is handled differently: its extent is still added below.
    if (!ExecuteAndRecordCommand(status, array, result)) break;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(static_cast<std::uint16_t>(index));
    const bool configured = ExecuteAndRecordCommand(config, array, result);
    LogicalDriveExtent extent;
    extent.index = static_cast<std::uint16_t>(index);
    extent.statusText = Schema::LogicalDriveTexts::GetStatusText(*status.GetBuffer().get());
    extent.pathFailed = StructureBytes(status.GetBuffer()).Bit(kRedundantCablingFlags, kRedundantPathFailedBit);
    // Fault tolerance, alignment and block counts come from the configuration answer, so they are
    // filled in only if that command succeeded; otherwise the extent keeps its defaults for them.
    if (configured) {
      const StructureBytes bytes(config.GetBuffer());
      extent.faultTolerant = bytes.U16(kFaultToleranceMode) != 0;
      extent.alignmentExponent = bytes.U8(kLogicalDriveAlignment);
      Schema::LogicalDriveGeometry::GetBlockCounts(self, *config.GetBuffer().get(), extent.dataOffset, extent.blocksPerDrive);
    }
    // A drive whose configuration did not come still counts for the
    // states its status gave; the walk ends with it.
    input.extents.push_back(extent);
    if (!configured) break;
  }
  // Tells ComputeArrayLayout that the extents may be a partial list, since the walk stops at the
  // first failure.
  input.readFailed = !result.IsSuccess();

  const ArrayLayout layout = ComputeArrayLayout(input);
  // The erasing and initializing flags and the multi-domain status are taken over before the
  // completeness check, so what the answered drives showed still counts when the layout as a whole
  // could not be worked out.
  if (layout.erasing) erasing = true;
  if (layout.initializing) initializing = true;
  if (layout.multiDomainStatus) out.Set(A::ATTR_NAME_MULTI_DOMAIN_STATUS, *layout.multiDomainStatus);
  if (!layout.complete) return;
  if (layout.faultTolerant) out.Publish(A::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, A::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE);
  if (layout.transforming) out.Publish(A::ATTR_NAME_IS_ARRAY_TRANSFORMING, A::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE);
  if (layout.hasGaps) out.Publish(A::ATTR_NAME_ARRAY_HAS_GAPS, A::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE);
  if (layout.lastDeletable) out.Publish(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, std::to_string(*layout.lastDeletable));
  // The alignment mark is tied to there being a last deletable drive. It has three outcomes: TRUE,
  // FALSE, or absent when no such drive was determined, so absent must not be read as FALSE.
  if (layout.lastDeletable) {
    out.Publish(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                layout.unaligned ? A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE
                                 : A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE);
  }
  if (layout.nextDataOffset) out.Publish(A::ATTR_NAME_NEXT_DATA_OFFSET, std::to_string(*layout.nextDataOffset));
  if (layout.maxAlignedBlockSize)
    out.Publish(A::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, std::to_string(*layout.maxAlignedBlockSize));
  // The free space of drives whose identify was refused is not read: the
  // failed geometry's 0 would show "Unused Space: 0  MB" for an array whose
  // drives were never sized (two-arrays.json with 0x15 refused).
  if (sizesUnread)
    out.Remove(A::ATTR_NAME_FREE_BLOCKS);
  else if (layout.freeBlocks)
    out.Publish(A::ATTR_NAME_FREE_BLOCKS, std::to_string(*layout.freeBlocks));
}

// The letter label of the array's number, when it has one.
void PublishArrayLabel(Schema::Array& array) {
  if (!array.HasAttribute(A::ATTR_NAME_ARRAY_NUMBER)) return;
  AttributeWriter(array).Publish(
      A::ATTR_NAME_ARRAY_LABEL,
      ArrayLabel(static_cast<std::uint16_t>(
          Common::StringToNumber<unsigned long long>(array.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER)))));
}

// Compares each spare of this array with the per-drive total that the geometry step published,
// which is the smallest data drive's block count. With a total of 1000 blocks, a spare of 1000
// passes and one of 999 makes the answer false.
bool SparesLargeEnough(Schema::Array& array) {
  // Only the array's own spares count: without any, the controller's
  // drives need no walk.
  if (array.GetSpareDriveMap().IsEmpty()) return true;
  const std::uint64_t perDrive = Number(array, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  for (const Handle& spare : PhysicalDrivesOfKind(array.GetSelf(), PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
    // A controller-wide spare that belongs to another array is passed over, and so is one with no
    // published size, which cannot be judged too small.
    if (!array.GetSpareDriveMap().IsSet(DriveNumberOf(spare)) || !spare->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS))
      continue;
    if (Number(*spare, PD::ATTR_NAME_TOTAL_BLOCKS) < perDrive) return false;
  }
  return true;
}

// Relies on the type and status attributes the physical drives already carry, so those must have
// been published before this runs. The map check keeps a failed drive of another array from
// marking this one.
bool HasDrivesFailedByPredictiveSpare(Schema::Array& array) {
  if (array.GetDataDriveMap().IsEmpty()) return false;
  for (const Handle& drive : PhysicalDrivesOfKind(array.GetSelf(), PD::ATTR_VALUE_DRIVE_TYPE_DATA)) {
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA) &&
        array.GetDataDriveMap().IsSet(DriveNumberOf(drive)))
      return true;
  }
  return false;
}

// The array's status, first matching row wins; null when it is not read.
// sizesUnread: a data drive's identify was refused. Such a drive is not
// read, so the failed geometry it leaves says nothing of whether a drive
// failed or was removed: taken as the status, it would show "Status:
// Failed" and the warning that a drive failed or was removed for healthy
// drives ("ctrl slot=0 array A show" on ssd-caching-lab.json with 0x15
// refused). The status it would rest on is left unread; a failed drive in
// the failed-drive map, which the controller did report, still outranks it.
const char* ArrayStatus(Schema::Array& array, bool geometryGood, bool sizesUnread, bool erasing, bool initializing,
                        bool sparesOk) {
  // The order of the tests is the ranking. An array with both an erasing drive and a spare that is
  // too small reports the erasing drive, and initializing is reported only when nothing above it
  // applies.
  if (array.GetFailedDriveMap().CountDrives() > 0) return A::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE;
  if (!geometryGood) return sizesUnread ? nullptr : A::ATTR_VALUE_STATUS_FAILED;
  if (erasing) return A::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE;
  // Reads the mark that ReadLogicalDriveLayout has just removed or published, so this function
  // must run after it.
  if (array.HasAttributeAndIs(A::ATTR_NAME_ARRAY_HAS_GAPS, A::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE))
    return A::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS;
  if (!sparesOk) return A::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL;
  if (initializing) return A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE;
  return A::ATTR_VALUE_STATUS_OK;
}

bool IsSplitMirrorArrayType(const std::string& v) {
  return v == A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY || v == A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP ||
         v == A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
}

// Folds the logical drives' types into one array type, then checks that a split mirror still has
// its other half. If not, the array and its logical drives are both given the fallback type, so
// that the two levels agree.
void DetermineArrayType(Schema::Array& array) {
  // A cache array keeps its type; the walk below does not run for it, and its logical drives are
  // left as they are.
  if (array.HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE)) return;
  array.RemoveAttribute(A::ATTR_NAME_ARRAY_TYPE);
  std::string v = A::ATTR_VALUE_ARRAY_TYPE_DATA;
  bool first = true;
  bool primarySeen = false;
  for (auto it = array.ChildrenBegin(); it != array.ChildrenEnd(); ++it) {
    const Handle& child = *it;
    if (!child->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) continue;
    // One logical drive without a type settles the array as data and ends the walk. If a primary
    // half came earlier, primarySeen is still set, so the array is then handled as a broken
    // mirror.
    if (!child->HasAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE)) {
      v = A::ATTR_VALUE_ARRAY_TYPE_DATA;
      break;
    }
    const std::string t = child->GetValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
    // Child order matters. A data drive sets the type only when it comes first: primary then data
    // stays primary, and the partner check below decides. Data then primary stays data but sets
    // primarySeen, which marks the mirror as broken.
    if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) {
      if (first) v = A::ATTR_VALUE_ARRAY_TYPE_DATA;
    } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY) {
      if (first) {
        v = A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
        primarySeen = true;
      } else if (!IsSplitMirrorArrayType(v)) {
        v = A::ATTR_VALUE_ARRAY_TYPE_DATA;
        primarySeen = true;
      }
    } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP) {
      // A backup half replaces whatever the earlier drives gave, except that it does not turn an
      // orphaned backup into a paired one.
      if (first || (v != A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP &&
                    v != A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN))
        v = A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP;
    } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) {
      v = A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) {
      if (first) v = A::ATTR_VALUE_ARRAY_TYPE_CACHE;
    }
    first = false;
  }

  // Data with a primary half among the drives means a mixed array, which cannot stand as one side
  // of a mirror.
  bool broken = primarySeen && v == A::ATTR_VALUE_ARRAY_TYPE_DATA;
  const Handle self = array.GetSelf();
  if (v == A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY || v == A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP) {
    // The first logical drive stands for the array: its partner's parent is taken as the other
    // half, and both must hold the same number of logical drives. With two here and one there, the
    // mirror is broken, as it is when no partner or parent is found.
    const DeviceList drives = FindLogicalDrives(self);
    if (!drives.empty()) {
      const Handle partner = FindPartnerLogicalDrive(*drives.begin());
      const Handle partnerArray = partner ? partner->GetParent() : Handle();
      broken = !partnerArray || FindLogicalDrives(partnerArray).size() != drives.size();
    }
  }
  // A backup without its other half becomes an orphaned backup, while a primary or mixed array
  // becomes plain data. Every logical drive found is rewritten, including those that had another
  // type.
  if (broken) {
    const bool backup = v == A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP;
    v = backup ? A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN : A::ATTR_VALUE_ARRAY_TYPE_DATA;
    const char* driveType =
        backup ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
    for (const Handle& drive : FindLogicalDrives(self))
      drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, driveType));
  }
  AttributeWriter(array).Publish(A::ATTR_NAME_ARRAY_TYPE, v);
}

}  // namespace

// Letters are produced from the last to the first, hence the insert at the front. The "- 1" is
// what makes "AA" follow "Z", as there is no zero digit: 27 gives 'B', then 27 / 26 - 1 = 0 gives
// 'A', so "AB"; 701 gives 'Z', then 25 gives 'Z', so "ZZ".
std::string ArrayLabel(std::uint16_t number) {
  std::string label;
  unsigned n = number;
  for (;;) {
    label.insert(label.begin(), static_cast<char>('A' + n % 26));
    if (n < 26) break;
    n = n / 26 - 1;
  }
  return label;
}

Handle FindPartnerLogicalDrive(const Handle& logicalDrive) {
  if (!logicalDrive || !logicalDrive->HasAttribute(LD::ATTR_NAME_SIGNATURE) ||
      !logicalDrive->HasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER))
    return Handle();
  const Handle controller = FindParentController(logicalDrive->GetParent());
  if (!controller) return Handle();
  const std::string wanted = logicalDrive->GetValueFor(LD::ATTR_NAME_SIGNATURE_OTHER);
  // Each logical drive of the bottom-up pass asks: the controller's drives
  // are filed by signature once for the pass.
  if (Core::PassMemo* memo = Core::PassMemo::Current()) {
    // Its address, not its value, is the key that sets this slot apart from others kept for the
    // same controller, so it must stay a static object.
    static const char kTag = 0;
    const BySignature& drives = memo->Slot<BySignature>(controller.get(), &kTag, [&memo, &controller] {
      BySignature bySignature;
      for (const Handle& drive : memo->DevicesOfType(controller, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
        // Drives without a signature are left out. As emplace does not replace an existing key,
        // two drives with the same signature resolve to the one filed first.
        const Core::AttributeValue* signature = drive->FindValue(LD::ATTR_NAME_SIGNATURE);
        if (signature != nullptr) bySignature.emplace(signature->GetText(), drive);  // the first one in walk order
      }
      return bySignature;
    });
    const auto found = drives.find(wanted);
    return found == drives.end() ? Handle() : found->second;
  }
  // Outside a pass there is no memo to file the drives in, so the controller's tree is searched
  // directly for the same device type and signature.
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
  finder.AddCriterion(Core::Attribute(LD::ATTR_NAME_SIGNATURE, wanted));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

std::string ReadArrayInfo::nameImpl() const { return A::OPERATION_READ_ARRAY_INFO; }

Core::OperationReturn ReadArrayInfo::visit(Schema::Array& array) {
  Core::OperationReturn result;
  // The type has to wait for the bottom-up pass because it depends on types that the logical
  // drives are given after the array's top-down visit. Nothing else is read again there.
  if (pContext() && pContext()->IsBottomUp()) {
    DetermineArrayType(array);
    return result;
  }
  bool erasing = false;
  bool initializing = false;
  bool sizesUnread = false;
  const bool geometryGood = ReadDriveGeometry(array, erasing, sizesUnread);
  PublishArrayLabel(array);
  ReadLogicalDriveLayout(array, !geometryGood, sizesUnread, erasing, initializing, result);
  const bool sparesOk = SparesLargeEnough(array);
  // After a failed logical-drive command the layout is partial, so no status is derived from it.
  // The array label and the predictive-spare mark do not depend on those commands and are
  // published either way.
  if (result.IsSuccess()) {
    const char* status = ArrayStatus(array, geometryGood, sizesUnread, erasing, initializing, sparesOk);
    // An unread status is set empty: the show leaves its line out, no
    // earlier read's status stays for it, and a change that needs an OK
    // array is still refused, as it was for the failed one.
    if (status == nullptr)
      AttributeWriter(array).Set(A::ATTR_NAME_STATUS, "");
    else
      AttributeWriter(array).Publish(A::ATTR_NAME_STATUS, status);
  }
  const Handle controller = FindParentController(array.GetSelf());
  if (ControllerSays(controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED)) {
    AttributeWriter(array).Publish(A::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD,
                                   HasDrivesFailedByPredictiveSpare(array)
                                       ? A::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_TRUE
                                       : A::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_FALSE);
  }
  return result;
}

}  // namespace Operations
