// The fixture of the tests that type the keywords of "modify" (the
// command's own table) to the built tool on copies of bundled topologies,
// and the words a "?" listing offers.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/dispatch/modify_command.h"
#include "cli/tests/command_server.h"

namespace modify_values {


using qmvlk_test::ShowsUnwrapped;


// One target of "modify" and the kind of device it names.
struct Target {
  std::string words;
  std::string kind;
};

class ModifyValuesProcessTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Every device of a topology that "modify" takes: each controller, each
  // of its arrays, logical drives and physical drives, and its SEPs and
  // ports together.
  static std::vector<Target> Targets(const json& topology) {
    std::vector<Target> targets;
    for (const json& controller : topology["controllers"]) {
      const std::string self = "ctrl slot=" + std::to_string(controller.value("slot", 0));
      targets.push_back({self, "controller"});
      for (const json& array : controller.value("arrays", json::array())) {
        targets.push_back({self + " array " + array.value("id", std::string("A")), "array"});
        for (const json& drive : array.value("logicalDrives", json::array()))
          targets.push_back({self + " ld " + std::to_string(drive.value("number", 0) + 1), "logicaldrive"});
      }
      for (const json& drive : controller.value("physicalDrives", json::array()))
        targets.push_back({self + " pd " + drive.value("location", std::string()), "physicaldrive"});
      targets.push_back({self + " sep all", "sep"});
      targets.push_back({self + " port all", "port"});
    }
    return targets;
  }
};

// The words a "?" listing offers: each option line indented by three
// blanks whose first word is a plain value, the bounds of "Min: " and
// "Max: " lines and of "[low..high]" ranges, and a read/write ratio
// ("25% Read / 75% Write" as "25/75"). A word listed with the value it
// goes with comes with it ("idle surfacescandelay=3").
inline std::vector<std::string> ListedWords(const std::string& output) {
  std::vector<std::string> words;
  const std::size_t header = output.find("Available options are:");
  if (header == std::string::npos) return words;
  std::istringstream lines(output.substr(header));
  std::string line;
  std::getline(lines, line);
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  while (std::getline(lines, line)) {
    if (line.compare(0, 3, "   ") != 0) break;
    std::string word = line.substr(3);
    for (const char* bound : {"Max: ", "Min: "}) {
      if (word.compare(0, 5, bound) != 0) continue;
      const std::string number = word.substr(5, word.find(' ', 5) == std::string::npos ? std::string::npos
                                                                                         : word.find(' ', 5) - 5);
      if (digits(number)) words.push_back(number);
    }
    const std::size_t open = word.find('[');
    const std::size_t dots = word.find("..", open == std::string::npos ? 0 : open);
    const std::size_t close = word.find(']', dots == std::string::npos ? 0 : dots);
    if (open != std::string::npos && dots != std::string::npos && close != std::string::npos) {
      for (const std::string& bound : {word.substr(open + 1, dots - open - 1), word.substr(dots + 2, close - dots - 2)})
        if (digits(bound)) words.push_back(bound);
      // "0 = disabled | [1..30]": the word before the range is one too.
      const std::size_t equals = word.find(" = ");
      if (equals != std::string::npos && digits(word.substr(0, equals))) words.push_back(word.substr(0, equals));
      continue;
    }
    const std::size_t read = word.find("% Read / ");
    if (read != std::string::npos && word.find("% Write") != std::string::npos) {
      const std::string share = word.substr(0, read);
      const std::string rest = word.substr(read + 9, word.find('%', read + 9) - read - 9);
      if (digits(share) && digits(rest)) words.push_back(share + "/" + rest);
      continue;
    }
    const std::size_t blank = word.find(' ');
    std::string companion;
    if (blank != std::string::npos) {
      // "word (current value)" and the like; anything else is no word.
      if (word.compare(blank, 2, " (") != 0) continue;
      // "idle (current, with surfacescandelay=3)": the value it goes with
      // is typed with it.
      const std::size_t with = word.find("with ", blank);
      const std::size_t close = word.find(')', blank);
      if (with != std::string::npos && close != std::string::npos && with < close)
        companion = " " + word.substr(with + 5, close - with - 5);
      word = word.substr(0, blank);
    }
    bool plain = !word.empty();
    for (char c : word) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (plain) words.push_back(word + companion);
  }
  return words;
}

}  // namespace modify_values
