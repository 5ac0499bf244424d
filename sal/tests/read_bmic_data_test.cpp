// The raw identify read of a controller, on the controllers the command
// line's start-up discovers on two-controllers.json (a Corvex C400i whose
// identify data is 512 bytes and a Corvex C800e whose data is 1024): the
// operation, made by the creator registered under its name, answers the first 512
// bytes as 1024 upper-case hexadecimal digits; without its argument it
// sends nothing; a controller that refuses the identify leaves a failure
// and no data.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "core/root_settings.h"
#include "operations/registration/operation_creators.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/simulated_platform.h"
#include "sim/tests/port_fixture.h"

namespace {

using nlohmann::json;
using Handle = Common::shared_ptr<Core::Device>;
namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr char kOperation[] = "OPERATION_READ_BMIC_DATA";
constexpr char kCommand[] = "ATTR_NAME_BMIC_COMMAND";
constexpr char kIdentify[] = "ATTR_VALUE_BMIC_COMMAND_0X11_IDENTIFY_CONTROLLER";
constexpr char kData[] = "ATTR_NAME_BMIC_DATA";
constexpr std::uint8_t kIdentifyOpcode = 0x11;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

class ReadBMICDataTest : public Sim::Testing::InstalledPortFixture {
 protected:
  void SetUp() override {
    m_topology = json::parse(ReadText(BundledTopology("two-controllers.json")));
    std::ofstream(TopologyPath()) << m_topology.dump(2);
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    m_root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
    ASSERT_TRUE(m_root);
    // The tree below the controllers, as the first command of a run reads it.
    VLKCOMMON::FlushDeviceCache(m_root);
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
  }
  void TearDown() override { SalTest::ShutdownAndForget(); }

  Handle ControllerNamed(const char* controllerName) {
    Core::DeviceFinder finder(m_root);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    finder.AddCriterion(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, Core::AttributeValue(controllerName)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  // A new operation from the creator registered under its name (it is
  // recorded for controllers, not listed on them), performed on the
  // controller with the command argument set to command unless that is
  // null.
  static Core::OperationReturn Read(const Handle& controller, const char* command) {
    const Common::shared_ptr<DeviceOperationCreatorBase> creator = Operations::MakeOperationCreator(kOperation);
    EXPECT_TRUE(creator);
    if (!creator) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    Common::shared_ptr<Core::DeviceOperation> read = creator->Create();
    EXPECT_EQ(kOperation, read->name());
    EXPECT_TRUE(read->pFilter()->Apply(controller).IsAvailable());
    if (command != nullptr) {
      Core::SetExplicitArgument(*read, kCommand, command);
    }
    return controller->Perform(read);
  }

  // The whole identify data of the controller, as a command of its own
  // receives it.
  static std::string IdentifyBytes(const Handle& controller, std::size_t& length) {
    SenseControllerCommand<IdentifyControllerTrait> identify(0, 0);
    EXPECT_TRUE(identify.Execute(dynamic_cast<BMICDevice*>(controller.get())));
    length = identify.GetBufferSize();
    return std::string(reinterpret_cast<const char*>(identify.GetBytes()), length);
  }

  json m_topology;
  Handle m_root;
};

TEST_F(ReadBMICDataTest, TheFirst512BytesOfEachControllersIdentifyDataAsHexDigits) {
  struct Case {
    const char* controllerName;
    const char* command;
    std::size_t identifyLength;  // what the controller's identify data holds
  };
  const Case cases[] = {
      {AC::ATTR_VALUE_CONTROLLER_NAME_C400I, kIdentify, 512},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C800E, kIdentify, 1024},
      // The argument's text is not looked at: identify is what is sent.
      {AC::ATTR_VALUE_CONTROLLER_NAME_C800E, "0x64", 1024},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C400I, "", 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.controllerName) + " / \"" + c.command + "\"");
    const Handle controller = ControllerNamed(c.controllerName);
    ASSERT_TRUE(controller);
    const std::uint64_t sentBefore = m_port->GetCounters().Commands(kIdentifyOpcode);
    VLKCOMMON::FlushDeviceCache(m_root);
    const Core::OperationReturn result = Read(controller, c.command);
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    EXPECT_GT(m_port->GetCounters().Commands(kIdentifyOpcode), sentBefore);
    const std::string text = result.GetValueFor(kData);

    ASSERT_EQ(1024u, text.size());
    for (char digit : text) ASSERT_TRUE(std::isdigit(digit) || (digit >= 'A' && digit <= 'F')) << text;
    std::size_t length = 0;
    const std::string bytes = IdentifyBytes(controller, length);
    ASSERT_EQ(c.identifyLength, length);
    EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(bytes.data()), 512), text);
    // Byte 0 counts the configured logical drives (none on the C400i, one
    // on the C800e); bytes 200 to 207 are the vendor's name.
    EXPECT_EQ(c.identifyLength == 1024 ? "01" : "00", text.substr(0, 2));
    EXPECT_EQ("434F525645582020", text.substr(400, 16));
    // Bytes 196 to 199: the total length, 512 or 1024 (little-endian).
    EXPECT_EQ(c.identifyLength == 1024 ? "00040000" : "00020000", text.substr(392, 8));
    // The C800e's extended drive-present map behind byte 511 (drives 0 to
    // 2) is part of its data but not of the text.
    if (length > 512) {
      EXPECT_EQ(0x07, static_cast<unsigned char>(bytes[512]));
    }
    // Nothing is published on the controller itself.
    EXPECT_FALSE(controller->HasAttribute(kData));
  }
}

TEST_F(ReadBMICDataTest, WithoutTheCommandArgumentNothingIsSent) {
  const Handle controller = ControllerNamed(AC::ATTR_VALUE_CONTROLLER_NAME_C800E);
  ASSERT_TRUE(controller);
  VLKCOMMON::FlushDeviceCache(m_root);
  const std::uint64_t sentBefore = m_port->GetCounters().TotalCommands();
  const Core::OperationReturn result = Read(controller, nullptr);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_EQ(kCommand, result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME));
  EXPECT_FALSE(result.HasAttribute(kData));
  EXPECT_EQ(sentBefore, m_port->GetCounters().TotalCommands());
}

TEST_F(ReadBMICDataTest, AnIdentifyTheControllerRefusesIsAFailureWithoutData) {
  const Handle controller = ControllerNamed(AC::ATTR_VALUE_CONTROLLER_NAME_C800E);
  ASSERT_TRUE(controller);
  // From now on the C800e answers every identify with a command status of
  // failure, as a controller that stopped answering it would.
  json faulty = m_topology;
  faulty["controllers"][0]["faults"] = json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
  std::ofstream(TopologyPath()) << faulty.dump(2);
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(TopologyPath(), error)) << error;
  VLKCOMMON::FlushDeviceCache(m_root);

  const Core::OperationReturn result = Read(controller, kIdentify);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_NE(Ret::ATTR_VALUE_STATUS_SUCCESS, result.GetValueFor(Ret::ATTR_NAME_STATUS));
  EXPECT_FALSE(result.HasAttribute(kData));
  EXPECT_GT(m_port->GetCounters().Commands(kIdentifyOpcode), 0u);

  // The C400i beside it still answers.
  const Core::OperationReturn other = Read(ControllerNamed(AC::ATTR_VALUE_CONTROLLER_NAME_C400I), kIdentify);
  EXPECT_TRUE(other.IsSuccess());
  EXPECT_EQ(1024u, other.GetValueFor(kData).size());
}

}  // namespace
