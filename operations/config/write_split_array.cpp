#include "operations/config/write_split_array.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_split_mirror.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "core/global_capability_mask.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/mirror_change_names.h"
#include "operations/config/split_mirror_halves.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/mirror_drive_pairs.h"
#include "operations/framework/transformation_filters.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace V = Interface::ConfigMod::VolumeEncryption;

namespace Operations {

namespace {

namespace Change = ArrayDriveChange;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

const char* const kSplitOperation = CA::OPERATION_WRITE_SPLIT_ARRAY;
const char* const kBackupOperation = CA::OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP;
const char kHide[] = "ATTR_NAME_HIDE_BACKUP_VOLUME";
const char kHideTrue[] = "ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE";
const char kHideFalse[] = "ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE";
const char kPairsDiffer[] = "ATTR_VALUE_UNAVAILABLE_REASON_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH";
const char* const kMaxReached = Reason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED;
const char kNoFreeNumber[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED";
constexpr std::size_t kMirrorGroups = 96;
constexpr std::uint8_t kHiddenBit = 0x02;
constexpr std::uint8_t kBackupBit = 0x02;
// Members of the join/split record the structure keeps as reserved bytes.
constexpr std::size_t kBreakUpFlags = 56;
constexpr std::size_t kOtherVolumeSignature = 58;
constexpr std::size_t kBackupTimestamp = 89;
constexpr std::size_t kOtherVolumeDriveNumber = 232;

using SplitMirrorHalves::MaxLogicalDrives;
using SplitMirrorHalves::Put16;

void Put32(std::uint8_t* bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

bool IsTwoWay(const std::string& raid) { return raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10; }
bool IsThreeWay(const std::string& raid) {
  return raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ;
}

CapHandle SingleDriveClass() {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

CapHandle MultipleDriveClass() {
  return CapHandle(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void AddInstance(const CapHandle& parameterClass, const std::string& value, bool isDefault) {
  parameterClass->AddChild(CapHandle(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false)));
}

// The pair information of a logical drive device; not read for a device
// that is no Schema::LogicalDrive.
MirrorDrivePairs PairsOf(const Handle& drive) {
  Schema::LogicalDrive* logical = drive ? dynamic_cast<Schema::LogicalDrive*>(drive.get()) : nullptr;
  return logical != nullptr ? ReadMirrorDrivePairs(*logical) : MirrorDrivePairs();
}

// The entry the pair information holds for drive index; none when the
// answer did not carry it.
std::optional<std::uint16_t> EntryOf(const MirrorDrivePairs& pairs, std::uint16_t index) {
  for (std::size_t k = 0; k < pairs.drives.size(); ++k)
    if (pairs.drives[k] == index) return pairs.paired[k];
  return std::nullopt;
}

void Unavailable(Core::FilterReturn& result, const char* reason, const char* comment) {
  result.SetUnavailableReason(reason);
  if (comment != nullptr) result.SetComment(comment);
}

// Also `WriteCreateSplitMirrorBackupFilter`, with backup set.
class WriteSplitArrayFilter : public Core::Filter {
 public:
  WriteSplitArrayFilter(WriteSplitArray* operation, bool backup) : m_operation(operation), m_backup(backup) {}

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching notCaching;
    if (!TakeFilterResult(result, notCaching, device)) return result;
    FilterControllerStatus controllerStatus;
    if (!TakeFilterResult(result, controllerStatus, device)) return result;
    if (m_backup) {
      FilterMirrorBackupAndRollbackSupported supported;
      if (!TakeFilterResult(result, supported, device)) return result;
    } else {
      FilterSplitMirrorSupported supported;
      if (!TakeFilterResult(result, supported, device)) return result;
      if (!Mask::m_EnableOfflineSupport) {
        Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED, nullptr);
        return result;
      }
    }
    if (!SplitMirrorHalves::PassArrayStatus(*device, result,
                                            m_backup ? "The array status is not OK - ATTR_NAME_STATUS != OK or "
                                                       "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"
                                                     : nullptr,
                                            m_backup ? "The array status is Initializing - ATTR_NAME_STATUS = "
                                                       "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"
                                                     : nullptr))
      return result;

    // Room for one new logical drive per logical drive of the array.
    const Handle controller = FindParentArrayController(device);
    const unsigned limit = MaxLogicalDrives(controller);
    const unsigned used = controller && controller->HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)
                              ? Common::StringToNumber<unsigned>(controller->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT))
                              : limit + 1;
    const DeviceList found = FindLogicalDrives(device);
    const std::vector<Handle> drives(found.begin(), found.end());
    if (used + drives.size() > limit)
      Unavailable(result, kMaxReached, Commented("The maximum number or logical drives for this controller has been reached"));
    if (drives.empty()) Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED, Commented("The array logical drive count is 0"));
    if (!result.IsAvailable()) return result;

    // The backup tests each logical drive whole in turn; the split tests
    // every drive's status and level first, then every drive's keys.
    bool twoWay = false;
    bool threeWay = false;
    for (const Handle& drive : drives)
      if (!StatusAndLevelPass(result, drive, twoWay, threeWay)) return result;
    if (!m_backup)
      for (const Handle& drive : drives)
        if (!KeysPass(result, drive)) return result;
    if (m_backup) {
      FilterEncryptionCheckControllerLockout lockout;
      if (!TakeFilterResult(result, lockout, controller)) return result;
    }
    const CapHandle root = m_operation->pCapabilitiesImpl(device);
    if (root && root->HasAttribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON))
      result.SetUnavailableReason(root->GetValueFor(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON));
    return result;
  }

 private:
  // The comments come with the backup's refusals only.
  const char* Commented(const char* comment) const { return m_backup ? comment : nullptr; }

  bool StatusAndLevelPass(Core::FilterReturn& result, const Handle& drive, bool& twoWay, bool& threeWay) const {
    if (!drive->HasAttributeAndIs(Ret::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK)) {
      Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                  Commented("The array status is not OK - ATTR_NAME_STATUS != OK"));
      return false;
    }
    // The backup tests the keys between the status and the level.
    if (m_backup && !KeysPass(result, drive)) return false;
    if (!drive->HasAttribute(LD::ATTR_NAME_RAID)) return true;
    const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
    twoWay = twoWay || IsTwoWay(raid);
    threeWay = threeWay || IsThreeWay(raid);
    if (!IsTwoWay(raid) && !IsThreeWay(raid)) {
      Unavailable(result, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10",
                  Commented("The logical drive in this array is not RAID1 or RAID10"));
      return false;
    }
    if (twoWay && threeWay) {
      Unavailable(result, "ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS",
                  Commented("The array contains both RAID10 and RAID10VOZ volumes"));
      return false;
    }
    return true;
  }

  static bool KeysPass(Core::FilterReturn& result, const Handle& drive) {
    if (drive->HasAttributeAndIs(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
                                 V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE)) {
      Unavailable(result, "ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE",
                  "Cannot split an array if it has logical volumes with volatile keys enabled");
      return false;
    }
    if (drive->HasAttribute(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS) &&
        !drive->HasAttributeAndIs(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                  V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
      Unavailable(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING,
                  "Volatile key operations are in progress");
      return false;
    }
    return true;
  }

  WriteSplitArray* m_operation;
  bool m_backup;
};

// The drive classes of the tree under root.
std::vector<CapHandle> DriveClasses(const CapHandle& root) {
  std::vector<CapHandle> classes;
  if (!root) return classes;
  for (auto it = root->Begin(); it != root->End(); ++it)
    if (*it && (*it)->HasAttributeAndIs(Cap::ATTR_NAME_ATTRIBUTE_NAME, Dev::ATTR_NAME_UNIQUE_ID)) classes.push_back(*it);
  return classes;
}

// The chosen drives, when they are a choice the tree offers: of each drive
// class exactly as many as it has defaults, no drive twice.
std::optional<std::vector<std::string> > OfferedChoice(const std::vector<CapHandle>& classes,
                                                        const std::vector<std::string>& named) {
  std::vector<std::string> taken;
  for (const CapHandle& driveClass : classes) {
    unsigned defaults = 0;
    unsigned chosen = 0;
    for (auto it = driveClass->Begin(); it != driveClass->End(); ++it) {
      if (!*it) continue;
      if ((*it)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)) ++defaults;
    }
    for (const std::string& id : named) {
      if (!Change::Offers(driveClass, id)) continue;
      if (std::find(taken.begin(), taken.end(), id) != taken.end()) return std::nullopt;
      taken.push_back(id);
      ++chosen;
    }
    if (chosen != defaults) return std::nullopt;
  }
  if (taken.size() != named.size()) return std::nullopt;
  return taken;
}

// The unique id the logical drive numbered number gets beside the one of
// id (the same controller's).
std::string BrokenOffId(const std::string& id, std::uint16_t number) {
  const std::size_t at = id.rfind(",LD:");
  return at == std::string::npos ? id : id.substr(0, at) + ",LD:" + std::to_string(static_cast<unsigned>(number));
}

}  // namespace

std::string FindPhysicalDriveUniqueId(const Handle& device, std::uint16_t index) {
  if (!device) return std::string();
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
  finder.AddCriterion(
      Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(static_cast<unsigned>(index)))));
  const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return found ? found->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) : std::string();
}

// `AddSplitMirrorDriveCapability`.
bool BuildMirrorPairCapabilities(const PhysicalDriveMap& dataDrives, const SplitDeviceList& logicalDrives,
                                 const Handle& controller, const CapHandle& root) {
  std::map<std::uint16_t, std::uint16_t> pairing;
  std::vector<CapHandle> classes;
  for (std::size_t n = 0; n < logicalDrives.size(); ++n) {
    const MirrorDrivePairs pairs = PairsOf(logicalDrives[n]);
    if (!pairs.read) return false;
    PhysicalDriveMap left = dataDrives;
    for (std::uint32_t d = 0; d < left.GetCapacity(); ++d) {
      if (!left.IsSet(d)) continue;
      const std::optional<std::uint16_t> entry = EntryOf(pairs, static_cast<std::uint16_t>(d));
      // A drive the answer did not carry cannot be paired.
      if (!entry) return false;
      const std::uint16_t p = *entry;
      left.Clear(d);
      if (p < left.GetCapacity()) left.Clear(p);
      if (n == 0) {
        pairing[static_cast<std::uint16_t>(d)] = p;
        const std::string first = FindPhysicalDriveUniqueId(controller, static_cast<std::uint16_t>(d));
        const std::string second = FindPhysicalDriveUniqueId(controller, p);
        if (first.empty() || second.empty()) continue;
        const CapHandle driveClass = SingleDriveClass();
        AddInstance(driveClass, first, true);
        AddInstance(driveClass, second, false);
        classes.push_back(driveClass);
      } else if (pairing[static_cast<std::uint16_t>(d)] != p) {
        return false;
      }
    }
  }
  if (classes.empty()) return false;
  for (const CapHandle& driveClass : classes) root->AddChild(driveClass);
  return true;
}

// `AddVozSplitDriveCapability`.
bool BuildMirrorGroupCapabilities(const PhysicalDriveMap& dataDrives, const SplitDeviceList& logicalDrives,
                                  const Handle& controller, const CapHandle& root) {
  std::vector<std::vector<std::uint16_t> > groups(kMirrorGroups);
  bool seen = false;
  for (std::size_t n = 0; n < logicalDrives.size(); ++n) {
    const MirrorDrivePairs pairs = PairsOf(logicalDrives[n]);
    if (!pairs.read) return false;
    for (std::uint32_t d = 0; d < dataDrives.GetCapacity(); ++d) {
      if (!dataDrives.IsSet(d)) continue;
      const std::optional<std::uint16_t> entry = EntryOf(pairs, static_cast<std::uint16_t>(d));
      // A missing entry: the groups do not match.
      if (!entry) return false;
      seen = true;
      // The first logical drive's drive in a group past the 96 lists is
      // left out; a later one's cannot match its lists.
      if (*entry >= kMirrorGroups) {
        if (n == 0) continue;
        return false;
      }
      std::vector<std::uint16_t>& group = groups[*entry];
      const bool known = std::find(group.begin(), group.end(), d) != group.end();
      if (n == 0) {
        if (!known) group.push_back(static_cast<std::uint16_t>(d));
      } else if (!known) {
        return false;
      }
    }
  }
  if (!seen) return false;
  // One class per group that holds drives, not per group number below a
  // third of the drives: groups 0, 0, 0, 1, 1 would offer group 0 alone,
  // and a split of its defaults would take no drive of group 1, leaving the
  // copy without that group's data.
  for (const std::vector<std::uint16_t>& group : groups) {
    if (group.empty()) continue;
    const CapHandle driveClass = MultipleDriveClass();
    for (std::size_t k = 0; k < group.size() && k < 3; ++k)
      AddInstance(driveClass, FindPhysicalDriveUniqueId(controller, group[k]), k < 2);
    root->AddChild(driveClass);
  }
  return true;
}

CapHandle WriteSplitArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle controller = FindParentArrayController(device);
  const DeviceList found = FindLogicalDrives(device);
  const SplitDeviceList drives(found.begin(), found.end());
  Schema::Array* array = device ? dynamic_cast<Schema::Array*>(device.get()) : nullptr;
  // A map of no drives: the split offers no classes and gives no reason;
  // the backup is refused as drives that do not pair.
  if (array != nullptr && array->GetDataDriveMap().GetCapacity() == 0 && !IsBackup()) return root;
  if (array == nullptr || drives.empty()) {
    root->SetAttribute(Core::Attribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(kPairsDiffer)));
    return root;
  }
  const PhysicalDriveMap data = array->GetDataDriveMap();
  const bool threeWay = IsThreeWay(drives.front()->GetValueFor(LD::ATTR_NAME_RAID));
  const bool built = data.GetCapacity() > 0 && (threeWay ? BuildMirrorGroupCapabilities(data, drives, controller, root)
                                                         : BuildMirrorPairCapabilities(data, drives, controller, root));
  if (!built) {
    CapHandle bare(new Core::Capability());
    bare->SetAttribute(Core::Attribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON, Core::AttributeValue(kPairsDiffer)));
    return bare;
  }
  if (!IsBackup()) {
    const CapHandle hide(new Core::CapabilityClass(
        Core::AttributeValue(kHide), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
        Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
    AddInstance(hide, kHideFalse, Mask::m_EnableOfflineSupport);
    AddInstance(hide, kHideTrue, !Mask::m_EnableOfflineSupport);
    root->AddChild(hide);
  }
  return root;
}

Core::OperationReturn WriteSplitArray::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  const Handle controller = FindParentArrayController(self);
  BMICDevice* transport = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  if (transport == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const std::uint16_t maxPhysical = transport->GetMaxPhysicalDrivesSupported();

  // Only a choice the tree offers now is sent. No drive named is refused:
  // each copy would be split off onto no drives (wAssignedDrives 0), a
  // logical drive without drives. A choice that is not one side of every
  // mirror pair breaks the data: both drives of one pair (1I:1:1 and
  // 1I:1:3 of a RAID 1+0) leave the logical drive that stays with no copy
  // of that pair's strips, one drive for two pairs (1I:1:1 alone) makes a
  // copy that holds half of every stripe, and a drive of another array
  // would be taken from under that array's logical drives.
  const std::vector<std::string> named = Change::NamedDriveIds(*this);
  if (named.empty()) return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_UNIQUE_ID);
  const CapHandle root = pCapabilitiesImpl(self);
  const std::optional<std::vector<std::string> > choice = OfferedChoice(DriveClasses(root), named);
  if (root->HasAttribute(NimbWhy::ATTR_NAME_UNAVAILABLE_REASON) || !choice)
    return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
  PhysicalDriveMap chosen = Change::EmptyMapFor(controller);
  for (const std::string& id : *choice) {
    const Handle found = Change::FindDrive(controller, id);
    const Schema::PhysicalDrive* drive = found ? dynamic_cast<const Schema::PhysicalDrive*>(found.get()) : nullptr;
    if (drive == nullptr || !chosen.Set(drive->GetDriveNumber()))
      return Change::ArgumentResult(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID);
  }

  // The numbers in use; each logical drive of the array, in turn, gets the
  // lowest number still clear (the availability test's room check keeps
  // those below the controller's maximum).
  const std::uint16_t maxLogical = MaxLogicalDrives(controller);
  LogicalDriveMap used(LogicalDriveMap::ByteCountFor(maxLogical));
  for (const Handle& drive : FindLogicalDrives(controller)) {
    const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(*drive);
    if (number < used.GetCapacity()) used.Set(number);
  }
  const LogicalDriveMap& members = array.GetLogicalDriveMap();
  std::vector<std::uint16_t> splits;  // the array's logical drives, in order
  for (std::uint32_t n = 0; n < members.GetCapacity(); ++n)
    if (members.IsSet(n)) splits.push_back(static_cast<std::uint16_t>(n));

  const bool backup = IsBackup();
  const bool hide = backup || HasArgumentAndIs(kHide, kHideTrue);
  std::uint32_t stamp = 0;
  if (backup) Schema::LogicalDrive::MakeBackupDateStamp(stamp);
  // A split the controller has made is not undone: a refusal says which
  // logical drives were split and which were left. Once one logical drive
  // is split the array holds only the drives that stay, the drives that
  // leave make a new array with the broken-off copy, and the array's other
  // logical drives wait for their own splits.
  ChangeRecord change;
  std::map<std::uint16_t, std::string> ids;
  for (const Handle& drive : FindLogicalDrives(self))
    ids[Schema::LogicalDrive::GetDriveNumber(*drive)] = drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  const std::string arrayId = array.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  change.Plan(arrayId);
  for (const std::uint16_t number : splits) change.Plan(ids[number]);
  std::vector<std::uint16_t> split;
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  for (const std::uint16_t number : splits) {
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    if (!ExecuteAndRecordCommand(sense, array, result) || !result.IsSuccess()) break;
    // With every number of the map taken there is none to name: refused
    // here, before this logical drive's split is sent.
    std::uint32_t free = 0;
    while (free < used.GetCapacity() && used.IsSet(free)) ++free;
    if (free >= used.GetCapacity()) {
      result = Change::Failure(kNoFreeNumber);
      break;
    }
    used.Set(free);
    const std::uint16_t other = static_cast<std::uint16_t>(free);
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
    _LOGICAL_DRIVE_CONFIG& r = *record;
    std::uint8_t* bytes = record.bytes();
    Put16(bytes, kOtherVolumeDriveNumber, other);
    if (hide) r.bBIOSDisableFlag = static_cast<std::uint8_t>(r.bBIOSDisableFlag | kHiddenBit);
    r.wFaultToleranceMode = static_cast<std::uint16_t>(r.wFaultToleranceMode == 6 ? 2 : 0);
    r.wAssignedDrives = static_cast<std::uint16_t>(chosen.CountDrives());
    const PhysicalDriveMap none = Change::EmptyMapFor(controller);
    if (!LogicalDriveDataDriveMapView::Write(chosen, maxPhysical, bytes, record.size()) ||
        !LogicalDriveSpareDriveMapView::Write(none, maxPhysical, bytes, record.size())) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      break;
    }
    std::memset(bytes + offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 0, 4);
    std::memset(bytes + offsetof(_LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap), 0, 4);
    bytes[kBreakUpFlags] = 1;
    Put32(bytes, kOtherVolumeSignature, Schema::LogicalDrive::MakeTimeStamp(other));
    SetLogicalDriveCommand<JoinSplitLogicalDriveTrait> command(number);
    command.SetBuffer(record);
    if (!ExecuteAndRecordCommand(command, array, result) || !result.IsSuccess()) break;
    change.Changed(arrayId);
    change.ChangedAfterAll(ids[number]);
    change.ChangedHow(BrokenOffId(ids[number], other), ChangeRecord::kHowSplitOff);
    // The array is split under the logical drives still to come: each
    // holds a pending split until its own is made. Recorded at once, so
    // that a failure or an interruption from here on tells it.
    if (split.empty())
      for (const std::uint16_t pending : splits)
        if (pending != number) change.ChangedHow(ids[pending], ChangeRecord::kHowSplitPending);
    split.push_back(number);
    if (!hide) continue;
    // From here on the split is made but its copy unmarked, until the
    // marks below are taken.
    const std::string& splitId = ids[number];
    change.ChangedHow(splitId, ChangeRecord::kHowSplitUnmarked);

    // The new logical drive, read past the cache, takes its marks.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> made(other);
    made.SetNoCacheStore(true);
    if (!ExecuteAndRecordCommand(made, array, result) || !result.IsSuccess()) {
      break;
    }
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> marked = made.GetBuffer();
    if (backup) {
      std::uint8_t* out = marked.bytes();
      PhysicalDriveMap data;
      if (!LogicalDriveDataDriveMapView::Read(out, marked.size(), maxPhysical, data) ||
          !LogicalDriveDataDriveMapView::Write(data, maxPhysical, out, marked.size())) {
        result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
        break;
      }
      std::memset(out + offsetof(_LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 0, 4);
      marked->bLogicalDriveProperty = static_cast<std::uint8_t>(marked->bLogicalDriveProperty | kBackupBit);
      Put32(out, kBackupTimestamp, stamp);
    }
    Schema::LogicalDrive::SetConfigurationTypeCode(controller, *transport, marked);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(other);
    set.SetBuffer(marked);
    if (!ExecuteAndRecordCommand(set, array, result) || !result.IsSuccess()) {
      break;
    }
    change.ChangedAfterAll(splitId);
  }
  if (!result.IsSuccess()) change.Fail(result);
  return result;
}

std::string WriteSplitArray::nameImpl() const { return kSplitOperation; }

Common::shared_ptr<Core::Filter> WriteSplitArray::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSplitArrayFilter(const_cast<WriteSplitArray*>(this), IsBackup()));
}

std::string WriteCreateSplitMirrorBackup::nameImpl() const { return kBackupOperation; }

}  // namespace Operations
