// The numeric controller settings that are capped rather than refused: a
// surface analysis delay, a parallel scan count or an MNP delay past its
// limit is written as the limit, and only a text that is no number is
// refused with nothing sent. What reaches the controller is read from the
// commands it was sent.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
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

TEST_F(CappedSettingWritesTest, ANumberPastItsLimitIsWrittenAsTheLimitAndOnlyANonNumberIsRefused) {
  struct Case {
    bool advanced;  // the MNP delay of the advanced parameters
    const char* argument;
    const char* value;
    std::uint8_t opcode;  // 0: refused, nothing written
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
      {false, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "257", 0x60, 70, 4},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "fast", 0, 0, 0},
      {false, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "20abc", 0, 0, 0},
      {true, "ATTR_NAME_MNP_DELAY", "2000", 0x62, 1440, 0},
      {true, "ATTR_NAME_MNP_DELAY", "-5", 0x62, 1440, 0},
      {true, "ATTR_NAME_MNP_DELAY", "0", 0x62, 0, 0},
      {true, "ATTR_NAME_MNP_DELAY", "abc", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + "=" + c.value);
    sent.clear();
    const Common::shared_ptr<DeviceOperation> write(
        c.advanced ? static_cast<DeviceOperation*>(new Operations::WriteManageAdvancedControllerParameters())
                   : static_cast<DeviceOperation*>(new Operations::WriteManageControllerParameters()));
    Core::SetExplicitArgument(*write, c.argument, Core::AttributeValue(c.value));
    const Core::OperationReturn result = controller->Perform(write);
    if (c.opcode == 0) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_TRUE(result.IsSuccess());
    ASSERT_EQ(sent.size(), 1u) << "only the one setting command, no parameter block";
    EXPECT_EQ(sent[0].opcode, c.opcode);
    ASSERT_EQ(sent[0].data.size(), 512u);
    EXPECT_EQ(sent[0].data[0] | sent[0].data[1] << 8, c.word);
    EXPECT_EQ(sent[0].data[2], c.count);
  }
}

}  // namespace
