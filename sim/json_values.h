// Reading numbers from topology JSON: a plain number, or a text in decimal
// or with a "0x" prefix in hex (ids and opcodes read best in hex).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Sim::Json {

bool ToUnsigned(const nlohmann::json& value, std::uint64_t& out);

// Reads key of object into out when present; false with a reason when the
// value is not a number that fits max.
bool ReadUnsigned(const nlohmann::json& object, const char* key, std::uint64_t max, std::uint64_t& out,
                  std::string& error);

template <typename T>
bool Read(const nlohmann::json& object, const char* key, T& out, std::string& error) {
  std::uint64_t value = out;
  if (!ReadUnsigned(object, key, static_cast<std::uint64_t>(static_cast<T>(~T{0})), value, error)) return false;
  out = static_cast<T>(value);
  return true;
}

bool ReadText(const nlohmann::json& object, const char* key, std::string& out, std::string& error);

// "0x1D5A" style text for ids written back to the file.
std::string Hex(std::uint64_t value, int digits);

}  // namespace Sim::Json
