// The attribute groups of the controller information read on structures
// written by hand: cache status and state, battery status, cache sizes and
// ratio, the identify-derived features and limits, the RAID capability
// tree, firmware version order and marketing names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/global_capability_mask.h"
#include "operations/info/controller_info_groups.h"
#include "schema/array_controller.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
using namespace Operations::ControllerInfo;
using Operations::StructureBytes;

// A little-endian structure written field by field.
struct Bytes {
  // Every byte starts at 0, so a field that a test does not write reads as zero: no flag set, no
  // count, empty text. A case needs to write only the fields it is about.
  explicit Bytes(std::size_t size) : data(size, 0) {}
  // The index is unchecked, so the offset must lie inside the size given to the constructor.
  // Returning the object itself lets one statement chain the writes of several fields.
  Bytes& U8(std::size_t at, std::uint8_t v) {
    data[at] = v;
    return *this;
  }
  // Low byte first: 300 (0x012C) at offset 154 puts 0x2C at 154 and 0x01 at 155.
  Bytes& U16(std::size_t at, std::uint16_t v) { return U8(at, v & 0xFF).U8(at + 1, v >> 8); }
  // Built from two halves, low half first: 0x80009 becomes the bytes 09 00 08 00. The order is
  // fixed by the code, so the layout does not depend on the machine running the tests.
  Bytes& U32(std::size_t at, std::uint32_t v) { return U16(at, v & 0xFFFF).U16(at + 2, v >> 16); }
  // Copies the characters without a terminating zero. A shorter text ends at the zero bytes
  // already there, while one that fills its field runs straight into whatever follows, which some
  // cases rely on.
  Bytes& Text(std::size_t at, const std::string& text) {
    std::memcpy(data.data() + at, text.data(), text.size());
    return *this;
  }
  // Hands out a pointer into data, so the Bytes object has to outlive the use of the view. A call
  // such as Publish...(controller, Identify().View()) meets this, because the temporary lives
  // until the end of the full expression.
  StructureBytes View() const { return StructureBytes(data.data(), data.size()); }
  std::vector<unsigned char> data;
};

// All zero, which stands for a controller that reports no optional feature and no count. Tests set
// single bits on top of it.
Bytes Identify() { return Bytes(512); }

// A cache status with a board and one charged pack.
Bytes CacheWithBoard() {
  // 512 bytes cover every cache field that the tests write, the highest of them at offset 250.
  Bytes cache(512);
  // Byte 210 marks the board as present, and the boardless case below differs by leaving it out.
  // Offset 40 is the pack count, offset 42 has one bit for each charged pack, and offset 32 holds
  // the cache flags with bit 0, configured, set.
  cache.U8(210, 1).U16(40, 1).U16(42, 1).U32(32, 1);
  return cache;
}

// The 64 and maxPhysical are the controller's own limits, read back as the maximum of logical
// volumes and of drives per array when the identify data gives 0. Passing 256 instead of 128 moves
// the drive maps to their extended place.
Schema::ArrayController NewController(std::uint16_t maxPhysical = 128) {
  return Schema::ArrayController("address", 64, maxPhysical, "key");
}

// Bit 0 of the flags decides first and gives OK; without it the permanent bit (0x4) outranks the
// temporary one (0x2), so 0x6 reads as permanently disabled. With none of the three the cache is
// not configured.
TEST(ControllerCacheStatus, StatusAndStateFollowTheCacheFlags) {
  const struct {
    const char* name;
    std::uint32_t flags;
    // Chooses the state text only when a disable bit is set and bit 0 is clear. Code 0 is a code
    // of its own: with flags 0x2 it means the wrong board, yet with flags 0x0 it gives no state.
    std::uint16_t disableCode;
    const char* status;  // null: absent
    const char* state;   // null: absent
    // Set apart from the state, because only some states also mark the controller: the write error
    // and the wrong board do, low batteries and ECC errors do not.
    const char* controllerState;
  } cases[] = {
      {"configured", 0x1, 0, AC::ATTR_VALUE_CACHE_STATUS_OK, nullptr, nullptr},
      {"not configured", 0x0, 0, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED, nullptr, nullptr},
      // A configured cache stays OK whatever disable bits it also reports;
      // why it would be disabled is not looked at.
      {"configured and permanently disabled", 0x5, 20, AC::ATTR_VALUE_CACHE_STATUS_OK, nullptr, nullptr},
      {"configured and temporarily disabled", 0x3, 17, AC::ATTR_VALUE_CACHE_STATUS_OK, nullptr, nullptr},
      {"permanently disabled", 0x4, 20, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED,
       AC::ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS, nullptr},
      {"temporarily disabled", 0x2, 1, AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED,
       AC::ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES, nullptr},
      {"both disable bits", 0x6, 34, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED,
       AC::ATTR_VALUE_CACHE_STATE_DISABLED_RUN_YRN, nullptr},
      {"write error", 0x4, 18, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED,
       AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR, AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
      {"wrong board", 0x2, 0, AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED,
       AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD, AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
      {"valid data and incompatible module", 0x80009, 0, AC::ATTR_VALUE_CACHE_STATUS_OK,
       AC::ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE,
       AC::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED},
      {"another error bit", 0x101, 0, AC::ATTR_VALUE_CACHE_STATUS_OK, AC::ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_YRN,
       nullptr},
      {"bit 12 alone", 0x1001, 0, AC::ATTR_VALUE_CACHE_STATUS_OK, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Schema::ArrayController controller = NewController();
    Bytes cache = CacheWithBoard();
    // Overwrites all four flag bytes, so the configured bit that CacheWithBoard sets does not leak
    // into the cases that need it clear.
    cache.U32(32, c.flags).U16(36, c.disableCode);
    PublishCacheStatus(controller, cache.View(), Identify().View(), StructureBytes(nullptr, 0));
    // Presence is checked on its own, since a comparison of texts alone would not tell an
    // attribute that was never written from one written empty.
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_CACHE_STATUS), c.status != nullptr);
    if (c.status) {
      EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_STATUS), c.status);
    }
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_CACHE_STATE), c.state != nullptr);
    if (c.state) {
      EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_STATE), c.state);
    }
    // A null expectation is compared as an empty text, so here an absent attribute and an empty
    // one both pass.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), c.controllerState ? c.controllerState : "");
    // This row looks at the two disable bits alone, whatever bit 0 says: flags 0x5 give status OK
    // and still read as disabled.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_DISABLED),
              (c.flags & 0x6) != 0 ? AC::ATTR_VALUE_CACHE_DISABLED_TRUE : AC::ATTR_VALUE_CACHE_DISABLED_FALSE);
  }
}

// The charge mask has to match the pack count exactly: two packs need 0x3, so 0x1 is too little,
// and 0x3 with one pack is not accepted either. A failed pack outranks a full charge, and with no
// packs neither status nor list is written.
TEST(ControllerCacheStatus, BatteriesAndTheBoardlessController) {
  const struct {
    std::uint16_t count, status, failed;
    const char* batteryStatus;  // null: absent
    // Bit positions counted from 0, so 0x5 gives 0 and 2. The list is not cut at the pack count:
    // 0x8000 lists pack 15 although only two packs are reported.
    std::string failedList;     // the listed items' texts, "-" when absent
  } cases[] = {
      {2, 0x3, 0, AC::ATTR_VALUE_BATTERY_STATUS_OK, "-"},
      {2, 0x1, 0, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED, "-"},
      {1, 0x3, 0, AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED, "-"},
      {2, 0x3, 0x5, AC::ATTR_VALUE_BATTERY_STATUS_FAILED, "0,2,"},
      {2, 0x3, 0x8000, AC::ATTR_VALUE_BATTERY_STATUS_FAILED, "15,"},
      {0, 0x0, 0x4, nullptr, "-"},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller = NewController();
    Bytes cache = CacheWithBoard();
    cache.U16(40, c.count).U16(42, c.status).U16(208, c.failed);
    PublishCacheStatus(controller, cache.View(), Identify().View(), StructureBytes(nullptr, 0));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_BATTERY_PACK_COUNT), std::to_string(c.count));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_BATTERY_STATUS), c.batteryStatus ? c.batteryStatus : "");
    // The dash stands for an absent attribute and stays apart from the empty string, which would
    // mean a list that is there but has no items.
    std::string failedList = "-";
    if (controller.HasAttribute(AC::ATTR_NAME_BATTERY_FAILED_LIST)) {
      // Kept in a named local because the pointer taken from GetHolder below is used through the
      // whole loop over the items.
      const Core::AttributeValue value = controller.GetValue(AC::ATTR_NAME_BATTERY_FAILED_LIST);
      // The cast yields null if the attribute was published as plain text or a number instead of a
      // list, so the type of the value is checked along with its contents.
      const auto* held =
          dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue>>*>(value.GetHolder());
      // ASSERT and not EXPECT, since the next lines dereference the pointer. A failure here leaves
      // the whole test, including the boardless part after the loop.
      ASSERT_NE(held, nullptr);
      failedList.clear();
      for (const Core::AttributeValue& item : held->value()) failedList += item.GetText() + ",";
    }
    EXPECT_EQ(failedList, c.failedList) << c.failed;
  }

  Schema::ArrayController controller = NewController();
  // The cache word of the controller comes out doubled as the transformation cache size: 300 gives
  // 600. It has to be set before the publish call that reads it.
  controller.SetCacheWord(300);
  Bytes cache(512);
  // The same flags and charged pack as CacheWithBoard but without byte 210. With a board these
  // values would read as OK, so the absent attributes below can only come from the board check.
  cache.U32(32, 0x1).U16(40, 1).U16(42, 1);
  PublishCacheStatus(controller, cache.View(), Identify().View(), StructureBytes(nullptr, 0));
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_CACHE_STATUS));
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_BATTERY_STATUS));
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_BOARD_PRESENT), AC::ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE);
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE), "600");
}

// Identify data whose fourth feature byte enables the auto-revision and
// dirty-cache steps; with failsafe, its even-more flags say the module runs
// at failsafe speed.
Bytes IdentifyWithCacheFeatures(bool failsafe) {
  Bytes identify = Identify();
  // Bits 1 and 2 together. The end of the next test sets bit 1 alone and gets neither the revision
  // nor the dirty state.
  identify.U8(121, 0x06);
  // The flags at 268 count only if the newer fields are announced by bit 20 at offset 184 and the
  // fixed length at 240 reaches them; 300 does. Without those two writes bit 27 would go unread.
  if (failsafe) identify.U32(184, 1u << 20).U32(240, 300).U32(268, 1u << 27);
  return identify;
}

// The dirty cache outranks every state but failsafe speed, and takes the
// place of the wrong-board state of code 0 without marking the controller.
TEST(ControllerCacheStatus, DirtyCacheAndFailsafeSpeed) {
  const struct {
    const char* name;
    std::uint32_t flags;
    // Kept as text because it is read from an attribute and parsed: " +3" counts as 3 drives
    // despite the space and sign, while "x1" has no leading number and counts as none.
    const char* logicalDrives;  // null: absent
    bool failsafe;
    const char* state;
    const char* controllerState;
  } cases[] = {
      {"dirty, code 0", 0x2, "2", false, AC::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE, ""},
      {"no logical drive is no dirty cache", 0x2, "0", false, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD,
       AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
      {"no logical-drive count", 0x2, nullptr, false, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD,
       AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
      {"a count without digits", 0x2, "x1", false, AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD,
       AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM},
      {"dirty over an incompatible module", 0x80009, " +3", false, AC::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE,
       AC::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED},
      {"failsafe over dirty", 0x2, "2", true, AC::ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Schema::ArrayController controller = NewController();
    // Has to be on the controller before the publish call, which consults it to decide whether a
    // dirty cache matters. A null leaves the attribute out altogether.
    if (c.logicalDrives) controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, c.logicalDrives));
    Bytes cache = CacheWithBoard();
    // Byte 250 is the same in every case, so what separates the rows is the drive count, the cache
    // flags and the failsafe bits. Byte 221 comes back unchanged as the auto-revision 7.
    cache.U32(32, c.flags).U8(221, 7).U8(250, 0x01);
    PublishCacheStatus(controller, cache.View(), IdentifyWithCacheFeatures(c.failsafe).View(), StructureBytes(nullptr, 0));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_STATE), c.state);
    // The controller state is settled apart from the cache state: for 0x80009 the dirty cache
    // replaces the cache state, but the incompatible module still marks the controller.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_STATE), c.controllerState);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_AUTO_REVISION), "7");
  }
  // Without both feature bits neither the revision nor the dirty cache is
  // looked at.
  Schema::ArrayController controller = NewController();
  // With two logical drives and byte 250 set, the dirty state would win if bit 2 of byte 121 were
  // on; the wrong-board state below shows that it was not considered.
  controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "2"));
  Bytes cache = CacheWithBoard();
  cache.U32(32, 0x2).U8(221, 7).U8(250, 0x01);
  PublishCacheStatus(controller, cache.View(), Identify().U8(121, 0x02).View(), StructureBytes(nullptr, 0));
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_STATE), AC::ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD);
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_CACHE_AUTO_REVISION));
}

// The cache-module memory fields count only inside the length the
// controller filled.
TEST(ControllerCacheStatus, CacheModuleMemoryWithinTheFilledLength) {
  const struct {
    // A field counts once the length is greater than its offset: the width at 1256 appears from
    // 1257, the rate at 1258 from 1259. At 1258 the rate is therefore still left out.
    std::uint32_t length;
    const char* width;  // "-": absent
    const char* rate;
  } cases[] = {{1256, "-", "-"}, {1257, "64", "-"}, {1258, "64", "-"}, {1259, "64", "1600"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Schema::ArrayController controller = NewController();
    // Larger than every length in the table, so both fields are always present in the buffer and
    // only the length written at offset 704 decides whether they are read.
    Bytes subsystem(1600);
    subsystem.U32(704, c.length).U16(1256, 64).U16(1258, 1600);
    PublishCacheStatus(controller, CacheWithBoard().View(), Identify().View(), subsystem.View());
    // Turns an absent attribute into a dash, so that one text comparison covers both presence and
    // value.
    const auto text = [&controller](const char* name) {
      return controller.HasAttribute(name) ? controller.GetValueFor(name) : std::string("-");
    };
    EXPECT_EQ(text(AC::ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH), c.width);
    EXPECT_EQ(text(AC::ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE), c.rate);
  }
}

// Sizes are the reported count times 2, shifted left by the factor: 1024 gives 2048, and with
// factor 2 gives 8192. The backed size applies the same to total minus unbacked, held at 0 when
// the unbacked part is the larger.
TEST(ControllerCacheSizes, SizesBackingAndRatio) {
  const struct {
    const char* name;
    std::uint16_t total, nonBacked, read, write;
    // The percentages, when given, are used as they are; when both are 0 the shares come from the
    // read and write sizes. 680 and 1368 of 2048 are 33.2 and 66.8 percent and come out as 35 and
    // 65, the nearest multiples of 5.
    std::uint8_t factor, percentRead, percentWrite, logicalDrives;
    const char* totalSize;
    const char* backed;
    // With no logical drive the ratio is 50_50 whatever the sizes say, as the last row shows
    // against the otherwise equal one with 680 and 1368.
    const char* ratio;
    // In this table the default is 100_0 exactly where total and unbacked are equal, 1024 and 1024
    // or 0 and 0, and 50_50 in the other rows.
    const char* defaultRatio;
  } cases[] = {
      {"all backed", 1024, 0, 0, 0, 0, 50, 50, 1, "2048", "2048", "ATTR_VALUE_CACHE_RATIO_50_50",
       "ATTR_VALUE_CACHE_RATIO_50_50"},
      {"shifted", 1024, 0, 0, 0, 2, 25, 75, 1, "8192", "8192", "ATTR_VALUE_CACHE_RATIO_25_75",
       "ATTR_VALUE_CACHE_RATIO_50_50"},
      {"none backed", 1024, 1024, 0, 0, 0, 0, 0, 1, "2048", "0", "ATTR_VALUE_CACHE_RATIO_100_0",
       "ATTR_VALUE_CACHE_RATIO_100_0"},
      // More unbacked than memory: nothing is backed, not a wrapped count.
      {"unbacked beyond the total", 100, 200, 0, 0, 0, 0, 0, 1, "200", "0", "ATTR_VALUE_CACHE_RATIO_100_0",
       "ATTR_VALUE_CACHE_RATIO_50_50"},
      {"shares from the sizes", 2048, 0, 680, 1368, 0, 0, 0, 1, "4096", "4096", "ATTR_VALUE_CACHE_RATIO_35_65",
       "ATTR_VALUE_CACHE_RATIO_50_50"},
      // No memory reported but sizes that are not 0: no division by 0.
      {"sizes without memory", 0, 0, 10, 10, 0, 0, 0, 1, "0", "0", "ATTR_VALUE_CACHE_RATIO_100_0",
       "ATTR_VALUE_CACHE_RATIO_100_0"},
      {"no logical drive", 2048, 0, 680, 1368, 0, 0, 0, 0, "4096", "4096", "ATTR_VALUE_CACHE_RATIO_50_50",
       "ATTR_VALUE_CACHE_RATIO_50_50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Schema::ArrayController controller = NewController();
    Bytes cache = CacheWithBoard();
    cache.U16(38, c.total).U16(218, c.nonBacked).U16(4, c.read).U16(6, c.write).U8(217, c.factor);
    cache.U8(224, c.percentRead).U8(225, c.percentWrite);
    Bytes identify = Identify();
    // Byte 0 is the logical drive count, which PublishCacheSizes takes from the identify data and
    // not from the attribute that the dirty-cache test sets.
    identify.U8(0, c.logicalDrives);
    PublishCacheSizes(controller, cache.View(), identify.View());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL), c.totalSize);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC), c.backed);
    // The flag has to follow the backed size, so its expectation is derived from that column. The
    // std::string makes the comparison one of characters, not of pointers.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_HAS_BBWC),
              std::string(c.backed) != "0" ? AC::ATTR_VALUE_CACHE_HAS_BBWC_TRUE : AC::ATTR_VALUE_CACHE_HAS_BBWC_FALSE);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CACHE_RATIO), c.ratio);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_DEFAULT_CACHE_RATIO), c.defaultRatio);
  }
}

TEST(ControllerCacheSizes, TransformationCacheAndSurfaceAnalysisFirmware) {
  // Battery OK, no expansion memory, 40000 backed (after shifting).
  for (const bool uncappedBit : {false, true}) {
    Schema::ArrayController controller = NewController();
    // PublishCacheStatus writes these two attributes in the tests above. Here they are set by hand
    // so that PublishCacheSizes finds them without that call having run first.
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK));
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE));
    Bytes cache = CacheWithBoard();
    // Chosen because it fits 16 bits but its doubled size, 80000, does not: the value is held at
    // 65535 unless the identify bit lifts the cap.
    cache.U16(38, 40000);
    Bytes identify = Identify();
    if (uncappedBit) identify.U8(41, 0x04);
    PublishCacheSizes(controller, cache.View(), identify.View());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE), uncappedBit ? "80000" : "65535");
  }
  const struct {
    // The order is that of decimal numbers, with 5.18 as the first version that needs no update:
    // 5.9 is above it and so is 10.0, which a comparison of texts would put below. Leading spaces
    // and trailing letters are passed over, and an empty version counts as too old.
    const char* firmware;
    bool needsUpdate;
  } versions[] = {{"5.18", false}, {"5.17", true}, {"5.9", false}, {" 5.17b", true}, {"10.0", false}, {"", true}};
  for (const auto& v : versions) {
    Schema::ArrayController controller = NewController();
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_C400I));
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_FIRMWARE_VERSION, v.firmware));
    PublishCacheSizes(controller, CacheWithBoard().View(), Identify().View());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE),
              AttributeWriter::FlagValue(AC::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, v.needsUpdate))
        << v.firmware;
  }
}

TEST(ControllerFeatures, IdentifyFieldsAndTheirPresence) {
  // Newer fields present up to a fixed length; the extra flags need 287.
  for (const std::uint32_t fixedLength : {286u, 287u}) {
    Schema::ArrayController controller = NewController();
    Bytes identify = Identify();
    // The extra flags start at offset 286, so a fixed length of 286 ends just before them and 287
    // takes in their first byte, which holds both bits set here.
    identify.U32(184, 1u << 20).U32(240, fixedLength).U32(286, (1u << 3) | (1u << 6));
    PublishControllerFeatures(controller, identify.View());
    const bool present = fixedLength > 286;
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED),
              AttributeWriter::FlagValue(AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, present));
    // This row runs against the bits: a set bit takes the support away. A controller whose data
    // ends before the flags therefore reads as supporting the erase, the opposite of the row
    // above.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED),
              AttributeWriter::FlagValue(AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, !present));
  }

  Schema::ArrayController controller = NewController();
  Bytes identify = Identify();
  // Byte 0 can hold no more than 255, so the 300 expected below can only come from the 16-bit
  // count at 154.
  identify.U32(192, 0x300000).U16(143, 512).U8(0, 0xFF).U16(154, 300);
  // Two maps of 16 bytes, at 54 and at 70, with one bit for each drive. Drive 1 is set in both
  // maps and counts once, so drives 0, 1 and the last one make 3.
  identify.U8(54, 0x03).U8(70, 0x02).U8(70 + 15, 0x80);
  identify.U8(40, 'c').Text(148, "0201").U8(117, 0xC9).U16(190, 65535);
  identify.Text(129, "1.5").U16(162, 245).Text(244, std::string(24, 'S'));
  identify.U32(196, 209).Text(200, "CORVEX  ").Text(208, "C400i");
  PublishControllerFeatures(controller, identify.View());
  // 0x300000 is 3145728, and times 2048 that is 6442450944. The result is beyond 32 bits, so the
  // product has to be formed in a 64-bit type.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE), "6442450944");
  // The reported 512 is also multiplied by 2048.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE), "1048576");
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT), "300");
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT), "3");
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_HARDWARE_REVISION), AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN);
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_DDFF_VERSION), AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY);
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_IS_DUD_SUPPORTED), AC::ATTR_VALUE_IS_DUD_SUPPORTED_TRUE);
  // The highest 16-bit value, which would read as -1 if the build number were taken as signed.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_FIRMWARE_BUILD), "65535");
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION), "1.5");
  // A stamp that fills its field ends at the field.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP), std::string(24, 'S'));
  // The vendor text fills its eight bytes up to 208, where the product text begins. It has to stop
  // there, and its two trailing spaces are kept.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_VENDOR_ID), "CORVEX  ");
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_PRODUCT_ID), "C400i");
  // Limits of 0 stand for the controller's own maximum.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY), "128");
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES), "64");
  // No chips are reported at byte 44, and the count is still written, as 0.
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_PORTS), "0");
}

TEST(ControllerFeatures, ExtendedDriveMapsEndWithTheIdentifyData) {
  // 256 drives: the maps are 32 bytes at the offsets the controller gives;
  // one of them points past the data received.
  Schema::ArrayController controller = NewController(256);
  Bytes identify(600);
  // The first map spans 512 to 543 and is complete. The second would run from 590 to 621, but the
  // data ends at 600, so only its first ten bytes may be read.
  identify.U16(162, 512).U16(164, 590);
  // Eight drives and one more from the two ends of the first map, plus one from byte 599, the last
  // byte received, make 10. Losing the cut-off map as a whole would give 9.
  identify.U8(512, 0xFF).U8(512 + 31, 0x01).U8(599, 0x80);
  PublishControllerFeatures(controller, identify.View());
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT), "10");
}

TEST(ControllerFeatures, OutsideRaidModeOnlyTheModeFreeRowsAreWritten) {
  Schema::ArrayController controller = NewController();
  // Set in advance to show that the row is skipped: the identify count is 0, so a write would
  // replace the 7.
  controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "7"));
  Bytes identify = Identify();
  // The mode is at byte 292, and the fixed length of 293 just covers it. With a shorter length the
  // byte would not be read and the controller would not count as outside RAID mode.
  identify.U32(184, 1u << 20).U32(240, 293).U8(292, 1).U32(196, 209).Text(200, "CORVEX");
  PublishControllerFeatures(controller, identify.View());
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT), "7");
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES));
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_RAID_50_ENABLED));
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_VENDOR_ID), "CORVEX");
  EXPECT_TRUE(controller.HasAttribute(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED));
}

// The port count from the identify data's protocol chips, where the
// controller has no subsystem port information; with it (byte 145 bit 5)
// the count the controller holds is left for the subsystem read.
TEST(ControllerFeatures, PortCountFromTheChipsOnlyWithoutSubsystemPorts) {
  const struct {
    std::uint8_t moreFlags;
    const char* ports;
  } cases[] = {
      {0x00, "2"},
      {0x20, "4"},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller = NewController();
    // Differs from the 2 chips in the identify data, so the result tells which source won: 2 means
    // overwritten, 4 means left alone.
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_PORTS, "4"));
    Bytes identify = Identify();
    identify.U8(44, 2).U8(145, c.moreFlags);
    PublishControllerFeatures(controller, identify.View());
    // The cast makes a failure print the flags as a number, since a std::uint8_t is normally
    // streamed as a character.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_PORTS), c.ports) << int(c.moreFlags);
  }
}

// The rows that hang on the firmware family, the process's capability
// switches and the three ZMR conditions.
TEST(ControllerFeatures, FamilySwitchAndZmrRules) {
  namespace Mask = Interface::StorageMod;
  const char* const kCormix = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORMIX;
  const char* const kKesto = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO;
  const struct {
    const char* name;
    const char* family;  // null: none
    // Bit 1 is the hotplug bit. Only the cormix family depends on it; kesto and the rows without a
    // family report hotplug with the byte at 0.
    std::uint8_t byte120;
    bool switchesOff;
    // Written to byte 113. A value of 1 turns the ZMR mode off although the flag at 184 and the
    // ROM bit at 133 are set, so all three conditions have to hold.
    std::uint8_t daughterboard;
    // The split mirror rows are off for the two named families and on without one, while the
    // three-family rows are the reverse. The vespra and I/O bypass rows follow the process
    // switches, even though the controller reports the bits in every case.
    bool hotplug, splitMirror, threeFamilyRows, vespra, ioBypass, zmr;
  } cases[] = {
      {"cormix without hotplug bit", kCormix, 0x00, false, 0, false, false, true, true, true, true},
      {"cormix with hotplug bit", kCormix, 0x02, false, 0, true, false, true, true, true, true},
      {"kesto without hotplug bit", kKesto, 0x00, false, 0, true, false, true, true, true, true},
      {"a fourth family", nullptr, 0x00, false, 1, true, true, false, true, true, false},
      {"switches off", nullptr, 0x00, true, 0, true, true, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Schema::ArrayController controller = NewController();
    if (c.family) controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family));
    Bytes identify = Identify();
    // Newer fields present; ZMR's flag and ROM bit; split mirror bits;
    // sanitize (extra bit 11) and I/O bypass (even-more bit 17) reported.
    identify.U32(184, 1u << 20 | 1u << 5).U32(240, 293).U8(133, 0x20).U8(113, c.daughterboard);
    identify.U8(118, 0xC0).U8(120, c.byte120).U32(286, 1u << 11).U32(268, 1u << 17);
    // These are static members shared by the whole process, so they have to be set before the
    // publish call that reads them.
    Mask::GlobalCapabilityMaskClass::m_SanitizeSupport = !c.switchesOff;
    Mask::GlobalCapabilityMaskClass::m_FlintpathSupport = !c.switchesOff;
    PublishControllerFeatures(controller, identify.View());
    // Put back to true right after the call and before any check, so that the switched-off case
    // does not carry over into later cases or other tests.
    Mask::GlobalCapabilityMaskClass::m_SanitizeSupport = true;
    Mask::GlobalCapabilityMaskClass::m_FlintpathSupport = true;
    // Compares with the value text composed from the attribute's own name, so a flag written under
    // the wrong name or with another flag's value fails.
    const auto flag = [&controller](const char* name, bool value) {
      EXPECT_EQ(controller.GetValueFor(name), AttributeWriter::FlagValue(name, value)) << name;
    };
    flag(AC::ATTR_NAME_HOTPLUG_SUPPORTED, c.hotplug);
    flag(AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, c.splitMirror);
    flag(AC::ATTR_NAME_SPLIT_MIRROR_ENABLED, c.splitMirror);
    flag(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED, c.vespra);
    flag(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, c.ioBypass);
    flag(AC::ATTR_NAME_CONTROLLER_ZMR_MODE, c.zmr);
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_TORVIK_CACHE_INSTALLED), c.threeFamilyRows);
    EXPECT_EQ(controller.HasAttribute(AC::ATTR_NAME_FIRMWARE_SUPPORTS_CORMIX_HOTPLUG), c.threeFamilyRows);
  }
}

// Each row adds one more condition to the row before, and the status changes each time: the
// problem tested last hides the earlier ones, so the order of the tests inside the function is
// part of its result.
TEST(ControllerDisabledConfig, LaterTestsWin) {
  const struct {
    std::uint8_t swapped, moreSwapped;
    std::uint16_t yetMore;
    const char* status;
  } cases[] = {
      {0, 0, 0, AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK},
      {0x24, 0, 0, AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED},
      {0x24, 0x08, 0, AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID},
      {0x24, 0x08, 0x18, AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller = NewController();
    // This function writes through a writer that the caller supplies, unlike the other publish
    // functions, which take the controller.
    AttributeWriter out(controller);
    Bytes identify = Identify();
    identify.U8(30, c.swapped).U8(114, c.moreSwapped).U16(234, c.yetMore);
    PublishDisabledConfigStatus(out, identify.View());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS), c.status);
  }
}

// One writer writes one attribute after another through the same record:
// each lands under its own name with its own value, whatever the name or
// value before it was, and an empty value published leaves the older one.
TEST(ControllerAttributeWriter, EachWriteLandsWhole) {
  Schema::ArrayController controller = NewController();
  AttributeWriter out(controller);
  out.Set(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, "first");
  // A typed number, not a text; it reads back through GetValueFor as 7.
  out.Set("ATTR_NAME_X", Core::AttributeValue::Of<unsigned short>(7));
  out.Publish(AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, "");
  // Longer than the names before it and followed by much shorter ones, so a name kept from the
  // previous write, or cut to its length, would show up in the checks.
  out.Publish(std::string("ATTR_NAME_A_NAME_LONGER_THAN_ANY_BEFORE_IT"), "long");
  out.SetFlag("ATTR_NAME_Y", true);
  out.Publish("ATTR_NAME_Z", "z");
  const struct {
    const char* name;
    const char* text;
  } expected[] = {
      {AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, "first"},
      {"ATTR_NAME_X", "7"},
      {"ATTR_NAME_A_NAME_LONGER_THAN_ANY_BEFORE_IT", "long"},
      {"ATTR_NAME_Y", "ATTR_VALUE_Y_TRUE"},
      {"ATTR_NAME_Z", "z"},
  };
  for (const auto& e : expected) EXPECT_EQ(controller.GetValueFor(e.name), e.text) << e.name;
  // Neither the bare prefix nor a cut-off piece of the long name may exist as an attribute of its
  // own, which would be the trace of a name written only in part.
  EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_"));
  EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_A"));
}

// A flag holds the value of its own name only: not another flag's of the
// same length, not a longer or shorter text, not a number.
TEST(ControllerAttributeWriter, HoldsFlagReadsTheWholeValue) {
  const struct {
    const char* held;  // nullptr: absent
    // The value asked for, not the one held. An absent flag answers no to both true and false, so
    // a negative answer for true does not mean that the flag is held as false.
    bool value;
    bool holds;
  } cases[] = {
      {"ATTR_VALUE_FLAG_TRUE", true, true},     {"ATTR_VALUE_FLAG_FALSE", false, true},
      {"ATTR_VALUE_FLAG_TRUE", false, false},   {"ATTR_VALUE_FLAG_FALSE", true, false},
      {"ATTR_VALUE_FLAX_TRUE", true, false},    {"ATTR_VALUE_FLAG_TRUEX", true, false},
      {"ATTR_VALUE_FLAG_TRU", true, false},     {"XTTR_VALUE_FLAG_TRUE", true, false},
      {"ATTR_VALUE_FLAG__TRUE", true, false},   {"", true, false},
      {nullptr, true, false},                   {nullptr, false, false},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller = NewController();
    if (c.held != nullptr) controller.SetAttribute(Core::Attribute("ATTR_NAME_FLAG", c.held));
    EXPECT_EQ(AttributeWriter::HoldsFlag(controller, "ATTR_NAME_FLAG", c.value), c.holds)
        << (c.held ? c.held : "absent") << " " << c.value;
  }
  Schema::ArrayController numbered = NewController();
  // A number 1 is not taken as true: only the composed text counts, whatever type the attribute
  // happens to hold.
  numbered.SetAttribute(Core::Attribute("ATTR_NAME_FLAG", Core::AttributeValue::Of<unsigned short>(1)));
  EXPECT_FALSE(AttributeWriter::HoldsFlag(numbered, "ATTR_NAME_FLAG", true));
}

// A flag written reads as its composed value whatever the name's length
// (one longer than any flag name takes another road), and a flag written
// again, or after a removal, reads its latest value.
TEST(ControllerAttributeWriter, FlagsReadTheirLatestValue) {
  // 210 characters with the prefix. The string has to outlive the array below, which keeps only
  // its c_str pointer.
  const std::string longest = "ATTR_NAME_" + std::string(200, 'L');
  const char* names[] = {"ATTR_NAME_Y", "ATTR_NAME_A_FLAG_OF_A_LONGER_NAME", longest.c_str(), "NOT_PREFIXED"};
  for (const char* name : names) {
    Schema::ArrayController controller = NewController();
    AttributeWriter out(controller);
    out.SetFlag(name, true);
    EXPECT_EQ(controller.GetValueFor(name), AttributeWriter::FlagValue(name, true)) << name;
    EXPECT_TRUE(AttributeWriter::HoldsFlag(controller, name, true)) << name;
    // Written over the true value through the same writer, so a writer that kept the first
    // composed value for a name would fail here.
    out.SetFlag(name, false);
    EXPECT_EQ(controller.GetValueFor(name), AttributeWriter::FlagValue(name, false)) << name;
    out.Remove(name);
    EXPECT_FALSE(controller.HasAttribute(name)) << name;
    // The attribute is gone at this point, so the write has to create it anew and not assume that
    // it is still on the controller.
    out.SetFlag(name, true);
    EXPECT_TRUE(AttributeWriter::HoldsFlag(controller, name, true)) << name;
  }
  // With the prefix ATTR_NAME_ the value is formed by replacing it, as in ATTR_VALUE_Y_TRUE. A
  // name without it is kept whole behind ATTR_VALUE_.
  EXPECT_EQ(AttributeWriter::FlagValue("NOT_PREFIXED", true), "ATTR_VALUE_NOT_PREFIXED_TRUE");
}

// The stripe sizes under one level, and the one marked default.
std::string Sizes(Core::Capability& root, const char* level, std::string& defaultSize) {
  // The tree is walked by position: the first child of the root holds one child for each RAID
  // level, and the first child of a level holds its stripe sizes. Those first children are
  // dereferenced without a check, so they must exist.
  std::string sizes;
  // Cleared first, so that a level with no marked size, or one that is not in the tree, does not
  // return the default of an earlier call.
  defaultSize.clear();
  Core::Capability& raid = **root.Begin();
  for (auto it = raid.Begin(); it != raid.End(); ++it) {
    if ((*it)->GetValueFor(LD::ATTR_NAME_RAID) != level) continue;
    Core::Capability& stripes = **(*it)->Begin();
    for (auto s = stripes.Begin(); s != stripes.End(); ++s) {
      const std::string size = (*s)->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE);
      sizes += (sizes.empty() ? "" : " ") + size;
      if ((*s)->GetValueFor(Cap::ATTR_NAME_DEFAULT_VALUE) == Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE) defaultSize = size;
    }
    // Stops at the first node of the level. The result may be empty, which means the level is
    // offered without any size, and that differs from the text returned below when the level is
    // not in the tree.
    return sizes;
  }
  return "absent";
}

TEST(ControllerRaidCapabilities, FixedAndLimitsForms) {
  const struct {
    const char* name;
    const char* family;
    // 0 means that no limits are reported, and a fixed set of sizes applies. Otherwise it is the
    // largest size for RAID 0, 1 and 10: 256 ends the list at 256, and 8 lies below the first size
    // of 16, leaving the level empty.
    std::uint16_t raid01Limit;
    // The type of the attribute matters: 4096 held as a number opens the sizes up to 2048 for this
    // family, while the same digits held as text leave the list ending at 512.
    bool limitAsText;
    const char* level;
    const char* sizes;
    // Empty when no size is marked. With a limit of 256 the family's default is above the largest
    // size offered, and no other size takes its place.
    const char* defaultSize;
  } cases[] = {
      {"no limits", "", 0, false, LD::ATTR_VALUE_RAID_0, "16 32 64 128 256 512", "256"},
      {"no limits, parity", "", 0, false, LD::ATTR_VALUE_RAID_5, "16 32 64 128", "32"},
      {"no limits, no RAID 50 without MPG", "", 0, false, LD::ATTR_VALUE_RAID_50, "absent", ""},
      {"large stripes", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, 4096, false, LD::ATTR_VALUE_RAID_0,
       "16 32 64 128 256 512 1024 2048", "512"},
      {"capped stripes", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK, 4096, false, LD::ATTR_VALUE_RAID_0,
       "16 32 64 128 256 512", "512"},
      {"default above the limit", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, 256, false, LD::ATTR_VALUE_RAID_1,
       "16 32 64 128 256", ""},
      {"limit below the first size", "", 8, false, LD::ATTR_VALUE_RAID_10, "", ""},
      {"limit held as text", AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, 4096, true, LD::ATTR_VALUE_RAID_0,
       "16 32 64 128 256 512", "512"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Held as a shared pointer to the base class, the form in which BuildRaidCapabilityTree takes
    // the device. The family and the limit have to be set on it before the tree is built.
    Common::shared_ptr<Core::Device> device(new Schema::ArrayController("address", 64, 128, "key"));
    device->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family));
    device->SetAttribute(Core::Attribute(AC::ATTR_NAME_RAID_01_STRIPE_SIZE,
                                         c.limitAsText ? Core::AttributeValue(std::to_string(c.raid01Limit))
                                                       : Core::AttributeValue::Of<unsigned short>(c.raid01Limit)));
    Common::shared_ptr<Core::Capability> tree = BuildRaidCapabilityTree(device);
    std::string defaultSize;
    EXPECT_EQ(Sizes(*tree, c.level, defaultSize), c.sizes);
    EXPECT_EQ(defaultSize, c.defaultSize);
  }
}

TEST(ControllerMarketingNames, FromTheModelTable) {
  const struct {
    // An absent name, an empty one and one that the model table does not know all lead to the same
    // short fallback text, so the function returns a usable name in each of these cases.
    const char* controllerName;  // null: no attribute
    const char* marketingName;
  } cases[] = {
      {AC::ATTR_VALUE_CONTROLLER_NAME_C400I, "Corvex C400i"},
      {AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC, "Corvex Generic Controller"},
      // Named by no board or PCI id, with a model name of their own.
      {AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK_LSI, "Corvex T901"},
      {AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK_AHCI, "Corvex T902"},
      {nullptr, "Corvex"},
      {"", "Corvex"},
      {"ATTR_VALUE_CONTROLLER_NAME_NONE", "Corvex"},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller = NewController();
    if (c.controllerName) controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, c.controllerName));
    EXPECT_EQ(GetControllerMarketingName(controller), c.marketingName);
  }
}

}  // namespace
