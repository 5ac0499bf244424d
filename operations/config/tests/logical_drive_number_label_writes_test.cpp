// The renumber, label and re-enable writes of a logical drive against a
// fake controller: the renumber block for both table forms and the numbers
// no table can hold, the label's cleaning and cut, and a re-enable that
// needs a re-encoding nobody is logged in for (re-enabled, then refused).

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_logical_drive_name.h"
#include "operations/config/write_reenable_logical_drive.h"
#include "operations/config/write_renumber_logical_drives.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

using Core::DeviceOperation;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using Operations::WriteRenumberLogicalDrive;

// Reads the two bytes at the given offset with the low byte first, so 0xEA then 0x00 gives 234.
// The byte after the offset must still lie inside the block, because the index is not checked.
std::uint16_t Word(const std::vector<std::uint8_t>& block, std::size_t at) {
  return static_cast<std::uint16_t>(block[at] | block[at + 1] << 8);
}

TEST(ReorderBlockTest, SwapsTheTwoNumbersInTheTableFormOfTheSlotCount) {
  // 32 is the largest slot count in the byte form and 33 the smallest in the wide one. 234 slots
  // fill the block to its last byte, as 44 + 2 * 234 = 512. The 4 to 4 case must give a table in
  // which no entry has moved.
  struct Case {
    std::uint16_t slots, current, wanted;
  } const kCases[] = {{64, 2, 0}, {234, 233, 5}, {33, 0, 32}, {32, 2, 0}, {8, 7, 0}, {64, 4, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.slots) + " " + std::to_string(c.current) + "->" + std::to_string(c.wanted));
    const auto block = WriteRenumberLogicalDrive::BuildReorderBlock(c.slots, c.current, c.wanted);
    ASSERT_TRUE(block.has_value());
    // Both table forms come in a block of the same length. The check is fatal because the reads
    // below index up to byte 511 without a bounds check.
    ASSERT_EQ(block->size(), 512u);
    // The table maps each number to itself except for the two that trade places. For 64 slots and
    // 2 to 0, entry 0 holds 2, entry 2 holds 0 and entry 5 holds 5. With both numbers equal the
    // first branch already returns i.
    const auto expected = [&](std::uint16_t i) -> std::uint16_t {
      return i == c.current ? c.wanted : i == c.wanted ? c.current : i;
    };
    const bool wide = c.slots > 32;
    // First byte behind the table: 8 for 8 slots, 172 for 64 slots, and 512 for 234 slots, where
    // the closing loop has nothing left to check.
    const std::size_t tableEnd = wide ? 44 + 2 * std::size_t{c.slots} : c.slots;
    for (std::uint16_t i = 0; i < c.slots; ++i)
      EXPECT_EQ(wide ? Word(*block, 44 + 2 * i) : (*block)[i], expected(i)) << i;
    if (wide) {
      for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ((*block)[i], 0) << i;
      EXPECT_EQ(Word(*block, 32), 44);
      EXPECT_EQ(Word(*block, 34), c.slots);
      // A 32-bit value stored as two words, low word first. For 64 slots it is 2 * 64 + 44 = 172,
      // so the upper word is 0.
      EXPECT_EQ(Word(*block, 36) | Word(*block, 38) << 16, 2 * c.slots + 44);
      EXPECT_EQ(Word(*block, 40) | Word(*block, 42) << 16, 44);
    }
    // Nothing beyond the table: no header on the byte form, nothing past
    // the last entry on the wide one.
    for (std::size_t i = tableEnd; i < 512; ++i) ASSERT_EQ((*block)[i], 0) << i;
  }
}

TEST(ReorderBlockTest, NumbersNoTableCanHoldGiveNoBlock) {
  // Valid numbers run from 0 to one below the slot count, and both the current and the wanted
  // number are held to that. 235 slots would need 44 + 470 = 514 bytes, more than the block has,
  // and with 0 slots not even number 0 is valid.
  struct Case {
    std::uint16_t slots, current, wanted;
  } const kCases[] = {{64, 2, 64}, {64, 64, 0}, {32, 2, 32}, {235, 1, 0}, {256, 1, 0}, {0, 0, 0}};
  for (const Case& c : kCases)
    EXPECT_FALSE(WriteRenumberLogicalDrive::BuildReorderBlock(c.slots, c.current, c.wanted).has_value())
        << c.slots << " " << c.current << "->" << c.wanted;
}

// Builds a fresh tree of root, controller, array and drive for each test, with drive number 2 as
// the one written to. The tests look at what the fake controller received, not only at the result
// returned.
class LogicalDriveWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    // 64 slots is above the limit of the byte form, so the renumber test reads its entries as
    // words from offset 44.
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 128, "K"));
    root->AddChild(controller);
    array = Handle(new Schema::Array(0, LogicalDriveMap(8), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                     PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                     Schema::Array::EntryList(), 0, 0));
    controller->AddChild(array);
    drive = Handle(new Schema::LogicalDrive(2, "ld2"));
    array->AddChild(drive);
    drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "2"));
  }

  // The operations are called through visit with the concrete type. A handle holding another type
  // would throw std::bad_cast here instead of passing a null on.
  Schema::LogicalDrive& Drive() { return dynamic_cast<Schema::LogicalDrive&>(*drive); }

  static void Set(DeviceOperation& operation, const char* name, const std::string& value) {
    Core::SetExplicitArgument(operation, name, value);
  }

  // Declared ahead of the handles, so it is constructed before them and destroyed after them: the
  // fake controller outlives the device tree.
  qmvlk_test::FakeControllerScope scope;
  Handle root, controller, array, drive;
};

// Drive 2 of a 64-slot controller. The number is read as a decimal (0 when
// absent or empty, up to its first non-digit); one the table cannot hold
// is refused with nothing sent.
TEST_F(LogicalDriveWritesTest, RenumberReadsTheNumberAndRefusesWhatTheTableCannotSay) {
  // 65536 is the case that guards the order of steps: cut to 16 bits first it would become 0, a
  // valid number, so the range has to be checked on the uncut value.
  struct Case {
    const char* what;
    // nullopt leaves the argument out altogether, while an empty string sets it with an empty
    // value. Both end up as number 0.
    std::optional<std::string> argument;
    const char* status;
    int swappedWith;  // -1: nothing sent
  } const kCases[] = {
      {"no argument", std::nullopt, Ret::ATTR_VALUE_STATUS_SUCCESS, 0},
      {"an empty argument", std::string(), Ret::ATTR_VALUE_STATUS_SUCCESS, 0},
      {"digits then other text", std::string("1x"), Ret::ATTR_VALUE_STATUS_SUCCESS, 1},
      {"its own number", std::string("2"), Ret::ATTR_VALUE_STATUS_SUCCESS, 2},
      {"the slot count itself", std::string("64"), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, -1},
      {"a number 0 in 16 bits", std::string("65536"), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, -1},
      {"a negative number", std::string("-1"), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, -1},
  };
  std::vector<std::uint8_t> sent;
  // The callback captures sent by reference and copies the bytes during the exchange. Byte 6 of
  // the CDB tells the commands apart, and data can be null, so it is tested before use.
  scope.controller->respond = [&](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    if (data != nullptr && e.cdb[6] == 0x56) sent.assign(data, data + e.length);
    return qmvlk_test::Answer{};
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Without this a case that sends nothing could be judged on the block of the case before it.
    sent.clear();
    // The fake controller counts over the whole test, so each case compares with the count taken
    // just before its own write.
    const std::size_t before = scope.controller->CountOpcode(0x56);
    Operations::WriteRenumberLogicalDrive renumber;
    if (c.argument) Set(renumber, "ATTR_NAME_DRIVE_NUMBER", *c.argument);
    const Core::OperationReturn result = renumber.visit(Drive());
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    if (c.swappedWith < 0) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_DRIVE_NUMBER");
      EXPECT_EQ(scope.controller->CountOpcode(0x56), before);
      continue;
    }
    EXPECT_EQ(scope.controller->CountOpcode(0x56), before + 1);
    ASSERT_EQ(sent.size(), 512u);
    const auto m = static_cast<std::uint16_t>(c.swappedWith);
    for (std::uint16_t i = 0; i < 64; ++i) {
      // For a swap with 1, entry 2 holds 1 and entry 1 holds 2. When m is 2 the first branch gives
      // 2 and the whole table is the identity.
      const std::uint16_t expected = i == 2 ? m : (i == m ? 2 : i);
      ASSERT_EQ(Word(sent, 44 + 2 * std::size_t{i}), expected) << i;
    }
  }
}

TEST_F(LogicalDriveWritesTest, LabelIsCleanedCutAtSixtyFourBytesAndCarriesTheIdentifier) {
  struct Case {
    // The third label is eight bytes long. Tab, newline, 0x7F and each of the two bytes of the
    // UTF-8 character become one space apiece, so the length stays 8 and 56 zero bytes follow.
    // Cleaning goes by bytes, not by characters.
    std::string label;
    std::string expected;  // the 64 label bytes as sent
  } const kCases[] = {
      {"nightly", std::string("nightly") + std::string(57, '\0')},
      {std::string(70, 'x'), std::string(64, 'x')},
      {"a\tb\nc\x7f\xc3\xa9", std::string("a b c   ") + std::string(56, '\0')},
      {"", std::string(64, '\0')},
  };
  std::vector<std::uint8_t> sent;
  scope.controller->respond = [&](const qmvlk_test::Exchange& e, std::uint8_t* data) {
    // The label write takes the drive's identifier from this read. The reply is zeroed first so
    // that the four bytes at offset 26 are its only content, and finding them in the written block
    // shows where they came from.
    if (data != nullptr && e.cdb[6] == 0x10) {
      std::memset(data, 0, e.length);
      const std::uint8_t identifier[4] = {0x11, 0x22, 0x33, 0x44};
      std::memcpy(data + 26, identifier, 4);
    }
    if (data != nullptr && e.cdb[6] == 0x57) sent.assign(data, data + e.length);
    return qmvlk_test::Answer{};
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    sent.clear();
    Operations::WriteSetLogicalDriveName name;
    Set(name, "ATTR_NAME_LOGICAL_DRIVE_NAME", c.label);
    EXPECT_TRUE(name.visit(Drive()).IsSuccess());
    ASSERT_EQ(sent.size(), 512u);
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 4), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
    // Built from iterators, the string keeps its zero bytes, so the comparison covers the padding
    // as well as the text. The label occupies bytes 4 to 67, directly behind the identifier.
    EXPECT_EQ(std::string(sent.begin() + 4, sent.begin() + 68), c.expected);
    for (std::size_t i = 68; i < 512; ++i) ASSERT_EQ(sent[i], 0) << i;
  }
}

TEST_F(LogicalDriveWritesTest, AReenableThatNeedsAReencodingWithoutALoginReenablesAndFails) {
  controller->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"));
  drive->SetAttribute(Core::Attribute("ATTR_NAME_EXPAND_FAILURE", "ATTR_VALUE_EXPAND_FAILURE_TRUE"));
  drive->SetAttribute(Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"));
  drive->SetAttribute(
      Core::Attribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"));
  // The status is the one attribute that differs between the two runs below. The encryption and
  // key wait attributes stay set throughout.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
  Operations::WriteReenableLogicalDrive reenable;
  const Core::OperationReturn result = reenable.visit(Drive());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON),
            "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
  // The failure is reported after the re-enable command has gone out, so a failed result does not
  // mean that the drive was left untouched.
  EXPECT_EQ(scope.controller->CountOpcode(0x52), 1u);
  EXPECT_EQ(scope.controller->CountOpcode(0x1E), 0u);
  // Without the key wait the drive needs no re-encoding: the command alone.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
  EXPECT_TRUE(reenable.visit(Drive()).IsSuccess());
  // The count carries on from the first run, so 2 means that one more command was sent.
  EXPECT_EQ(scope.controller->CountOpcode(0x52), 2u);
}

}  // namespace
