#include "operations/config/write_mirror_array.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/device_finder.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/mirror_change_names.h"
#include "operations/config/split_mirror_halves.h"
#include "operations/config/virtual_array.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/transformation_filters.h"
#include "operations/info/array_geometry.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace Halves = SplitMirrorHalves;
namespace Change = ArrayDriveChange;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char* const kOperation = CA::OPERATION_WRITE_MIRROR_ARRAY;
const char kMirrorType[] = "ATTR_NAME_MIRROR_TYPE";
const char kExpand[] = "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING";
const char kRemirror[] = "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR";
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
const char* const kTooFew = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE;
constexpr std::uint8_t kHiddenBit = 0x02;
constexpr std::size_t kCpcPort = 4;
constexpr std::size_t kBlockSize = 24;
constexpr std::size_t kParamTable = 30;
constexpr std::size_t kBreakUpFlags = 56;
constexpr std::size_t kOtherVolumeSignature = 58;
constexpr std::size_t kOs = 62;
constexpr std::size_t kConfigModMajorVer = 82;
constexpr std::size_t kScratchPad = 93;
constexpr std::size_t kOtherVolumeDriveNumber = 232;

std::uint64_t Number64(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

using Halves::MaxLogicalDrives;
using Halves::Put16;

bool Unavailable(Core::FilterReturn& result, const char* reason) {
  result.SetUnavailableReason(reason);
  return false;
}

// Available when the array's controller can join and split logical
// drives, the first test of the re-mirror way.
class FilterReMirrorFromOfflineLDSupported : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    const Handle arrayController = FindParentArrayController(device);
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(arrayController.get());
    if (controller == nullptr || !controller->IsJoinSplitSupported())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED);
    return result;
  }
};

class WriteMirrorArrayFilter : public Core::Filter {
 public:
  explicit WriteMirrorArrayFilter(WriteMirrorArray* operation) : m_operation(operation) {}

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    FilterControllerStatus controllerStatus;
    if (!TakeFilterResult(result, controllerStatus, device)) return result;
    Schema::Array* array = dynamic_cast<Schema::Array*>(device.get());
    if (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED);
      return result;
    }
    if (!Halves::PassArrayStatus(*device, result)) return result;
    for (const Handle& drive : FindLogicalDrives(device)) {
      if (!drive->HasAttributeAndIs(Ret::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK)) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
        return result;
      }
      if (!drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0)) {
        result.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0");
        return result;
      }
    }
    Core::FilterReturn expand;
    if (!m_operation->IsExpandMirrorAvailable(device, expand)) {
      Core::FilterReturn remirror;
      if (!m_operation->IsReMirrorAvailable(device, remirror)) return expand;
    }
    const CapHandle root = m_operation->pCapabilitiesImpl(device);
    if (root && root->HasAttribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON))
      result.SetUnavailableReason(root->GetValueFor(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON));
    return result;
  }

 private:
  WriteMirrorArray* m_operation;
};

CapHandle StringClass() {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(kMirrorType), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

bool SkippedStatus(const Core::Device& drive, bool predictiveRebuild) {
  const std::string status = WeighedDriveStatus(drive);
  if (IsDriveStatusRuledOut(status, DriveUse::kTransformationCandidate)) return true;
  return predictiveRebuild && status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
}

// The lowest logical-drive number no drive below controller holds; the
// map's capacity when all are taken.
std::uint32_t FreeNumber(const Handle& controller) {
  const std::uint16_t limit = MaxLogicalDrives(controller);
  LogicalDriveMap used(LogicalDriveMap::ByteCountFor(limit));
  for (const Handle& drive : FindLogicalDrives(controller)) {
    const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(*drive);
    if (number < used.GetCapacity()) used.Set(number);
  }
  std::uint32_t free = 0;
  while (free < used.GetCapacity() && used.IsSet(free)) ++free;
  return free;
}

}  // namespace

bool WriteMirrorArray::IsExpandMirrorAvailable(const Handle& device, Core::FilterReturn& result) const {
  result = Core::FilterReturn();
  FilterTransformationCapable transformation;
  if (!TakeFilterResult(result, transformation, device)) return false;
  FilterArrayTransformationCapable arrayTransformation;
  if (!TakeFilterResult(result, arrayTransformation, device)) return false;
  FilterCacheStatus cache;
  return TakeFilterResult(result, cache, device);
}

bool WriteMirrorArray::IsReMirrorAvailable(const Handle& device, Core::FilterReturn& result) const {
  result = Core::FilterReturn();
  FilterReMirrorFromOfflineLDSupported joinSplit;
  if (!TakeFilterResult(result, joinSplit, device)) return false;
  const Handle parent = FindParentController(device);
  if (MaxLogicalDrives(parent) <= FindLogicalDrives(parent).size())
    return Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED);
  return true;
}

CapHandle WriteMirrorArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
  const Handle controller = FindParentController(device);
  if (array == nullptr || !controller) {
    root->SetAttribute(Core::Attribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(kTooFew)));
    return root;
  }
  const std::uint64_t perDrive = Number64(*device, A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
  const bool predictive = controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                        AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  const unsigned needed = array->GetDataDriveMap().CountDrives();
  const CapHandle types = StringClass();
  const CapHandle drives = Change::DriveClass(needed, needed, 1);
  // Exactly as many drives as the array has: a count, no step.
  drives->RemoveAttribute(Interface::NIMBMod::Capability::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
  unsigned offered = 0;
  for (const Handle& drive : FindPhysicalDrives(controller)) {
    if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
        drive->GetValueFor(PD::ATTR_NAME_INTERFACE) != device->GetValueFor(PD::ATTR_NAME_INTERFACE))
      continue;
    if (SkippedStatus(*drive, predictive) || Number64(*drive, PD::ATTR_NAME_TOTAL_BLOCKS) < perDrive) continue;
    Change::OfferDrive(drives, drive->GetValueFor(kUniqueId), false);
    ++offered;
  }
  if (offered < needed) {
    CapHandle bare(new Core::Capability());
    bare->SetAttribute(Core::Attribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(kTooFew)));
    return bare;
  }
  Core::FilterReturn scratch;
  const bool expand = IsExpandMirrorAvailable(device, scratch);
  const bool remirror = IsReMirrorAvailable(device, scratch);
  if (expand) types->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(kExpand), true, false)));
  if (remirror)
    types->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(kRemirror), !expand, false)));
  root->AddChild(types);
  root->AddChild(drives);
  return root;
}

Core::OperationReturn WriteMirrorArray::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  const Handle controller = FindParentController(self);
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  const std::vector<std::string> named = Change::NamedDriveIds(*this);
  const bool typed = HasArgument(kMirrorType);
  // A missing type is the one reported when the drives are missing too.
  if (named.empty()) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, typed ? kUniqueId : kMirrorType);
  if (transport == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);

  // Only drives the tree offers now: a drive that is a data drive of
  // another array, a spare or too small would lose data or fail halfway.
  // The type is not checked against the tree: every text but expand takes
  // the re-mirror way.
  const CapHandle root = pCapabilitiesImpl(self);
  const std::string type = GetArgument(kMirrorType);
  const CapHandle offered = Change::ChildClass(root, kUniqueId);
  PhysicalDriveMap added = Change::EmptyMapFor(controller);
  std::uint64_t alignment = Number64(*self, A::ATTR_NAME_ALIGNMENT_SIZE);
  for (const std::string& id : named) {
    const Handle found = Change::FindDrive(controller, id);
    const auto* drive = found ? dynamic_cast<const Schema::PhysicalDrive*>(found.get()) : nullptr;
    // A drive named twice sets its one bit again and counts once.
    if (drive == nullptr || !Change::Offers(offered, id) || !added.Set(drive->GetDriveNumber()))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueId);
    alignment = LeastCommonMultiple(alignment, Number64(*found, PD::ATTR_NAME_NATIVE_BLOCK_SIZE));
  }
  if (!typed) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kMirrorType);
  if (added.CountDrives() != array.GetDataDriveMap().CountDrives())
    return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kUniqueId);

  const std::vector<Handle> drives = Halves::LogicalDrivesInOffsetOrder(self);
  if (type == kExpand) {
    VirtualArrayFactory::ScopedModel plan(self);
    if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    plan->ExpandArray(added, false, static_cast<std::uint32_t>(std::min<std::uint64_t>(alignment, 0xFFFFFFFFu)));
    const char* raid = added.CountDrives() == 1 ? LD::ATTR_VALUE_RAID_1 : LD::ATTR_VALUE_RAID_10;
    for (const Handle& drive : drives)
      plan->MigrateLogicalDrive(Schema::LogicalDrive::GetDriveNumber(*drive), raid, 0,
                                Common::StringToNumber<unsigned short>(drive->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE)),
                                "", "");
    return plan->Commit(false);
  }

  // The twin's number, the same for every logical drive (each join frees
  // it again). With every number taken it is the map's capacity, and the
  // controller's answer to its sense decides.
  const std::uint16_t t = static_cast<std::uint16_t>(FreeNumber(controller));
  PhysicalDriveMap mirrored = array.GetDataDriveMap();
  mirrored.Add(added);
  const std::uint16_t maxPhysical = transport->GetMaxPhysicalDrivesSupported();
  const std::uint64_t blockSize = self->HasAttribute(A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE)
                                      ? Number64(*self, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE)
                                      : 512;
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  for (const Handle& drive : drives) {
    if (!result.IsSuccess()) break;
    const std::uint16_t x = Schema::LogicalDrive::GetDriveNumber(*drive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> senseX(x);
    senseX.SetBypassCache(true);  // the record as the controller holds it now
    if (!ExecuteAndRecordCommand(senseX, array, result)) break;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> original = senseX.GetBuffer();
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> senseT(t);
    senseT.SetBypassCache(true);  // the record as the controller holds it now
    if (!ExecuteAndRecordCommand(senseT, array, result)) break;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> made = senseT.GetBuffer();
    if (made->wAssignedDrives != 0) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    std::uint8_t* k = made.bytes();
    const std::uint8_t* o = original.bytes();
    Put16(k, kCpcPort, 2);
    made->bDataDistributionMode = 2;
    made->bParityShiftFactor = 4;
    made->bParityDistributionMode = 0;
    made->bDriveTypeMixFlag = 0;
    made->dwSignature = Schema::LogicalDrive::MakeTimeStamp(t);
    if (controller->HasAttribute(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT))
      made->wPhysicalDrives = Common::StringToNumber<unsigned short>(controller->GetValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT));
    made->wFaultToleranceMode = 0;
    Put16(k, kBlockSize, static_cast<std::uint16_t>(blockSize));
    made->wDistribution = original->wDistribution;
    if (!LogicalDriveDataDriveMapView::Write(added, maxPhysical, k, made.size())) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    std::memset(k + offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 0, 4);
    made->wAssignedDrives = static_cast<std::uint16_t>(added.CountDrives());
    Schema::LogicalDrive::SetBlockCount(controller, *made, Number64(*drive, LD::ATTR_NAME_DATA_OFFSET));
    made->bBIOSDisableFlag = static_cast<std::uint8_t>(made->bBIOSDisableFlag | kHiddenBit);
    std::memcpy(k + kParamTable, o + kParamTable, 16);
    std::memcpy(k + offsetof(_LOGICAL_DRIVE_CONFIG, qwBigBlocksInLogicalDrive),
                o + offsetof(_LOGICAL_DRIVE_CONFIG, qwBigBlocksInLogicalDrive), 8);
    std::memcpy(k + kOs, o + kOs, 2);
    std::memcpy(k + kConfigModMajorVer, o + kConfigModMajorVer, 7);
    std::memcpy(k + kScratchPad, o + kScratchPad, 5);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> write(t);
    write.SetBuffer(made);
    if (!ExecuteAndRecordCommand(write, array, result)) break;

    std::uint8_t* m = original.bytes();
    Put16(m, kOtherVolumeDriveNumber, t);
    original->wFaultToleranceMode = 2;
    if (!LogicalDriveDataDriveMapView::Write(mirrored, maxPhysical, m, original.size())) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    std::memset(m + offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 0, 4);
    original->wAssignedDrives = static_cast<std::uint16_t>(mirrored.CountDrives());
    m[kBreakUpFlags] = 2;
    std::memset(m + kOtherVolumeSignature, 0, 4);
    SetLogicalDriveCommand<JoinSplitLogicalDriveTrait> join(x);
    join.SetBuffer(original);
    if (ExecuteAndRecordCommand(join, array, result)) continue;

    // The join failed: the twin goes again, so that its number is free.
    Core::OperationReturn scratch(Ret::ATTR_VALUE_STATUS_SUCCESS);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> again(t);
    again.SetBypassCache(true);  // the record as the controller holds it now
    if (ExecuteAndRecordCommand(again, array, scratch)) {
      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> gone = again.GetBuffer();
      gone->wAssignedDrives = 0;
      SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> remove(t);
      remove.SetBuffer(gone);
      ExecuteAndRecordCommand(remove, array, scratch);
    }
  }
  return result;
}

std::string WriteMirrorArray::nameImpl() const { return kOperation; }

Common::shared_ptr<Core::Filter> WriteMirrorArray::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteMirrorArrayFilter(const_cast<WriteMirrorArray*>(this)));
}

}  // namespace Operations
