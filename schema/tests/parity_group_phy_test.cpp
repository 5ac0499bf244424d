// The two attribute-only children: parity groups of a logical drive and
// phys of a drive, expander or enclosure processor.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_phy.h"
#include "schema/parity_group.h"
#include "schema/phy.h"
#include "schema/physical_drive.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace PG = Interface::StorageMod::ParityGroup;
namespace PY = Interface::StorageMod::Phy;
using DriveLevelTest::ChildCount;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::FirstChild;
using DriveLevelTest::Handle;
const char* const kType = Interface::NIMBMod::Device::ATTR_NAME_TYPE;

Schema::ParityGroup::DriveNumberList Members(const std::vector<std::uint16_t>& numbers) {
  Schema::ParityGroup::DriveNumberList list;
  for (std::uint16_t n : numbers) list.push_back(n);
  return list;
}

std::vector<std::uint16_t> NumbersOf(Core::Device& device) {
  Schema::ParityGroup& group = dynamic_cast<Schema::ParityGroup&>(device);
  return std::vector<std::uint16_t>(group.GetDriveNumbers().begin(), group.GetDriveNumbers().end());
}

TEST(ParityGroup, KeepsItsMembersInOrderAndIsNamedByItsNumber) {
  // The parent stands in for the logical drive the group belongs to.
  DriveLevelTest::ControllerTree controllerTree("3");
  Handle controller = controllerTree.controller;
  Handle parent(new Schema::PhysicalDrive(DriveAddress("/dev/sg1"), 9, 0));
  controller->AddChild(parent);
  Handle group(new Schema::ParityGroup(0, Members({5, 3, 9})));
  parent->AddChild(group);
  EXPECT_EQ(group->GetValueFor(kType), PG::ATTR_VALUE_TYPE_PARITY_GROUP);
  EXPECT_EQ(group->GetValueFor(PG::ATTR_NAME_PARITY_GROUP_NUMBER), "0");
  EXPECT_EQ(NumbersOf(*group), (std::vector<std::uint16_t>{5, 3, 9}));
  EXPECT_EQ(group->GetUniqueId(), parent->GetUniqueId() + ",PG:0");

  Schema::ParityGroup last(255, Members({}));
  EXPECT_EQ(last.GetValueFor(PG::ATTR_NAME_PARITY_GROUP_NUMBER), "255");
  EXPECT_TRUE(last.GetDriveNumbers().empty());
}

TEST(ParityGroup, RediscoveryMatchesByNumberAndTakesTheNewMembers) {
  DriveLevelTest::ControllerTree parentTree("1");
  Handle parent = parentTree.controller;
  Handle existing(new Schema::ParityGroup(1, Members({1, 2})));
  existing->SetAttribute(Core::Attribute("ATTR_NAME_ONLY_BEFORE", "x"));
  parent->AddChild(existing);

  EXPECT_FALSE(parent->AddChild(Handle(new Schema::ParityGroup(1, Members({7, 8, 9})))));
  ASSERT_EQ(ChildCount(parent), 1u);
  ASSERT_EQ(FirstChild(parent).get(), existing.get());
  EXPECT_EQ(NumbersOf(*existing), (std::vector<std::uint16_t>{7, 8, 9}));
  EXPECT_TRUE(existing->HasAttribute("ATTR_NAME_ONLY_BEFORE"));

  EXPECT_TRUE(parent->AddChild(Handle(new Schema::ParityGroup(2, Members({1, 2})))));
  EXPECT_EQ(ChildCount(parent), 2u);

  // A device of another type never matches, whatever its number says.
  Schema::Phy impostor(1);
  impostor.SetAttribute(Core::Attribute(PG::ATTR_NAME_PARITY_GROUP_NUMBER, "1"));
  EXPECT_FALSE(Schema::ParityGroup(1, Members({})).IsEqual(&impostor));
  EXPECT_FALSE(Schema::ParityGroup(1, Members({})).IsEqual(nullptr));
}

TEST(Phy, HoldsItsNumberAsANumberAndIsNamedBelowItsOwner) {
  DriveLevelTest::ControllerTree controllerTree("5");
  Handle controller = controllerTree.controller;
  Handle drive(new Schema::PhysicalDrive(DriveAddress("/dev/sg1"), 4, 0));
  controller->AddChild(drive);
  Handle first(new Schema::Phy(0));
  Handle last(new Schema::Phy(65535));
  drive->AddChild(first);
  drive->AddChild(last);

  EXPECT_EQ(first->GetValueFor(kType), PY::ATTR_VALUE_TYPE_PHY);
  Core::AttributeValue number = first->GetValue(PY::ATTR_NAME_PHY_NUMBER);
  ASSERT_NE(number.GetHolder(), nullptr);
  EXPECT_TRUE(number.GetHolder()->type() == typeid(unsigned short));
  EXPECT_EQ(number.GetText(), "0");
  EXPECT_EQ(last->GetValueFor(PY::ATTR_NAME_PHY_NUMBER), "65535");
  EXPECT_EQ(first->GetUniqueId(), "AC:5,PD:4,PY:0");
  EXPECT_EQ(last->GetUniqueId(), "AC:5,PD:4,PY:65535");
}

TEST(Phy, RediscoveryKeepsTheNodeAndMergesTheNewAttributes) {
  Handle drive(new Schema::PhysicalDrive(DriveAddress("/dev/sg1"), 4, 0));
  Handle existing(new Schema::Phy(1));
  existing->SetAttribute(Core::Attribute(PY::ATTR_NAME_NEGOTIATED_LINK_RATE,
                                         PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS));
  existing->SetAttribute(Core::Attribute(PY::ATTR_NAME_MAXIMUM_LINK_RATE,
                                         PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS));
  drive->AddChild(existing);

  Handle fresh(new Schema::Phy(1));
  fresh->SetAttribute(Core::Attribute(PY::ATTR_NAME_NEGOTIATED_LINK_RATE,
                                      PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS));
  EXPECT_FALSE(drive->AddChild(fresh));
  ASSERT_EQ(ChildCount(drive), 1u);
  EXPECT_EQ(FirstChild(drive).get(), existing.get());
  EXPECT_EQ(existing->GetValueFor(PY::ATTR_NAME_NEGOTIATED_LINK_RATE),
            PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS);
  EXPECT_EQ(existing->GetValueFor(PY::ATTR_NAME_MAXIMUM_LINK_RATE),
            PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS);

  EXPECT_TRUE(drive->AddChild(Handle(new Schema::Phy(2))));
  EXPECT_EQ(ChildCount(drive), 2u);
}

}  // namespace
