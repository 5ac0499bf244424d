// The keywords of "modify", the fixture of the tests that type them to the
// built tool on copies of bundled topologies, and the words a "?" listing
// offers.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace modify_values {


using qmvlk_test::ShowsUnwrapped;

// The keywords of "modify", in the order the command compares them.
const char* const kKeywords[] = {
    "drives", "drivetype", "rebuildpriority", "elevatorsort", "degradedperformanceoptimization",
    "inconsistencyrepairpolicy", "waitforcacheroom", "surfaceanalysiseventnotify", "raid1writebuffering",
    "spareactivationmode", "mnpdelay", "queuedepth", "postprompttimeout", "configurationmode", "sepzoning",
    "expandpriority", "rightphys", "replacemissingspares", "parallelsurfacescancount", "surfacescandelay",
    "surfacescanmode", "failpd", "disablepd", "cacheratio", "spares", "led", "logicaldrivelabel", "drivewritecache",
    "number", "raid", "numberparitygroups", "stripesize", "stripsize", "size", "arrayaccelerator", "caching",
    "stoperase", "enableeraseddrive", "erase", "reenable", "nobatterywritecache", "bootcontroller", "bootvolume",
    "readcache", "newarray", "pdrescan", "ldrefresh", "consolidatespace", "writepolicy", "maxlureadcmds",
    "maxluwritecmds", "ssdflintpath", "encryption", "instantsecureerase", "unlockvolumes", "ctrlpasswdstate",
    "fwlock", "sparetype", "lockup", "hbamode", "raidmode", "portmode", "powermode", "clearconfigdata", "latency",
    "volatileencryptionkeys", "volatileencryptionkeyaction", "keymanagerauthentication", "readpdctrlinfo",
    "rebuildmode", "startrebuild",
};

class ModifyValuesProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // The targets of the first controller of a topology: the controller,
  // and its first array, logical drive and physical drive when it has them.
  static std::vector<std::string> Targets(const json& topology) {
    std::vector<std::string> targets;
    for (const json& controller : topology["controllers"]) {
      const std::string self = "ctrl slot=" + std::to_string(controller.value("slot", 0));
      targets.push_back(self);
      if (targets.size() > 1) continue;
      const json arrays = controller.value("arrays", json::array());
      if (!arrays.empty()) {
        targets.push_back(self + " array " + arrays[0].value("id", std::string("A")));
        const json drives = arrays[0].value("logicalDrives", json::array());
        if (!drives.empty()) targets.push_back(self + " ld " + std::to_string(drives[0].value("number", 0) + 1));
      }
      const json physical = controller.value("physicalDrives", json::array());
      if (!physical.empty()) targets.push_back(self + " pd " + physical[0].value("location", std::string()));
    }
    return targets;
  }
};

// The words a "?" listing offers: each option line indented by three
// blanks whose first word is a plain value (ranges, sizes and other forms
// are not words to type back).
inline std::vector<std::string> ListedWords(const std::string& output) {
  std::vector<std::string> words;
  const std::size_t header = output.find("Available options are:");
  if (header == std::string::npos) return words;
  std::istringstream lines(output.substr(header));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line.compare(0, 3, "   ") != 0) break;
    std::string word = line.substr(3);
    const std::size_t blank = word.find(' ');
    if (blank != std::string::npos) {
      // "word (current value)" and the like; anything else is no word.
      if (word.compare(blank, 2, " (") != 0) continue;
      word = word.substr(0, blank);
    }
    bool plain = !word.empty();
    for (char c : word) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (plain) words.push_back(word);
  }
  return words;
}

}  // namespace modify_values
