// A scripted controller for the structure dumps' tests: it answers the
// opcodes it holds an answer for and refuses every other one, keeps the
// transfer sizes it learns as a controller's transport does, and what it
// was asked; and the readers of the records a dump writes.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/type_proxy_factory.h"

namespace qmvlk_test {

using Operations::RecordMap;
using Operations::RecordNode;

// Answers with its bytes for an opcode, zero-filled to the length asked;
// refuses an opcode without an answer with "invalid command".
class ScriptedController : public BMICDevice {
 public:
  static constexpr std::uint16_t kRefusedStatus = 4;

  std::map<std::uint8_t, std::vector<std::uint8_t>> answers;
  // Opcodes whose answer comes with a failed status.
  std::vector<std::uint8_t> failedAnswers;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> asked;  // opcode, block
  std::uint16_t maxPhysicalDrives = 128;
  std::uint16_t maxLogicalDrives = 64;

  std::uint16_t GetMaxLogicalDrivesSupported() override { return maxLogicalDrives; }
  std::uint16_t GetMaxPhysicalDrivesSupported() override { return maxPhysicalDrives; }
  bool Send(BmicCommand& command) override {
    auto& request = *command.GetRequest();
    asked.emplace_back(request.opcode, request.commandValue);
    const auto found = answers.find(request.opcode);
    if (found == answers.end()) {
      request.commandStatus = kRefusedStatus;
      return true;
    }
    auto* into = static_cast<std::uint8_t*>(request.buffer);
    std::memset(into, 0, request.length);
    std::memcpy(into, found->second.data(), std::min<std::size_t>(request.length, found->second.size()));
    if (std::count(failedAnswers.begin(), failedAnswers.end(), request.opcode) != 0)
      request.commandStatus = kRefusedStatus;
    return true;
  }
  std::uint32_t GetTransferSize(const unsigned char& opcode) override { return m_sizes[opcode]; }
  void SetTransferSize(const unsigned char& opcode, const unsigned int& size) override { m_sizes[opcode] = size; }

 private:
  std::map<unsigned char, std::uint32_t> m_sizes;
};

inline std::string Text(const RecordNode& node, const char* key) {
  const RecordMap* map = Operations::RecordMapOf(*node);
  if (map == nullptr || map->find(key) == map->end()) return "-";
  return map->find(key)->second.GetText();
}

inline std::string Meaning(const RecordNode& node) {
  const RecordMap* map = Operations::RecordMapOf(*node);
  const auto found = map->find("ATTR_NAME_META_VALUE");
  if (found == map->end()) return "-";
  return Operations::MetaValuePairOf(found->second)->second.GetText();
}

inline std::vector<RecordNode> Children(const RecordNode& node) {
  std::vector<RecordNode> children;
  for (auto it = node->Begin(); it != node->End(); ++it) children.push_back(*it);
  return children;
}

// The walk reads the registered layouts, as the start-up registers them.
inline void RegisterLayouts() {
  static const bool once = [] {
    RegisterStandardTypeProxies();
    RegisterControllerStructureLayouts();
    return true;
  }();
  (void)once;
}

}  // namespace qmvlk_test
