// The controller read cache, through the command layer down to a fake
// controller: what is answered from memory, what reaches the device, what
// empties a controller's cache and what is never kept.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cstring>
#include <future>
#include <optional>
#include <functional>
#include <vector>

#include "command/bmic_command.h"
#include "command/cached_discovery.h"
#include "command/command_layer.h"
#include "command/read_cache.h"
#include "command/tests/fake_controller.h"

namespace {

namespace Cmd = Interface::SysMod::Command;
namespace CM = Interface::CommandMod;
using qmvlk_test::Answer;
using qmvlk_test::Exchange;

const std::string kController = qmvlk_test::FakeAddress();
const std::string kLogicalDrive = qmvlk_test::FakeAddress("KVSI:0100000000000000", "corvex-0", "LOGICAL_DRIVE");
const std::string kOtherController = qmvlk_test::FakeAddress("KVSI:0000000000000000", "corvex-1");
// The controller again, by an address text that differs in a field the
// answers are not keyed by.
const std::string kControllerRenamed = qmvlk_test::FakeAddress("KVSI:0000000000000000", "corvex-0", "SEP");

// A data-in controller request with its own buffers.
struct BmicRead {
  explicit BmicRead(std::uint8_t opcode, std::uint32_t length = 512, std::uint32_t block = 0) : data(length) {
    std::memset(&request, 0, sizeof request);
    request.direction = Cmd::kDirectionIn;
    request.opcode = opcode;
    request.commandValue = block;
    request.buffer = data.data();
    request.length = length;
    request.sense = sense;
    request.senseLength = sizeof sense;
  }
  bool Send(const std::string& address = kController, bool bypass = false, bool noStore = false) {
    return CM::SendBMICRequest(address, &request, bypass, noStore);
  }
  Cmd::BMICRequest request;
  std::vector<std::uint8_t> data;
  std::uint8_t sense[32] = {};
};

struct ScsiRead {
  explicit ScsiRead(std::vector<std::uint8_t> bytes, std::uint32_t length = 96) : cdb(std::move(bytes)), data(length) {
    std::memset(&request, 0, sizeof request);
    request.direction = Cmd::kDirectionIn;
    request.cdb = cdb.data();
    request.cdbLength = static_cast<std::uint8_t>(cdb.size());
    request.buffer = data.data();
    request.length = length;
    request.sense = sense;
    request.senseLength = sizeof sense;
  }
  bool Send(const std::string& address = kController) { return CM::SendSCSIRequest(address, &request, false, false); }
  Cmd::SCSIRequest request;
  std::vector<std::uint8_t> cdb;
  std::vector<std::uint8_t> data;
  std::uint8_t sense[32] = {};
};

// The ATA SANITIZE DEVICE command, without data, to the logical drive.
bool SanitizeDevice(std::uint8_t features, std::uint8_t count) {
  Cmd::ATARequest r{};
  r.direction = Cmd::kDirectionNone;
  r.command = 0xB4;
  r.featuresLow = features;
  r.countLow = count;
  return CM::SendATARequest(kLogicalDrive, &r);
}

class ReadCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CM::SetCommandCacheEnabled(true);
    CM::SetDeviceCacheDefaultEnabled(true);
    CM::CreateControllerCacheState(kController);
  }
  void TearDown() override { CM::SetCommandCacheEnabled(false); }
  std::size_t Sent() const { return scope.controller->exchanges.size(); }
  qmvlk_test::FakeControllerScope scope;
};

TEST_F(ReadCacheTest, RepeatedReadIsAnsweredFromMemory) {
  BmicRead first(0x11);
  ASSERT_TRUE(first.Send());
  BmicRead second(0x11);
  ASSERT_TRUE(second.Send());
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(second.data, first.data);
  EXPECT_EQ(second.request.commandStatus, 0);
  EXPECT_TRUE(CM::GetControllerCacheState(kController));

  // A smaller buffer takes the first bytes of the record, with no sense,
  // SCSI status 0 and command status 3 (data overrun), unsent.
  BmicRead smaller(0x11, 100);
  smaller.sense[0] = 0x70;
  ASSERT_TRUE(smaller.Send());
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(std::vector<std::uint8_t>(first.data.begin(), first.data.begin() + 100), smaller.data);
  EXPECT_EQ(smaller.request.scsiStatus, 0);
  EXPECT_EQ(smaller.request.commandStatus, 3);
  EXPECT_EQ(smaller.sense[0], 0);

  // A larger buffer reaches the controller, and its answer replaces the
  // record, which then answers the first length short.
  BmicRead larger(0x11, 1024);
  ASSERT_TRUE(larger.Send());
  EXPECT_EQ(Sent(), 2u);
  BmicRead afterLarger(0x11, 1024);
  ASSERT_TRUE(afterLarger.Send());
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(afterLarger.data[1000], 2);
  EXPECT_EQ(afterLarger.request.commandStatus, 0);
  BmicRead firstAgain(0x11);
  ASSERT_TRUE(firstAgain.Send());
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(firstAgain.data[511], 2);
  EXPECT_EQ(firstAgain.request.commandStatus, 3);

  // The same device by another address text gets the same answer.
  BmicRead renamed(0x11, 1024);
  ASSERT_TRUE(renamed.Send(kControllerRenamed));
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(renamed.data, afterLarger.data);
}

TEST_F(ReadCacheTest, TheKeyTellsQuestionsApart) {
  struct {
    const char* name;
    std::function<void(BmicRead&)> change;
    const std::string* address;
  } cases[] = {
      {"another opcode", [](BmicRead& r) { r.request.opcode = 0x64; }, &kController},
      {"another block", [](BmicRead& r) { r.request.commandValue = 1; }, &kController},
      {"another drive-index low byte", [](BmicRead& r) { r.request.driveNumber = 0x0001; }, &kController},
      {"another drive-index high byte", [](BmicRead& r) { r.request.driveNumber = 0x0100; }, &kController},
      {"a logical drive of the controller", [](BmicRead&) {}, &kLogicalDrive},
      {"the same question to another controller", [](BmicRead&) {}, &kOtherController},
  };
  CM::CreateControllerCacheState(kOtherController);
  for (const auto& c : cases) {
    CM::ClearControllerCache(kController);
    CM::ClearControllerCache(kOtherController);
    scope.controller->exchanges.clear();
    BmicRead base(0x11);
    ASSERT_TRUE(base.Send());
    BmicRead other(0x11);
    c.change(other);
    ASSERT_TRUE(other.Send(*c.address)) << c.name;
    EXPECT_EQ(Sent(), 2u) << c.name;
    // Both are kept side by side.
    BmicRead baseAgain(0x11);
    ASSERT_TRUE(baseAgain.Send());
    BmicRead otherAgain(0x11);
    c.change(otherAgain);
    ASSERT_TRUE(otherAgain.Send(*c.address)) << c.name;
    EXPECT_EQ(Sent(), 2u) << c.name;
    EXPECT_EQ(baseAgain.data[0], 1) << c.name;
    EXPECT_EQ(otherAgain.data[0], 2) << c.name;
  }
}

// The CDB transfer length is no part of the key: a request of another one
// misses, is sent, and its answer replaces the record; the first transfer
// length then misses in turn.
TEST_F(ReadCacheTest, AnotherTransferLengthReplacesTheRecord) {
  const struct {
    std::uint32_t blockCount;
    std::size_t sent;
    std::uint8_t answer;
  } steps[] = {{0, 1, 1}, {2, 2, 2}, {2, 2, 2}, {0, 3, 3}, {0, 3, 3}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.blockCount);
    BmicRead read(0x11);
    read.request.blockCount = step.blockCount;
    ASSERT_TRUE(read.Send());
    EXPECT_EQ(Sent(), step.sent);
    EXPECT_EQ(read.data[0], step.answer);
  }
}

TEST_F(ReadCacheTest, FailuresAreNeverKept) {
  // A CHECK CONDITION must reach the device again when the command retries.
  scope.controller->respond = [&](const Exchange&, std::uint8_t*) {
    Answer a;
    if (scope.controller->exchanges.size() == 1) {
      a.scsiStatus = 2;
      a.commandStatus = 1;
      a.senseKey = 6;
    }
    return a;
  };
  BmicRead failed(0x11);
  ASSERT_TRUE(failed.Send());
  EXPECT_EQ(failed.request.scsiStatus, 2);
  BmicRead retry(0x11);
  ASSERT_TRUE(retry.Send());
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(retry.request.scsiStatus, 0);

  // A send that fails outright keeps nothing either.
  CM::ClearControllerCache(kController);
  scope.controller->respond = [](const Exchange&, std::uint8_t*) {
    Answer a;
    a.ioctlError = EIO;
    return a;
  };
  BmicRead refused(0x12);
  EXPECT_FALSE(refused.Send());
  EXPECT_FALSE(CM::GetControllerCacheState(kController));
}

// A command a drive does not take at all (ILLEGAL REQUEST) is refused the
// same way while nothing changes: a read-only run asks once and hears the
// refusal again from memory; outside a run every refusal is asked anew,
// and a refusal of another kind is asked anew in a run too.
TEST_F(ReadCacheTest, ARefusalIsKeptOnlyInAReadOnlyRunAndOnlyForAnIllegalRequest) {
  std::uint8_t senseKey = 5;
  scope.controller->respond = [&](const Exchange&, std::uint8_t*) {
    Answer a;
    a.scsiStatus = 2;
    a.commandStatus = 1;
    a.senseKey = senseKey;
    a.asc = 0x20;
    return a;
  };
  const std::vector<std::uint8_t> report = {0xA3, 0x0C, 0x02, 0x48, 0x00, 0x03, 0, 0, 0x02, 0, 0, 0};
  const auto Ask = [&] {
    ScsiRead read(report, 512);
    EXPECT_TRUE(read.Send(kLogicalDrive));
    EXPECT_EQ(read.request.scsiStatus, 2);
    EXPECT_EQ(read.sense[2] & 0x0F, senseKey);
  };
  Ask();
  Ask();
  EXPECT_EQ(Sent(), 2u);
  {
    const CM::ReadOnlyRun run;
    Ask();
    Ask();
    Ask();
    EXPECT_EQ(Sent(), 3u);
    senseKey = 6;
    CM::ClearControllerCache(kController);
    Ask();
    Ask();
    EXPECT_EQ(Sent(), 5u);
  }
}

// A drive's ATA reads go to it every time, inside a read-only run too,
// and each caller gets the drive's own answer, registers included; a
// command that changes the drive still empties the controller's cache.
TEST_F(ReadCacheTest, AtaReadsAlwaysReachTheDrive) {
  // Each answer is filled with the number of the exchange that gave it;
  // the drive returns its registers as CHECK CONDITION sense, NO SENSE,
  // and a controller read succeeds.
  scope.controller->respond = [this](const Exchange& e, std::uint8_t* data) {
    if (data != nullptr) std::memset(data, static_cast<int>(Sent()), e.length);
    Answer a;
    const bool ataPassThrough = e.cdb[0] == 0x85 || e.cdb[0] == 0xA1;
    a.scsiStatus = ataPassThrough ? 2 : 0;
    a.commandStatus = ataPassThrough ? 1 : 0;
    return a;
  };
  const auto Identify = [] {
    std::vector<std::uint8_t> data(512);
    Cmd::ATARequest r{};
    r.direction = Cmd::kDirectionIn;
    r.command = 0xEC;
    r.buffer = data.data();
    r.length = static_cast<std::uint32_t>(data.size());
    EXPECT_TRUE(CM::SendATARequest(kLogicalDrive, &r));
    return data;
  };
  const auto Status = [] { EXPECT_TRUE(SanitizeDevice(0, 0)); };
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "inside a read-only run" : "outside a read-only run");
    std::optional<CM::ReadOnlyRun> run;
    if (readOnly) run.emplace();
    const std::size_t before = Sent();
    const std::vector<std::uint8_t> first = Identify();
    const std::vector<std::uint8_t> second = Identify();
    EXPECT_NE(first, second);
    Status();
    Status();
    EXPECT_EQ(Sent(), before + 4);
    EXPECT_FALSE(CM::GetControllerCacheState(kController));
  }
  // A controller read is kept beside them, and a block erase empties it.
  BmicRead kept(0x11);
  ASSERT_TRUE(kept.Send());
  EXPECT_TRUE(CM::GetControllerCacheState(kController));
  Identify();
  EXPECT_TRUE(CM::GetControllerCacheState(kController));
  EXPECT_TRUE(SanitizeDevice(0x12, 0));
  EXPECT_FALSE(CM::GetControllerCacheState(kController));
}

TEST_F(ReadCacheTest, EncryptionReadsAreNeverKept) {
  BmicRead first(0x1E);
  ASSERT_TRUE(first.Send());
  BmicRead second(0x1E);
  ASSERT_TRUE(second.Send());
  EXPECT_EQ(Sent(), 2u);
  EXPECT_FALSE(CM::GetControllerCacheState(kController));
}

TEST_F(ReadCacheTest, BypassAndNoStore) {
  BmicRead stored(0x11);
  ASSERT_TRUE(stored.Send());
  // Bypass: reaches the device, leaves the record, keeps nothing new.
  BmicRead bypassed(0x11);
  ASSERT_TRUE(bypassed.Send(kController, true));
  EXPECT_EQ(Sent(), 2u);
  BmicRead after(0x11);
  ASSERT_TRUE(after.Send());
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(after.data[0], 1);
  // No-store: answered when a record fits, otherwise sent and not kept.
  BmicRead noStoreHit(0x11);
  ASSERT_TRUE(noStoreHit.Send(kController, false, true));
  EXPECT_EQ(Sent(), 2u);
  BmicRead noStoreMiss(0x64);
  ASSERT_TRUE(noStoreMiss.Send(kController, false, true));
  BmicRead noStoreAgain(0x64);
  ASSERT_TRUE(noStoreAgain.Send());
  EXPECT_EQ(Sent(), 4u);
}

// A read that needs the controller's current answer goes to it and keeps
// nothing, but inside a read-only run takes the answer the run has read;
// a write inside the run still empties the controller's cache, and the
// run ends with the last of its nested scopes.
TEST_F(ReadCacheTest, ACurrentAnswerIsTheCachedOneOnlyInsideAReadOnlyRun) {
  const auto currentRead = [] {
    BmicCommand command;
    command.RequireCurrentAnswer();
    BmicRead read(0x11);
    EXPECT_TRUE(read.Send(kController, command.GetBypassCache(), command.GetNoCacheStore()));
  };
  BmicRead stored(0x11);
  ASSERT_TRUE(stored.Send());
  currentRead();
  EXPECT_EQ(Sent(), 2u);
  EXPECT_FALSE(CM::IsReadOnlyRunOpen());
  {
    const CM::ReadOnlyRun run;
    {
      const CM::ReadOnlyRun nested;
      currentRead();
    }
    EXPECT_TRUE(CM::IsReadOnlyRunOpen());
    currentRead();
    EXPECT_EQ(Sent(), 2u);
    BmicRead write(0x63);
    write.request.direction = Cmd::kDirectionOut;
    ASSERT_TRUE(write.Send());
    currentRead();
    EXPECT_EQ(Sent(), 4u);
    currentRead();
    EXPECT_EQ(Sent(), 4u);
  }
  EXPECT_FALSE(CM::IsReadOnlyRunOpen());
  currentRead();
  EXPECT_EQ(Sent(), 5u);
}

// CDBs that differ only in their allocation-length field share one record:
// the shorter is answered from the longer's with a data overrun, unsent; a
// longer one after a shorter is sent and replaces it.
TEST_F(ReadCacheTest, ScsiKeyLeavesTheAllocationLengthOut) {
  struct {
    const char* name;
    std::vector<std::uint8_t> longer;
    std::vector<std::uint8_t> shorter;
  } cases[] = {
      {"6-byte inquiry", {0x12, 0, 0, 0, 96, 0}, {0x12, 0, 0, 0, 36, 0}},
      {"10-byte mode sense", {0x5A, 0, 0x3F, 0, 0, 0, 0, 0, 96, 0}, {0x5A, 0, 0x3F, 0, 0, 0, 0, 0, 36, 0}},
      {"12-byte report", {0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 96, 0, 0}, {0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 36, 0, 0}},
      {"16-byte capacity", {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 96, 0, 0},
       {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 36, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CM::ClearControllerCache(kController);
    const std::size_t before = Sent();
    ScsiRead longer(c.longer, 96);
    ASSERT_TRUE(longer.Send());
    ScsiRead shorter(c.shorter, 36);
    ASSERT_TRUE(shorter.Send());
    EXPECT_EQ(Sent(), before + 1);
    EXPECT_EQ(shorter.request.commandStatus, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(longer.data.begin(), longer.data.begin() + 36), shorter.data);

    CM::ClearControllerCache(kController);
    ScsiRead shortFirst(c.shorter, 36);
    ASSERT_TRUE(shortFirst.Send());
    ScsiRead longAfter(c.longer, 96);
    ASSERT_TRUE(longAfter.Send());
    EXPECT_EQ(Sent(), before + 3);
    ScsiRead longAgain(c.longer, 96);
    ASSERT_TRUE(longAgain.Send());
    EXPECT_EQ(Sent(), before + 3);
    EXPECT_EQ(longAgain.data, longAfter.data);
    EXPECT_EQ(longAgain.request.commandStatus, 0);
  }
  // Outside the allocation-length field another byte is another record.
  CM::ClearControllerCache(kController);
  const std::size_t before = Sent();
  ScsiRead plain({0x12, 0, 0, 0, 96, 0});
  ASSERT_TRUE(plain.Send());
  ScsiRead control({0x12, 0, 0, 0, 96, 1});
  ASSERT_TRUE(control.Send());
  EXPECT_EQ(Sent(), before + 2);
}

TEST_F(ReadCacheTest, ScsiKeyTellsPagesAndLunsApart) {
  ScsiRead inquiry({0x12, 0, 0, 0, 96, 0});
  ASSERT_TRUE(inquiry.Send());
  ScsiRead page({0x12, 1, 0x80, 0, 96, 0});
  ASSERT_TRUE(page.Send());
  EXPECT_EQ(Sent(), 2u);
  ScsiRead otherLun({0x12, 0, 0, 0, 96, 0});
  ASSERT_TRUE(otherLun.Send(kLogicalDrive));
  EXPECT_EQ(Sent(), 3u);
  ScsiRead again({0x12, 0, 0, 0, 96, 0});
  ASSERT_TRUE(again.Send());
  EXPECT_EQ(Sent(), 3u);
  EXPECT_EQ(again.data, inquiry.data);
  // Two logical drives in the "BMIC:" form, whose addresses give no LUN
  // bytes, are asked each.
  for (const char* drive : {"BMIC:1", "BMIC:2"}) {
    ScsiRead byNumber({0x12, 0, 0, 0, 96, 0});
    ASSERT_TRUE(byNumber.Send(qmvlk_test::FakeAddress(drive, "corvex-0", "LOGICAL_DRIVE"))) << drive;
  }
  EXPECT_EQ(Sent(), 5u);
}

TEST_F(ReadCacheTest, AnyRequestThatIsNotARead) {
  struct {
    const char* name;
    std::function<void()> send;
    bool clears;
  } cases[] = {
      {"controller write",
       [] {
         BmicRead w(0x63);
         w.request.direction = Cmd::kDirectionOut;
         w.Send(kLogicalDrive, true);
       },
       true},
      {"controller command without data",
       [] {
         BmicRead w(0x40, 0);
         w.request.direction = Cmd::kDirectionNone;
         w.Send();
       },
       true},
      {"SCSI write",
       [] {
         ScsiRead w({0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512);
         w.request.direction = Cmd::kDirectionOut;
         w.Send(kLogicalDrive);
       },
       true},
      {"SCSI read", [] { ScsiRead({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).Send(kLogicalDrive); }, false},
      {"ATA without data (sanitize block erase)", [] { SanitizeDevice(0x12, 0); }, true},
      {"ATA sanitize status", [] { SanitizeDevice(0, 0); }, false},
      {"ATA sanitize status clearing a failure", [] { SanitizeDevice(0, 1); }, true},
      {"ATA read",
       [] {
         std::uint8_t data[512];
         Cmd::ATARequest r{};
         r.direction = Cmd::kDirectionIn;
         r.command = 0xEC;
         r.buffer = data;
         r.length = sizeof data;
         CM::SendATARequest(kLogicalDrive, &r);
       },
       false},
      {"NVMe format",
       [] {
         Cmd::NVMERequest r{};
         r.command.opcode = 0x80;
         CM::SendNVMERequest(kController, &r);
       },
       true},
      {"NVMe identify",
       [] {
         Cmd::NVMERequest r{};
         r.command.opcode = 0x06;
         CM::SendNVMERequest(kController, &r);
       },
       false},
      {"SMP phy control",
       [] {
         Cmd::SMPRequest r{};
         r.function = 0x91;
         CM::SendSMPRequest(kController, &r);
       },
       true},
      {"SMP discover",
       [] {
         Cmd::SMPRequest r{};
         r.function = 0x10;
         CM::SendSMPRequest(kController, &r);
       },
       false},
      {"logical-drive write",
       [] {
         std::uint8_t data[512] = {};
         Cmd::LogicalIORequest r{};
         r.direction = Cmd::kDirectionOut;
         r.buffer = data;
         r.length = sizeof data;
         CM::SendLogicalIORequest(kLogicalDrive, &r);
       },
       true},
      // A background activity pause, sent on: it changes no answer.
      {"CSMI pause",
       [] {
         unsigned char byte = 1;
         CM::SendCSMIRequest(kController, &byte);
       },
       false},
      {"write to another controller",
       [] {
         BmicRead w(0x63);
         w.request.direction = Cmd::kDirectionOut;
         w.Send(kOtherController);
       },
       false},
  };
  for (const auto& c : cases) {
    CM::ClearControllerCache(kController);
    BmicRead read(0x11);
    ASSERT_TRUE(read.Send());
    {
      CM::CacheLock lock;
      CM::FindControllerCacheState(kController)->logicalDevicesRead = true;
    }
    c.send();
    EXPECT_EQ(CM::GetControllerCacheState(kController), !c.clears) << c.name;
    {
      CM::CacheLock lock;
      EXPECT_EQ(CM::FindControllerCacheState(kController)->logicalDevicesRead, !c.clears) << c.name;
    }
    // What was emptied is asked again; what was kept is served.
    const std::size_t before = Sent();
    ASSERT_TRUE(BmicRead(0x11).Send()) << c.name;
    EXPECT_EQ(Sent() - before, c.clears ? 1u : 0u) << c.name;
  }
}

// A host rescan is forwarded alone: the answers and the device lists the
// controller gave stay, in a read-only run or not.
TEST_F(ReadCacheTest, RescanKeepsTheAnswersAndTheDeviceLists) {
  const auto ListsRead = [] {
    CM::CacheLock lock;
    return CM::FindControllerCacheState(kController)->logicalDevicesRead &&
           CM::FindControllerCacheState(kController)->physicalDevicesRead;
  };
  for (const bool inRun : {false, true}) {
    CM::ClearControllerCache(kController);
    ASSERT_TRUE(BmicRead(0x11).Send());
    {
      CM::CacheLock lock;
      CM::FindControllerCacheState(kController)->logicalDevicesRead = true;
      CM::FindControllerCacheState(kController)->physicalDevicesRead = true;
    }
    {
      std::unique_ptr<CM::ReadOnlyRun> run;
      if (inRun) run = std::make_unique<CM::ReadOnlyRun>();
      CM::RescanDevice(kController);
    }
    EXPECT_TRUE(ListsRead()) << inRun;
    const std::size_t before = Sent();
    ASSERT_TRUE(BmicRead(0x11).Send());
    EXPECT_EQ(Sent(), before) << inRun;
  }
}

// The controller lists logical drive 1 until a write to it deletes the
// drive. The write goes out on another thread's behalf while the list is
// read, after its reply was filled; that thread uses the cache meanwhile.
TEST_F(ReadCacheTest, DiscoveryHoldsTheLockOnlyForItsBookkeeping) {
  CM::CreateControllerCacheState(kOtherController);
  const struct {
    const char* name;
    const std::string* writtenTo;
    std::size_t drivesAfter;  // the next discovery's
    bool kept;                // the first discovery's result
  } cases[] = {
      // Kept, the list read before the delete would name the deleted drive.
      {"write to the controller", &kController, 0, false},
      {"write to another controller", &kOtherController, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CM::ClearControllerCache(kController);
    bool otherThreadServed = false;
    bool written = false;
    bool deleted = false;
    scope.controller->respond = [&](const Exchange& e, std::uint8_t* data) {
      const bool logicalReport = e.cdb[0] == 0xC2;
      const std::uint32_t length = e.length;
      if (data != nullptr) std::memset(data, 0, length);
      if (!logicalReport || data == nullptr || deleted) return Answer{};
      data[3] = 24;  // list length: one entry
      if (length <= 8) return Answer{};
      data[8] = 1;  // drive 1, local
      data[11] = 0x40;
      if (!written) {
        written = true;
        auto other = std::async(std::launch::async, [] { return CM::IsControllerCacheEnabled(kController); });
        // A discovery that kept the lock would leave this thread waiting for
        // good: the runner's time-out reports it.
        other.wait();
        otherThreadServed = true;
        BmicRead write(0x63);
        write.request.direction = Cmd::kDirectionOut;
        write.Send(*c.writtenTo);
        deleted = c.writtenTo == &kController;
      }
      return Answer{};
    };
    CM::AddressList devices;
    CM::LogicalDriveMap drives;
    CM::DiscoverLogicalDevices(kController, devices, drives);
    EXPECT_TRUE(otherThreadServed);
    EXPECT_EQ(drives.size(), 1u);

    const std::size_t sent = Sent();
    CM::DiscoverLogicalDevices(kController, devices, drives);
    EXPECT_EQ(Sent() == sent, c.kept);
    EXPECT_EQ(drives.size(), c.drivesAfter);

    // Undisturbed, the result is kept and the next discovery sends nothing.
    const std::size_t again = Sent();
    CM::DiscoverLogicalDevices(kController, devices, drives);
    EXPECT_EQ(Sent(), again);
    EXPECT_EQ(drives.size(), c.drivesAfter);
  }
}

TEST_F(ReadCacheTest, AStateMadeAgainStartsEmpty) {
  ASSERT_TRUE(BmicRead(0x11).Send());
  ASSERT_TRUE(BmicRead(0x11).Send());
  EXPECT_EQ(Sent(), 1u);
  // The process switch off and on deletes every state: the one made again
  // for the controller holds nothing of the one before.
  CM::SetCommandCacheEnabled(false);
  CM::SetCommandCacheEnabled(true);
  CM::SetDeviceCacheDefaultEnabled(true);
  CM::CreateControllerCacheState(kController);
  EXPECT_FALSE(CM::GetControllerCacheState(kController));
  BmicRead again(0x11);
  ASSERT_TRUE(again.Send());
  EXPECT_EQ(Sent(), 2u);
  EXPECT_EQ(again.data[0], 2);
  ASSERT_TRUE(BmicRead(0x11).Send());
  EXPECT_EQ(Sent(), 2u);
}

TEST_F(ReadCacheTest, Switches) {
  BmicRead read(0x11);
  ASSERT_TRUE(read.Send());
  // Disabling empties; enabling starts empty; the switch off sends all.
  CM::SetControllerCacheEnabled(kController, false);
  EXPECT_FALSE(CM::GetControllerCacheState(kController));
  EXPECT_FALSE(CM::IsControllerCacheEnabled(kController));
  BmicRead whileDisabled(0x11);
  ASSERT_TRUE(whileDisabled.Send());
  ASSERT_TRUE(BmicRead(0x11).Send());
  EXPECT_EQ(Sent(), 3u);
  CM::SetControllerCacheEnabled(kController, true);
  EXPECT_FALSE(CM::GetControllerCacheState(kController));

  // No state: never cached; disabling it does nothing.
  CM::SetControllerCacheEnabled(kOtherController, false);
  EXPECT_FALSE(CM::HasControllerCacheState(kOtherController));
  ASSERT_TRUE(BmicRead(0x11).Send(kOtherController));
  ASSERT_TRUE(BmicRead(0x11).Send(kOtherController));
  EXPECT_EQ(Sent(), 5u);

  // A change of the process switch deletes every state; off also clears the
  // default, even when it was already off.
  CM::SetCommandCacheEnabled(false);
  EXPECT_FALSE(CM::HasControllerCacheState(kController));
  EXPECT_FALSE(CM::IsDeviceCacheDefaultEnabled());
  CM::SetDeviceCacheDefaultEnabled(true);
  CM::SetCommandCacheEnabled(false);
  EXPECT_FALSE(CM::IsDeviceCacheDefaultEnabled());
  CM::CreateControllerCacheState(kController);
  ASSERT_TRUE(BmicRead(0x11).Send());
  ASSERT_TRUE(BmicRead(0x11).Send());
  EXPECT_EQ(Sent(), 7u);

  // Re-enabling with the same value leaves the table as it is.
  CM::SetCommandCacheEnabled(true);
  CM::SetDeviceCacheDefaultEnabled(false);
  CM::CreateControllerCacheState(kController);
  CM::SetCommandCacheEnabled(true);
  EXPECT_TRUE(CM::HasControllerCacheState(kController));
  EXPECT_FALSE(CM::IsControllerCacheEnabled(kController));
}

}  // namespace
