/*
 * Splits the physical drives of a logical drive into mirror groups and parity groups. Both
 * visitors work on the same two parallel lists, in which paired[k] belongs to drives[k]. Its
 * meaning depends on the RAID level: the partner's drive number for RAID 1 and 10, a set number
 * for the triple mirrors, RAID 50 and RAID 60. Other levels, and lists that could not be read,
 * give success without children.
 */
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
#include "operations/framework/mirror_drive_pairs.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/mirror_group.h"
#include "schema/parity_group.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

constexpr std::size_t kTripleMirrorSets = 96;

Core::OperationReturn Success() {
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

using PairInfo = MirrorDrivePairs;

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
  const PairInfo pairs = ReadMirrorDrivePairs(drive);
  if (!pairs.read) return Success();

  if (!triple) {
    Schema::MirrorGroup::DriveList first;
    Schema::MirrorGroup::DriveList second;
    for (std::size_t k = 0; k < pairs.drives.size(); ++k) {
      // A drive already placed as a partner is skipped, so a pair listed from both sides counts
      // once. Drives 0, 1, 2, 3 paired with 2, 3, 0, 1 give first {0, 1} and second {2, 3}; equal
      // positions mirror each other.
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
    // The value indexes sets, so it is checked before use. Nothing has been added yet, and
    // returning leaves no partial groups.
    if (pairs.paired[k] >= kTripleMirrorSets) return Success();
    sets[pairs.paired[k]].push_back(pairs.drives[k]);
  }
  if (pairs.drives.size() % 3 != 0) return Success();
  Schema::MirrorGroup::DriveList lists[3];
  for (std::size_t set = 0; set < pairs.drives.size() / 3; ++set) {
    // The lowest drive of a set goes to group 2, the highest to group 0.
    for (int k = 2; k >= 0; --k) {
      // A total divisible by three does not prove that each set has three drives: sets of 4 and 2
      // make 6, and the second runs out here.
      if (sets[set].empty()) return Success();
      // Sets keep list order, so a set listed as 3, 5, 9 puts 3 in group 2, 5 in group 1 and 9 in
      // group 0.
      lists[k].push_back(sets[set].front());
      sets[set].pop_front();
    }
  }
  // Added only after every set has been dealt out, so the drive gets all three groups or none.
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
  const PairInfo pairs = ReadMirrorDrivePairs(drive);
  if (!pairs.read) return Success();

  std::map<std::uint8_t, Schema::ParityGroup::DriveNumberList> groups;
  if (pairsAreGroups) {
    // Holds both members of each pair already grouped. Drives 0, 1, 2, 3 paired with 2, 3, 0, 1
    // become group 0 {0, 2} and group 1 {1, 3}.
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
      // Drives with the same set number gather under it, in list order; only its low byte is the
      // key.
      groups[static_cast<std::uint8_t>(pairs.paired[k] & 0xFF)].push_back(pairs.drives[k]);
    }
  }
  // The map is ordered by key, so groups are added in ascending number whatever order the drives
  // were listed in.
  for (auto& [number, list] : groups) {
    drive.AddChild(Common::shared_ptr<Core::Device>(new Schema::ParityGroup(number, list)));
  }
  return Success();
}

}  // namespace Operations
