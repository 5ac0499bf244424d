// The controller structures as the operation modules' start-up registers
// them: every structure in its place with its size and member count, every
// member packed after the one before it, and a second start-up changing
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command/command_layer.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/registration/module_setup.h"
#include "operations/registration/registration_entry_points.h"

namespace {

struct ExpectedStructure {
  std::uint32_t number;
  const char* name;
  std::uint32_t size;
  std::uint32_t members;
};

const ExpectedStructure kExpected[] = {
#include "operations/registration/tests/expected_structures.inc"
};

class StructureMetadataInitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Operations::InitOperationModules(); }
};

TEST_F(StructureMetadataInitTest, RegistersEveryStructureInOrder) {
  EXPECT_EQ(GetStructureMetadataRefusals(), 0u);
  std::uint32_t structureCount = 0;
  const StructureInstance* structures = GetStructureInstances(structureCount);
  std::uint32_t memberCount = 0;
  const MemberInstance* members = GetMemberInstances(memberCount);
  ASSERT_EQ(structureCount, 112u);
  EXPECT_EQ(memberCount, 1383u);
  ASSERT_EQ(sizeof(kExpected) / sizeof(kExpected[0]), 112u);

  std::uint32_t countedMembers[112] = {};
  std::uint32_t nextOffset[112] = {};
  for (std::uint32_t m = 0; m < memberCount; ++m) {
    const MemberInstance& member = members[m];
    ASSERT_LT(member.structureIndex, structureCount);
    SCOPED_TRACE(std::string(structures[member.structureIndex].name) + "." +
                 member.name);
    // Packed: each member starts where the one before it ended.
    EXPECT_EQ(member.offset, nextOffset[member.structureIndex]);
    nextOffset[member.structureIndex] = member.offset + member.size;
    ++countedMembers[member.structureIndex];
  }
  for (std::uint32_t i = 0; i < structureCount; ++i) {
    SCOPED_TRACE("structure " + std::to_string(kExpected[i].number));
    EXPECT_STREQ(structures[i].name, kExpected[i].name);
    EXPECT_EQ(structures[i].size, kExpected[i].size);
    EXPECT_EQ(countedMembers[i], kExpected[i].members);
    EXPECT_EQ(GetStructureSize(FindStructure(kExpected[i].name, nullptr)),
              kExpected[i].size);
    // The last member's offset plus its size is the registered size.
    EXPECT_EQ(nextOffset[i], structures[i].size);
  }
}

TEST_F(StructureMetadataInitTest, SingleValuesLieAtUnalignedOffsets) {
  std::uint32_t memberCount = 0;
  const MemberInstance* members = GetMemberInstances(memberCount);
  const std::pair<const char*, std::uint32_t> widths[] = {
      {"WORD", 2}, {"DWORD", 4}, {"QWORD", 8}};
  std::uint32_t unaligned = 0;
  std::uint32_t odd = 0;
  for (std::uint32_t m = 0; m < memberCount; ++m) {
    for (const auto& width : widths) {
      if (std::strcmp(members[m].type, width.first) != 0) continue;
      EXPECT_EQ(members[m].size, width.second) << members[m].name;
      if (members[m].offset % width.second != 0) ++unaligned;
      if (members[m].offset % 2 != 0) ++odd;
    }
  }
  EXPECT_EQ(unaligned, 101u);
  EXPECT_EQ(odd, 38u);

  std::string type;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  bool isStructure = true;
  GetStructureMemberInfo(FindStructure("IDENTIFY_CONTROLLER", nullptr),
                         "dwConfigurationSignature", type, size, offset,
                         isStructure);
  EXPECT_EQ(offset, 1u);
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(isStructure);
}

TEST_F(StructureMetadataInitTest, NestedTypesAreRegisteredBeforeTheirUsers) {
  std::uint32_t structureCount = 0;
  const StructureInstance* structures = GetStructureInstances(structureCount);
  std::uint32_t memberCount = 0;
  const MemberInstance* members = GetMemberInstances(memberCount);
  const char* const kPlain[] = {"BYTE",  "WORD",  "DWORD", "QWORD",
                                "char",  "RESERVED"};
  std::uint32_t nested = 0;
  for (std::uint32_t m = 0; m < memberCount; ++m) {
    std::string element = members[m].type;
    if (element.size() > 3 && element.compare(element.size() - 3, 3, " []") == 0) {
      element.erase(element.size() - 3);
    }
    bool plain = false;
    for (const char* p : kPlain) plain = plain || element == p;
    if (plain) continue;
    SCOPED_TRACE(std::string(structures[members[m].structureIndex].name) + "." +
                 members[m].name);
    if (element == "SCSI_DEVICE_INFO") continue;  // a type of no structure
    const StructureHandle inner = FindStructure(element.c_str(), nullptr);
    ASSERT_LT(inner.index, members[m].structureIndex);
    ASSERT_NE(GetStructureSize(inner), 0u);
    EXPECT_EQ(members[m].size % GetStructureSize(inner), 0u);
    ++nested;
  }
  EXPECT_EQ(nested, 26u);
}

TEST_F(StructureMetadataInitTest, ASecondCallChangesNothing) {
  ASSERT_FALSE(Interface::CommandMod::GetEnableProfiling());
  InitStructureMetadata(true);
  EXPECT_FALSE(Interface::CommandMod::GetEnableProfiling());
  std::uint32_t structureCount = 0;
  GetStructureInstances(structureCount);
  std::uint32_t memberCount = 0;
  GetMemberInstances(memberCount);
  EXPECT_EQ(structureCount, 112u);
  EXPECT_EQ(memberCount, 1383u);
}

}  // namespace
