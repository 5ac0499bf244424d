// The registry's fixed tables refuse what does not fit: 256 structures and
// 2560 members. A program of its own, since it fills the process-wide
// tables to the brim.
#include <gtest/gtest.h>

#include <string>

#include "operations/diagnostic/structure_metadata.h"

namespace {

TEST(StructureMetadataBoundsTest, RefusesStructuresAndMembersBeyondTheTables) {
  for (std::uint32_t i = 0; i < kMaxStructureInstances; ++i) {
    ASSERT_TRUE(BeginStructure(("S" + std::to_string(i)).c_str())) << i;
  }
  EXPECT_FALSE(BeginStructure("ONE_TOO_MANY"));
  std::uint32_t structures = 0;
  GetStructureInstances(structures);
  EXPECT_EQ(structures, kMaxStructureInstances);
  EXPECT_EQ(GetStructureMetadataRefusals(), 1u);
  // The refused structure is not there: its members and end go nowhere.
  EXPECT_FALSE(AddStructureMember("ONE_TOO_MANY", "m", 0, 1, "CX_BYTE"));
  EndStructure("ONE_TOO_MANY", 1);
  EXPECT_EQ(GetStructureSize(FindStructure("ONE_TOO_MANY", nullptr)), 0u);

  for (std::uint32_t i = 0; i < kMaxMemberInstances; ++i) {
    ASSERT_TRUE(AddStructureMember("S255", ("m" + std::to_string(i)).c_str(),
                                   i, 1, "CX_BYTE"))
        << i;
  }
  EXPECT_FALSE(AddStructureMember("S255", "overflow", 2560, 1, "CX_BYTE"));
  EXPECT_FALSE(AddStructureMember("S0", "overflow", 0, 1, "CX_BYTE"));
  std::uint32_t members = 0;
  const MemberInstance* table = GetMemberInstances(members);
  EXPECT_EQ(members, kMaxMemberInstances);
  EXPECT_STREQ(table[kMaxMemberInstances - 1].name, "m2559");
  EXPECT_EQ(GetStructureMetadataRefusals(), 3u);
  EXPECT_EQ(GetStructureMembers(FindStructure("S0", nullptr)).size(), 0u);
  EXPECT_EQ(GetStructureMembers(FindStructure("S255", nullptr)).size(),
            kMaxMemberInstances);
}

}  // namespace
