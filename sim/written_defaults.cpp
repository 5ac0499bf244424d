#include "sim/written_defaults.h"

#include <iterator>
#include <vector>

#include "sim/json_values.h"

namespace Sim {

namespace {

struct Row {
  std::string_view section;
  std::string_view key;
  const char* value;  // as JSON text
};

// Each as its reader takes it: the controller parameters
// (BuildControllerParameters), the maintenance record (BuildMaintenance),
// the identify data (BuildIdentifyController), a logical drive's spare
// map (its record's roaming bit) and an array's spares (the loader's).
constexpr Row kRows[] = {
    {"parameters", "configurationFlags", "0"},   {"parameters", "queueDepth", "0"},
    {"parameters", "elevatorState", "0"},        {"parameters", "rebuildPriority", "0"},
    {"parameters", "expandPriority", "0"},       {"parameters", "postPromptTimeout", "15"},
    {"parameters", "forcedTransferMode", "0"},   {"parameters", "forcedTransferWidth", "0"},
    {"parameters", "driveSlamming", "0"},        {"parameters", "pathSelection", "0"},
    {"parameters", "driveFlags", "0"},           {"parameters", "latencySetting", "0"},
    {"maintenance", "identifyDuration", "0"},    {"maintenance", "identifyElapsed", "0"},
    {"maintenance", "identifyingDrives", "[]"},  {"maintenance", "loadTestDrives", "{}"},
    {"identify", "powerUpNvramFlags", "0"},      {"identify", "controllerMode", "0"},
    {"logicalDrives", "roamingSpares", "false"},  {"arrays", "spares", "[]"},
};

}  // namespace

const nlohmann::json* WrittenDefault(std::string_view section, std::string_view key) {
  static const std::vector<nlohmann::json> kValues = [] {
    std::vector<nlohmann::json> values;
    for (const Row& row : kRows) values.push_back(nlohmann::json::parse(row.value));
    return values;
  }();
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].section == section && kRows[i].key == key) return &kValues[i];
  return nullptr;
}

void KeepWritten(nlohmann::json& object, std::string_view section, const char* key, const nlohmann::json& value) {
  const nlohmann::json* fallback = WrittenDefault(section, key);
  if (fallback != nullptr)
    Json::KeepValue(object, key, value, *fallback);
  else
    object[key] = value;  // a key without a default is always written
}

}  // namespace Sim
