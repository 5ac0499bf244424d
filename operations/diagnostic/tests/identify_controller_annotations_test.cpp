// The annotations of a controller's identity on hand-made answers: each
// case sets a few bytes of an otherwise zero identity and lists every
// annotation the structure record then carries, so a record that appears
// where it should not fails as surely as one that is missing. The
// extended maps are read only where their offset field names a place
// inside the bytes the controller returned (each answer is a buffer of
// exactly that size, so a read past it is caught by the address checker).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/identify_controller_annotations.h"
#include "operations/diagnostic/identify_flag_tables.h"
#include "operations/diagnostic/tests/scripted_controller.h"

namespace {

using Operations::RecordMap;
using Operations::RecordNode;
using qmvlk_test::Children;
using qmvlk_test::Text;

// The raw answer of an identify; its length matters, as it is passed on as the number of bytes
// received.
typedef std::vector<std::uint8_t> Bytes;

// Stores the value lowest byte first, as the identity's fields are read. There is no bounds check,
// so both bytes must lie inside the vector.
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Lowest byte first as well: 0x00000100 written at 184 sets byte 185 to 0x01, which makes it bit 8
// of the field.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The rfind with position 0 only tests the start of the text. A text without the prefix comes back
// whole, so an unexpected constant stays visible in a failed comparison.
std::string Short(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0 ? text.substr(std::string(prefix).size()) : text;
}

// "LABEL=MEANING" without the constants' prefixes, and " I", " W" or " C"
// for a status.
std::string Meaning(const RecordNode& node) {
  // Meaning and status are looked up separately, and a record with neither gives an empty text,
  // which Annotations takes as "nothing to report". The node must hold a map.
  const RecordMap* map = Operations::RecordMapOf(*node);
  const auto meta = map->find("ATTR_NAME_META_VALUE");
  std::string text;
  if (meta != map->end()) {
    // The pair is used unchecked: an ATTR_NAME_META_VALUE entry has to be one that MetaValue made.
    const Operations::MetaValuePair* pair = Operations::MetaValuePairOf(meta->second);
    text = Short(pair->first, "ATTR_NAME_") + "=" + Short(pair->second.GetText(), "ATTR_VALUE_");
  }
  const auto status = map->find("ATTR_NAME_STATUS");
  if (status != map->end()) text.append(" ").append(Short(status->second.GetText(), "ATTR_VALUE_STATUS_").substr(0, 1));
  return text;
}

// Every annotation under the structure record, member by member:
// "member = MEANING" for a value, "member BIT MEANING" for a flag bit and
// "member INDEX -> NUMBER" for a drive.
std::vector<std::string> Annotations(const RecordNode& structure) {
  // Flattens two levels, the members and their children, into one list in record order. A test
  // compares the whole list, so the order of the annotations counts as well as their presence.
  std::vector<std::string> annotations;
  for (const RecordNode& member : Children(structure)) {
    const std::string name = Text(member, "ATTR_NAME_NAME");
    const std::string meaning = Meaning(member);
    // Members without a meaning or status add nothing, which keeps the plain fields of the
    // structure out of the lists.
    if (!meaning.empty()) annotations.push_back(name + " = " + meaning);
    for (const RecordNode& bit : Children(member)) {
      const RecordMap* map = Operations::RecordMapOf(*bit);
      // The association entry tells the two kinds of child apart: a drive record carries the key
      // of the drive it points to, a flag bit carries a meaning instead.
      const auto key = map->find("ATTR_NAME_ASSOCIATION");
      if (key != map->end()) {
        // The association holds a map inside a value. If it has another type the cast gives null
        // and the entry reads "?", so the comparison fails with a readable text.
        const auto* drive = dynamic_cast<const Common::Any::Value<RecordMap>*>(key->second.GetHolder());
        annotations.push_back(name + " " + Text(bit, "ATTR_NAME_VALUE") + " -> " +
                              (drive == nullptr || drive->value().find("ATTR_NAME_DEVICE_NUMBER") == drive->value().end()
                                   ? std::string("?")
                                   : drive->value().find("ATTR_NAME_DEVICE_NUMBER")->second.GetText()));
      } else {
        annotations.push_back(name + " " + Text(bit, "ATTR_NAME_VALUE") + " " + Meaning(bit));
      }
    }
  }
  return annotations;
}

// Builds a new record for each call. The member records come first, since the annotations are
// attached to them. The member walk gets only a pointer, so the identity must cover the fixed
// layout; the annotation step also gets the length, which it needs to judge the extended maps.
RecordNode Annotate(const Bytes& identity, std::uint32_t maxPhysicalDrives) {
  qmvlk_test::RegisterLayouts();
  const RecordNode root(new Core::AttributeComposite());
  const RecordNode structure = Operations::AppendStructureWithMembers("IDENTIFY_CONTROLLER", identity.data(), root);
  Operations::AnnotateIdentifyController(structure, identity.data(), identity.size(), maxPhysicalDrives);
  return structure;
}

// What an all-zero identity gets: the controller's location (bit 0 clear)
// and the mode 0.
const std::vector<std::string> kZeroIdentity = {
    "bCurrentRedundantControllerMode = REDUNDANCY_MODE=REDUNDANCY_MODE_NOT_REDUNDANT",
    "bRedundantControllerStatus 0 CONTROLLER_STATUS=CONTROLLER_STATUS_LOCATION_EXTERNAL"};
// Setting 0x10 in byte 186 produces this entry: the field starts at 184, so the byte holds bits 16
// to 23, and its bit 4 is bit 20.
const std::string kFixedFields = "dwYetMoreControllerFlags 20 CONTROLLER_FLAG=CONTROLLER_FLAG_FIXED_FIELDS_LENGTH_SUPPORTED";

// Puts the new entries after the two of an all-zero identity, so it suits only fields annotated
// after the redundancy status. Cases for earlier fields, or for ones that change either entry,
// spell out the list with kZeroIdentity[0] and [1] in place.
std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> all = kZeroIdentity;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// The fields of the identity in the order they are annotated: a case's
// list is built in that order.
struct Case {
  const char* name;
  // Changes an identity that is all zero when it is called, so it needs to write only the bytes
  // the case is about.
  std::function<void(Bytes&)> set;
  // The complete list expected, including the entries an all-zero identity has.
  std::vector<std::string> annotations;
};

// The default of 128 drives is the largest count without extended maps and encryption status, so
// these cases see the fixed fields only.
void RunCases(const std::vector<Case>& cases, std::uint32_t maxPhysicalDrives = 128) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed again for each case, so no byte set by one reaches the next.
    Bytes identity(512, 0);
    c.set(identity);
    EXPECT_EQ(Annotations(Annotate(identity, maxPhysicalDrives)), c.annotations);
  }
}

// Checks the tables against themselves and against the registered layout, so that a row added,
// lost or moved shows here before any annotation is compared.
TEST(IdentifyControllerAnnotationsTest, FlagTablesHaveOneRowPerBitWithAMeaning) {
  namespace F = Operations::IdentityFlags;
  const struct {
    const Operations::IdentityFlagField* field;
    std::size_t rows;
  } cases[] = {{&F::kSwappedCableFlags, 8},
               {&F::kControllerFlags, 8},
               {&F::kExpandDisableCode, 8},
               {&F::kSupportedRedundantControllerModes, 5},
               {&F::kCurrentRedundantControllerMode, 3},
               {&F::kRedundantControllerStatus, 3},
               {&F::kMoreSwappedCableFlags, 8},
               {&F::kMoreControllerFlags, 8},
               {&F::kYetMoreControllerFlags, 31},
               {&F::kYetMoreSwappedCableFlags, 2},
               {&F::kEvenMoreControllerFlags, 10},
               {&F::kExtraControllerFlags, 7},
               {&F::kEncryptionStatus, 18}};
  qmvlk_test::RegisterLayouts();
  const RecordNode root(new Core::AttributeComposite());
  const Bytes zeros(512, 0);
  const RecordNode structure = Operations::AppendStructureWithMembers("IDENTIFY_CONTROLLER", zeros.data(), root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->member);
    EXPECT_EQ(c.field->bits.size(), c.rows);
    for (std::size_t i = 0; i < c.field->bits.size(); ++i) {
      // Bits count from 0, so a field one byte wide allows 0 to 7 and one of four bytes 0 to 31.
      EXPECT_LT(c.field->bits[i].bit, 8 * c.field->width);
      if (i > 0) {
        // Strictly rising bit numbers exclude duplicates and fix the order in which the bit
        // records appear.
        EXPECT_LT(c.field->bits[i - 1].bit, c.field->bits[i].bit);
      }
    }
    // The field is a member of the layout, at the place the table names.
    const RecordNode member = Operations::FindChildByName(structure, c.field->member);
    // FindChildByName answers an unknown name with a detached node, not null, so a misspelt member
    // turns up as a failed comparison here. Offset and size are stored as decimal texts, hence the
    // conversion.
    EXPECT_EQ(Text(member, "ATTR_NAME_OFFSET"), std::to_string(c.field->offset));
    EXPECT_EQ(Text(member, "ATTR_NAME_SIZE"), std::to_string(c.field->width));
  }
}

TEST(IdentifyControllerAnnotationsTest, CablingControllerAndRedundancyFields) {
  // The current mode has two forms: 0 is annotated as one value on the member, anything else bit
  // by bit. So 0x0B gives bits 0, 1 and 3, while 0x04 has no row and leaves no mode entry at all.
  // The failure reason is a value too: 8 has a text of its own, and 11 and 200 share the one for
  // an unknown reason.
  RunCases({
      {"all zero", [](Bytes&) {}, kZeroIdentity},
      {"every swapped-cable flag", [](Bytes& b) { b[30] = 0xFF; },
       {"bSwappedCableFlags 0 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED I",
        "bSwappedCableFlags 1 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_DETECTED I",
        "bSwappedCableFlags 2 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT C",
        "bSwappedCableFlags 3 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING C",
        "bSwappedCableFlags 4 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT I",
        "bSwappedCableFlags 5 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_"
        "MOVEMENT C",
        "bSwappedCableFlags 6 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_"
        "SUPPORTED W",
        "bSwappedCableFlags 7 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_"
        "CONFIGURATION_INFORMATION_FORMAT W",
        kZeroIdentity[0], kZeroIdentity[1]}},
      {"big maps supported", [](Bytes& b) { b[41] = 0x80; },
       {"bControllerFlags 7 CONTROLLER_FLAG=CONTROLLER_FLAG_BIG_MAPS_SUPPORTED", kZeroIdentity[0], kZeroIdentity[1]}},
      {"boot block: a warning", [](Bytes& b) { b[41] = 0x01; },
       {"bControllerFlags 0 CONTROLLER_FLAG=CONTROLLER_FLAG_BOOT_BLOCK_INSTALLED W", kZeroIdentity[0],
        kZeroIdentity[1]}},
      {"expand disable bits side by side", [](Bytes& b) { b[43] = 0x81; },
       {"bExpandDisableCode 0 EXPAND_DISABLE_CODE=EXPAND_DISABLE_CODE_EXPAND_NOT_NEEDED",
        "bExpandDisableCode 7 EXPAND_DISABLE_CODE=EXPAND_DISABLE_CODE_REBUILD_RUNNING", kZeroIdentity[0],
        kZeroIdentity[1]}},
      {"first and last drive of two 128-drive maps",
       [](Bytes& b) {
         // Each map has 16 bytes, 54 to 69 and 70 to 85. Bit 0 of the first byte is drive 0, and
         // bit 7 of the last is drive 15 * 8 + 7 = 127. In the same way 0x10 in the third byte of
         // the non-disk map below is drive 2 * 8 + 4 = 20.
         b[54] = 0x01;
         b[69] = 0x80;
         b[70] = 0x01;
         b[85] = 0x80;
       },
       {"pbBigDrivePresentMap 0 -> 0", "pbBigDrivePresentMap 127 -> 127", "pbBigExternalDriveMap 0 -> 0",
        "pbBigExternalDriveMap 127 -> 127", kZeroIdentity[0], kZeroIdentity[1]}},
      {"non-disk map", [](Bytes& b) { b[86 + 2] = 0x10; },
       {"pbBigNonDiskMap 20 -> 20", kZeroIdentity[0], kZeroIdentity[1]}},
      {"supported modes without a row", [](Bytes& b) { b[105] = 0xE0; }, kZeroIdentity},
      {"disabling the other controller", [](Bytes& b) { b[105] = 0x04; },
       {"bSupportedRedundantControllerModes 2 REDUNDANCY_MODES_SUPPORTED=SUPPORTS_DISABLE_OTHER_CONTROLLER_TRUE",
        kZeroIdentity[0], kZeroIdentity[1]}},
      {"current mode 0x0B", [](Bytes& b) { b[106] = 0x0B; },
       {"bCurrentRedundantControllerMode 0 REDUNDANCY_MODE=REDUNDANCY_MODE_ACTIVE_STANDBY",
        "bCurrentRedundantControllerMode 1 REDUNDANCY_MODE=REDUNDANCY_MODE_PRIMARY_SECONDARY",
        "bCurrentRedundantControllerMode 3 REDUNDANCY_MODE=REDUNDANCY_MODE_ASYMMETRICAL_ACTIVE_ACTIVE",
        kZeroIdentity[1]}},
      {"current mode 0x04: nothing at all", [](Bytes& b) { b[106] = 0x04; }, {kZeroIdentity[1]}},
      {"internal", [](Bytes& b) { b[107] = 0x01; },
       {kZeroIdentity[0], "bRedundantControllerStatus 0 CONTROLLER_STATUS=CONTROLLER_STATUS_LOCATION_INTERNAL"}},
      {"status bits without a row", [](Bytes& b) { b[107] = 0xF0; }, kZeroIdentity},
      {"every status bit", [](Bytes& b) { b[107] = 0x0F; },
       {kZeroIdentity[0], "bRedundantControllerStatus 0 CONTROLLER_STATUS=CONTROLLER_STATUS_LOCATION_INTERNAL",
        "bRedundantControllerStatus 1 CONTROLLER_STATUS=CONTROLLER_STATUS_REDUNDANT_CONTROLLER_DETECTED",
        "bRedundantControllerStatus 2 CONTROLLER_STATUS=CONTROLLER_STATUS_PREFERRED",
        "bRedundantControllerStatus 3 CONTROLLER_STATUS=CONTROLLER_STATUS_REALLY_ASYMMETRICAL_ACTIVE_ACTIVE"}},
      {"failure reason 8", [](Bytes& b) { b[108] = 8; },
       With({"bRedundantFailureReason = REDUNDANCY_STATE=REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY C"})},
      {"failure reason 11", [](Bytes& b) { b[108] = 11; },
       With({"bRedundantFailureReason = REDUNDANCY_STATE=REDUNDANCY_STATE_FAIL_UNKNOWN_REASON C"})},
      {"failure reason 200", [](Bytes& b) { b[108] = 200; },
       With({"bRedundantFailureReason = REDUNDANCY_STATE=REDUNDANCY_STATE_FAIL_UNKNOWN_REASON C"})},
      {"more swapped-cable flags", [](Bytes& b) { b[114] = 0x80; },
       With({"bMoreSwappedCableFlags 7 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_REDUNDANT_PATH_OVERFLOW_FROM_EXCESS_"
             "CABLING C"})},
      {"bytes between the fields",
       [](Bytes& b) {
         // Many of these bytes touch an annotated field, such as 40 and 42 around 41, or 53 and
         // 102 at the ends of the maps. A table offset that is wrong by one would pick up their
         // bits.
         for (std::size_t at : {31, 35, 40, 42, 44, 53, 102, 103, 104, 109, 113}) b[at] = 0xFF;
       },
       kZeroIdentity},
  });
}

// Covers the flag byte at 145 and the four-byte flags at 184, first by chosen bits and then with
// all 32 bits set.
TEST(IdentifyControllerAnnotationsTest, FurtherControllerFlags) {
  RunCases({
      {"every flag of the byte", [](Bytes& b) { b[145] = 0xFF; },
       With({"bMoreControllerFlags 0 CONTROLLER_FLAG=CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_ATTACHED",
             "bMoreControllerFlags 1 CONTROLLER_FLAG=CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH W",
             "bMoreControllerFlags 2 CONTROLLER_FLAG=CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2 W",
             "bMoreControllerFlags 3 CONTROLLER_FLAG=CONTROLLER_FLAG_DEFERRED_DRIVE_FW_UPDATES_SUPPORTED",
             "bMoreControllerFlags 4 CONTROLLER_FLAG=CONTROLLER_FLAG_SPLIT_MIRRORS_SUPPORTED",
             "bMoreControllerFlags 5 CONTROLLER_FLAG=CONTROLLER_FLAG_SAS_SUPPORTED",
             "bMoreControllerFlags 6 CONTROLLER_FLAG=CONTROLLER_FLAG_EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED",
             "bMoreControllerFlags 7 CONTROLLER_FLAG=CONTROLLER_FLAG_GREATER_THAN_2TB_VOLUMES_SUPPORTED"})},
      {"bit 24 has no row", [](Bytes& b) { Put32(b, 184, 0x01000000); }, kZeroIdentity},
      {"bit 8 is bit 0 of the second byte", [](Bytes& b) { Put32(b, 184, 0x00000100); },
       With({"dwYetMoreControllerFlags 8 CONTROLLER_FLAG=CONTROLLER_FLAG_CONTROLLER_PORT_CABLING_IS_FULLY_REDUNDANT"})},
      {"bit 31", [](Bytes& b) { Put32(b, 184, 0x80000000); },
       With({"dwYetMoreControllerFlags 31 CONTROLLER_FLAG=CONTROLLER_FLAG_FLASH_BACKED_WRITE_CACHE_SUPPORTED"})},
      {"neighbouring bytes",
       [](Bytes& b) {
         // The bytes just before and just after the two fields: 145 lies between 144 and 146, and
         // 184 to 187 between 183 and 188.
         for (std::size_t at : {144, 146, 183, 188}) b[at] = 0xFF;
       },
       kZeroIdentity},
  });
  // All 32 bits: 31 records, statuses on bits 0 and 3 alone.
  Bytes identity(512, 0);
  // Bit 20 is among those set, but the fixed length at 240 stays 0, so the later flag fields
  // remain absent.
  Put32(identity, 184, 0xFFFFFFFF);
  std::vector<std::string> records;
  // Shortens each entry to its bit number and status. The prefix with its space is 25 characters
  // long, so the number starts there; a blank in the last place but one means that the entry ends
  // in a status letter.
  for (const std::string& a : Annotations(Annotate(identity, 128)))
    if (a.rfind("dwYetMoreControllerFlags ", 0) == 0)
      records.push_back(a.substr(25, a.find(' ', 25) - 25) + (a[a.size() - 2] == ' ' ? a.substr(a.size() - 2) : ""));
  std::vector<std::string> expected;
  // Goes through all the bits and leaves out 24, which has no row, so the comparison catches a
  // missing record as well as an extra one.
  for (int bit = 0; bit < 32; ++bit)
    if (bit != 24) expected.push_back(std::to_string(bit) + (bit == 0 ? " I" : bit == 3 ? " W" : ""));
  EXPECT_EQ(records, expected);
}

// The records of one member, by their bit numbers.
std::vector<std::string> BitsOf(const Bytes& identity, std::uint32_t maxPhysicalDrives, const std::string& member) {
  // Takes the word after the member's name, so "dwEncryptionStatus 25 ..." gives "25" and a drive
  // entry gives its index. The space in the searched prefix keeps a member whose name merely
  // begins the same from matching.
  std::vector<std::string> bits;
  for (const std::string& a : Annotations(Annotate(identity, maxPhysicalDrives)))
    if (a.rfind(member + " ", 0) == 0) bits.push_back(a.substr(member.size() + 1, a.find(' ', member.size() + 1) -
                                                                                   member.size() - 1));
  return bits;
}

TEST(IdentifyControllerAnnotationsTest, LateFlagsAndTheirPresenceTests) {
  // Makes the later fields eligible: it sets bit 20 of the flags at 184 and states how long the
  // fixed fields are. The bit is added with an OR so that other flags in that byte survive.
  const auto fixedFields = [](Bytes& b, std::uint32_t fixedLength) {
    b[186] |= 0x10;
    Put32(b, 240, fixedLength);
  };
  RunCases({
      {"loopback cabling", [](Bytes& b) { Put16(b, 234, 0x0003); },
       With({"wYetMoreSwappedCableFlags 0 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_MIXED_IO_"
             "MODULES_CABLED I",
             "wYetMoreSwappedCableFlags 1 SWAPPED_CABLE_FLAG=SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_DIRECT_"
             "LOOPBACK I"})},
      {"swapped-cable bits without a row", [](Bytes& b) { Put16(b, 234, 0xFFFC); }, kZeroIdentity},
      {"rapid parity initialization",
       [&](Bytes& b) {
         // A length of 512 lies well beyond both late flag fields, so these cases depend only on
         // the bits they set.
         fixedFields(b, 512);
         Put32(b, 268, 0x00010000);
       },
       With({kFixedFields,
             "dwEvenMoreControllerFlags 16 CONTROLLER_FLAG=CONTROLLER_FLAG_RAPID_PARITY_INITIALIZATION_SUPPORTED"})},
      {"even-more bits without a row",
       [&](Bytes& b) {
         // Fields that are present but have only bits without a row set: the sixteen low bits give
         // no record, and just the entry for bit 20 is added.
         fixedFields(b, 512);
         Put32(b, 268, 0x0000FFFF);
       },
       With({kFixedFields})},
      {"extra flags 3",
       [&](Bytes& b) {
         fixedFields(b, 512);
         Put32(b, 286, 3);
       },
       With({kFixedFields,
             "dwExtraControllerFlags 0 EXTRA_CONTROLLER_FLAGS=EXTRA_CONTROLLER_FLAGS_SOME_LDRIVES_PLAINTEXT_SOME_"
             "ENCRYPTED",
             "dwExtraControllerFlags 1 EXTRA_CONTROLLER_FLAGS=EXTRA_CONTROLLER_FLAGS_ALL_LDRIVES_ENCRYPTED"})},
  });

  // A field counts as present once the stated length goes beyond its first byte. The flags at 268
  // are absent at length 268 and appear at 269, although they extend to byte 271; those at 286
  // likewise need 287.
  const struct {
    const char* name;
    bool fixedFieldsFlag;
    std::uint32_t fixedLength;
    std::vector<std::string> evenMore;
    std::vector<std::string> extra;
  } presence[] = {
      {"fixed fields not supported", false, 512, {}, {}},
      {"length 268", true, 268, {}, {}},
      {"length 269", true, 269, {"16", "17", "18", "22", "23", "26", "27", "28", "29", "30"}, {}},
      {"length 286", true, 286, {"16", "17", "18", "22", "23", "26", "27", "28", "29", "30"}, {}},
      {"length 287", true, 287, {"16", "17", "18", "22", "23", "26", "27", "28", "29", "30"},
       {"0", "1", "2", "3", "4", "11", "12"}},
  };
  for (const auto& c : presence) {
    SCOPED_TRACE(c.name);
    Bytes identity(512, 0);
    // Without this flag the length is not consulted, so even 512 brings neither field.
    if (c.fixedFieldsFlag) identity[186] = 0x10;
    Put32(identity, 240, c.fixedLength);
    // All bits are set in both fields, so an empty list can only mean that the field was taken as
    // absent, and a full one shows each bit that has a row.
    Put32(identity, 268, 0xFFFFFFFF);
    Put32(identity, 286, 0xFFFFFFFF);
    EXPECT_EQ(BitsOf(identity, 128, "dwEvenMoreControllerFlags"), c.evenMore);
    EXPECT_EQ(BitsOf(identity, 128, "dwExtraControllerFlags"), c.extra);
  }
}

// The place of each extended map's offset field.
constexpr std::size_t kPresentOffset = 162, kExternalOffset = 164, kNonDiskOffset = 166, kZonedInOffset = 238;

// Checks the encryption status around the limit of 128 drives, then one extended map in detail,
// then all four together.
TEST(IdentifyControllerAnnotationsTest, AboveOneHundredTwentyEightDrivesTheExtendedMapsAndEncryptionStatus) {
  const std::vector<std::string> allEncryption = {"0",  "2",  "3",  "4",  "5",  "8",  "10", "11", "12",
                                                  "14", "16", "17", "18", "19", "24", "25", "26", "27"};
  const struct {
    const char* name;
    std::uint32_t drives;
    std::uint32_t status;
    std::vector<std::string> bits;
  } encryption[] = {
      {"128 drives", 128, 0xFFFFFFFF, {}},
      {"129 drives", 129, 0x00000001, {"0"}},
      {"controller password", 256, 0x02000000, {"25"}},
      {"every bit", 256, 0xFFFFFFFF, allEncryption},
  };
  // The first row has every bit set and still expects none, since the status is read only above
  // 128 drives; 129 is the smallest count that shows it.
  for (const auto& c : encryption) {
    SCOPED_TRACE(c.name);
    Bytes identity(512, 0);
    Put32(identity, 282, c.status);
    EXPECT_EQ(BitsOf(identity, c.drives, "dwEncryptionStatus"), c.bits);
  }

  // 129 drives, the present map at 325: 17 bytes, drive 128 in its last.
  Bytes identity(512, 0);
  // 129 drives need 17 bytes, so the map covers 325 to 341. Bit 0 of byte 341 is drive 16 * 8 =
  // 128.
  Put16(identity, kPresentOffset, 325);
  identity[341] = 0x01;
  RecordNode structure = Annotate(identity, 129);
  std::vector<RecordNode> members = Children(structure);
  // Asserted because back() on an empty vector is undefined.
  ASSERT_FALSE(members.empty());
  // The map has no member in the fixed layout; its record is added behind the layout's own, which
  // is why the tests look for it at the end.
  EXPECT_EQ(Text(members.back(), "ATTR_NAME_NAME"), "bExtendedDrivePresentMap");
  EXPECT_EQ(Text(members.back(), "ATTR_NAME_OFFSET"), "325");
  // The size of an extended map's record is in bits: 17 bytes give 136. The layout's members state
  // theirs in bytes.
  EXPECT_EQ(Text(members.back(), "ATTR_NAME_SIZE"), "136");
  EXPECT_EQ(Text(members.back(), "ATTR_NAME_TYPE"), "BYTE []");
  // The value lists the bytes in hexadecimal with one blank between them and none at the end, so
  // the last byte is added without one.
  std::string value;
  for (int i = 0; i < 16; ++i) value += "0x00 ";
  EXPECT_EQ(Text(members.back(), "ATTR_NAME_VALUE"), value + "0x01");
  EXPECT_EQ(BitsOf(identity, 129, "bExtendedDrivePresentMap"), (std::vector<std::string>{"128"}));

  // 256 drives, four maps of 32 bytes after the fixed part, in order; the
  // last drive of each.
  Bytes large(640, 0);
  // Four maps of 256 / 8 = 32 bytes follow one another from 512, and the last ends at 640, exactly
  // the length of the answer.
  Put16(large, kPresentOffset, 512);
  Put16(large, kExternalOffset, 544);
  Put16(large, kNonDiskOffset, 576);
  Put16(large, kZonedInOffset, 608);
  // These are the last bytes of the four maps; their top bit is drive 31 * 8 + 7 = 255.
  for (std::size_t end : {543, 575, 607, 639}) large[end] = 0x80;
  structure = Annotate(large, 256);
  members = Children(structure);
  // The loop below counts back four from the end, which would wrap below zero on a shorter list.
  ASSERT_GE(members.size(), 4u);
  const char* names[] = {"bExtendedDrivePresentMap", "bExtendedExternalDriveMap", "bExtendedNonDiskMap",
                         "bExtendedZonedInDriveMap"};
  for (std::size_t i = 0; i < 4; ++i) {
    const RecordNode& member = members[members.size() - 4 + i];
    EXPECT_EQ(Text(member, "ATTR_NAME_NAME"), names[i]);
    // The offset counts from the start of the identity, the same number the offset field holds.
    EXPECT_EQ(Text(member, "ATTR_NAME_OFFSET"), std::to_string(512 + 32 * i));
    EXPECT_EQ(Text(member, "ATTR_NAME_SIZE"), "256");
    // Annotates the identity afresh for each name and expects the last drive alone, so a map read
    // from its neighbour's place by even one byte would fail.
    EXPECT_EQ(BitsOf(large, 256, names[i]), (std::vector<std::string>{"255"}));
  }

  // No zoned-in map where its field is 0: three added records.
  Put16(large, kZonedInOffset, 0);
  // The bytes at 608 still hold a set bit, so the offset field alone decides that the record is
  // left out.
  members = Children(Annotate(large, 256));
  EXPECT_EQ(Text(members.back(), "ATTR_NAME_NAME"), "bExtendedNonDiskMap");
}

// An extended map is there only when its offset field is not 0 and the
// map lies inside the answer, however long the answer is; a record for a
// map outside would show bytes the controller never sent (and reading
// them runs past the buffer).
TEST(IdentifyControllerAnnotationsTest, AnExtendedMapOutsideTheAnswerIsAbsent) {
  // The last byte of a map has to lie inside the answer: 495 + 17 = 512 just fits and 496 does
  // not; with 256 drives, 992 + 32 = 1024 fits and 993 does not.
  const struct {
    std::uint32_t drives;
    std::size_t answer;  // bytes the identify returned
    std::uint16_t offset;
    bool present;
  } cases[] = {
      {129, 512, 495, true},     // its 17 bytes end with the answer
      {129, 512, 496, false},    // one byte past it
      {256, 512, 512, false},    // wholly past a 512-byte answer
      {256, 1024, 512, true},    // the same place inside a longer answer
      {256, 1024, 992, true},
      {256, 1024, 993, false},
      {256, 1024, 0xFFFF, false},
      {256, 1024, 0, false},     // a field of 0 names no map
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.drives) + " drives, " + std::to_string(c.answer) + " bytes, offset " +
                 std::to_string(c.offset));
    // Tries each of the four offset fields alone, so every map must keep the same bounds by
    // itself.
    for (std::size_t field : {kPresentOffset, kExternalOffset, kNonDiskOffset, kZonedInOffset}) {
      // The bytes past the first 512 stay 0xFF, so a map there would have all its drives set,
      // while the fixed part is cleared so that no other field names a map. The answer must
      // therefore be at least 512 bytes long.
      Bytes identity(c.answer, 0xFF);
      std::fill(identity.begin(), identity.begin() + 512, 0);
      Put16(identity, field, c.offset);
      const std::vector<RecordNode> members = Children(Annotate(identity, c.drives));
      std::size_t added = 0;
      // Counts by the start of the name, which the four map records share. The absent cases expect
      // 0, so the fixed layout must have no member that begins this way.
      for (const RecordNode& member : members)
        if (Text(member, "ATTR_NAME_NAME").rfind("bExtended", 0) == 0) ++added;
      EXPECT_EQ(added, c.present ? 1u : 0u) << "field at " << field;
    }
  }
}

}  // namespace
