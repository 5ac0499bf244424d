// The numeric controller settings are capped, never refused: a surface
// analysis delay, a parallel scan count or an MNP delay past its limit is
// written as the limit, a count as its low 8 bits, and a text without
// digits reads as 0. What reaches the controller is read from the commands
// it was sent.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_parameters.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/tests/test_schema.h"
#include "operations/config/write_manage_advanced_controller_parameters.h"
#include "operations/config/write_manage_controller_parameters.h"
#include "schema/array_controller.h"

namespace {

using Core::DeviceOperation;
using Handle = Common::shared_ptr<Core::Device>;
namespace Ret = Interface::NIMBMod::OperationReturn;

class CappedSettingWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Common::shared_ptr<Schema::ArrayController>(
        new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE"},
             {"ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT", "4"},
             {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "70"},
             {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "7"}})
      controller->SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
    // The parameter block reads as zeros; the writes of interest are kept.
    scope.controller->respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (data == nullptr) return qmvlk_test::Answer{};
      if (e.cdb[0] == 0x27) sent.push_back({e.cdb[6], std::vector<std::uint8_t>(data, data + e.length)});
      else std::memset(data, 0, e.length);
      return qmvlk_test::Answer{};
    };
  }

  struct Sent {
    std::uint8_t opcode;
    std::vector<std::uint8_t> data;
  };

  qmvlk_test::FakeControllerScope scope;
  Handle root;
  Common::shared_ptr<Schema::ArrayController> controller;
  std::vector<Sent> sent;
};

TEST_F(CappedSettingWritesTest, ANumberPastItsLimitIsWrittenAsTheLimitAndATextWithoutDigitsAsZero) {
  struct Case {
    bool advanced;  // the MNP delay of the advanced parameters
    const char* argument;
    const char* value;
    std::uint8_t opcode;
    std::uint16_t word;   // bytes 0-1 of what was sent
    std::uint8_t count;   // byte 2
  } const cases[] = {
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "20", 0x60, 200, 0},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "45", 0x60, 300, 0},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "500", 0x60, 300, 0},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "0", 0x60, 0, 0},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "-1", 0x60, 300, 0},
      // A count alone keeps the delay the controller has, in tenths.
      {false, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "0", 0x60, 70, 1},
      {false, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "3", 0x60, 70, 3},
      {false, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "9", 0x60, 70, 4},
      // 257 is 1 in its low 8 bits.
      {false, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "257", 0x60, 70, 1},
      {false, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "-1", 0x60, 70, 4},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "fast", 0x60, 0, 0},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "20abc", 0x60, 200, 0},
      // 65536 is 0 as an unsigned 16-bit value.
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "65536", 0x60, 0, 0},
      {true, "ATTR_NAME_MNP_DELAY", "2000", 0x62, 1440, 0},
      {true, "ATTR_NAME_MNP_DELAY", "-5", 0x62, 1440, 0},
      {true, "ATTR_NAME_MNP_DELAY", "0", 0x62, 0, 0},
      {true, "ATTR_NAME_MNP_DELAY", "abc", 0x62, 0, 0},
      {true, "ATTR_NAME_MNP_DELAY", "90min", 0x62, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + "=" + c.value);
    sent.clear();
    const Common::shared_ptr<DeviceOperation> write(
        c.advanced ? static_cast<DeviceOperation*>(new Operations::WriteManageAdvancedControllerParameters())
                   : static_cast<DeviceOperation*>(new Operations::WriteManageControllerParameters()));
    Core::SetExplicitArgument(*write, c.argument, Core::AttributeValue(c.value));
    const Core::OperationReturn result = controller->Perform(write);
    EXPECT_TRUE(result.IsSuccess());
    ASSERT_EQ(sent.size(), 1u) << "only the one setting command, no parameter block";
    EXPECT_EQ(sent[0].opcode, c.opcode);
    ASSERT_EQ(sent[0].data.size(), 512u);
    EXPECT_EQ(sent[0].data[0] | sent[0].data[1] << 8, c.word);
    EXPECT_EQ(sent[0].data[2], c.count);
  }
}

// A text outside a setting's table is not refused: it takes the encoding
// of any other text, and the parameter block goes back with that byte.
TEST_F(CappedSettingWritesTest, ATextOutsideItsTableTakesTheEncodingOfAnyOtherText) {
  namespace AC = Interface::StorageMod::ArrayController;
  struct Case {
    bool advanced;
    bool rapid;  // the controller supports rapid rebuild
    const char* argument;
    const char* value;
    std::size_t offset;  // in the parameter block sent with 0x63
    unsigned width;      // 1 or 2 bytes, little-endian
    unsigned expected;
  } const cases[] = {
      {true, false, AC::ATTR_NAME_QUEUE_DEPTH, "ATTR_VALUE_QUEUE_DEPTH_7", 6, 2, 0xFFFF},
      {true, false, AC::ATTR_NAME_QUEUE_DEPTH, AC::ATTR_VALUE_QUEUE_DEPTH_8, 6, 2, 8},
      {true, false, AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, "yes", 5, 1, 0x80},
      {true, false, AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, AC::ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE, 5, 1, 0},
      {true, false, AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED, 10, 1, 0},
      {true, false, AC::ATTR_NAME_ELEVATOR_SORT, "on", 10, 1, 1},
      {true, false, AC::ATTR_NAME_RAID1_WRITE_BUFFERING, "on", 5, 1, 0},
      {false, false, AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "300", 120, 1, 44},
      {false, false, AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "soon", 120, 1, 0},
      {false, false, AC::ATTR_NAME_EXPAND_PRIORITY, "fast", 15, 1, 0x00},
      {false, false, AC::ATTR_NAME_EXPAND_PRIORITY, AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH, 15, 1, 0x76},
      {false, false, AC::ATTR_NAME_REBUILD_PRIORITY, "fast", 14, 1, 0x40},
      {false, true, AC::ATTR_NAME_REBUILD_PRIORITY, "fast", 14, 1, 0x76},
      {false, true, AC::ATTR_NAME_REBUILD_PRIORITY, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, 14, 1, 0x48},
      {false, false, AC::ATTR_NAME_REBUILD_PRIORITY, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM, 14, 1, 0x40},
      {false, false, AC::ATTR_NAME_DRIVE_WRITE_CACHE, "on", 125, 1, 0},
      {false, false, AC::ATTR_NAME_DRIVE_WRITE_CACHE, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED, 125, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + "=" + c.value + (c.rapid ? " (rapid)" : ""));
    sent.clear();
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED,
                                             Core::AttributeValue(c.rapid ? AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE
                                                                          : "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_FALSE")));
    const Common::shared_ptr<DeviceOperation> write(
        c.advanced ? static_cast<DeviceOperation*>(new Operations::WriteManageAdvancedControllerParameters())
                   : static_cast<DeviceOperation*>(new Operations::WriteManageControllerParameters()));
    Core::SetExplicitArgument(*write, c.argument, Core::AttributeValue(c.value));
    EXPECT_TRUE(controller->Perform(write).IsSuccess());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, 0x63);
    ASSERT_EQ(sent[0].data.size(), 512u);
    unsigned value = sent[0].data[c.offset];
    if (c.width == 2) value |= unsigned(sent[0].data[c.offset + 1]) << 8;
    EXPECT_EQ(value, c.expected);
  }
}

}  // namespace
