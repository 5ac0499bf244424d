#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "command/ata_commands.h"
#include "command/nvme_commands.h"
#include "fake_scsi_device.h"

namespace {

using qmvlk_test::FakeAtaDevice;
using qmvlk_test::FakeNvmeDevice;
namespace Cmd = Interface::SysMod::Command;

TEST(AtaCommandsTest, EachCommandSetsItsRegisters) {
  struct Registers {
    std::uint32_t direction;
    std::uint8_t command, featuresHigh, featuresLow, countLow, lba7_0, lba15_8, lba23_16, lba31_24, lba39_32,
        lba47_40;
    std::uint32_t length;
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ATACommand>()> make;
    Registers expected;
  };
  static std::uint8_t log[1024];
  const std::uint16_t logLength = 1024;
  const Case cases[] = {
      {"identify", [] { return std::make_unique<ATAIdentify>(); }, {0, 0xEC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 512}},
      {"read log", [&] { return std::make_unique<ATAReadLogExt>(0x30, 3, 2, log, logLength); },
       {0, 0x2F, 0, 0, 2, 0x30, 3, 0, 0, 0, 0, 1024}},
      {"sanitize status", [] { return std::make_unique<ATAGetSanitizeStatus>(); },
       {5, 0xB4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"clear failed", [] { return std::make_unique<ATAClearFailedSanitize>(); },
       {5, 0xB4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"block erase", [] { return std::make_unique<ATASanitizeBlockErase>(true); },
       {5, 0xB4, 0, 0x12, 0x10, 0x72, 0x45, 0x6B, 0x42, 0, 0, 0}},
      {"crypto scramble", [] { return std::make_unique<ATASanitizeCryptoScramble>(false); },
       {5, 0xB4, 0, 0x11, 0, 0x70, 0x79, 0x72, 0x43, 0, 0, 0}},
      {"overwrite with failure mode", [] { return std::make_unique<ATASanitizeOverwrite>(true); },
       {5, 0xB4, 0, 0x14, 0x11, 0, 0, 0, 0, 0x57, 0x4F, 0}},
      {"request sense", [] { return std::make_unique<ATARequestSense>(); }, {5, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto command = c.make();
    const Cmd::ATARequest& r = *command->GetRequest();
    const Registers& e = c.expected;
    EXPECT_EQ(r.direction, e.direction);
    EXPECT_EQ(r.command, e.command);
    EXPECT_EQ(r.featuresHigh, e.featuresHigh);
    EXPECT_EQ(r.featuresLow, e.featuresLow);
    EXPECT_EQ(r.countLow, e.countLow);
    EXPECT_EQ(r.countHigh, 0);
    EXPECT_EQ(r.lba7_0, e.lba7_0);
    EXPECT_EQ(r.lba15_8, e.lba15_8);
    EXPECT_EQ(r.lba23_16, e.lba23_16);
    EXPECT_EQ(r.lba31_24, e.lba31_24);
    EXPECT_EQ(r.lba39_32, e.lba39_32);
    EXPECT_EQ(r.lba47_40, e.lba47_40);
    EXPECT_EQ(r.length, e.length);
  }
}

TEST(AtaCommandsTest, IdentifyStringsAreSwappedOnlyAfterSuccess) {
  for (bool success : {true, false}) {
    SCOPED_TRACE(success);
    FakeAtaDevice device;
    device.result = success;
    device.error = success ? 0 : 0x04;
    device.status = success ? 0x50 : 0x51;
    device.data.assign(512, 0);
    std::memcpy(device.data.data() + 54, "BADC", 4);
    std::memcpy(device.data.data() + 20, "ERSENRU", 7);  // odd end: last byte stays
    ATAIdentify identify;
    EXPECT_EQ(identify.Execute(device), success);
    const std::string model(reinterpret_cast<const char*>(identify.GetData()) + 54, 4);
    EXPECT_EQ(model, success ? "ABCD" : "BADC");
    EXPECT_EQ(identify.HasError(), !success);
    EXPECT_EQ(identify.GetReturnedRegisters()[0], success ? 0 : 0x04);
  }
}

TEST(AtaCommandsTest, ReturnedRegistersTextAndSanitizeStatus) {
  FakeAtaDevice device;
  device.status = 0;
  ATAGetSanitizeStatus status;
  EXPECT_TRUE(status.Execute(device));
  EXPECT_EQ(status.ReturnedRegistersText(), "00 00 00 00 00 00 00 00 00 00 00");

  Cmd::ATARequest& r = *status.GetRequest();
  r.outError = 0x04;
  r.outCountHigh = 0x40;
  r.outCountLow = 0x01;
  r.outLba15_8 = 0x80;
  r.outLba7_0 = 0x02;
  r.outLba47_40 = 0x40;
  r.outResponseCode = 0x70;
  EXPECT_TRUE(status.IsAborted());
  EXPECT_EQ(status.GetCount(), 0x4001);
  EXPECT_EQ(status.GetProgress(), 0x8002);
  EXPECT_TRUE(status.IsCountUpperNonzero());
  EXPECT_TRUE(status.IsFixedFormatSense());
}

TEST(NvmeCommandsTest, AdminCommandsAskForTheirData) {
  NVMEIdentifyController identify;
  NVMEGetLogPage log;
  const auto& id = identify.GetRequest()->command;
  EXPECT_EQ(id.opcode, 0x06);
  EXPECT_EQ(id.nsid, 0u);
  EXPECT_EQ(id.cdw10, 1u);
  EXPECT_EQ(id.data_len, 4096u);
  EXPECT_EQ(id.addr, reinterpret_cast<std::uintptr_t>(identify.GetData()));
  const auto& lp = log.GetRequest()->command;
  EXPECT_EQ(lp.opcode, 0x02);
  EXPECT_EQ(lp.nsid, 0xFFFFFFFFu);
  EXPECT_EQ(lp.cdw10, (127u << 16) | 2u);
  EXPECT_EQ(lp.data_len, 512u);

  FakeNvmeDevice device;
  device.result = false;
  device.data.assign(16, 0xAA);
  EXPECT_FALSE(identify.Execute(device));
  for (std::uint32_t i = 0; i < NVMEIdentifyController::kLength; ++i) ASSERT_EQ(identify.GetData()[i], 0x55);
  device.result = true;
  EXPECT_TRUE(log.Execute(device));
  EXPECT_EQ(log.GetData()[0], 0xAA);
  EXPECT_EQ(log.GetData()[16], 0x55);
}

}  // namespace
