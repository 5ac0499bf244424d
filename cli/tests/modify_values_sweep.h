// The sweep of "modify": for each target of a topology, "<keyword>=?" for
// every keyword, then every value the listing offers typed back. Each
// topology's sweep is a test program of its own (modify_values_*_test),
// cut into slices that run side by side.
#pragma once

#include <iterator>

#include "cli/tests/modify_values_fixture.h"

namespace modify_values {

// One topology and a share of the keywords: the sweep is cut into such
// slices so that each runs as a test of its own, side by side.
struct SweepSlice {
  const char* topology;
  std::size_t part;
};

inline constexpr std::size_t kSweepParts = 4;

class ModifyValuesSweepTest : public ModifyValuesProcessTest, public ::testing::WithParamInterface<SweepSlice> {};

TEST_P(ModifyValuesSweepTest, EveryListedValueIsAcceptedAndNoMessageNamesAnAttribute) {
  const char* topologyName = GetParam().topology;
  const std::size_t count = std::size(kKeywords);
  const std::size_t first = count * GetParam().part / kSweepParts;
  const std::size_t end = count * (GetParam().part + 1) / kSweepParts;
  UseTopology(topologyName);
  const json topology = Saved();
  for (const std::string& target : Targets(topology)) {
    for (std::size_t k = first; k < end; ++k) {
      const char* keyword = kKeywords[k];
      UseTopology(topologyName);
      const std::string query = target + " modify " + keyword + "=?";
      const int queried = Run(query);
      EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << topologyName << ": " << query << "\n" << m_output;
      // A query refused (a target of another kind, a controller without
      // the setting) offers nothing to type back.
      if (queried != 0) continue;
      const std::string listing = m_output;
      for (const std::string& word : ListedWords(listing)) {
        UseTopology(topologyName);
        const std::string line = target + " modify " + keyword + "=" + word + " forced";
        Run(line);
        // The value is taken: the command may still stop for the state of
        // the device (already set, not supported there), never for the
        // value itself.
        EXPECT_EQ(m_output.find("is not a valid option"), std::string::npos)
            << topologyName << ": " << line << "\n" << m_output << "\nlisted:\n" << listing;
        EXPECT_EQ(m_output.find(std::string("Expecting \"") + keyword + "="), std::string::npos)
            << topologyName << ": " << line << "\n" << m_output << "\nlisted:\n" << listing;
        EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << topologyName << ": " << line << "\n" << m_output;
      }
    }
  }
}

// The slices of one topology.
inline std::vector<SweepSlice> SweepSlicesOf(const char* topology) {
  std::vector<SweepSlice> slices;
  for (std::size_t part = 0; part < kSweepParts; ++part) slices.push_back({topology, part});
  return slices;
}

inline std::string SliceName(const ::testing::TestParamInfo<SweepSlice>& info) {
  std::string name;
  for (const char* c = info.param.topology; *c != '\0' && *c != '.'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name + "_" + std::to_string(info.param.part);
}

}  // namespace modify_values
