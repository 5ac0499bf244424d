// The one fake controller interface of the tests: a BMICDevice that keeps a
// copy of every request it is handed, answers through a handler the test
// sets (by default: delivered, nothing reported), and keeps a transfer-size
// table of its own. Tests that need a particular controller script the
// handler; AnswerWith gives the common one that leaves a fixed outcome.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "sysmod/requests.h"

namespace qmvlk_test {

using BmicRequest = Interface::SysMod::Command::BMICRequest;

class FakeBmicDevice : public BMICDevice {
 public:
  explicit FakeBmicDevice(std::uint16_t maxLogical = 32, std::uint16_t maxPhysical = 128)
      : m_maxLogical(maxLogical), m_maxPhysical(maxPhysical) {}

  std::function<bool(BmicRequest&)> answer = [](BmicRequest&) { return true; };
  // Copies of the requests as they were handed over (their buffers are
  // the commands' and may be gone).
  std::vector<BmicRequest> requests;
  std::map<unsigned char, unsigned int> sizes;
  // The size of an opcode the table does not hold.
  std::uint32_t defaultTransferSize = 0;

  std::uint16_t GetMaxLogicalDrivesSupported() override { return m_maxLogical; }
  std::uint16_t GetMaxPhysicalDrivesSupported() override { return m_maxPhysical; }
  bool Send(BmicCommand& command) override {
    requests.push_back(*command.GetRequest());
    return answer(*command.GetRequest());
  }
  std::uint32_t GetTransferSize(const unsigned char& opcode) override {
    auto found = sizes.find(opcode);
    return found == sizes.end() ? defaultTransferSize : found->second;
  }
  void SetTransferSize(const unsigned char& opcode, const unsigned int& size) override { sizes[opcode] = size; }

 private:
  std::uint16_t m_maxLogical;
  std::uint16_t m_maxPhysical;
};

// What one send leaves in the request.
struct Outcome {
  bool delivered = true;
  std::uint32_t lowLevelStatus = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t scsiStatus = 0;
  std::vector<std::uint8_t> sense;  // copied into the request's sense buffer
};

// Fixed-format sense data with the given key, ASC and ASCQ.
inline std::vector<std::uint8_t> FixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
  std::vector<std::uint8_t> sense(18, 0);
  sense[0] = 0x70;
  sense[2] = key;
  sense[12] = asc;
  sense[13] = ascq;
  return sense;
}

// A handler that leaves the outcome *outcome holds at the time of each send.
inline std::function<bool(BmicRequest&)> AnswerWith(const Outcome* outcome) {
  return [outcome](BmicRequest& request) {
    request.lowLevelStatus = outcome->lowLevelStatus;
    request.commandStatus = outcome->commandStatus;
    request.scsiStatus = outcome->scsiStatus;
    if (request.sense != nullptr) {
      const std::size_t n = std::min<std::size_t>(outcome->sense.size(), request.senseLength);
      if (n != 0) std::memcpy(request.sense, outcome->sense.data(), n);
    }
    return outcome->delivered;
  };
}

}  // namespace qmvlk_test
