// Deferred drive-update packages and the 156-byte status a controller
// reports for one, dumped as the debug log shows them: whatever the bytes,
// counts and offsets say, the dump reads nothing outside them.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/flash/sarnex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint8_t* at = bytes.empty() ? nullptr : bytes.data();
  Operations::Sarnex::DumpPackage(at, bytes.size());
  Operations::Sarnex::HexDump(at, bytes.size());
  return 0;
}
