// The identity of an entry in a topology list: the first of its keys
// "location", "id", "path", "number" or "address", with its value, a number
// written as a hex text counting as that number. Entries of one list that
// carry the same identity stand for the same thing, wherever they are in
// the list, in the file as written and in the topology as it is now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "sim/json_values.h"

namespace Sim {

// The identity key element carries, with its value; none for a scalar or
// an object without one. J is nlohmann::json or nlohmann::ordered_json.
template <typename J>
std::optional<std::pair<const char*, std::string>> ListEntryIdentity(const J& element) {
  static constexpr const char* kIdentityKeys[] = {"location", "id", "path", "number", "address"};
  if (!element.is_object()) return std::nullopt;
  for (const char* key : kIdentityKeys) {
    const auto it = element.find(key);
    if (it == element.end()) continue;
    std::uint64_t number = 0;
    if (it->is_string() && Json::TextToUnsigned(it->template get_ref<const std::string&>(), number))
      return std::make_pair(key, std::to_string(number));
    if (it->is_number_unsigned()) return std::make_pair(key, std::to_string(it->template get<std::uint64_t>()));
    return std::make_pair(key, it->dump());
  }
  return std::nullopt;
}

}  // namespace Sim
