// The annotations of a logical drive's identify and configuration records,
// on a walked LOGICAL_DRIVE_CONFIG built byte by byte; the map and child
// operations every record is built with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command/scsi_status.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/drive_visits.h"
#include "operations/diagnostic/logical_drive_records.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "operations/diagnostic/value_printers.h"

namespace {

using namespace Operations;

constexpr std::size_t kConfigSize = 1024;

std::vector<RecordNode> Children(const RecordNode& node) {
  std::vector<RecordNode> children;
  for (auto it = node->Begin(); it != node->End(); ++it) children.push_back(*it);
  return children;
}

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
  const MetaValuePair* pair = MetaValuePairOf(found->second);
  return pair == nullptr ? "?" : pair->first + "=" + pair->second.GetText();
}

// "bit meaning [status]" per child of a member.
std::vector<std::string> Bits(const RecordNode& member) {
  std::vector<std::string> bits;
  for (const RecordNode& child : Children(member)) {
    std::string text = Value(child, "ATTR_NAME_VALUE") + " " + Meaning(child);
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
    const auto* key = dynamic_cast<const Common::Any::Value<RecordMap>*>(
        map->find("ATTR_NAME_ASSOCIATION")->second.GetHolder());
    EXPECT_NE(key, nullptr);
    if (key == nullptr) continue;
    EXPECT_EQ(key->value().find("ATTR_NAME_DEVICE_NUMBER")->second.GetText(), Value(child, "ATTR_NAME_VALUE"));
    EXPECT_EQ(map->size(), 2u);
    drives.push_back(std::stoi(Value(child, "ATTR_NAME_VALUE")));
  }
  return drives;
}

class LogicalDriveRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStandardTypeProxies();
    RegisterControllerStructureLayouts();
  }

  // The walked and annotated configuration record of config.
  RecordNode Config(const std::vector<std::uint8_t>& config, std::uint32_t maxPhysicalDrives = 128) {
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    DumpStructureMembers("LOGICAL_DRIVE_CONFIG", config.data(), record);
    AnnotateLogicalDriveConfig(record, config.data(), config.size(), maxPhysicalDrives, m_members);
    AnnotateLogicalDriveCache(record, config.data());
    return record;
  }

  static std::vector<std::uint8_t> With(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                                        std::size_t size = kConfigSize) {
    std::vector<std::uint8_t> config(size, 0);
    for (const auto& b : bytes) config[b.first] = b.second;
    return config;
  }

  MemberDriveMap m_members{};
};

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
  std::vector<std::string> someSet = enabled;
  someSet[5] = disabled[5];
  someSet[7 - 1] = disabled[6];
  const struct {
    std::uint8_t control;
    std::vector<std::string> bits;
  } cases[] = {{0x00, enabled}, {0xFF, disabled}, {0x40, enabled}, {0xA0, someSet}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.control));
    EXPECT_EQ(Bits(FindChildByName(Config(With({{7, c.control}})), "bSurfaceAnalysisControl")), c.bits);
  }
}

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
    std::vector<std::uint8_t> config(kConfigSize, 0);
    for (const auto& b : c.bytes) config[b.first] = b.second;
    const RecordNode member = FindChildByName(Config(config), c.member);
    EXPECT_EQ(Meaning(member), c.meaning);
    EXPECT_NE(Value(member, "ATTR_NAME_OFFSET"), "<absent>") << "the walked entries stay";
  }
}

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
  for (const char* member : {"bLUCacheBits", "bLUCacheState", "bLUCacheCachingAlgorithm", "bLUCacheWritePolicy"}) {
    EXPECT_EQ(Value(FindChildByName(record, member), "ATTR_NAME_STATUS"), "<absent>") << member;
    for (const RecordNode& bit : Children(FindChildByName(record, member)))
      EXPECT_EQ(Value(bit, "ATTR_NAME_STATUS"), "<absent>") << member;
  }
}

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
    std::vector<std::uint8_t> identify(512, 0);
    identify[24] = c.flag;
    RecordNode record = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
    DumpStructureMembers("IDENTIFY_LOGICAL_DRIVE", identify.data(), record);
    AnnotateLogicalDriveIdentify(record, identify.data());
    EXPECT_EQ(Bits(FindChildByName(record, "bBIOSDisableFlag")), c.bits);
  }
}

TEST_F(LogicalDriveRecordsTest, AssignmentMapsGiveDriveBitRecordsAndFillTheMemberMap) {
  const RecordNode record = Config(With({{98, 0x05}, {114 + 15, 0x80}}));
  EXPECT_EQ(Drives(FindChildByName(record, "pbBigDriveAssignmentMap")), (std::vector<int>{0, 2}));
  EXPECT_EQ(Drives(FindChildByName(record, "pbBigSpareAssignmentMap")), (std::vector<int>{127}));
  MemberDriveMap expected{};
  expected[0] = 0x05;
  expected[15] = 0x80;
  EXPECT_EQ(m_members, expected);
  EXPECT_EQ(Value(FindChildByName(record, "bExtendedDriveAssignmentMap"), "ATTR_NAME_NAME"), "<no map>")
      << "no extended map on a controller of 128 drives";
}

// On controllers of more than 128 drives the extended maps get member
// records after the walked ones; one whose offset word reaches past the
// bytes received gets none, and the other still does.
TEST_F(LogicalDriveRecordsTest, ExtendedAssignmentMapsOnlyInsideTheAnswer) {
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
    if (c.driveOffset + 17u <= c.received) config[c.driveOffset + 16] = 0x01;  // drive 128
    if (c.spareOffset + 17u <= c.received) config[c.spareOffset + 16] = 0x10;  // drive 132
    const RecordNode record = Config(config, c.limit);
    std::vector<std::string> extended;
    for (const RecordNode& member : Children(record)) {
      const std::string name = Value(member, "ATTR_NAME_NAME");
      if (name.rfind("bExtended", 0) != 0) continue;
      extended.push_back(name + " " + Value(member, "ATTR_NAME_OFFSET") + " " + Value(member, "ATTR_NAME_SIZE"));
      EXPECT_EQ(Drives(member), (std::vector<int>{name == "bExtendedDriveAssignmentMap" ? 128 : 132}));
    }
    EXPECT_EQ(extended, c.extended);
    if (!c.extended.empty()) {
      EXPECT_EQ(Value(Children(record).back(), "ATTR_NAME_NAME"), c.extended.back().substr(0, 27))
          << "after the walked members";
    }
  }
}

// The map and child operations of every record.
TEST(RecordBuildersTest, MapEntriesChildrenAndPairs) {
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
    EXPECT_EQ(map[c.added].GetText(), "") << "created holding an empty text";
    std::vector<std::string> order;
    for (auto it = map.begin(); it != map.end(); ++it) order.push_back(it->first);
    EXPECT_EQ(order, c.order);
  }
  RecordMap map;
  Core::AttributeValue* first = &map["K"];
  EXPECT_EQ(&map["K"], first) << "a second lookup finds the same value";

  const Core::AttributeValue none(static_cast<Common::Any::ValueInterface*>(nullptr));
  const MetaValuePair empty("ATTR_NAME_X", none);
  EXPECT_FALSE(empty.second.HoldsValue()) << "a pair of a value without a holder has none";
  EXPECT_EQ(empty.second.GetText(), "");
  EXPECT_EQ(MetaValue("ATTR_NAME_X", none).GetText(), "") << "a pair's own text is empty";

  RecordNode parent = NewRecordNode("ATTR_NAME_STRUCTURE", RecordMap());
  const RecordNode child = NewRecordNode("ATTR_NAME_MEMBER", RecordMap());
  parent->AddChild(child);
  parent->AddChild(child);
  ASSERT_EQ(Children(parent).size(), 2u);
  EXPECT_EQ(Children(parent)[0].get(), Children(parent)[1].get());
}

// A statistics or error-log command answered CHECK CONDITION 5/3A/00 gave
// the controller's cached copy; any other completion is a plain failure.
TEST(RecordBuildersTest, OnlyCheckCondition5_3A_00IsTheCachedAnswer) {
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
      {"failed below the controller", Completion(0xFFFFFFFFu, 2, 5, 0x3A, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCachedAnswer(c.completion), c.cached) << c.name;
}

TEST(RecordBuildersTest, DWordTextsAndEntriesOnRecordsWithoutAMap) {
  const std::uint8_t bytes[] = {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FormatDWords(bytes, 8), "0x00000001 0xFFFFFFFF");
  EXPECT_EQ(FormatDWords(bytes, 6), "0x00000001");
  EXPECT_EQ(FormatDWords(bytes, 3), "");
  // A record that holds a text takes an entry as a map of that entry alone.
  const RecordNode record(new Core::AttributeComposite("ATTR_NAME_MEMBER", Core::AttributeValue("text")));
  ASSERT_EQ(RecordMapOf(*record), nullptr);
  AnnotateRecord(record, "ATTR_NAME_META_VALUE", MetaValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"));
  ASSERT_NE(RecordMapOf(*record), nullptr);
  EXPECT_EQ(RecordMapOf(*record)->size(), 1u);
  EXPECT_EQ(Meaning(record), "ATTR_NAME_RAID=ATTR_VALUE_RAID_5");
}

}  // namespace
