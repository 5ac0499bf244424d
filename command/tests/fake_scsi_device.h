// A SCSI device for command tests: records every CDB sent to it with its
// direction, length and outgoing data, and answers through a handler that
// may fill the data-in buffer and set the statuses and sense bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "command/ata_command.h"
#include "command/nvme_command.h"
#include "command/protocol_devices.h"
#include "command/scsi_command.h"

namespace qmvlk_test {

struct SentCdb {
  std::vector<std::uint8_t> cdb;
  std::uint32_t direction = 0;
  std::uint32_t length = 0;
  std::vector<std::uint8_t> dataOut;  // what a data-out command carried
};

// What the device answers to one command.
struct Reply {
  std::vector<std::uint8_t> data;  // copied to a data-in buffer, as far as it reaches
  std::uint8_t scsiStatus = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t senseKey = 0;  // non-zero: fixed-format sense with this key
  std::uint32_t lowLevelStatus = 0;
};

inline Reply CheckCondition(std::uint8_t senseKey) {
  Reply reply;
  reply.scsiStatus = 2;
  reply.senseKey = senseKey;
  return reply;
}

class FakeScsiDevice : public SCSIDevice {
 public:
  // Answers in order; when they run out, respond() decides (GOOD, no data).
  std::deque<Reply> replies;
  std::function<Reply(const SentCdb&)> respond = [](const SentCdb&) { return Reply{}; };
  std::vector<SentCdb> sent;

  bool Send(ScsiCommand& command) override {
    auto* r = command.GetRequest();
    SentCdb record;
    record.cdb.assign(r->cdb, r->cdb + r->cdbLength);
    record.direction = r->direction;
    record.length = r->length;
    if ((r->direction == 2 || r->direction == 4) && r->buffer != nullptr)
      record.dataOut.assign(static_cast<std::uint8_t*>(r->buffer), static_cast<std::uint8_t*>(r->buffer) + r->length);
    sent.push_back(record);
    Reply reply;
    if (!replies.empty()) {
      reply = replies.front();
      replies.pop_front();
    } else {
      reply = respond(record);
    }
    // A transport failure still carries whatever status and sense the
    // reply gives with it, but no data.
    if (reply.lowLevelStatus == 0 && (r->direction == 0 || r->direction == 4) && r->buffer != nullptr &&
        !reply.data.empty())
      std::memcpy(r->buffer, reply.data.data(), std::min<std::size_t>(reply.data.size(), r->length));
    r->scsiStatus = reply.scsiStatus;
    r->commandStatus = reply.commandStatus;
    if (reply.senseKey != 0 && r->sense != nullptr && r->senseLength >= 18) {
      std::memset(r->sense, 0, r->senseLength);
      r->sense[0] = 0x70;
      r->sense[2] = reply.senseKey;
      r->sense[3] = 0x12;
      r->sense[4] = 0x34;
      r->sense[5] = 0x56;
      r->sense[6] = 0x78;
      r->sense[7] = 10;
    }
    if (reply.lowLevelStatus != 0) {
      r->lowLevelStatus = reply.lowLevelStatus;
      return false;
    }
    return true;
  }
  bool Rescan() override { return false; }
  bool IsExpander() override { return false; }
  bool Send(SMPCommand&) override { return false; }
};

// An ATA device that answers with fixed output registers.
class FakeAtaDevice : public ATADevice {
 public:
  bool result = true;
  std::uint8_t error = 0, status = 0x50;
  std::vector<std::uint8_t> data;
  Interface::SysMod::Command::ATARequest lastRequest{};

  bool Send(ATACommand& command) override {
    auto* r = command.GetRequest();
    lastRequest = *r;
    if (r->buffer != nullptr && !data.empty())
      std::memcpy(r->buffer, data.data(), std::min<std::size_t>(data.size(), r->length));
    r->outError = error;
    r->outStatus = status;
    return result;
  }
};

class FakeNvmeDevice : public NVMEDevice {
 public:
  bool result = true;
  std::vector<std::uint8_t> data;
  Interface::SysMod::Command::NVMERequest lastRequest{};

  bool Send(NVMECommand& command) override {
    auto* r = command.GetRequest();
    lastRequest = *r;
    if (result && !data.empty()) {
      auto* out = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(r->command.addr));
      std::memcpy(out, data.data(), std::min<std::size_t>(data.size(), r->command.data_len));
    }
    return result;
  }
};

}  // namespace qmvlk_test
