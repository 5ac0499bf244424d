// A fake Corvex controller behind the platform port: it answers the block
// driver's pass-through ioctl, records every CDB that reaches it, and lets
// a test decide each answer. Its clock only moves when the code under test
// sleeps, so retry pauses cost nothing.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sysmod/device_address.h"
#include "sysmod/driver_records.h"
#include "sysmod/tests/fake_port.h"

namespace qmvlk_test {

struct Exchange {
  std::array<std::uint8_t, 16> cdb;
  std::uint8_t cdbLength;
  std::uint8_t lun[8];
  std::uint32_t length;
};

// What the controller answers to one exchange.
struct Answer {
  std::uint8_t scsiStatus = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t senseKey = 0;
  std::uint8_t asc = 0;
  int ioctlError = 0;  // errno of a failing ioctl
};

class FakeController : public FakePort {
 public:
  FakeController() {
    onIoctl = [this](unsigned long request, void* arg) { return Handle(request, arg); };
  }

  // Fills the data buffer and picks the answer; by default every data byte
  // is the number of the exchange (1, 2, ...) and the answer is GOOD.
  std::function<Answer(const Exchange&, std::uint8_t* data)> respond = [this](const Exchange&, std::uint8_t* data) {
    if (data != nullptr) std::memset(data, static_cast<int>(exchanges.size()), exchanges.back().length);
    return Answer{};
  };

  std::vector<Exchange> exchanges;

  std::size_t CountOpcode(std::uint8_t bmicOpcode) const {
    std::size_t n = 0;
    for (const auto& e : exchanges) n += (e.cdb[0] == 0x26 || e.cdb[0] == 0x27) && e.cdb[6] == bmicOpcode;
    return n;
  }
  std::uint64_t Now() { return MonotonicMicroseconds(); }

 private:
  int Handle(unsigned long request, void* arg) {
    using namespace Core::SysMod;
    ZrdrvPassThruHead* head = nullptr;
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    if (request == ZRDRV_PASSTHRU) {
      auto* record = static_cast<ZrdrvPassThruNative*>(arg);
      head = &record->head;
      data = reinterpret_cast<std::uint8_t*>(record->buffer);
      length = record->bufferSize;
    } else if (request == ZRDRV_BIG_PASSTHRU) {
      auto* record = static_cast<ZrdrvBigPassThruNative*>(arg);
      head = &record->head;
      data = reinterpret_cast<std::uint8_t*>(record->buffer);
      length = record->bufferSize;
    } else {
      return 0;
    }
    Exchange exchange{};
    std::memcpy(exchange.cdb.data(), head->cdb, sizeof head->cdb);
    exchange.cdbLength = head->cdbLength;
    std::memcpy(exchange.lun, head->lun, sizeof exchange.lun);
    exchange.length = length;
    exchanges.push_back(exchange);
    const Answer answer = respond(exchanges.back(), length != 0 ? data : nullptr);
    if (answer.ioctlError != 0) return -answer.ioctlError;
    head->scsiStatus = answer.scsiStatus;
    head->commandStatus = answer.commandStatus;
    std::memset(head->sense, 0, sizeof head->sense);
    if (answer.scsiStatus == 2) {
      head->sense[0] = 0x70;
      head->sense[2] = answer.senseKey;
      head->sense[7] = 10;
      head->sense[12] = answer.asc;
    }
    return 0;
  }
};

// A device address on the fake controller's node. protocol is field 21.
inline std::string FakeAddress(const std::string& protocol = "KVSI:0000000000000000",
                               const std::string& key = "corvex-0", const std::string& kind = "ARRAY_CONTROLLER") {
  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldAdapterKey] = key;
  fields[Core::SysMod::kFieldNodePath] = "/dev/zr0";
  // A temporary, not the literal: g++ 12 misreads a one-character assign at -O2.
  fields[Core::SysMod::kFieldTransportMode] = std::string("0");
  fields[Core::SysMod::kFieldProtocolAddress] = protocol;
  fields[Core::SysMod::kFieldDeviceKind] = kind;
  return Core::SysMod::JoinDeviceAddress(fields);
}

// Installs a fresh fake controller for the object's lifetime.
class FakeControllerScope {
 public:
  FakeControllerScope() : controller(std::make_shared<FakeController>()), m_scope(controller) {}
  std::shared_ptr<FakeController> controller;

 private:
  ScopedPort m_scope;
};

}  // namespace qmvlk_test
