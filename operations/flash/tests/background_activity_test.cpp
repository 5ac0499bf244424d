// The background activity state of a SEP behind a host bus adapter: the
// CSMI request goes out only for a device with a CSMI address; one with
// another address gets none and the operation succeeds. A SEP's flash
// that leaves it paused says so.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/flashmod_operation_return.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/sep_flash_threadable.h"
#include "schema/sep.h"
#include "sysmod/device_address.h"
#include "sysmod/tests/fake_port.h"

namespace {

namespace FSEP = Interface::FlashMod::SEP;
namespace Ret = Interface::NIMBMod::OperationReturn;

std::string SepAddress(const std::string& protocol) {
  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldAdapterKey] = "csmi-0";
  fields[Core::SysMod::kFieldNodePath] = "/dev/mpt2ctl:0";
  fields[Core::SysMod::kFieldTransportMode] = std::string("2");
  fields[Core::SysMod::kFieldProtocolAddress] = protocol;
  fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindSep;
  return Core::SysMod::JoinDeviceAddress(fields);
}

TEST(BackgroundActivityTest, OnlyADeviceWithACsmiAddressGetsTheRequest) {
  const struct {
    const char* protocol;
    int ioctlAnswer;  // what the CSMI ioctl returns
    std::size_t requests;
    const char* status;
  } cases[] = {
      {"CSMI:0:500605B000EE003E", 0, 1, Ret::ATTR_VALUE_STATUS_SUCCESS},
      // A request the adapter refuses is told as a failure.
      {"CSMI:0:500605B000EE003E", -5, 1, Ret::ATTR_VALUE_STATUS_FAILURE},
      {"SCSI:0:1:0", 0, 0, Ret::ATTR_VALUE_STATUS_SUCCESS},
      {"KVSI:0000000000003F00", -5, 0, Ret::ATTR_VALUE_STATUS_SUCCESS},
      // No controller number: not a CSMI address either.
      {"CSMI:500605B000EE003E", -5, 0, Ret::ATTR_VALUE_STATUS_SUCCESS},
      {"CSMI::500605B000EE003E", -5, 0, Ret::ATTR_VALUE_STATUS_SUCCESS},
      // A number not decimal, a SAS address not of 16 hexadecimal digits.
      {"CSMI:x:500605B000EE003E", -5, 0, Ret::ATTR_VALUE_STATUS_SUCCESS},
      {"CSMI:0:500605B0", -5, 0, Ret::ATTR_VALUE_STATUS_SUCCESS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    auto port = std::make_shared<qmvlk_test::FakePort>();
    port->onIoctl = [&c](unsigned long, void*) { return c.ioctlAnswer; };
    qmvlk_test::ScopedPort scope(port);
    Schema::SEP sep(SepAddress(c.protocol));
    Operations::WriteBackgroundActivity operation;
    operation.SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::ACTION_EXPLICIT,
        Core::Attribute(FSEP::ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                        Core::AttributeValue(FSEP::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE))));
    const Core::OperationReturn result = operation.visit(sep);
    EXPECT_EQ(port->ioctls.size(), c.requests);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
  }
}

// A CSMI resume the adapter refuses after the pause it took leaves the
// SEP paused: passed over, the flash's result would stay SUCCESS.
TEST(BackgroundActivityTest, ASepLeftPausedByItsFlashFailsTheFlash) {
  auto port = std::make_shared<qmvlk_test::FakePort>();
  std::vector<unsigned long> codes;
  port->onIoctl = [&codes](unsigned long code, void*) {
    codes.push_back(code);
    return code == 0xCC770032ul ? -5 : 0;
  };
  qmvlk_test::ScopedPort scope(port);
  Common::shared_ptr<Core::Device> sep(new Schema::SEP(SepAddress("CSMI:0:500605B000EE003E")));
  Operations::Mode7SEPFlashThreadable flash(sep, "CVX EP7 12G     ", nullptr, 0, false);
  flash.PauseBackgroundActivity();
  flash.Flash();
  flash.ResumeBackgroundActivity();
  EXPECT_EQ(codes, (std::vector<unsigned long>{0xCC770031ul, 0xCC770031ul, 0xCC770032ul, 0xCC770032ul}));
  EXPECT_TRUE(flash.result().IsSuccess()) << "what the SEP's own steps leave";
  flash.RecordUnresumedActivity();
  namespace FRet = Interface::FlashMod::OperationReturn;
  EXPECT_EQ(flash.result().GetValueFor(Ret::ATTR_NAME_STATUS), FRet::ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED);
  EXPECT_EQ(flash.result().GetValueFor(FRet::ATTR_NAME_UNRESUMED_ACTIVITY), FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_SEP_PAUSED);
}

}  // namespace
