// The vendor buffers of a simulated enclosure processor beyond its
// subcomponent versions, read from its "sep" object:
//   "nvram": {"ioModule": area, "backplane1": area}: READ BUFFER mode 1 of
//     buffer 0x20 (IO module) and 0x01 (backplane 1) answers a 256-byte
//     area. An area is {"hex": "..."} (its raw bytes, zero-padded) or its
//     fields: {"boardSerialNumber", "serialNumber", "partNumber",
//     "sparePartNumber", "systemSku", "log": {"service", "post",
//     "runtime", "failureCode" (12 hex digits), "description"}}, laid out
//     as tagged items written from the simulator's own offsets.
//   "refused": [buffer ids] answered with CHECK CONDITION (the same codes
//   name the diagnostic pages refused, sim/enclosure_pages.h).
//   "asicRevision", "descriptorId": an expander card of product
//     "OMBREL BRIDGE" answers buffer 0xD0 in its 24-byte form: descriptor
//     id at byte 12 (0x11 unless given), the revision big-endian at 20.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

struct SepBuffers {
  std::map<std::uint8_t, std::vector<std::uint8_t>> areas;
  std::set<std::uint8_t> refused;
  bool revisionForm = false;
  std::uint32_t asicRevision = 0;
  std::uint8_t descriptorId = 0x11;

  // false with a reason when sep is not of the form above.
  static bool Read(const nlohmann::json& sep, const std::string& product, SepBuffers& buffers, std::string& error);
};

std::vector<std::uint8_t> AsicRevisionBuffer(const SepBuffers& buffers);

}  // namespace Sim
