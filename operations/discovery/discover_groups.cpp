#include "operations/discovery/discover_groups.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/mirror_group.h"
#include "schema/parity_group.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

constexpr std::size_t kPairedEntries = 256;
constexpr std::size_t kTripleMirrorSets = 96;

Core::OperationReturn Success() {
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

// The pair entries of a logical drive's data drives, in ascending drive
// order, read once from the controller.
struct PairInfo {
  bool read = false;
  std::vector<std::uint16_t> drives;   // the array's data drives, ascending
  std::vector<std::uint16_t> paired;   // the entry of each, same order
};

// The entry of drive i: the first 256 in pwPairedDrive, beyond them the
// 16-bit entry i of the table at wOffsetToExtendedPairedDrive, when the
// answer has one and carries it whole.
bool PairedEntry(const SenseLogicalDriveCommand<MirrorDrivePairInfoTrait>& command, std::uint32_t i,
                 std::uint16_t& entry) {
  const _MIRROR_DRIVE_PAIR_INFO& data = *command.GetData();
  if (i < kPairedEntries) {
    entry = data.pwPairedDrive[i];
    return true;
  }
  const std::size_t offset = data.wOffsetToExtendedPairedDrive;
  if (offset == 0 || offset + 2u * (i + 1u) > command.GetBufferSize()) return false;
  const std::uint8_t* bytes = command.GetBytes() + offset + 2u * i;
  entry = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

PairInfo ReadPairs(Schema::LogicalDrive& drive) {
  PairInfo info;
  Common::shared_ptr<Core::Device> self = drive.GetSelf();
  Schema::ArrayController* controller =
      dynamic_cast<Schema::ArrayController*>(FindParentArrayController(self).get());
  Core::DeviceFinder finder(self);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY));
  Schema::Array* array = dynamic_cast<Schema::Array*>(finder.FindFirst(Core::DeviceFinder::kUpward).get());
  if (controller == nullptr || array == nullptr || !controller->IsJoinSplitSupported()) return info;
  SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairs(Schema::LogicalDrive::GetDriveNumber(drive));
  if (!pairs.Execute(&drive)) return info;
  if (pairs.GetBufferSize() < sizeof(_MIRROR_DRIVE_PAIR_INFO)) return info;
  const PhysicalDriveMap& data = array->GetDataDriveMap();
  for (std::uint32_t i = 0; i < data.GetCapacity(); ++i) {
    if (!data.IsSet(i)) continue;
    std::uint16_t entry = 0;
    if (!PairedEntry(pairs, i, entry)) return info;  // a drive the answer says nothing of
    info.drives.push_back(static_cast<std::uint16_t>(i));
    info.paired.push_back(entry);
  }
  info.read = true;
  return info;
}

bool Contains(const Schema::MirrorGroup::DriveList& list, std::uint16_t drive) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == drive) return true;
  }
  return false;
}

void AddMirrorGroup(Schema::LogicalDrive& drive, unsigned char number, const Schema::MirrorGroup::DriveList& list) {
  drive.AddChild(Common::shared_ptr<Core::Device>(new Schema::MirrorGroup(number, list)));
}

}  // namespace

std::string DiscoverMirrorGroup::nameImpl() const { return LD::OPERATION_DISCOVER_MIRROR_GROUPS; }

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& drive) {
  const bool hasRaid = drive.HasAttribute(LD::ATTR_NAME_RAID);
  const std::string raid = drive.GetValueFor(LD::ATTR_NAME_RAID);
  const bool triple = raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ;
  const bool mirrored = hasRaid && (triple || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10);
  if (!mirrored) return Success();
  const PairInfo pairs = ReadPairs(drive);
  if (!pairs.read) return Success();

  if (!triple) {
    Schema::MirrorGroup::DriveList first;
    Schema::MirrorGroup::DriveList second;
    for (std::size_t k = 0; k < pairs.drives.size(); ++k) {
      if (Contains(second, pairs.drives[k])) continue;
      first.push_back(pairs.drives[k]);
      second.push_back(pairs.paired[k]);
    }
    AddMirrorGroup(drive, 0, first);
    AddMirrorGroup(drive, 1, second);
    return Success();
  }

  std::vector<std::deque<std::uint16_t> > sets(kTripleMirrorSets);
  for (std::size_t k = 0; k < pairs.drives.size(); ++k) {
    if (pairs.paired[k] >= kTripleMirrorSets) return Success();
    sets[pairs.paired[k]].push_back(pairs.drives[k]);
  }
  if (pairs.drives.size() % 3 != 0) return Success();
  Schema::MirrorGroup::DriveList lists[3];
  for (std::size_t set = 0; set < pairs.drives.size() / 3; ++set) {
    // The lowest drive of a set goes to group 2, the highest to group 0.
    for (int k = 2; k >= 0; --k) {
      if (sets[set].empty()) return Success();
      lists[k].push_back(sets[set].front());
      sets[set].pop_front();
    }
  }
  for (unsigned char k = 0; k < 3; ++k) AddMirrorGroup(drive, k, lists[k]);
  return Success();
}

std::string DiscoverParityGroup::nameImpl() const { return LD::OPERATION_DISCOVER_PARITY_GROUPS; }

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive& drive) {
  const std::string raid = drive.GetValueFor(LD::ATTR_NAME_RAID);
  const bool pairsAreGroups = raid == LD::ATTR_VALUE_RAID_10;
  if (!drive.HasAttribute(LD::ATTR_NAME_RAID) ||
      !(pairsAreGroups || raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60 ||
        raid == LD::ATTR_VALUE_RAID_10VOZ)) {
    return Success();
  }
  const PairInfo pairs = ReadPairs(drive);
  if (!pairs.read) return Success();

  std::map<std::uint8_t, Schema::ParityGroup::DriveNumberList> groups;
  if (pairsAreGroups) {
    std::vector<std::uint16_t> taken;
    auto isTaken = [&taken](std::uint16_t d) {
      for (std::uint16_t t : taken) {
        if (t == d) return true;
      }
      return false;
    };
    std::uint8_t counter = 0;
    for (std::size_t k = 0; k < pairs.drives.size(); ++k) {
      if (isTaken(pairs.drives[k])) continue;
      groups[counter].push_back(pairs.drives[k]);
      groups[counter].push_back(pairs.paired[k]);
      taken.push_back(pairs.drives[k]);
      taken.push_back(pairs.paired[k]);
      ++counter;
    }
  } else {
    for (std::size_t k = 0; k < pairs.drives.size(); ++k) {
      groups[static_cast<std::uint8_t>(pairs.paired[k] & 0xFF)].push_back(pairs.drives[k]);
    }
  }
  for (auto& [number, list] : groups) {
    drive.AddChild(Common::shared_ptr<Core::Device>(new Schema::ParityGroup(number, list)));
  }
  return Success();
}

}  // namespace Operations
