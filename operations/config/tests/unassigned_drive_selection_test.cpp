// How one group of like unassigned drives is split into a new array's
// drives and its spares: an existing spare of the same kind and at least
// the same size is shared, else the group's first drive is dedicated when
// the group is larger than the level's minimum; then the array is trimmed
// to the level, a group at or below the minimum kept whole.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/mod_root.h"
#include "operations/config/write_configure_unassigned_physical_drive.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;
using Operations::WriteConfigureUnassignedPhysicalDrive;
using DriveList = WriteConfigureUnassignedPhysicalDrive::DriveList;

// An existing spare of the controller: its interface and size in blocks.
struct Spare {
  const char* interfaceText;
  const char* blocks;
};

class UnassignedDriveSelectionTest : public ::testing::Test {
 protected:
  // A controller with count like SAS drives of 1000 blocks, numbered from
  // 1 (their serials "u1", "u2" ...), and the spares given ("s1" ...).
  DriveList Build(int count, const std::vector<Spare>& spares) {
    m_root = (new Schema::ModRoot())->GetSelf();
    m_controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    m_root->AddChild(m_controller);
    DriveList group;
    std::uint16_t number = 0;
    for (int i = 1; i <= count; ++i)
      group.push_back(Add("u" + std::to_string(i), ++number, Schema::PhysicalDrive::kKindUnassigned, "SAS", "1000"));
    int n = 0;
    for (const Spare& spare : spares)
      Add("s" + std::to_string(++n), ++number, Schema::PhysicalDrive::kKindSpare, spare.interfaceText, spare.blocks);
    return group;
  }

  Handle Add(const std::string& id, std::uint16_t number, std::int32_t kind, const char* interfaceText,
             const char* blocks) {
    Handle drive(new Schema::PhysicalDrive(qmvlk_test::FakeAddress(), number, kind));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_SERIAL_NUMBER, id));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_INTERFACE, interfaceText));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_TOTAL_BLOCKS, blocks));
    m_controller->AddChild(drive);
    return drive;
  }

  static std::string Ids(const DriveList& drives) {
    std::string out;
    for (const Handle& drive : drives) out += (out.empty() ? "" : " ") + drive->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER);
    return out;
  }

  Handle m_root, m_controller;
};

TEST_F(UnassignedDriveSelectionTest, TheGroupIsSplitIntoArrayDrivesAndSparesByTheLevel) {
  const std::string kSpare = Config::ATTR_VALUE_ASSIGN_SPARE_TRUE;
  const std::string kNoSpare = Config::ATTR_VALUE_ASSIGN_SPARE_FALSE;
  const struct {
    const char* label;
    int count;
    const char* raid;
    std::string spare;
    std::vector<Spare> existing;
    const char* arrayDrives;
    const char* spares;
  } cases[] = {
      {"8, RAID 5, a spare: the first is dedicated", 8, LD::ATTR_VALUE_RAID_5, kSpare, {},
       "u2 u3 u4 u5 u6 u7 u8", "u1"},
      {"20, RAID 5: the first 15", 20, LD::ATTR_VALUE_RAID_5, kNoSpare, {},
       "u1 u2 u3 u4 u5 u6 u7 u8 u9 u10 u11 u12 u13 u14 u15", ""},
      {"5, RAID 1: a pair", 5, LD::ATTR_VALUE_RAID_1, kNoSpare, {}, "u1 u2", ""},
      {"1, RAID 1: below the minimum, kept", 1, LD::ATTR_VALUE_RAID_1, kNoSpare, {}, "u1", ""},
      {"7, RAID 10: six", 7, LD::ATTR_VALUE_RAID_10, kNoSpare, {}, "u1 u2 u3 u4 u5 u6", ""},
      {"1, RAID 10: below the minimum, kept", 1, LD::ATTR_VALUE_RAID_10, kNoSpare, {}, "u1", ""},
      {"6, RAID 1E: five", 6, LD::ATTR_VALUE_RAID_1E, kNoSpare, {}, "u1 u2 u3 u4 u5", ""},
      {"3, RAID 5, a spare: none at the minimum", 3, LD::ATTR_VALUE_RAID_5, kSpare, {}, "u1 u2 u3", ""},
      {"2, a spare: no spare step", 2, LD::ATTR_VALUE_RAID_1, kSpare, {{"SAS", "2000"}}, "u1 u2", ""},
      {"5, RAID 0, a spare: never", 5, LD::ATTR_VALUE_RAID_0, kSpare, {{"SAS", "2000"}}, "u1 u2 u3 u4 u5", ""},
      {"4, RAID 5, a larger spare shared", 4, LD::ATTR_VALUE_RAID_5, kSpare, {{"SAS", "2000"}}, "u1 u2 u3 u4", "s1"},
      {"4, RAID 5, only a smaller spare or another kind: dedicated", 4, LD::ATTR_VALUE_RAID_5, kSpare,
       {{"SAS", "999"}, {"SATA", "2000"}}, "u2 u3 u4", "u1"},
      {"4, RAID 5, the spares of this kind in order", 4, LD::ATTR_VALUE_RAID_5, kSpare,
       {{"SAS", "1000"}, {"SAS", "500"}, {"SAS", "3000"}}, "u1 u2 u3 u4", "s1 s3"},
      {"3, another level text trims nothing", 3, "RAID 7", kSpare, {}, "u2 u3", "u1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const DriveList group = Build(c.count, c.existing);
    DriveList arrayDrives, spares;
    WriteConfigureUnassignedPhysicalDrive::SelectArrayDrives(m_controller, group, c.raid, c.spare, arrayDrives, spares);
    EXPECT_EQ(Ids(arrayDrives), c.arrayDrives);
    EXPECT_EQ(Ids(spares), c.spares);
  }
}

// Each offered level, with " default" and " spare" where it is the
// default and holds the spare choice.
std::vector<std::string> Offered(const Common::shared_ptr<Core::Capability>& root) {
  std::vector<std::string> offered;
  if (root->Begin() == root->End()) return offered;
  for (auto it = (*root->Begin())->Begin(); it != (*root->Begin())->End(); ++it) {
    std::string line = (*it)->GetValueFor(LD::ATTR_NAME_RAID);
    if ((*it)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)) line += " default";
    if ((*it)->Begin() != (*it)->End()) line += " spare";
    offered.push_back(line);
  }
  return offered;
}

// The levels follow the largest group of like drives, counted whole: 256
// like drives are a group of 256, not of none.
TEST_F(UnassignedDriveSelectionTest, TheOfferedLevelsFollowTheLargestGroupOfLikeDrives) {
  const std::string r0 = LD::ATTR_VALUE_RAID_0, r1 = LD::ATTR_VALUE_RAID_1, r10 = LD::ATTR_VALUE_RAID_10,
                    r5 = LD::ATTR_VALUE_RAID_5, r6 = LD::ATTR_VALUE_RAID_6;
  const struct {
    int count;
    bool ksb;
    std::vector<std::string> offered;
  } cases[] = {
      {0, false, {}},
      {5, true, {r0, r1 + " spare", r10 + " spare", r5 + " spare", r6 + " default spare"}},
      {3, false, {r0, r1 + " spare", r5 + " default"}},
      {255, false, {r0, r1 + " spare", r10 + " spare", r5 + " default spare"}},
      // Counted in a byte, 256 like drives would be a group of 0 (no level
      // offered) and 257 a group of 1 (RAID 0 alone).
      {256, false, {r0, r1 + " spare", r10 + " spare", r5 + " default spare"}},
      {257, false, {r0, r1 + " spare", r10 + " spare", r5 + " default spare"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Build(c.count, {});
    if (c.ksb)
      m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_IS_KSB_SUPPORTED, AC::ATTR_VALUE_IS_KSB_SUPPORTED_TRUE));
    WriteConfigureUnassignedPhysicalDrive configure;
    EXPECT_EQ(Offered(configure.pCapabilitiesImpl(m_controller)), c.offered);
  }
}

}  // namespace
