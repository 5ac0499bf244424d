// The fixture of the encryption set-up commands' process tests: the
// built tool on a fresh copy of encryption-lab.json (controllers given
// serials of this process), the saved topology read back, and the
// encryption writes a run sent, from the simulator's command log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "sim/hex_text.h"
#include "sim/sha256.h"

namespace qmvlk_test {

class EncryptionLabProcessTest : public ParsedTopologyTest {
 protected:
  void SetUp() override { Load("encryption-lab.json"); }
  nlohmann::json& Engine(const nlohmann::json& topology, int slot) {
    for (auto& controller : const_cast<nlohmann::json&>(topology)["controllers"])
      if (controller.value("slot", 0) == slot) return controller["information"]["encryption"];
    static nlohmann::json none;
    return none;
  }
  // The logical drive of that number on the controller in that slot.
  static nlohmann::json& LogicalDrive(nlohmann::json& topology, int slot, int number) {
    for (auto& controller : topology["controllers"]) {
      if (controller.value("slot", 0) != slot) continue;
      for (auto& array : controller["arrays"])
        for (auto& drive : array["logicalDrives"])
          if (drive["number"] == number) return drive;
    }
    static nlohmann::json none;
    return none;
  }

  // Slot 2's logical drive 2 with volatile keys backed up to the key
  // manager, 3 with volatile keys not backed up, and 4 backed up too but
  // having lost its key, waiting for it. The caller saves the copy.
  void GiveSlotTwoVolatileKeys() {
    LogicalDrive(m_parsed, 2, 1)["details"]["volatileKeyFlags"] = 3;
    LogicalDrive(m_parsed, 2, 2)["details"]["volatileKeyFlags"] = 1;
    nlohmann::json& keyless = LogicalDrive(m_parsed, 2, 3);
    keyless["details"]["volatileKeyFlags"] = 3;
    keyless["status"] = 20;
    keyless["details"]["encryptionFlags"] = 3;
  }

  int Run(const std::string& command, std::string& output, const std::string& input = "") {
    return RunTool(CommandWords(command), m_topology, m_dir, output, input,
                   {m_offline ? "OZTCLI=TRUE" : "OZTCLI="});
  }

  // Runs the tool as in the offline environment.
  bool m_offline = false;
};

// The function codes of the encryption writes (0x1E) the last run sent, in
// order, from the simulator's command log.
inline std::vector<int> EncryptionWrites(const std::string& log) {
  std::vector<int> functions;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::string cdb = nlohmann::json::parse(line).value("cdb", "");
    if (cdb.size() >= 14 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "1E") == 0)
      functions.push_back(std::stoi(cdb.substr(10, 2), nullptr, 16));
  }
  return functions;
}

// True when secret is the one sealed in an entry of the engine
// ({"salt", "sha256"}).
inline bool Sealed(const nlohmann::json& entry, const std::string& secret) {
  if (!entry.is_object()) return false;
  const std::string saltText = entry.value("salt", "");
  std::vector<std::uint8_t> input;
  for (std::size_t i = 0; i + 1 < saltText.size(); i += 2)
    input.push_back(static_cast<std::uint8_t>(std::stoul(saltText.substr(i, 2), nullptr, 16)));
  input.insert(input.end(), secret.begin(), secret.end());
  return Sim::HexText(Sim::Sha256(input.data(), input.size())) == entry.value("sha256", "");
}

inline bool Has(const std::string& output, const std::string& text) {
  return qmvlk_test::Unwrapped(output).find(qmvlk_test::Unwrapped(text)) != std::string::npos;
}

}  // namespace qmvlk_test
