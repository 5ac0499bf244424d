// The enclosure processors (SEPs) behind a simulated controller. An
// enclosure of the topology has one when it carries a "sep" object:
//   {"number": 15872, "revision", "groups": [...], "versions": [...]}
// (the keys of sim/enclosure_pages.h's enclosure model; its vendor and
// product default to the enclosure's own). The controller lists each SEP
// in its physical LUN report as device type 6 at the LUN of its number
// (bus number / 256 + 1, target number % 256); without "number", the SEP
// of the k-th enclosure is number 0x3E00 + k, on the last bus the LUN
// address can name. A SEP whose number a physical drive or an earlier SEP
// already has is not there, nor the default one of an enclosure beyond the
// 256th; the load refuses a "number" beyond 0x3EFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/topology.h"

namespace Sim {

struct EnclosureProcessor {
  std::size_t enclosure = 0;  // index among the controller's enclosures
  std::uint16_t number = 0;   // device number, as drive numbers count
  // The description a SimulatedDrive of type "ses" is built from.
  nlohmann::json description;
};

inline constexpr std::uint16_t kFirstDefaultSepNumber = 0x3E00;
inline constexpr std::uint16_t kLastSepNumber = 0x3EFF;

// In enclosure order.
std::vector<EnclosureProcessor> EnclosureProcessorsOf(const Controller& controller);

// False with a reason when a "sep" of the controller's enclosures is not
// of the form above; run once when the topology is loaded.
bool CheckEnclosureProcessors(const Controller& controller, std::string& error);

}  // namespace Sim
