// The diagnostic pages and vendor buffer a simulated enclosure processor
// answers: the SES configuration page (0x01) with its enclosure
// descriptor and one type descriptor header per element group, the
// element descriptor page (0x07) whose descriptors carry the groups'
// firmware versions, and the vendor buffer 0xD0 of subcomponent versions.
// Offsets are written out here, never taken from the tool's layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sep_buffers.h"

namespace Sim {

struct ElementGroup {
  std::uint8_t elementType = 0;
  std::uint8_t count = 0;
  std::string overallText;  // text of the overall descriptor
  std::string elementText;  // text of each element descriptor
};

struct EnclosureModel {
  std::string vendor = "CORVEX";
  std::string product = "CX-ENC-12";
  std::string revision = "0102";
  std::vector<ElementGroup> groups;
  // Vendor buffer 0xD0: (component type, version) entries.
  std::vector<std::pair<std::uint8_t, std::string>> componentVersions;
  // The NVRAM areas and the expander revision (sim/sep_buffers.h).
  SepBuffers buffers;

  // {"vendor", "product", "revision", "groups": [{"type", "count",
  // "overall", "element"}], "versions": [{"type", "version"}],
  // "refused": [codes]} (a code names both the diagnostic page and the
  // buffer id the processor refuses)
  // false with a reason when j is not of that form.
  static bool Read(const nlohmann::json& j, EnclosureModel& model, std::string& error);

  // Whether the diagnostic page (0x01, 0x07) is refused with ILLEGAL
  // REQUEST, as by a processor whose firmware lacks it.
  bool Refuses(std::uint8_t page) const;
};

std::vector<std::uint8_t> ConfigurationPage(const EnclosureModel& model);
std::vector<std::uint8_t> ElementDescriptorPage(const EnclosureModel& model);
std::vector<std::uint8_t> SubcomponentVersionBuffer(const EnclosureModel& model);

}  // namespace Sim
