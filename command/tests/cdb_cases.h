// A table-driven check of SCSI command classes: each case builds one
// command over a scratch buffer, sends it to a recording device, and
// compares the CDB (as hex text), the direction and the transfer length.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/scsi_command.h"
#include "fake_scsi_device.h"

namespace qmvlk_test {

// Bytes as upper-case hex pairs separated by spaces: "12 01 80".
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

struct CdbCase {
  const char* name;
  std::function<std::unique_ptr<ScsiCommand>(std::uint8_t*)> make;
  const char* cdb;
  std::uint32_t direction;
  std::uint32_t length;
};

// The scratch buffer is large enough for every command's transfer.
template <std::size_t N>
void ExpectEachCdb(const CdbCase (&cases)[N]) {
  for (const CdbCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> buffer(0x20000, 0);
    FakeScsiDevice device;
    auto command = c.make(buffer.data());
    command->Send(device);
    ASSERT_EQ(device.sent.size(), 1u);
    EXPECT_EQ(Hex(device.sent[0].cdb), c.cdb);
    EXPECT_EQ(device.sent[0].direction, c.direction);
    EXPECT_EQ(device.sent[0].length, c.length);
  }
}

}  // namespace qmvlk_test
