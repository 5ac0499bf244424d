// The concrete protocol devices: what they hand the command layer, how they
// judge its answer, their transfer-size memory and the profiling lines.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "command/command_layer.h"
#include "command/concrete_devices.h"
#include "command/controller_traits.h"
#include "command/read_cache.h"
#include "command/scsi_command.h"
#include "command/tests/fake_controller.h"

namespace {

using qmvlk_test::Answer;
using qmvlk_test::Exchange;

// Sizes are kept per opcode: one never set reads as 0, a second set replaces the first, and
// setting 0x11 leaves 0x12 at 0.
TEST(ConcreteDevicesTest, TransferSizesPerOpcode) {
  ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 64, 256);
  EXPECT_EQ(device.GetMaxLogicalDrivesSupported(), 64);
  EXPECT_EQ(device.GetMaxPhysicalDrivesSupported(), 256);
  EXPECT_EQ(device.GetTransferSize(0x11), 0u);
  device.SetTransferSize(0x11, 1024);
  EXPECT_EQ(device.GetTransferSize(0x11), 1024u);
  device.SetTransferSize(0x11, 2048);
  EXPECT_EQ(device.GetTransferSize(0x11), 2048u);
  EXPECT_EQ(device.GetTransferSize(0x12), 0u);
  EXPECT_EQ(device.GetAddress(), qmvlk_test::FakeAddress());
}

TEST(ConcreteDevicesTest, RediscoveryReplacesTheStateWhileAnotherThreadReadsIt) {
  // Rediscovery assigns a fresh device's state to the live one; a sender
  // on another thread must see either state whole.
  const std::string first(64, 'a'), second(64, 'b');
  ConcreteSCSIDevice scsi(first);
  const ConcreteSCSIDevice freshScsi(second), oldScsi(first);
  ConcreteBMICDevice bmic(first, 64, 256);
  ConcreteBMICDevice freshBmic(second, 32, 128), oldBmic(first, 64, 256);
  freshBmic.SetTransferSize(0x11, 4096);
  std::atomic<bool> done(false);
  // A failed ASSERT returns from this lambda only, so the reader ends early and the join below
  // still completes.
  std::thread reader([&] {
    while (!done) {
      const std::string address = scsi.GetAddress();
      ASSERT_TRUE(address == first || address == second);
      const std::string controller = bmic.GetAddress();
      ASSERT_TRUE(controller == first || controller == second);
      // The result goes unchecked because both 0 and 4096 are valid here; the call is made to
      // overlap with the replacement of the size table.
      bmic.GetTransferSize(0x11);
    }
  });
  // The count is even, so the last pass (i = 19999) assigns the old devices, and the final checks
  // rely on that.
  for (int i = 0; i < 20000; ++i) {
    scsi = (i % 2 == 0) ? freshScsi : oldScsi;
    bmic = (i % 2 == 0) ? freshBmic : oldBmic;
  }
  // Must come before the join, since the reader loops until it sees the flag.
  done = true;
  reader.join();
  EXPECT_EQ(scsi.GetAddress(), first);
  EXPECT_EQ(bmic.GetMaxLogicalDrivesSupported(), 64);
  // The 4096 held by the fresh device is gone, so assignment replaces the recorded sizes instead
  // of merging them.
  EXPECT_EQ(bmic.GetTransferSize(0x11), 0u);
}

TEST(ConcreteDevicesTest, ControllerAndScsiSendsFailOnADeviceError) {
  qmvlk_test::FakeControllerScope scope;
  // Every exchange is answered with a check condition (status 2) and sense key 5, illegal request.
  scope.controller->respond = [](const Exchange&, std::uint8_t*) {
    Answer a;
    a.scsiStatus = 2;
    a.senseKey = 5;
    return a;
  };
  ConcreteBMICDevice bmic(qmvlk_test::FakeAddress(), 32, 128);
  SenseControllerCommand<IdentifyControllerTrait> identify;
  // Without retries the refused command makes exactly one exchange, which the count below depends
  // on.
  identify.SetRetryLimit(0);
  EXPECT_FALSE(identify.Execute(&bmic));
  // Delivery and success are separate results: the command reached the controller, which then
  // refused it.
  EXPECT_TRUE(identify.IsDelivered());
  ASSERT_EQ(scope.controller->exchanges.size(), 1u);
  const Exchange& e = scope.controller->exchanges[0];
  EXPECT_EQ(e.cdb[0], 0x26);
  EXPECT_EQ(e.cdb[6], 0x11);
  EXPECT_EQ(e.length, 512u);

  ConcreteSCSIDevice scsi(qmvlk_test::FakeAddress());
  ScsiCommand plain;
  // Six zero bytes form TEST UNIT READY, which moves no data. The request refers to this array, so
  // it has to outlive the send.
  std::uint8_t cdb[6] = {0x00};
  plain.GetRequest()->cdb = cdb;
  plain.GetRequest()->cdbLength = 6;
  plain.GetRequest()->direction = Interface::SysMod::Command::kDirectionNone;
  EXPECT_FALSE(scsi.Send(plain));
  // The count includes the identify above, so the plain command did reach the controller before
  // Send returned false.
  EXPECT_EQ(scope.controller->exchanges.size(), 2u);
}

TEST(ConcreteDevicesTest, BypassReachesTheDeviceDespiteACachedAnswer) {
  qmvlk_test::FakeControllerScope scope;
  const std::string address = qmvlk_test::FakeAddress();
  Interface::CommandMod::SetCommandCacheEnabled(true);
  Interface::CommandMod::SetDeviceCacheDefaultEnabled(true);
  // The cache state is created under the same address the device is built with.
  Interface::CommandMod::CreateControllerCacheState(address);
  ConcreteBMICDevice device(address, 32, 128);
  SenseControllerCommand<SenseControllerParametersTrait> first;
  EXPECT_TRUE(first.Execute(&device));
  SenseControllerCommand<SenseControllerParametersTrait> cached;
  EXPECT_TRUE(cached.Execute(&device));
  // Still one exchange after two successful commands: the second was answered from the cache.
  EXPECT_EQ(scope.controller->exchanges.size(), 1u);
  SenseControllerCommand<SenseControllerParametersTrait> fresh;
  // The bypass is set on this command alone; caching stays enabled, yet the count rises to 2.
  fresh.SetBypassCache(true);
  EXPECT_TRUE(fresh.Execute(&device));
  EXPECT_EQ(scope.controller->exchanges.size(), 2u);
  // The switch is not tied to the scope object, so it is turned off by hand for the tests that
  // follow.
  Interface::CommandMod::SetCommandCacheEnabled(false);
}

TEST(ConcreteDevicesTest, ProfilingLinesOnlyWhenSwitchedOn) {
  qmvlk_test::FakeControllerScope scope;
  qmvlk_test::ScopedLog log(0x11);
  ConcreteBMICDevice bmic(qmvlk_test::FakeAddress(), 32, 128);
  // The command trace shares the category; only the timing lines count.
  auto timings = [&] {
    std::vector<std::string> found;
    for (const auto& line : log.lines()) {
      if (line.find(" took ") != std::string::npos) found.push_back(line);
    }
    return found;
  };
  SenseControllerCommand<IdentifyControllerTrait> quiet;
  EXPECT_TRUE(quiet.Execute(&bmic));
  EXPECT_TRUE(timings().empty());

  // The flag is global and is cleared again before the ASSERT below, which could otherwise leave
  // the test with profiling still on.
  Interface::CommandMod::m_enableProfiling = true;
  SenseControllerCommand<IdentifyControllerTrait> timed;
  EXPECT_TRUE(timed.Execute(&bmic));
  ConcreteLogicalIODevice logical(qmvlk_test::FakeAddress());
  // A null command fails but is still timed, which yields the second line expected below.
  EXPECT_FALSE(logical.Send(nullptr));
  Interface::CommandMod::m_enableProfiling = false;
  const std::vector<std::string> lines = timings();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "BMIC Opcode 0x11 took 0.000000 seconds");
  EXPECT_EQ(lines[1], "Logical IO Command took 0.000000 seconds");
}

}  // namespace
