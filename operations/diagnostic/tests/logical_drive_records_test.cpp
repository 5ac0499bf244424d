// The annotations of a logical drive's identify and configuration records,
// on a walked LOGICAL_DRIVE_CONFIG built byte by byte; the map and child
// operations every record is built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "command/scsi_status.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/drive_visits.h"
#include "operations/diagnostic/logical_drive_records.h"
#include "operations/diagnostic/logical_drive_status_records.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "operations/diagnostic/value_printers.h"

namespace {

using namespace Operations;

// Room for the highest fixed offset the configuration cases set, 274, and for the extended maps
// that one case places at 300 and 317. Cases about the end of the answer pick their own size
// instead.
constexpr std::size_t kConfigSize = 1024;

// Copies the child handles in the order they were added, so the lists built from them check the
// order of records as well as their content. A node without children gives an empty list.
std::vector<RecordNode> Children(const RecordNode& node) {
  std::vector<RecordNode> children;
  for (auto it = node->Begin(); it != node->End(); ++it) children.push_back(*it);
  return children;
}

// The two placeholder texts keep different failures apart: "<no map>" means the record holds no
// map at all, as with the node FindChildByName gives for a name that isn't there, while "<absent>"
// means the map lacks this key. A mismatch then shows which one happened.
std::string Value(const RecordNode& node, const char* key) {
  const RecordMap* map = RecordMapOf(*node);
  if (map == nullptr) return "<no map>";
  const auto found = map->find(key);
  return found == map->end() ? "<absent>" : found->second.GetText();
}

// "name=value" of a record's meta value; "" when it has none.
std::string Meaning(const RecordNode& node) {
  const RecordMap* map = RecordMapOf(*node);
  if (map == nullptr) return "";
  const auto found = map->find("ATTR_NAME_META_VALUE");
  if (found == map->end()) return "";
  // An entry that is present but holds something other than a name and value pair reads as "?", so
  // it can't pass for a record without a meta value.
  const MetaValuePair* pair = MetaValuePairOf(found->second);
  return pair == nullptr ? "?" : pair->first + "=" + pair->second.GetText();
}

// "bit meaning [status]" per child of a member.
std::vector<std::string> Bits(const RecordNode& member) {
  std::vector<std::string> bits;
  for (const RecordNode& child : Children(member)) {
    std::string text = Value(child, "ATTR_NAME_VALUE") + " " + Meaning(child);
    // The status is appended only when the entry exists, so a case that lists a bit without a
    // status also proves that none was set. For example, bit 5 of a set surface analysis byte ends
    // in ATTR_VALUE_STATUS_WARNING, while bit 0 ends after its meaning.
    const std::string status = Value(child, "ATTR_NAME_STATUS");
    if (status != "<absent>") text += " " + status;
    bits.push_back(text);
  }
  return bits;
}

// The drive numbers of a member's drive bit records, each checked to name
// its drive in its key.
std::vector<int> Drives(const RecordNode& member) {
  std::vector<int> drives;
  for (const RecordNode& child : Children(member)) {
    const RecordMap* map = RecordMapOf(*child);
    // The association is itself a record map wrapped in a value holder, so the cast has to name
    // the exact holder type. Any other content gives a null pointer, which is reported below.
    const auto* key = dynamic_cast<const Common::Any::Value<RecordMap>*>(
        map->find("ATTR_NAME_ASSOCIATION")->second.GetHolder());
    EXPECT_NE(key, nullptr);
    // The ASSERT macros return from the function without a value and so can't be used in a helper
    // that returns a vector. The expectation above records the failure and this line skips the
    // child, because the next line would dereference the null key.
    if (key == nullptr) continue;
    EXPECT_EQ(key->value().find("ATTR_NAME_DEVICE_NUMBER")->second.GetText(), Value(child, "ATTR_NAME_VALUE"));
    // Exactly the value and the association: an assignment bit carries no status and no meta
    // value.
    EXPECT_EQ(map->size(), 2u);
    drives.push_back(std::stoi(Value(child, "ATTR_NAME_VALUE")));
  }
  return drives;
}

// The device number a device key held in value names; "" when it holds none.
std::string DeviceNumberIn(const Core::AttributeValue& value) {
  // A null holder also ends up here as a null key, since a dynamic_cast of a null pointer yields
  // null. A key that is a map but names no device gives "?", which keeps it distinct from a value
  // that isn't a device key.
  const auto* key = dynamic_cast<const Common::Any::Value<RecordMap>*>(value.GetHolder());
  if (key == nullptr) return "";
  const auto found = key->value().find("ATTR_NAME_DEVICE_NUMBER");
  return found == key->value().end() ? "?" : found->second.GetText();
}

// The drive a record's association entry names; "" when it has none.
std::string Association(const RecordNode& node) {
  const RecordMap* map = RecordMapOf(*node);
  if (map == nullptr) return "";
  const auto found = map->find("ATTR_NAME_ASSOCIATION");
  return found == map->end() ? "" : DeviceNumberIn(found->second);
}

// "value->drive [name=meaning] [status]" per child of a member; a meaning
// that is a device key shows as "name=#drive".
std::vector<std::string> Entries(const RecordNode& member) {
  std::vector<std::string> entries;
  for (const RecordNode& child : Children(member)) {
    std::string text = Value(child, "ATTR_NAME_VALUE");
    // With an association the text starts like "10->3", record value first and named drive second.
    // Without one only the value stands, so a missing association changes the text and fails the
    // comparison.
    if (!Association(child).empty()) text += "->" + Association(child);
    const RecordMap* map = RecordMapOf(*child);
    const auto meta = map->find("ATTR_NAME_META_VALUE");
    if (meta != map->end()) {
      const MetaValuePair* pair = MetaValuePairOf(meta->second);
      // A meta value is either a text or a device key. The key is tried first because Meaning can
      // only print a value's text: partner drive 1 becomes "ATTR_NAME_ASSOCIATION=#1", while a
      // parity group falls through to "ATTR_NAME_PARITY_GROUP=1". A non-empty key also implies
      // that pair isn't null, which the next line relies on.
      const std::string key = pair == nullptr ? "" : DeviceNumberIn(pair->second);
      text += " " + (key.empty() ? Meaning(child) : pair->first + "=#" + key);
    }
    const std::string status = Value(child, "ATTR_NAME_STATUS");
    if (status != "<absent>") text += " " + status;
    entries.push_back(text);
  }
  return entries;
}

// The names of the member records after the walked ones that start with
// prefix, each with its offset and size.
std::vector<std::string> Extended(const RecordNode& structure, const char* prefix) {
  std::vector<std::string> names;
  for (const RecordNode& member : Children(structure)) {
    const std::string name = Value(member, "ATTR_NAME_NAME");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that doesn't scan the rest of the name.
    if (name.rfind(prefix, 0) == 0)
      names.push_back(name + " " + Value(member, "ATTR_NAME_OFFSET") + " " + Value(member, "ATTR_NAME_SIZE"));
  }
  return names;
}

// Fixture whose helpers each take raw bytes through the same two steps: walk the structure into
// member records, then annotate those records in place. The tests look members up by name and
// compare them as short texts. Config also fills m_members, while Status and Mirror are static and
// take their member drives as an argument.
class LogicalDriveRecordsTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so both registrations must bear being repeated in one
  // process. They come before any walk, since the walk is given its structure only by name.
  void SetUp() override {
    RegisterStandardTypeProxies();
    RegisterControllerStructureLayouts();
  }

  // The walked and annotated configuration record of config.
  RecordNode Config(const std::vector<std::uint8_t>& config, std::uint32_t maxPhysicalDrives = 128) {
    // Starts from an empty map that the walk fills with members. The annotation steps add to those
    // members, so they have to come after the walk. The default of 128 drives is the highest limit
    // at which no extended map is expected.
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    DumpStructureMembers("LOGICAL_DRIVE_CONFIG", config.data(), record);
    AnnotateLogicalDriveConfig(record, config.data(), config.size(), maxPhysicalDrives, m_members);
    // Takes no length, unlike the call above, so the buffer must always cover the cache members,
    // which the cases set at offsets 268 to 274.
    AnnotateLogicalDriveCache(record, config.data());
    return record;
  }

  // Builds a zeroed buffer and sets the given offset and value pairs, so a case states only the
  // bytes it is about. Offsets are not checked against size. If one is listed twice, the later
  // value stands.
  static std::vector<std::uint8_t> With(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                                        std::size_t size = kConfigSize) {
    std::vector<std::uint8_t> config(size, 0);
    for (const auto& b : bytes) config[b.first] = b.second;
    return config;
  }

  // The walked and annotated status record of status, for a logical drive
  // of the given member drives.
  static RecordNode Status(const std::vector<std::uint8_t>& status, std::uint32_t maxPhysicalDrives = 128,
                           std::initializer_list<std::uint32_t> memberDrives = {}) {
    // Nothing in the status structure is used to tell which drives belong to the logical drive;
    // the caller supplies them. With the default empty set no remap count record is expected,
    // since those are made for member drives only.
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    DumpStructureMembers("LOGICAL_DRIVE_STATUS", status.data(), record);
    AnnotateLogicalDriveStatus(record, status.data(), status.size(), maxPhysicalDrives,
                               MemberSet(memberDrives));
    return record;
  }

  // namesPairedDrive decides how the words of the fixed array read: as the partner drive when
  // true, as a parity group number when false. The same word 1 for drive 0 gives "#1" in the first
  // reading and group 1 in the second.
  static RecordNode Mirror(const std::vector<std::uint8_t>& mirror, std::uint32_t maxPhysicalDrives,
                           bool namesPairedDrive, std::initializer_list<std::uint32_t> memberDrives) {
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    DumpStructureMembers("MIRROR_DRIVE_PAIR_INFO", mirror.data(), record);
    AnnotateMirrorDrivePairs(record, mirror.data(), mirror.size(), maxPhysicalDrives, namesPairedDrive,
                             MemberSet(memberDrives));
    return record;
  }

  // The member-drive map of drives (each below 128).
  static MemberDriveMap MemberSet(std::initializer_list<std::uint32_t> drives) {
    MemberDriveMap set{};
    // The remainder binds tighter than the shift, and the shift tighter than the OR. Drive 10 is
    // byte 1, bit 2, so it sets 0x04 there; drives 2 and 5 together give 0x24 in byte 0. The cast
    // is needed because the OR is computed in a wider type than the map's bytes.
    for (const std::uint32_t drive : drives) set[drive / 8] = static_cast<std::uint8_t>(set[drive / 8] | 1u << drive % 8);
    return set;
  }

  // Stores the low byte first, the order the structures use for their words: 300 is 0x012C and
  // becomes 0x2C, 0x01. The caller must keep at + 1 inside the buffer.
  static void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t word) {
    bytes[at] = static_cast<std::uint8_t>(word);
    bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
  }

  // Written by Config through the annotation call. It starts zeroed for each test because the
  // framework creates a new fixture object per test, but the rows of one test share it.
  MemberDriveMap m_members{};
};

// These bits are inverted: a set bit in configuration byte 7 means the feature is disabled, or for
// bits 5 and 7 that the drive is protected. Each listed bit gets a record in both states, so a
// clear byte still yields seven records. Bit 6 has none.
TEST_F(LogicalDriveRecordsTest, SurfaceAnalysisBitsAreAlwaysReportedAndProtectionWarns) {
  const std::vector<std::string> enabled = {
      "0 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED",
      "1 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED",
      "2 ATTR_NAME_SURFACE_ANALYSIS=ATTR_VALUE_SURFACE_ANALYSIS_ENABLED",
      "3 ATTR_NAME_QUICK_REBUILD=ATTR_VALUE_QUICK_REBUILD_ENABLED",
      "4 ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS="
      "ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED",
      "5 ATTR_NAME_READ_PROTECT=ATTR_VALUE_READ_PROTECT_DISABLED",
      "7 ATTR_NAME_WRITE_PROTECT=ATTR_VALUE_WRITE_PROTECT_DISABLED"};
  const std::vector<std::string> disabled = {
      "0 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED",
      "1 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_DISABLED",
      "2 ATTR_NAME_SURFACE_ANALYSIS=ATTR_VALUE_SURFACE_ANALYSIS_DISABLED",
      "3 ATTR_NAME_QUICK_REBUILD=ATTR_VALUE_QUICK_REBUILD_DISABLED",
      "4 ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS="
      "ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_DISABLED",
      "5 ATTR_NAME_READ_PROTECT=ATTR_VALUE_READ_PROTECT_ENABLED ATTR_VALUE_STATUS_WARNING",
      "7 ATTR_NAME_WRITE_PROTECT=ATTR_VALUE_WRITE_PROTECT_ENABLED ATTR_VALUE_STATUS_WARNING"};
  // Expected list for 0xA0, which is binary 1010 0000 and sets bits 5 and 7 only.
  std::vector<std::string> someSet = enabled;
  someSet[5] = disabled[5];
  // Bit 7 sits at index 6, because bit 6 has no record and the list closes up over the gap.
  someSet[7 - 1] = disabled[6];
  // 0x40 sets only the bit without a record, so it must give the same list as 0x00.
  const struct {
    std::uint8_t control;
    std::vector<std::string> bits;
  } cases[] = {{0x00, enabled}, {0xFF, disabled}, {0x40, enabled}, {0xA0, someSet}};
  for (const auto& c : cases) {
    // A uint8_t would be streamed as a character, so the cast makes the trace show a number.
    SCOPED_TRACE(static_cast<int>(c.control));
    EXPECT_EQ(Bits(FindChildByName(Config(With({{7, c.control}})), "bSurfaceAnalysisControl")), c.bits);
  }
}

// The fault tolerance word starts at byte 12, and the first two rows set its high byte to 1 to
// show that it is ignored. Byte 14 then separates RAID 1 from RAID 1+0 under mode 2, and byte 6
// takes part in the choice under mode 6. Values outside a table don't share one fallback:
// distribution 8 becomes UNKNOWN, but mixing 9 becomes NOT_ALLOWED.
TEST_F(LogicalDriveRecordsTest, EnumeratedMembersTakeTheirTextsAndDefaults) {
  const struct {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    const char* member;
    std::string meaning;
  } cases[] = {
      {"RAID 1 from the low byte", {{12, 0x02}, {13, 0x01}, {14, 1}}, "wFaultToleranceMode",
       "ATTR_NAME_RAID=ATTR_VALUE_RAID_1"},
      {"RAID 1+0", {{12, 0x02}, {13, 0x01}, {14, 2}}, "wFaultToleranceMode", "ATTR_NAME_RAID=ATTR_VALUE_RAID_10"},
      {"RAID 1+0 of three", {{12, 6}, {6, 2}, {14, 3}}, "wFaultToleranceMode", "ATTR_NAME_RAID=ATTR_VALUE_RAID_10VOZ"},
      {"no level", {{12, 6}, {6, 0}, {14, 3}}, "wFaultToleranceMode", "ATTR_NAME_RAID="},
      {"distribution 8", {{6, 8}}, "bDataDistributionMode",
       "ATTR_NAME_DATA_DISTRIBUTION_MODE=ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN"},
      {"mixing 9", {{131, 9}}, "bDriveTypeMixFlag", "ATTR_NAME_DRIVE_TYPE_MIXING=ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED"},
      {"mixing 2", {{131, 2}}, "bDriveTypeMixFlag", "ATTR_NAME_DRIVE_TYPE_MIXING=ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY"},
      {"write policy 3", {{274, 3}}, "bLUCacheWritePolicy",
       "ATTR_NAME_LU_CACHE_WRITE_POLICY=ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_SAFE"},
      {"write policy 6", {{274, 6}}, "bLUCacheWritePolicy", ""},
      {"algorithm 4", {{273, 4}}, "bLUCacheCachingAlgorithm",
       "ATTR_NAME_LU_CACHING_ALGORITHM=ATTR_VALUE_LU_CACHING_ALGORITHM_SIMPLE_LRU"},
      {"algorithm 0", {{273, 0}}, "bLUCacheCachingAlgorithm", ""},
      {"algorithm 5", {{273, 5}}, "bLUCacheCachingAlgorithm", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by hand because With accepts only an initializer list and the row holds a vector.
    std::vector<std::uint8_t> config(kConfigSize, 0);
    for (const auto& b : c.bytes) config[b.first] = b.second;
    const RecordNode member = FindChildByName(Config(config), c.member);
    EXPECT_EQ(Meaning(member), c.meaning);
    // The offset comes from the walk, so finding it after annotation shows that the new entry
    // joined the record's map instead of replacing it.
    EXPECT_NE(Value(member, "ATTR_NAME_OFFSET"), "<absent>") << "the walked entries stay";
  }
}

// Two reporting styles are pinned here. Boot support yields a record whether its bit is set or
// clear, whereas the lock-up and cache bits yield one only when set. The row with 0xFE in the
// configuration flags shows that just bit 0 counts there.
TEST_F(LogicalDriveRecordsTest, FlagBitsOfConfigurationBootSupportAndCache) {
  const struct {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
    const char* member;
    std::vector<std::string> bits;
  } cases[] = {
      {"no lock-up", 57, 0xFE, "bConfigurationFlags", {}},
      {"lock-up", 57, 0x01, "bConfigurationFlags",
       {"0 ATTR_NAME_STATE=ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP ATTR_VALUE_STATUS_CRITICAL"}},
      {"boot disabled, no status", 73, 0x01, "bBIOSDisableFlag",
       {"0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_DISABLED"}},
      {"boot enabled", 73, 0x00, "bBIOSDisableFlag", {"0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_ENABLED"}},
      {"no cache flags", 268, 0x00, "bLUCacheBits", {}},
      {"every cache flag", 268, 0xFF, "bLUCacheBits",
       {"0 ATTR_NAME_LU_CACHE_FLAGS=ATTR_VALUE_LU_CACHE_FLAGS_CACHE_LU",
        "1 ATTR_NAME_LU_CACHE_FLAGS=ATTR_VALUE_LU_CACHE_FLAGS_PRIMARY_LU",
        "2 ATTR_NAME_LU_CACHE_FLAGS=ATTR_VALUE_LU_CACHE_FLAGS_DIRTY_DATA"}},
      {"no state", 269, 0x00, "bLUCacheState", {}},
      {"config failed", 269, 0x80, "bLUCacheState", {"7 ATTR_NAME_LU_CACHE_STATE=ATTR_VALUE_LU_CACHE_STATE_CONFIG_FAILED"}},
      {"good and destroyed", 269, 0x11, "bLUCacheState",
       {"0 ATTR_NAME_LU_CACHE_STATE=ATTR_VALUE_LU_CACHE_STATE_GOOD",
        "4 ATTR_NAME_LU_CACHE_STATE=ATTR_VALUE_LU_CACHE_STATE_DESTROYED"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordNode member = FindChildByName(Config(With({{c.offset, c.value}})), c.member);
    EXPECT_EQ(Bits(member), c.bits);
  }
  // Dirty data in a destroyed cache is still no status on any cache record.
  const RecordNode record = Config(With({{268, 0x04}, {269, 0x10}, {273, 1}, {274, 4}}));
  // The value 0x04 at 268 is bit 2, dirty data, and 0x10 at 269 is bit 4, destroyed. Both the
  // member's own status entry and those of its bits are checked, since either could carry one.
  for (const char* member : {"bLUCacheBits", "bLUCacheState", "bLUCacheCachingAlgorithm", "bLUCacheWritePolicy"}) {
    EXPECT_EQ(Value(FindChildByName(record, member), "ATTR_NAME_STATUS"), "<absent>") << member;
    for (const RecordNode& bit : Children(FindChildByName(record, member)))
      EXPECT_EQ(Value(bit, "ATTR_NAME_STATUS"), "<absent>") << member;
  }
}

// The same member name as in the configuration record, but at byte 24 of another structure, and
// here a disabled boot does carry a status. Only bit 0 decides: 0x03 reads like 0x01, and 0xFE
// reads as enabled.
TEST_F(LogicalDriveRecordsTest, IdentifyBootSupportIsInformationalWhenDisabled) {
  const struct {
    std::uint8_t flag;
    std::vector<std::string> bits;
  } cases[] = {
      {0x01, {"0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL"}},
      {0x03, {"0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL"}},
      {0xFE, {"0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_ENABLED"}},
  };
  for (const auto& c : cases) {
    // The identify annotation receives no length, so the buffer has to cover the whole fixed
    // structure.
    std::vector<std::uint8_t> identify(512, 0);
    identify[24] = c.flag;
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    DumpStructureMembers("IDENTIFY_LOGICAL_DRIVE", identify.data(), record);
    AnnotateLogicalDriveIdentify(record, identify.data());
    EXPECT_EQ(Bits(FindChildByName(record, "bBIOSDisableFlag")), c.bits);
  }
}

// Drive n is bit n % 8 of byte n / 8, counted from the start of its map. In the drive map at 98,
// 0x05 gives drives 0 and 2; in the spare map at 114, 0x80 in byte 15 gives 15 * 8 + 7 = 127.
TEST_F(LogicalDriveRecordsTest, AssignmentMapsGiveDriveBitRecordsAndFillTheMemberMap) {
  const RecordNode record = Config(With({{98, 0x05}, {114 + 15, 0x80}}));
  EXPECT_EQ(Drives(FindChildByName(record, "pbBigDriveAssignmentMap")), (std::vector<int>{0, 2}));
  EXPECT_EQ(Drives(FindChildByName(record, "pbBigSpareAssignmentMap")), (std::vector<int>{127}));
  // The drives of both maps end up together in the one member map, so a spare counts as a member
  // drive too.
  MemberDriveMap expected{};
  expected[0] = 0x05;
  expected[15] = 0x80;
  EXPECT_EQ(m_members, expected);
  EXPECT_EQ(Value(FindChildByName(record, "bExtendedDriveAssignmentMap"), "ATTR_NAME_NAME"), "<no map>")
      << "no extended map on a controller of 128 drives";
}

// On controllers of more than 128 drives the extended maps get member
// records after the walked ones; one whose offset word reaches past the
// bytes received gets none, and the other still does. They add nothing to
// the member-drive map.
TEST_F(LogicalDriveRecordsTest, ExtendedAssignmentMapsOnlyInsideTheAnswer) {
  // Each row sets the two offset words at bytes 250 and 252. A map needs one bit per possible
  // drive rounded up to whole bytes: 129 drives take 17 bytes, which is why the spare map can
  // start at 317 right after a drive map at 300. The size entry counts those bits, 17 * 8 = 136.
  // With 256 drives a map takes 32 bytes, so one at 1056 ends exactly at 1088.
  const struct {
    const char* name;
    std::uint32_t limit;
    std::uint16_t driveOffset;
    std::uint16_t spareOffset;
    std::size_t received;
    std::vector<std::string> extended;  // "name offset size"
  } cases[] = {
      {"129 drives", 129, 300, 317, kConfigSize,
       {"bExtendedDriveAssignmentMap 300 136", "bExtendedSpareAssignmentMap 317 136"}},
      {"256 drives past the fixed layout", 256, 1024, 1056, 1088,
       {"bExtendedDriveAssignmentMap 1024 256", "bExtendedSpareAssignmentMap 1056 256"}},
      {"the spare map's offset word past the answer", 256, 1024, 0xFFF0, 1088, {"bExtendedDriveAssignmentMap 1024 256"}},
      {"a map reaching one byte past the answer", 256, 1057, 1024, 1088, {"bExtendedSpareAssignmentMap 1024 256"}},
      {"128 drives", 128, 300, 317, kConfigSize, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer as received, in a buffer of exactly that size, so that a
    // read past it shows under the address sanitizer.
    std::vector<std::uint8_t> config(c.received, 0);
    config[250] = static_cast<std::uint8_t>(c.driveOffset);
    config[251] = static_cast<std::uint8_t>(c.driveOffset >> 8);
    config[252] = static_cast<std::uint8_t>(c.spareOffset);
    config[253] = static_cast<std::uint8_t>(c.spareOffset >> 8);
    // The condition keeps the test's own write inside the buffer when the offset points beyond it.
    // In the row with offset 1057 the write still happens, as 1057 + 17 is below 1088, yet no
    // record is expected: the whole 32-byte map would end at 1089, and it must fit completely.
    if (c.driveOffset + 17u <= c.received) config[c.driveOffset + 16] = 0x01;  // drive 128
    if (c.spareOffset + 17u <= c.received) config[c.spareOffset + 16] = 0x10;  // drive 132
    const RecordNode record = Config(config, c.limit);
    std::vector<std::string> extended;
    for (const RecordNode& member : Children(record)) {
      const std::string name = Value(member, "ATTR_NAME_NAME");
      // Skips the walked members, so the list holds just the added records in the order they were
      // appended.
      if (name.rfind("bExtended", 0) != 0) continue;
      extended.push_back(name + " " + Value(member, "ATTR_NAME_OFFSET") + " " + Value(member, "ATTR_NAME_SIZE"));
      // The two maps mark different drives, so reading one map at the other's offset would fail
      // here.
      EXPECT_EQ(Drives(member), (std::vector<int>{name == "bExtendedDriveAssignmentMap" ? 128 : 132}));
    }
    EXPECT_EQ(extended, c.extended);
    // The fixture's map is shared by all rows, so a drive added in an earlier row would still show
    // up in a later one.
    EXPECT_EQ(m_members, MemberDriveMap{}) << "the extended maps name no member drive";
    if (!c.extended.empty()) {
      // Both extended map names are 27 characters long, so the cut leaves the name without its
      // offset and size.
      EXPECT_EQ(Value(Children(record).back(), "ATTR_NAME_NAME"), c.extended.back().substr(0, 27))
          << "after the walked members";
    }
  }
}

// Ends where the extended test below places its first extended table, so these buffers hold the
// fixed status members and nothing after them.
constexpr std::size_t kStatusSize = 1536;

// Unit status, rebuilding drive, spares, media exchange, cache loss and
// expansion failure: one row per edge of their tables.
TEST_F(LogicalDriveRecordsTest, StatusFirstMembersTakeTheirMeaningsAndStatuses) {
  // The spare rows show how two tables combine. The active spare map starts at 494 and the
  // replacement table at 499, one byte per spare. Spare 31 is bit 7 of byte 497 and its entry is
  // byte 530, hence "31->9". Byte 500 names drive 6 for spare 1, but that spare isn't active, so
  // it gets no record.
  const struct {
    const char* name;
    // Bytes not listed stay zero, and that matters for members that depend on another one. The
    // rebuilding byte at 425 names a drive only while the unit status at byte 0 is 5. With status
    // 3 the same value 7 gives no association.
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    const char* member;
    std::string meaning;                // the member's own meta value
    // Separate from the meaning: a unit status always shows its number, but only some numbers
    // carry a severity, such as 5 as a warning and 13 as critical. An unlisted expansion failure
    // code like 0x86 falls back to the ANY reason and is still critical.
    std::string status;                 // its own status entry
    std::string association;            // the drive its association names
    std::vector<std::string> children;  // Entries
  } cases[] = {
      {"status 0", {}, "bUnitStatus", "ATTR_NAME_STATUS=0", "<absent>", "", {}},
      {"status 2", {{0, 2}}, "bUnitStatus", "ATTR_NAME_STATUS=2", "<absent>", "", {}},
      {"status 13", {{0, 13}}, "bUnitStatus", "ATTR_NAME_STATUS=13", "ATTR_VALUE_STATUS_CRITICAL", "", {}},
      {"status 12", {{0, 12}}, "bUnitStatus", "ATTR_NAME_STATUS=12", "ATTR_VALUE_STATUS_INFORMATIONAL", "", {}},
      {"status 5", {{0, 5}}, "bUnitStatus", "ATTR_NAME_STATUS=5", "ATTR_VALUE_STATUS_WARNING", "", {}},
      {"status 16", {{0, 16}}, "bUnitStatus", "ATTR_NAME_STATUS=16", "<absent>", "", {}},
      {"status 20", {{0, 20}}, "bUnitStatus", "ATTR_NAME_STATUS=20", "<absent>", "", {}},
      {"rebuilding while recovering", {{0, 5}, {425, 7}}, "bDriveRebuilding", "", "<absent>", "7", {}},
      {"rebuilding byte while interim", {{0, 3}, {425, 7}}, "bDriveRebuilding", "", "<absent>", "", {}},
      {"spare status 0x0A", {{498, 0x0A}}, "bSpareStatus", "", "<absent>", "",
       {"1 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING ATTR_VALUE_STATUS_WARNING",
        "3 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_FAILED ATTR_VALUE_STATUS_CRITICAL"}},
      {"spare status 0xC0", {{498, 0xC0}}, "bSpareStatus", "", "<absent>", "", {}},
      {"spares 0 and 31", {{494, 0x01}, {497, 0x80}, {499, 4}, {500, 6}, {530, 9}}, "bSpareToReplaceMap", "",
       "<absent>", "", {"0->4", "31->9"}},
      {"no active spare", {{499, 4}, {530, 9}}, "bSpareToReplaceMap", "", "<absent>", "", {}},
      {"media 0x00", {}, "bMediaExchanged", "", "<absent>", "",
       {"0 ATTR_NAME_MEDIA_EXCHANGE_READY=ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE"}},
      {"media 0x01", {{535, 1}}, "bMediaExchanged", "", "<absent>", "",
       {"0 ATTR_NAME_MEDIA_EXCHANGE_READY=ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE ATTR_VALUE_STATUS_INFORMATIONAL"}},
      {"media 0xFE", {{535, 0xFE}}, "bMediaExchanged", "", "<absent>", "",
       {"0 ATTR_NAME_MEDIA_EXCHANGE_READY=ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE"}},
      {"cache 0x01", {{536, 1}}, "bCacheFailure", "", "<absent>", "",
       {"0 ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS=ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_TRUE "
        "ATTR_VALUE_STATUS_CRITICAL"}},
      {"cache 0x00", {}, "bCacheFailure", "", "<absent>", "",
       {"0 ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS=ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_FALSE"}},
      {"expand 0", {}, "bExpandFailure", "ATTR_NAME_EXPAND_FAILURE_REASON=ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS",
       "<absent>", "", {}},
      {"expand 1", {{537, 1}}, "bExpandFailure", "ATTR_NAME_EXPAND_FAILURE_REASON=ATTR_VALUE_EXPAND_FAILURE_REASON_ANY",
       "ATTR_VALUE_STATUS_CRITICAL", "", {}},
      {"expand 0x83", {{537, 0x83}}, "bExpandFailure",
       "ATTR_NAME_EXPAND_FAILURE_REASON=ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR", "ATTR_VALUE_STATUS_CRITICAL", "",
       {}},
      {"expand 0x86", {{537, 0x86}}, "bExpandFailure",
       "ATTR_NAME_EXPAND_FAILURE_REASON=ATTR_VALUE_EXPAND_FAILURE_REASON_ANY", "ATTR_VALUE_STATUS_CRITICAL", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> status(kStatusSize, 0);
    for (const auto& b : c.bytes) status[b.first] = b.second;
    const RecordNode member = FindChildByName(Status(status), c.member);
    EXPECT_EQ(Meaning(member), c.meaning);
    EXPECT_EQ(Value(member, "ATTR_NAME_STATUS"), c.status);
    EXPECT_EQ(Association(member), c.association);
    EXPECT_EQ(Entries(member), c.children);
    EXPECT_NE(Value(member, "ATTR_NAME_OFFSET"), "<absent>") << "the walked entries stay";
  }
}

// Unit flags, the 128-drive maps and arrays, the rebuilding members, and
// the encryption and cabling bits.
TEST_F(LogicalDriveRecordsTest, StatusFlagsMapsAndArraysOfTheFirst128Drives) {
  // Maps, tables and bits are read as in the smaller members, at larger offsets. The active spare
  // map starts at 827, so 0x04 in byte 828 is spare 10, and its replacement is byte 843 + 10.
  // Spare 11 has an entry as well but is not active, so only "10->3" appears.
  const struct {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    // Used by the remap rows. The counts are words starting at 555, so drive 5 has its count at
    // 565 and drive 6 at 567. With members 2 and 5, drive 6 gets no record in spite of its count
    // of 40, while drive 2 gets one with no warning because its count is 0.
    std::initializer_list<std::uint32_t> members;
    const char* member;
    // The rebuilding rows follow two sources, again only under unit status 5. A word of 300 at
    // 1002 can't be one of the first 128 drives, so the one-byte member names none, and 0xFFFF
    // means none for both. With the word at 0 the one-byte member still goes by its own byte, 7.
    std::string association;
    std::vector<std::string> children;
  } cases[] = {
      {"unit flags 0xE0", {{538, 0xE0}}, {}, "bUnitFlags", "", {}},
      {"unit flags 0x1F", {{538, 0x1F}}, {}, "bUnitFlags", "",
       {"0 ATTR_NAME_UNIT_FLAGS=ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_READ_ERROR ATTR_VALUE_STATUS_CRITICAL",
        "1 ATTR_NAME_UNIT_FLAGS=ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_WRITE_ERROR ATTR_VALUE_STATUS_CRITICAL",
        "2 ATTR_NAME_UNIT_FLAGS=ATTR_VALUE_UNIT_FLAGS_FAILED_DURING_PREVIOUS_POWER_CYCLE ATTR_VALUE_STATUS_WARNING",
        "3 ATTR_NAME_UNIT_FLAGS=ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_EXPANSION",
        "4 ATTR_NAME_UNIT_FLAGS=ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_REBUILD"}},
      {"failed drives 0 and 127", {{539, 0x01}, {554, 0x80}}, {}, "pbBigDriveFailureMap", "", {"0->0", "127->127"}},
      {"failed drive 9", {{540, 0x02}}, {}, "pbBigDriveFailureMap", "", {"9->9"}},
      {"remap counts of members only", {{555 + 10, 7}, {555 + 12, 40}}, {2, 5}, "pwBigRemapCount", "",
       {"2->2", "5->5 ATTR_VALUE_STATUS_WARNING"}},
      {"no members, no remap records", {{555, 1}, {557, 1}}, {}, "pwBigRemapCount", "", {}},
      {"active spare 10", {{828, 0x04}, {843 + 10, 3}, {843 + 11, 5}}, {}, "pbBigActiveSpareMap", "", {"10->10"}},
      {"spare 10 replaces 3", {{828, 0x04}, {843 + 10, 3}, {843 + 11, 5}}, {}, "pbBigSpareToReplaceMap", "",
       {"10->3"}},
      {"replaced marked good", {{971 + 1, 0x10}}, {}, "pbBigReplacedMarkedOKMap", "", {"12->12"}},
      {"replacement drive", {{811, 0x80}}, {}, "pbBigReplacementDriveMap", "", {"7->7"}},
      {"recovering, extended 3: big", {{0, 5}, {987, 3}, {1002, 3}}, {}, "bBigDriveRebuilding", "3", {}},
      {"recovering, extended 3", {{0, 5}, {987, 3}, {1002, 3}}, {}, "wExtendedDriveRebuilding", "3", {}},
      {"recovering, extended 300: big", {{0, 5}, {987, 3}, {1002, 0x2C}, {1003, 1}}, {}, "bBigDriveRebuilding", "", {}},
      {"recovering, extended 300", {{0, 5}, {1002, 0x2C}, {1003, 1}}, {}, "wExtendedDriveRebuilding", "300", {}},
      {"recovering, none: big", {{0, 5}, {987, 3}, {1002, 0xFF}, {1003, 0xFF}}, {}, "bBigDriveRebuilding", "", {}},
      {"recovering, none", {{0, 5}, {1002, 0xFF}, {1003, 0xFF}}, {}, "wExtendedDriveRebuilding", "", {}},
      {"interim: big", {{0, 3}, {987, 3}, {1002, 3}}, {}, "bBigDriveRebuilding", "", {}},
      {"recovering, extended 0: big", {{0, 5}, {987, 7}}, {}, "bBigDriveRebuilding", "7", {}},
      {"recovering, extended 0", {{0, 5}, {987, 7}}, {}, "wExtendedDriveRebuilding", "0", {}},
      {"encryption 0x09", {{1026, 0x09}}, {}, "bEncryptionFlags", "",
       {"0 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED",
        "3 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_RUNNING"}},
      {"encryption 0xC0", {{1026, 0xC0}}, {}, "bEncryptionFlags", "", {}},
      {"encryption 0xFF", {{1026, 0xFF}}, {}, "bEncryptionFlags", "",
       {"0 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED",
        "1 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_WAIT",
        "2 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_REQUESTED",
        "3 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_RUNNING",
        "4 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_REQUESTED",
        "5 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_RUNNING"}},
      {"cabling 0x07", {{1027, 0x07}}, {}, "bRedundantCablingFlags", "",
       {"0 ATTR_NAME_REDUNDANT_CABLING_FLAGS=ATTR_VALUE_REDUNDANT_CABLING_FLAGS_FULLY_PATH_REDUNDANT",
        "1 ATTR_NAME_REDUNDANT_CABLING_FLAGS=ATTR_VALUE_REDUNDANT_CABLING_FLAGS_DEGRADED_PATH_REDUNDANCY "
        "ATTR_VALUE_STATUS_WARNING",
        "2 ATTR_NAME_REDUNDANT_CABLING_FLAGS=ATTR_VALUE_REDUNDANT_CABLING_FLAGS_PATH_REDUNDANCY_CHECK_DISABLED "
        "ATTR_VALUE_STATUS_WARNING"}},
      {"cabling 0xF8", {{1027, 0xF8}}, {}, "bRedundantCablingFlags", "", {}},
      {"redundant path drives 0 and 127", {{1028, 0x01}, {1043, 0x80}}, {}, "pbBigRedundantPathFailureMap", "",
       {"0->0", "127->127"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> status(kStatusSize, 0);
    for (const auto& b : c.bytes) status[b.first] = b.second;
    const RecordNode member = FindChildByName(Status(status, 128, c.members), c.member);
    EXPECT_EQ(Association(member), c.association);
    EXPECT_EQ(Entries(member), c.children);
  }
}

// Above 128 drives the seven extended members follow the walked ones, in
// table order, each read only when it lies wholly inside the answer (the
// buffer is exactly the answer, so a read past it shows under the address
// sanitizer). The remap counts of drives past 127 get no record: no
// member map names them.
TEST_F(LogicalDriveRecordsTest, ExtendedStatusMembersOnlyInsideTheAnswer) {
  // The tables lie back to back. A bit map for 200 drives takes 25 bytes, and its size entry is in
  // bytes; the two word tables show 200 elements but take 400 bytes each. That leads from 1536 to
  // the end at 2461, the length most rows use.
  const std::vector<std::string> all200 = {
      "bExtendedDriveFailureMap 1536 25",       "bExtendedReplacementDriveMap 1561 25",
      "bExtendedActiveSpareMap 1586 25",        "bExtendedReplacedMarkedOKMap 1611 25",
      "wExtendedSpareToReplaceMap 1636 200",    "wExtendedRemapCount 2036 200",
      "bExtendedRedundantPathFailureMap 2436 25"};
  const struct {
    const char* name;
    std::uint32_t limit;
    // At 2460 the last map, 25 bytes from 2436, misses its final byte and must be dropped as a
    // whole.
    std::size_t received;
    std::size_t misplaced;  // an offset word pointing past the answer, or at 0 (0: none)
    std::vector<std::string> extended;
  } cases[] = {
      {"128 drives", 128, 2461, 0, {}},
      {"200 drives", 200, 2461, 0, all200},
      {"the remap counts past the answer", 200, 2461, 1014,
       {all200[0], all200[1], all200[2], all200[3], all200[4], all200[6]}},
      {"the redundant-path map one byte past the answer", 200, 2460, 1024,
       {all200[0], all200[1], all200[2], all200[3], all200[4], all200[5]}},
      // No spare stands in: the controller reports no table, not the
      // answer's first 400 bytes.
      {"the spare-to-replace offset word 0", 200, 2461, 1012,
       {all200[0], all200[1], all200[2], all200[3], all200[5], all200[6]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> status(c.received, 0);
    // The first six offset words sit side by side from 1004 to 1014, in the order of the expected
    // list. The seventh is apart at 1024 and is written on its own.
    const std::uint16_t offsets[] = {1536, 1561, 1586, 1611, 1636, 2036};
    for (std::size_t i = 0; i < 6; ++i) PutWord(status, 1004 + 2 * i, offsets[i]);
    PutWord(status, 1024, 2436);
    // Has to come after the loop, which would otherwise put the good offset back. The row that
    // names 1024 needs no overwrite, since its shorter answer already cuts that map off.
    if (c.misplaced == 1014) PutWord(status, 1014, 0xFFF0);
    if (c.misplaced == 1012) PutWord(status, 1012, 0);
    status[1536] = 0x01;                  // failed drive 0
    // Byte 24, bit 0 is drive 24 * 8 = 192. Likewise 0x40 in byte 18 below is 18 * 8 + 6 = 150.
    status[1536 + 24] = 0x01;             // failed drive 192
    status[1586 + 18] = 0x40;             // active spare 150
    PutWord(status, 1636 + 2 * 150, 7);   // replaces drive 7
    PutWord(status, 1636 + 2 * 151, 8);   // not active
    // Word tables are indexed by drive, two bytes each. Drive 3 is a member and should get a
    // warning for its count of 5. Drives 150 and 181 have counts too, but they lie beyond what a
    // member map can name.
    PutWord(status, 2036 + 2 * 3, 5);     // remap counts of drives 3, 150 and 181
    PutWord(status, 2036 + 2 * 150, 9);
    PutWord(status, 2036 + 2 * 181, 2);
    const RecordNode record = Status(status, c.limit, {3, 4});
    std::vector<std::string> extended;
    for (const RecordNode& member : Children(record)) {
      const std::string name = Value(member, "ATTR_NAME_NAME");
      // Some walked members also have "Extended" in their names, namely the rebuilding word and
      // the offset words, so they are filtered out. The search runs over the whole name because
      // the added members start with either b or w.
      if (Value(member, "ATTR_NAME_TYPE") != "<absent>" && name.find("Extended") != std::string::npos &&
          name != "wExtendedDriveRebuilding" && name.rfind("wOffset", 0) != 0)
        extended.push_back(name + " " + Value(member, "ATTR_NAME_OFFSET") + " " + Value(member, "ATTR_NAME_SIZE"));
    }
    EXPECT_EQ(extended, c.extended);
    if (c.extended.empty()) continue;
    // Comparing up to and including the first space matches the full name, so a longer name that
    // merely starts the same would fail.
    EXPECT_EQ(Value(Children(record).back(), "ATTR_NAME_NAME") + " ",
              c.extended.back().substr(0, c.extended.back().find(' ') + 1))
        << "after the walked members";
    EXPECT_EQ(Entries(FindChildByName(record, "bExtendedDriveFailureMap")), (std::vector<std::string>{"0->0", "192->192"}));
    // In the row with offset 0 this table has no record to look at. In the others, spare 151 has a
    // replacement entry but isn't active, so only spare 150 is listed.
    if (c.misplaced != 1012) {
      EXPECT_EQ(Entries(FindChildByName(record, "wExtendedSpareToReplaceMap")), (std::vector<std::string>{"150->7"}));
    }
    if (c.misplaced != 1014) {
      EXPECT_EQ(Entries(FindChildByName(record, "wExtendedRemapCount")),
                (std::vector<std::string>{"3->3 ATTR_VALUE_STATUS_WARNING", "4->4"}))
          << "nothing for the counts of drives 150 and 181";
    }
    // The fixed counts at 555 were left at zero, so drive 3 has no warning here although its
    // extended count is 5. Each table is judged by its own words.
    EXPECT_EQ(Entries(FindChildByName(record, "pwBigRemapCount")), (std::vector<std::string>{"3->3", "4->4"}))
        << "the 128-drive record keeps drives 0-127 and its own counts";
  }
}

// The pair records: partners for RAID 1 and 1+0, parity groups otherwise,
// for member drives only; the extended array only when the structure
// announces more than 512 drives per logical unit, and only inside the
// answer.
TEST_F(LogicalDriveRecordsTest, MirrorPairsAndParityGroups) {
  const struct {
    const char* name;
    std::uint32_t limit;
    // Affects the fixed array only. In the RAID 60 row it is false, so the fixed array gives a
    // parity group, yet the extended array's entry is expected as an association with a drive.
    bool namesPairedDrive;
    // The backing array of this list lives as long as cases, because the table is initialised in
    // place. Copying a row into something that outlives the table would leave the list dangling.
    std::initializer_list<std::uint32_t> members;
    // An element index is doubled to get a byte offset, so index 512 is byte 1024, the start of
    // the extended array in these rows. Index 512 + 1 is therefore the extended entry of drive 1.
    // The two header words set further down are at byte offsets 512 and 514 instead.
    std::vector<std::pair<std::size_t, std::uint16_t>> words;  // element index, value
    // The limit is strict: 512 gives no extended record although the offset is usable, and 600
    // does.
    std::uint16_t perLogicalUnit;
    // With 256 drives the array takes 512 bytes, so from 1024 it ends exactly at 1536, while from
    // 1025 it would need one byte more.
    std::uint16_t extendedOffset;
    std::size_t received;
    std::vector<std::string> paired;
    std::vector<std::string> extended;  // "name offset size" then Entries
  } cases[] = {
      {"RAID 1", 128, true, {0, 1}, {{0, 1}, {1, 0}}, 64, 0, 1024,
       {"0->0 ATTR_NAME_ASSOCIATION=#1", "1->1 ATTR_NAME_ASSOCIATION=#0"}, {}},
      {"RAID 50", 128, false, {0, 1, 2, 3, 4, 5}, {{3, 1}, {4, 1}, {5, 1}}, 64, 0, 1024,
       {"0->0 ATTR_NAME_PARITY_GROUP=0", "1->1 ATTR_NAME_PARITY_GROUP=0", "2->2 ATTR_NAME_PARITY_GROUP=0",
        "3->3 ATTR_NAME_PARITY_GROUP=1", "4->4 ATTR_NAME_PARITY_GROUP=1", "5->5 ATTR_NAME_PARITY_GROUP=1"},
       {}},
      {"RAID 1+0 of three, group 300", 128, false, {2}, {{2, 300}}, 64, 0, 1024, {"2->2 ATTR_NAME_PARITY_GROUP=300"}, {}},
      {"drive outside the members", 128, true, {4}, {{7, 9}}, 64, 0, 1024, {"4->4 ATTR_NAME_ASSOCIATION=#0"}, {}},
      {"512 per unit", 200, true, {0}, {}, 512, 1024, 1424, {"0->0 ATTR_NAME_ASSOCIATION=#0"}, {}},
      // At 128 drives or fewer the view gives the fixed array's 256 elements.
      {"600 per unit on 128 drives", 128, true, {0}, {{0, 5}}, 600, 1024, 1424, {"0->0 ATTR_NAME_ASSOCIATION=#5"},
       {"wExtendedPairedDrive 1024 256", "0->0 ATTR_NAME_ASSOCIATION=#5"}},
      // Element 200 names a drive, but no member map names drive 200.
      {"RAID 60 with 256 drives", 256, false, {1}, {{1, 2}, {512 + 1, 3}, {512 + 200, 201}}, 600, 1024, 1536,
       {"1->1 ATTR_NAME_PARITY_GROUP=2"}, {"wExtendedPairedDrive 1024 256", "1->1 ATTR_NAME_ASSOCIATION=#3"}},
      {"extended array one byte past the answer", 256, true, {1}, {}, 600, 1025, 1536,
       {"1->1 ATTR_NAME_ASSOCIATION=#0"}, {}},
      {"extended offset far past the answer", 200, true, {1}, {}, 600, 0xFFFE, 1424,
       {"1->1 ATTR_NAME_ASSOCIATION=#0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> mirror(c.received, 0);
    for (const auto& w : c.words) PutWord(mirror, 2 * w.first, w.second);
    // Written after the array words: bytes 512 to 515 directly follow the 256 elements of the
    // fixed array, so a row word with index 256 or 257 would be overwritten here.
    PutWord(mirror, 512, c.extendedOffset);
    PutWord(mirror, 514, c.perLogicalUnit);
    const RecordNode record = Mirror(mirror, c.limit, c.namesPairedDrive, c.members);
    EXPECT_EQ(Entries(FindChildByName(record, "pwPairedDrive")), c.paired);
    // The expected list starts with the record's name, offset and size, followed by its entries.
    // When the record is missing both parts are empty, so the same comparison covers rows that
    // expect none.
    std::vector<std::string> extended = Extended(record, "wExtendedPairedDrive");
    for (const std::string& entry : Entries(FindChildByName(record, "wExtendedPairedDrive"))) extended.push_back(entry);
    EXPECT_EQ(extended, c.extended);
  }
}

// The map and child operations of every record.
TEST(RecordBuildersTest, MapEntriesChildrenAndPairs) {
  // Iteration must follow the text order of the keys, not the order of insertion. A key that is a
  // prefix of another comes first, so "AB" added to "A" and "ABC" lands between them.
  const struct {
    std::vector<std::string> present;
    std::string added;
    std::vector<std::string> order;
  } cases[] = {
      {{"A", "C"}, "B", {"A", "B", "C"}},
      {{"A", "ABC"}, "AB", {"A", "AB", "ABC"}},
      {{"B"}, "A", {"A", "B"}},
  };
  for (const auto& c : cases) {
    RecordMap map;
    for (const std::string& key : c.present) map[key] = Core::AttributeValue("x");
    // Looking up a missing key with the index operator inserts it, as the order check afterwards
    // relies on.
    EXPECT_EQ(map[c.added].GetText(), "") << "created holding an empty text";
    std::vector<std::string> order;
    for (auto it = map.begin(); it != map.end(); ++it) order.push_back(it->first);
    EXPECT_EQ(order, c.order);
  }
  RecordMap map;
  // Comparing addresses rather than texts shows that the second lookup made no new entry, because
  // a fresh one would hold an equal text.
  Core::AttributeValue* first = &map["K"];
  EXPECT_EQ(&map["K"], first) << "a second lookup finds the same value";

  // The cast gives the null its pointer type, so the value is built from an empty holder and not
  // from some other kind of argument.
  const Core::AttributeValue none(static_cast<Common::Any::ValueInterface*>(nullptr));
  const MetaValuePair empty("ATTR_NAME_X", none);
  EXPECT_FALSE(empty.second.HoldsValue()) << "a pair of a value without a holder has none";
  EXPECT_EQ(empty.second.GetText(), "");
  EXPECT_EQ(MetaValue("ATTR_NAME_X", none).GetText(), "") << "a pair's own text is empty";

  RecordNode parent = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
  const RecordNode child = NewRecordNode("ATTR_NAME_MEMBER", RecordMap());
  parent->AddChild(child);
  parent->AddChild(child);
  // Adding the same node twice keeps two entries; there is no check for duplicates. This is an
  // ASSERT because the next line indexes both.
  ASSERT_EQ(Children(parent).size(), 2u);
  // Equal pointers show that the parent shares the child node and doesn't copy it, so a later
  // annotation of the child is seen through the parent.
  EXPECT_EQ(Children(parent)[0].get(), Children(parent)[1].get());
}

// A statistics or error-log command answered CHECK CONDITION 5/3A/00 gave
// the controller's cached copy; any other completion is a plain failure.
TEST(RecordBuildersTest, OnlyCheckCondition5_3A_00IsTheCachedAnswer) {
  // Sets the inherited status fields directly from a derived constructor, so a completion can be
  // made up without sending a command.
  class Completion : public SCSIStatus {
   public:
    Completion(std::uint32_t lowLevel, std::uint8_t scsi, std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
      m_lowLevelStatus = lowLevel;
      m_scsiStatus = scsi;
      m_senseKey = key;
      m_asc = asc;
      m_ascq = ascq;
    }
  };
  // The arguments are low-level status, SCSI status, sense key, ASC and ASCQ; SCSI status 2 is
  // CHECK CONDITION. Each row expected to be false differs from the first in exactly one of the
  // last four, so each of these is shown to matter by itself.
  const struct {
    const char* name;
    Completion completion;
    bool cached;
  } cases[] = {
      {"5/3A/00", Completion(0, 2, 5, 0x3A, 0), true},
      {"5/3A/01", Completion(0, 2, 5, 0x3A, 1), false},
      {"5/24/00", Completion(0, 2, 5, 0x24, 0), false},
      {"sense key 3", Completion(0, 2, 3, 0x3A, 0), false},
      {"no CHECK CONDITION", Completion(0, 0, 5, 0x3A, 0), false},
      // The completion alone decides, whatever the low-level status.
      {"low-level status set", Completion(0xFFFFFFFFu, 2, 5, 0x3A, 0), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCachedAnswer(c.completion), c.cached) << c.name;
}

TEST(RecordBuildersTest, DWordTextsAndEntriesOnRecordsWithoutAMap) {
  // Two little-endian double words, 1 and 0xFFFFFFFF.
  const std::uint8_t bytes[] = {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FormatDWords(bytes, 8), "0x00000001 0xFFFFFFFF");
  // Only whole groups of four bytes are printed. Of 6 bytes the last two are dropped, and 3 bytes
  // give no text.
  EXPECT_EQ(FormatDWords(bytes, 6), "0x00000001");
  EXPECT_EQ(FormatDWords(bytes, 3), "");
  // A record that holds a text takes an entry as a map of that entry alone.
  const RecordNode record(new Core::AttributeComposite("ATTR_NAME_MEMBER", Core::AttributeValue("text")));
  // Confirms the starting point: a record with a plain text has no map, so the map found later
  // must come from AnnotateRecord.
  ASSERT_EQ(RecordMapOf(*record), nullptr);
  AnnotateRecord(record, "ATTR_NAME_META_VALUE", MetaValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"));
  ASSERT_NE(RecordMapOf(*record), nullptr);
  // One entry means that the former text was replaced and not carried over into the new map.
  EXPECT_EQ(RecordMapOf(*record)->size(), 1u);
  EXPECT_EQ(Meaning(record), "ATTR_NAME_RAID=ATTR_VALUE_RAID_5");
}

}  // namespace
