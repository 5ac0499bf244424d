// The values the simulated controllers take for keys a topology leaves
// out, for the keys their writes set back to such a value. A write that
// sets one of them back to its default removes the key, so that a change
// and its reverse leave the file as it was; a save keeps the key where the
// file holds it with that very value (a default written out by hand), so
// that a change taken back within a run leaves that file as it was too.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace Sim {

// The default of key in an object under section ("parameters",
// "maintenance", "identify"; "logicalDrives" for a logical drive's own
// keys, "arrays" for an array's); null where the key is none of these.
const nlohmann::json* WrittenDefault(std::string_view section, std::string_view key);

// Json::KeepValue with key's default in section as its fallback.
void KeepWritten(nlohmann::json& object, std::string_view section, const char* key, const nlohmann::json& value);

// For a write that has just put keys into object: each of them goes where
// the controller answers the same without it (answer() gives the bytes it
// reports), so that a change and its reverse leave the object as it was.
template <typename Keys, typename Answer>
void DropKeysAnsweredAnyway(nlohmann::json& object, const Keys& keys, const Answer& answer) {
  const auto kept = answer();
  for (const char* key : keys) {
    const auto found = object.find(key);
    if (found == object.end()) continue;
    nlohmann::json value = std::move(*found);
    object.erase(found);
    if (answer() != kept) object[key] = std::move(value);
  }
}

}  // namespace Sim
