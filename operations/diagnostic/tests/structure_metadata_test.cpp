// The registry's lookups over the registered controller structures: the
// cases that the layouts make hard (unaligned members, nested arrays,
// unregistered types, near-identical spellings, members of the same name
// in different structures), and the answers for names it does not have.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/tests/fresh_process.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/diagnostic/type_proxy_factory.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The starting values are marks that no expected answer here has all together, so a lookup that
// finds nothing can be told from one that filled the fields in.
struct MemberInfo {
  std::string type = "untouched";
  std::uint32_t size = 0xDEAD;
  std::uint32_t offset = 0xBEEF;
  bool isStructure = true;
};

// Looks a member up without a buffer, which is enough because type, size and offset come from the
// registry and not from data. The marks of MemberInfo come back unchanged when the structure or
// the member is not found.
MemberInfo Info(const char* structure, const char* member) {
  MemberInfo info;
  GetStructureMemberInfo(FindStructure(structure, nullptr), member, info.type,
                         info.size, info.offset, info.isStructure);
  return info;
}

// All four fields must still hold their marks; one changed field is enough to count as an answer.
bool Untouched(const MemberInfo& info) {
  return info.type == "untouched" && info.size == 0xDEAD &&
         info.offset == 0xBEEF && info.isStructure;
}

// Copies the names into strings, so that tests compare their text and not their pointers. Order
// and duplicates are kept as the registry lists them.
std::vector<std::string> Members(const char* structure) {
  std::vector<std::string> names;
  for (const char* name : GetStructureMembers(FindStructure(structure, nullptr))) {
    names.push_back(name);
  }
  return names;
}

// The registry is shared by the whole process, so what one test registers is still there for the
// tests that run after it. Tests that add structures therefore use names of their own, and tests
// that need readable types register the proxies themselves instead of counting on an earlier test.
class StructureMetadataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterControllerStructureLayouts(); }
};

// Runs in a process of its own, before anything has registered the proxies.
TEST_F(StructureMetadataTest, MembersReadAsHexUntilTheProxiesAreRegistered) {
  qmvlk_test::InFreshProcess([] {
    Bytes buffer(512, 0);
    // The signature starts at the odd offset 1 and is stored low byte first, so 78 56 34 12 stands
    // for 0x12345678. Without a proxy the same bytes are printed one by one in memory order.
    buffer[1] = 0x78;
    buffer[2] = 0x56;
    buffer[3] = 0x34;
    buffer[4] = 0x12;
    const StructureHandle handle =
        FindStructure("IDENTIFY_CONTROLLER", buffer.data());
    EXPECT_EQ(Info("IDENTIFY_CONTROLLER", "dwConfigurationSignature").type,
              "[unknown]");
    EXPECT_EQ(FormatStructureMember(handle, "dwConfigurationSignature"),
              "0x78 0x56 0x34 0x12");
    // A nested structure is known without any proxy.
    const MemberInfo ports = Info("SUBSYSTEM_PARAMETERS", "internalPortInfo");
    EXPECT_EQ(ports.type, "PHYSICAL_PORT_INFO []");
    EXPECT_TRUE(ports.isStructure);

    // The handle found before this call is used again after it. Its member now reads as a number,
    // so the type is resolved when the member is asked for and not when the handle is made.
    RegisterStandardTypeProxies();
    EXPECT_EQ(Info("IDENTIFY_CONTROLLER", "dwConfigurationSignature").type,
              "DWORD");
    EXPECT_EQ(FormatStructureMember(handle, "dwConfigurationSignature"),
              "0x12345678");
  });
}

// The rows give types without their CX_ prefix, and offsets and sizes in bytes. Some rows check
// each other: internalPortInfo covers 496 to 591 and externalPortInfo starts at 592, while
// reserved1 of PELLOR_LOCAL_NVRAM runs from 1024 for 7166 bytes, up to wChecksum2 at 8190.
TEST_F(StructureMetadataTest, MembersOfTheHardCases) {
  RegisterStandardTypeProxies();
  struct Case {
    const char* structure;
    const char* member;
    const char* type;
    std::uint32_t offset;
    std::uint32_t size;
    bool isStructure;
  } cases[] = {
      {"IDENTIFY_CONTROLLER", "dwConfigurationSignature", "DWORD", 1, 4, false},
      {"SUBSYSTEM_PARAMETERS", "internalPortInfo", "PHYSICAL_PORT_INFO []", 496, 96, true},
      {"SUBSYSTEM_PARAMETERS", "externalPortInfo", "PHYSICAL_PORT_INFO []", 592, 96, true},
      {"SCSI_STANDARD_INQUIRY_DATA", "deviceInfo", "[unknown]", 0, 8, false},
      {"SCSI_TOLVAN_INQUIRY_DATA", "deviceInfo", "[unknown]", 0, 8, false},
      {"LOGICAL_DRIVE_CONFIG", "logicalDriveParamTable", "DRIVE_PARAM_TABLE", 30, 16, true},
      {"IDENTIFY_LOGICAL_DRIVE", "logicalDriveParamTable", "DRIVE_PARAM_TABLE", 6, 16, true},
      {"SENSE_BUS_PARAMETERS", "alarmData", "ALARM_STRUCTURE", 107, 21, true},
      {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "wEntryCount", "WORD", 1, 2, false},
      {"ERASE_STATE", "wOffsetToLogicalDriveEraseState", "DWORD", 4, 4, false},
      {"DDFF_CTRL_INST", "dwReserved004", "DWORD", 4, 4, false},
      {"DDFF_CTRL_INST", "bReserved020", "BYTE []", 20, 3, false},
      {"PMS_RECORD", "reserved1", "RESERVED []", 104, 5360, false},
      // Spellings as each structure has them.
      {"SENSE_MNP_STATISTICS", "wDRQTimeOuts", "WORD", 150, 2, false},
      {"SENSE_MNP_STATISTICS", "wOtherTimeOuts", "WORD", 152, 2, false},
      {"SENSE_MNP_THRESHOLDS", "wDRQTimeouts", "WORD", 56, 2, false},
      {"SENSE_MNP_THRESHOLDS", "wOtherTimeOuts", "WORD", 58, 2, false},
      {"MNP_PARAMETER_CONTROL", "wDRQTimeouts", "WORD", 42, 2, false},
      {"MNP_PARAMETER_CONTROL", "wOtherTimeouts", "WORD", 44, 2, false},
      {"SENSE_DEFERRED_UPDATE_STATUS", "DDFFREquest", "DDFF_REQUEST", 44, 112, true},
      {"SARNEX_DDFF_FIXED", "DDFFRequest", "DDFF_REQUEST", 92, 112, true},
      {"ENCRYPTION_KEY_MANAGER_STATUS", "bRetreivalStatus", "BYTE", 0, 1, false},
      {"ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", "DWORD", 0, 4, false},
      // Same name, told apart by the structure.
      {"ENCRYPTION_SET_MODE", "reserved1", "BYTE []", 24, 488, false},
      {"ENCRYPTION_VERIFY_PASSWORD", "reserved1", "BYTE []", 20, 492, false},
      {"GLIMROD_LOCAL_NVRAM", "reserved1", "RESERVED []", 844, 178, false},
      {"PELLOR_LOCAL_NVRAM", "reserved2", "RESERVED []", 844, 178, false},
      {"PELLOR_LOCAL_NVRAM", "reserved1", "RESERVED []", 1024, 7166, false},
      {"PELLOR_LOCAL_NVRAM", "dwConfigurationSignature1", "DWORD []", 10, 128, false},
      {"PELLOR_LOCAL_NVRAM", "wChecksum2", "WORD", 8190, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.structure) + "." + c.member);
    const MemberInfo info = Info(c.structure, c.member);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.isStructure, c.isStructure);
    EXPECT_EQ(info.offset, c.offset);
    EXPECT_EQ(info.size, c.size);
  }
  // The spellings another structure uses are not there.
  const std::pair<const char*, const char*> absent[] = {
      {"SENSE_MNP_STATISTICS", "wDRQTimeouts"},
      {"SENSE_MNP_THRESHOLDS", "wOtherTimeouts"},
      {"MNP_PARAMETER_CONTROL", "wOtherTimeOuts"},
      {"SENSE_DEFERRED_UPDATE_STATUS", "DDFFRequest"},
      {"SARNEX_DDFF_FIXED", "DDFFREquest"},
      {"ENCRYPTION_KEY_MANAGER_STATUS", "bRetrievalStatus"},
      {"ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfRoles"},
      {"PELLOR_LOCAL_NVRAM", "dwConfigurationSignature"},
      {"GLIMROD_LOCAL_NVRAM", "wChecksum1"},
      {"IDENTIFY_CONTROLLER", "dwconfigurationsignature"},
  };
  // Names match exactly, letter case included: wDRQTimeOuts and wDRQTimeouts are two different
  // members, and each structure answers only to its own spelling.
  for (const auto& a : absent) {
    SCOPED_TRACE(std::string(a.first) + "." + a.second);
    EXPECT_TRUE(Untouched(Info(a.first, a.second)));
    // The buffer has the structure's full size and no zero bytes, so a member matched by mistake
    // would have bytes to print and could not pass as the expected empty text.
    Bytes buffer(GetStructureSize(FindStructure(a.first, nullptr)), 0x11);
    EXPECT_EQ(FormatStructureMember(FindStructure(a.first, buffer.data()),
                                    a.second),
              "");
  }
}

// Divides a nested member's size by the registered size of its element type. The 96 bytes of
// internalPortInfo make 8 elements, so PHYSICAL_PORT_INFO has to be registered with 12.
TEST_F(StructureMetadataTest, NestedArraysHoldWholeElements) {
  struct Case {
    const char* structure;
    const char* member;
    std::uint32_t elements;
  } cases[] = {
      {"SUBSYSTEM_PARAMETERS", "internalPortInfo", 8},
      {"SUBSYSTEM_PARAMETERS", "additionalExternalPortInfo", 8},
      {"SUBSYSTEM_PARAMETERS", "managedCableInfo", 8},
      {"SUBSYSTEM_PARAMETERS", "longConnectorNameInternal", 8},
      {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "PhysicalDriveErrorLogEntries", 64},
      {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "PhysicalDriveErrorLogEntries", 20},
      {"VOLUME_PROFILE_DATA_TOTAL", "volumeProfileData", 14},
      {"GLIMROD_LOCAL_NVRAM", "ErrorLog", 16},
      {"PELLOR_LOCAL_NVRAM", "ErrorLog", 16},
      {"PASS_THROUGH_SPECIAL_INQUIRY", "standardInquiryResponse", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.structure) + "." + c.member);
    MemberInfo info = Info(c.structure, c.member);
    ASSERT_TRUE(info.isStructure);
    std::string element = info.type;
    // Only the bare type name is registered as a structure, so the array mark is cut off before
    // the lookup. The length test comes first because the subtraction would wrap around for a
    // shorter name.
    if (element.size() > 3 && element.compare(element.size() - 3, 3, " []") == 0) {
      element.erase(element.size() - 3);
    }
    const std::uint32_t elementSize =
        GetStructureSize(FindStructure(element.c_str(), nullptr));
    // An element type that is not registered has size 0, which must stop the test before it is
    // used as a divisor.
    ASSERT_NE(elementSize, 0u);
    // The remainder needs a check of its own, since the integer division below would drop it: with
    // 12-byte elements, 100 bytes would also give 8.
    EXPECT_EQ(info.size % elementSize, 0u);
    EXPECT_EQ(info.size / elementSize, c.elements);
  }
}

TEST_F(StructureMetadataTest, ValuesComeFromTheMembersOwnBytes) {
  RegisterStandardTypeProxies();
  Bytes inquiry(256, 0);
  // Eight different bytes show both the order and the extent of the member: a ninth byte or a
  // shifted start would change the text.
  for (std::size_t i = 0; i < 8; ++i) inquiry[i] = static_cast<unsigned char>(0xA0 + i);
  EXPECT_EQ(FormatStructureMember(
                FindStructure("SCSI_STANDARD_INQUIRY_DATA", inquiry.data()),
                "deviceInfo"),
            "0xA0 0xA1 0xA2 0xA3 0xA4 0xA5 0xA6 0xA7");

  // Two reserved1 members: each handle reads its own structure's bytes.
  Bytes buffer(512, 0);
  // Each of the two marks lies at the start of one reserved1 member. Read from 24, the text begins
  // with 0x24; read from 20, it begins with 0x20 and has 0x24 as its fifth byte.
  buffer[20] = 0x20;
  buffer[24] = 0x24;
  const std::string setMode = FormatStructureMember(
      FindStructure("ENCRYPTION_SET_MODE", buffer.data()), "reserved1");
  const std::string verify = FormatStructureMember(
      FindStructure("ENCRYPTION_VERIFY_PASSWORD", buffer.data()), "reserved1");
  EXPECT_EQ(setMode.substr(0, 10), "0x24 0x00 ");
  EXPECT_EQ(verify.substr(0, 25), "0x20 0x00 0x00 0x00 0x24 ");
  // Each byte takes five characters, such as "0x24 ", and the last one has no space after it, so
  // 488 bytes give 2439 characters.
  EXPECT_EQ(setMode.size(), 488u * 5 - 1);
  EXPECT_EQ(verify.size(), 492u * 5 - 1);

  // Characters keep their zero bytes; reserved members print nothing.
  Bytes erase(512, 0xFF);
  // The 0xFF fill shows that the empty text does not come from zero bytes. Nor does the name
  // decide it, for the reserved1 members above are of type BYTE [] and do print.
  EXPECT_EQ(FormatStructureMember(FindStructure("ERASE_STATE", erase.data()),
                                  "reserved"),
            "");
  Bytes stats(512, 0);
  std::memcpy(&stats[20], "1.2", 3);
  // The expected text is built with an explicit length of 8, as a plain literal would end at its
  // first zero byte and lose the five that the member keeps.
  EXPECT_EQ(FormatStructureMember(
                FindStructure("SENSE_MNP_STATISTICS", stats.data()),
                "bFirmwareRevision"),
            std::string("1.2\0\0\0\0\0", 8));

  // Setting a member writes only its own bytes.
  Bytes identify(512, 0);
  const StructureHandle handle = FindStructure("IDENTIFY_CONTROLLER", identify.data());
  // Writes through the handle into the caller's buffer, low byte first: 0D F0 FE CA at offsets 1
  // to 4. The bytes at 0 and 5 are the neighbours that must stay zero.
  SetStructureMember(handle, "dwConfigurationSignature", "0xCAFEF00D");
  EXPECT_EQ(identify[0], 0x00);
  EXPECT_EQ(identify[1], 0x0D);
  EXPECT_EQ(identify[4], 0xCA);
  EXPECT_EQ(identify[5], 0x00);
  EXPECT_EQ(FormatStructureMember(handle, "dwConfigurationSignature"), "0xCAFEF00D");
  // A name the structure does not have writes nothing; comparing the whole buffer afterwards would
  // show a stray byte at any offset.
  SetStructureMember(handle, "noSuchMember", "0xFF");
  EXPECT_EQ(identify, [] {
    Bytes expected(512, 0);
    expected[1] = 0x0D; expected[2] = 0xF0; expected[3] = 0xFE; expected[4] = 0xCA;
    return expected;
  }());
}

// A failed FindStructure still returns a handle that can be passed on: size 0, no members, empty
// texts, and outputs and buffer left alone. Callers can therefore use it without testing it first,
// and a size of 0 tells them that the name is not registered.
TEST_F(StructureMetadataTest, AnUnregisteredNameGivesAnEmptyHandle) {
  RegisterStandardTypeProxies();
  Bytes buffer(64, 0x5A);
  const StructureHandle handle = FindStructure("SCSI_DEVICE_INFO", buffer.data());
  EXPECT_EQ(GetStructureSize(handle), 0u);
  EXPECT_TRUE(GetStructureMembers(handle).empty());
  EXPECT_EQ(FormatStructureMember(handle, "deviceInfo"), "");
  EXPECT_EQ(FormatStructureMember(handle, "EMPTY"), "");
  MemberInfo info;
  // Calls the registry directly because Info would make a handle without a buffer, while this one
  // has a real buffer behind it.
  GetStructureMemberInfo(handle, "EMPTY", info.type, info.size, info.offset,
                         info.isStructure);
  EXPECT_TRUE(Untouched(info));
  SetStructureMember(handle, "EMPTY", "0x00");
  // The 0x5A fill would reveal the zero byte that the call above asks to write.
  EXPECT_EQ(buffer, Bytes(64, 0x5A));
  EXPECT_EQ(GetStructureSize(FindStructure("", nullptr)), 0u);
  EXPECT_EQ(GetStructureSize(FindStructure(nullptr, nullptr)), 0u);
  // A registered handle without a buffer still answers its sizes.
  EXPECT_EQ(GetStructureSize(FindStructure("TRANSFER_DATA", nullptr)), 5u);
  // The member's name is taken from the registry itself, so the empty text can only be due to the
  // missing buffer and not to an unknown name.
  EXPECT_EQ(FormatStructureMember(FindStructure("TRANSFER_DATA", nullptr),
                                  Members("TRANSFER_DATA").front().c_str()),
            "");
}

// Members are added to two open structures in turn, to show that they are assigned by the
// structure's name and not to the one begun last. CX_DWORD [] is stored as DWORD [], while char []
// and DRIVE_PARAM_TABLE have no prefix and stay as they are.
TEST_F(StructureMetadataTest, BuildingStoresTypesWithoutThePrefix) {
  ASSERT_TRUE(BeginStructure("TEST_FIRST"));
  ASSERT_TRUE(BeginStructure("TEST_SECOND"));
  EXPECT_TRUE(AddStructureMember("TEST_FIRST", "a", 0, 8, "CX_DWORD []"));
  EXPECT_TRUE(AddStructureMember("TEST_SECOND", "x", 0, 4, "char []"));
  EXPECT_TRUE(AddStructureMember("TEST_FIRST", "b", 8, 16, "DRIVE_PARAM_TABLE"));
  EXPECT_TRUE(AddStructureMember("TEST_FIRST", "c", 24, 1, "CX_RESERVED"));
  // A member for a structure that was never begun is turned down, yet the refusal count stays 0 at
  // the end of the test: it does not count unknown names.
  EXPECT_FALSE(AddStructureMember("TEST_NONE", "d", 0, 1, "CX_BYTE"));
  EndStructure("TEST_FIRST", 25);
  EndStructure("TEST_SECOND", 4);
  EndStructure("TEST_NONE", 4);

  std::uint32_t count = 0;
  const MemberInstance* members = GetMemberInstances(count);
  // The member table also holds all the members registered before this test, so the new ones are
  // found by counting back from its end. With fewer than four entries the unsigned subtraction
  // would wrap around, hence the stop here.
  ASSERT_GE(count, 4u);
  EXPECT_STREQ(members[count - 4].type, "DWORD []");
  EXPECT_STREQ(members[count - 3].type, "char []");
  EXPECT_STREQ(members[count - 2].type, "DRIVE_PARAM_TABLE");
  EXPECT_STREQ(members[count - 1].type, "RESERVED");
  // Each structure lists only its own members, in the order added.
  EXPECT_EQ(Members("TEST_FIRST"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Members("TEST_SECOND"), (std::vector<std::string>{"x"}));
  // The size is the one given to EndStructure, here 25, which matches the last member's offset 24
  // plus its one byte.
  EXPECT_EQ(GetStructureSize(FindStructure("TEST_FIRST", nullptr)), 25u);
  EXPECT_EQ(GetStructureMetadataRefusals(), 0u);
}

// Lookups keep up with registrations made after them: a structure or a
// member registered once lookups have begun is found, and the first of two
// registrations of a name stays the one found.
TEST_F(StructureMetadataTest, LookupsFollowLaterRegistrations) {
  // One lookup that succeeds and one that fails come before the registrations. The failed one
  // matters most, as its answer must not stick once the name exists.
  EXPECT_EQ(Info("IDENTIFY_CONTROLLER", "dwConfigurationSignature").offset, 1u);
  EXPECT_TRUE(Untouched(Info("LATE_STRUCTURE", "first")));
  ASSERT_TRUE(BeginStructure("LATE_STRUCTURE"));
  ASSERT_TRUE(AddStructureMember("LATE_STRUCTURE", "first", 0, 1, "CX_BYTE"));
  // The member is found although EndStructure has not been called yet; only the structure's size
  // waits for that call.
  EXPECT_EQ(Info("LATE_STRUCTURE", "first").size, 1u);
  ASSERT_TRUE(AddStructureMember("LATE_STRUCTURE", "second", 1, 2, "CX_WORD"));
  // A second member of the same name is accepted and listed, but lookups go on answering with
  // offset 0 and size 1, not 3 and 4.
  ASSERT_TRUE(AddStructureMember("LATE_STRUCTURE", "first", 3, 4, "CX_DWORD"));
  // Beginning a name again succeeds as well. The member and the size given afterwards still reach
  // the structure that lookups find, which ends up with all four members and size 8.
  ASSERT_TRUE(BeginStructure("LATE_STRUCTURE"));
  ASSERT_TRUE(AddStructureMember("LATE_STRUCTURE", "third", 7, 1, "CX_BYTE"));
  EndStructure("LATE_STRUCTURE", 8);
  // The rows change from one structure to the other and back, so an answer carried over from the
  // previous lookup would show.
  const struct {
    const char* structure;
    const char* member;
    std::uint32_t offset, size;
  } cases[] = {
      {"LATE_STRUCTURE", "first", 0, 1},
      {"IDENTIFY_CONTROLLER", "dwConfigurationSignature", 1, 4},
      {"LATE_STRUCTURE", "second", 1, 2},
      {"LATE_STRUCTURE", "third", 7, 1},
      {"IDENTIFY_CONTROLLER", "dwConfigurationSignature", 1, 4},
  };
  for (const auto& c : cases) {
    const MemberInfo info = Info(c.structure, c.member);
    EXPECT_EQ(info.offset, c.offset) << c.structure << "." << c.member;
    EXPECT_EQ(info.size, c.size) << c.structure << "." << c.member;
  }
  EXPECT_EQ(Members("LATE_STRUCTURE"), (std::vector<std::string>{"first", "second", "first", "third"}));
  EXPECT_EQ(GetStructureSize(FindStructure("LATE_STRUCTURE", nullptr)), 8u);
  // Asked by the very names a walk hands out, the second "first" answers as
  // the first one does, and a name asked of another structure is that
  // structure's to answer.
  std::vector<std::uint32_t> offsets;
  std::vector<bool> elsewhere;
  // The callback asks the registry for members while the walk over them is still going on, so
  // lookups must not disturb a walk.
  ForEachStructureMember(FindStructure("LATE_STRUCTURE", nullptr), [&](const char* name) {
    offsets.push_back(Info("LATE_STRUCTURE", name).offset);
    elsewhere.push_back(Untouched(Info("IDENTIFY_CONTROLLER", name)));
  });
  // The third entry is the second "first". It was registered at offset 3 but answers 0, because
  // the name leads to the earlier registration.
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 1, 0, 7}));
  EXPECT_EQ(elsewhere, (std::vector<bool>{true, true, true, true}));
}

// Names are kept to 63 characters: the name of a structure just looked up
// is not found again by a longer name that only begins with it, nor is a
// member by a name that only begins with a registered one.
TEST_F(StructureMetadataTest, AFoundNameIsNotFoundByALongerOne) {
  // This name has the greatest length that is kept whole. With one more K, cutting the asked name
  // to 63 characters before comparing would make it match wrongly.
  const std::string kept(63, 'K');
  ASSERT_TRUE(BeginStructure(kept.c_str()));
  ASSERT_TRUE(AddStructureMember(kept.c_str(), "member", 0, 2, "CX_WORD"));
  EndStructure(kept.c_str(), 2);
  ASSERT_EQ(GetStructureSize(FindStructure(kept.c_str(), nullptr)), 2u);
  // The first and last rows are the same, so a name that was found must be found again after the
  // misses in between. The name without its first K tests the opposite case, an asked name shorter
  // than the registered one.
  const struct {
    std::string structure;
    const char* member;
    bool structureFound, memberFound;
  } cases[] = {
      {kept, "member", true, true},
      {kept + "K", "member", false, false},
      {kept, "member2", true, false},
      {kept.substr(1), "member", false, false},
      {kept, "member", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.structure.size());
    SCOPED_TRACE(c.member);
    EXPECT_EQ(!Untouched(Info(c.structure.c_str(), c.member)), c.memberFound);
    // Adding a member serves as a second probe, since it succeeds only when the structure's name
    // is found. It also leaves its mark: the three rows that find the structure each add one
    // "late", which the list below counts.
    EXPECT_EQ(AddStructureMember(c.structure.c_str(), "late", 2, 1, "CX_BYTE"), c.structureFound);
  }
  EXPECT_EQ(Members(kept.c_str()), (std::vector<std::string>{"member", "late", "late", "late"}));
}

}  // namespace
