// The sweep of "modify": for each target of a topology, "<keyword>=?" for
// every keyword, then every value the listing offers typed back. A query
// leaves the saved topology as it was; a value is taken when the command
// ends with 0, the saved topology changed where the value was not the
// current one, and a new run lists it as the current one. Each topology's sweep is a test program of its own
// (modify_values_*_test), cut into slices that run side by side.
#pragma once

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// The values a listing offers that the command then refuses, with the
// reason it gives: the listing holds them whatever the device (the
// keyword's own fixed list), the refusal says why this device takes none.
// "drivetype" qualifies a "drives=" list and changes nothing alone. An
// empty kind stands for every kind.
struct ListedRefusal {
  const char* keyword;
  const char* kind;
  const char* reason;
};

inline constexpr ListedRefusal kListedRefusals[] = {
    {"rebuildmode", "controller", "This controller does not support changing the disable automatic rebuild flag."},
    {"led", "sep", "This operation is not supported with the current configuration."},
    {"led", "port", "This operation is not supported with the current configuration."},
    {"bootvolume", "controller", "Reason: Controller not configured"},
    // The slots are listed for any volume; one the controller does not
    // offer for a slot is refused by name.
    {"bootvolume", "logicaldrive", "An incorrect device was specified for this operation."},
    {"drivetype", "", "No drive list (drives=xxx) was supplied with the command."},
    // The least size listed is the drive's own when it is whole cylinders:
    // typed back it would extend nothing, and the extension refuses it.
    {"size", "logicaldrive", "This command did not complete properly."},
};

inline bool IsListedRefusal(const std::string& keyword, const std::string& kind, const std::string& output) {
  for (const ListedRefusal& refusal : kListedRefusals)
    if (keyword == refusal.keyword && (*refusal.kind == '\0' || kind == refusal.kind) &&
        ShowsUnwrapped(output, refusal.reason))
      return true;
  return false;
}

// Keywords whose change the controller takes at its next start: until
// then the listing marks the running value current.
inline bool TakesEffectAtRestart(const std::string& keyword) {
  for (const char* pending : {"hbamode", "raidmode", "portmode", "powermode"})
    if (keyword == pending) return true;
  return false;
}

// The word a listing marks as the current value ("word (current value)",
// or "... (current: 3, ...)" of a range); empty when none is.
inline std::string CurrentWord(const std::string& listing) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t mark = line.find(" (current");
    if (line.compare(0, 3, "   ") != 0 || mark == std::string::npos) continue;
    if (line.compare(mark, 11, " (current: ") == 0) {
      const std::size_t start = mark + 11;
      return line.substr(start, line.find_first_of(",)", start) - start);
    }
    return line.substr(3, mark - 3);
  }
  return std::string();
}

TEST_P(ModifyValuesSweepTest, EveryListedValueIsTakenAndNoMessageNamesAnAttribute) {
  const char* topologyName = GetParam().topology;
  const std::vector<std::string> keywords = ModifyKeywords();
  const std::size_t first = keywords.size() * GetParam().part / kSweepParts;
  const std::size_t end = keywords.size() * (GetParam().part + 1) / kSweepParts;
  UseTopology(topologyName);
  const json topology = Saved();
  // Every keyword is asked of the first device of each kind; the others of
  // that kind are asked the keywords it answered.
  std::map<std::string, std::vector<std::string>> answeredByKind;
  for (const Target& target : Targets(topology)) {
    const auto known = answeredByKind.find(target.kind);
    const bool firstOfKind = known == answeredByKind.end();
    const std::vector<std::string> asked =
        firstOfKind ? std::vector<std::string>(keywords.begin() + first, keywords.begin() + end) : known->second;
    std::vector<std::string>& answered = answeredByKind[target.kind];
    for (const std::string& keyword : asked) {
      UseTopology(topologyName);
      const std::string query = target.words + " modify " + keyword + "=?";
      const std::string untouched = Text();
      const int queried = Run(query);
      EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << topologyName << ": " << query << "\n" << m_output;
      // A query, answered or refused, leaves the saved topology byte for
      // byte as it was.
      EXPECT_EQ(untouched, Text()) << topologyName << ": " << query << "\n" << m_output;
      // A query refused (a target of another kind, a controller without
      // the setting) offers nothing to type back.
      if (queried != 0) continue;
      if (firstOfKind) answered.push_back(keyword);
      const std::string listing = m_output;
      for (const std::string& word : ListedWords(listing)) {
        UseTopology(topologyName);
        const std::string line = target.words + " modify " + keyword + "=" + word + " forced";
        const int status = Run(line);
        const std::string said = m_output;
        const std::string context = std::string(topologyName) + ": " + line + "\n" + said + "\nlisted:\n" + listing;
        EXPECT_EQ(said.find("ATTR_"), std::string::npos) << context;
        EXPECT_EQ(said.find("is not a valid option"), std::string::npos) << context;
        EXPECT_EQ(said.find("Expecting \"" + keyword + "="), std::string::npos) << context;
        if (status != 0) {
          EXPECT_TRUE(IsListedRefusal(keyword, target.kind, said)) << context;
          continue;
        }
        // A value other than the current one that the command says it
        // took is in the saved topology.
        const std::string was = CurrentWord(listing);
        if (!was.empty() && word.substr(0, word.find(' ')) != was) {
          EXPECT_NE(untouched, Text()) << context;
        }
        // What the listing marks current afterwards, read back from the
        // saved topology by a new run, is the value typed.
        if (was.empty() || TakesEffectAtRestart(keyword)) continue;
        Run(query);
        const std::string now = CurrentWord(m_output);
        if (!now.empty()) {
          EXPECT_EQ(word.substr(0, word.find(' ')), now) << context << "\nthen listed:\n" << m_output;
        }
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
