// Reading values from topology JSON. A topology is written by hand, so
// every read checks the value's kind and range and says which key is wrong;
// nothing here throws, converts a fraction or truncates. Numbers are plain
// non-negative integers, or texts in decimal or with a "0x" prefix in hex
// (ids and opcodes read best in hex).
//
// Each Read... takes the key of an object, leaves out untouched when the
// key is absent, and on a fault returns false with a one-line reason that
// starts with the key. Every reader of a topology key calls these.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim::Json {

// Deepest nesting of lists and objects a topology text may have.
constexpr std::size_t kMaxDepth = 64;

// Parses text into out; false when it is not JSON, nests deeper than
// kMaxDepth (each value deeper down costs stack when copied or written) or
// gives one key twice in an object. A number too large for any field is
// named with its key in error, a key given twice with its place; other
// faults leave error empty.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error);

bool ToUnsigned(const nlohmann::json& value, std::uint64_t& out);
// The text form ToUnsigned takes from a string value: decimal digits, or
// "0x" and hexadecimal digits, no sign, no blank, no overflow.
bool TextToUnsigned(std::string_view text, std::uint64_t& out);

// The member of object under key; null when object is no object or has no
// such member. Looked up in the members themselves, the key measured once:
// most objects read this way are small or empty.
inline const nlohmann::json* Find(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto& members = object.get_ref<const nlohmann::json::object_t&>();
  if (members.empty()) return nullptr;
  const auto it = members.find(std::string_view(key));
  return it == members.end() ? nullptr : &it->second;
}

// The value as JSON text, cut short for an error message.
std::string Describe(const nlohmann::json& value);

bool ReadUnsigned(const nlohmann::json& object, const char* key, std::uint64_t max, std::uint64_t& out,
                  std::string& error);
// As ReadUnsigned, for the member value found under key (null: absent).
bool ReadUnsignedValue(const nlohmann::json* value, const char* key, std::uint64_t max, std::uint64_t& out,
                       std::string& error);

template <typename T>
concept Unsigned = std::unsigned_integral<T> && !std::same_as<T, bool>;

// As Read, for the member value found under key (null: absent).
template <Unsigned T>
bool ReadValue(const nlohmann::json* found, const char* key, T& out, std::string& error) {
  std::uint64_t value = out;
  if (!ReadUnsignedValue(found, key, static_cast<std::uint64_t>(static_cast<T>(~T{0})), value, error)) return false;
  out = static_cast<T>(value);
  return true;
}

template <Unsigned T>
bool Read(const nlohmann::json& object, const char* key, T& out, std::string& error) {
  return ReadValue(Find(object, key), key, out, error);
}

bool ReadText(const nlohmann::json& object, const char* key, std::string& out, std::string& error);
bool ReadFlag(const nlohmann::json& object, const char* key, bool& out, std::string& error);
// As ReadText and ReadFlag, for the member value found under key (null:
// absent).
bool ReadTextValue(const nlohmann::json* found, const char* key, std::string& out, std::string& error);
bool ReadFlagValue(const nlohmann::json* found, const char* key, bool& out, std::string& error);
// Pairs of hex digits, first byte first; an absent key gives no bytes.
bool ReadHexBytes(const nlohmann::json& object, const char* key, std::vector<std::uint8_t>& out, std::string& error);

// A list of at most count numbers (SIZE_MAX: any number of them) into
// out[0..]; entries past the list's end keep their values.
template <Unsigned T>
bool ReadNumbers(const nlohmann::json& object, const char* key, T* out, std::size_t count, std::string& error) {
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return true;
  if (!it->is_array() || it->size() > count) {
    const std::string most = count == SIZE_MAX ? std::string() : "up to " + std::to_string(count) + " ";
    error = std::string("\"") + key + "\" is not a list of " + most + "numbers: " + Describe(*it);
    return false;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    std::uint64_t value = 0;
    if (!ToUnsigned((*it)[i], value) || value > static_cast<std::uint64_t>(static_cast<T>(~T{0}))) {
      error = std::string("\"") + key + "\" holds a number out of range: " + Describe((*it)[i]);
      return false;
    }
    out[i] = static_cast<T>(value);
  }
  return true;
}

// A list of texts; with allowNull a null entry reads as an empty text.
bool ReadTexts(const nlohmann::json& object, const char* key, std::vector<std::string>& out, std::string& error,
               bool allowNull = false);

// The object or list at key, or null when the key is absent; false when
// the value is of another kind.
bool ReadObject(const nlohmann::json& object, const char* key, const nlohmann::json*& out, std::string& error);
bool ReadList(const nlohmann::json& object, const char* key, const nlohmann::json*& out, std::string& error);

// Puts place (a key, or a key and a list index: "controllers[0]") in
// front of error, the reason a value within it was refused: a reason
// that names a value gives "controllers[0]: \"sizeBlocks\" ...", one
// that starts with a place within gives "controllers[0].arrays[1]...".
void PrefixPlace(const std::string& place, std::string& error);

// Runs read on every element of the list at key, each of which must be an
// object; a missing key reads as an empty list. A refused element's
// reason is given its place (PrefixPlace): "key[index]".
template <typename T, typename Reader>
bool ReadObjectList(const nlohmann::json& object, const char* key, std::vector<T>& out, std::string& error,
                    Reader read) {
  const nlohmann::json* list = nullptr;
  if (!ReadList(object, key, list, error)) return false;
  if (list == nullptr) return true;
  out.reserve(out.size() + list->size());
  for (std::size_t index = 0; index < list->size(); ++index) {
    const nlohmann::json& item = (*list)[index];
    if (!item.is_object()) {
      error = std::string("\"") + key + "\" holds a non-object entry: " + Describe(item);
      return false;
    }
    T value;
    if (!read(item, value, error)) {
      PrefixPlace(std::string(key) + "[" + std::to_string(index) + "]", error);
      return false;
    }
    out.push_back(std::move(value));
  }
  return true;
}

// Keys of object that the reader did not take, kept for writing back.
nlohmann::json Remaining(const nlohmann::json& object, std::initializer_list<const char*> known);

// One pass over the members of object for a reader that knows count keys:
// found[i] is the member under known[i] (null when absent), and every
// member under no known key is added to rest, an object. For an object
// read field by field, instead of a Find per field and Remaining.
void SplitMembers(const nlohmann::json& object, const std::string_view* known, std::size_t count,
                  const nlohmann::json** found, nlohmann::json& rest);

// "0x1D5A" style text for ids written back to the file.
std::string Hex(std::uint64_t value, int digits);

// Readers for the sections read only when a command asks for them: a
// missing key gives fallback; a mistyped one gives fallback too and is
// passed to the thread's FaultRecorder (below).
template <Unsigned T>
T ValueOr(const nlohmann::json& object, const char* key, T fallback);
// As ValueOr, for a field that holds numbers up to max only.
template <Unsigned T>
T ValueIn(const nlohmann::json& object, const char* key, T fallback, T max);
std::string TextOr(const nlohmann::json& object, const char* key, const std::string& fallback);
// The text under key, which must be one of words (in any case; the word
// is returned as listed); fallback otherwise.
std::string ChoiceOr(const nlohmann::json& object, const char* key, std::initializer_list<const char*> words,
                     const std::string& fallback);
// The texts (at most count) and the numbers (at most count, each fitting
// T) of the list under key; none when it is missing or mistyped.
std::vector<std::string> TextsOr(const nlohmann::json& object, const char* key, std::size_t count);
template <Unsigned T>
std::vector<T> NumbersOr(const nlohmann::json& object, const char* key, std::size_t count);
bool FlagOr(const nlohmann::json& object, const char* key, bool fallback);
// The object or list under key; an empty one when it is missing or
// mistyped.
const nlohmann::json& ObjectOr(const nlohmann::json& object, const char* key);
const nlohmann::json& ListOr(const nlohmann::json& object, const char* key);
// The object under key, for writing: made an empty object first when it is
// missing or mistyped.
nlohmann::json& ObjectAt(nlohmann::json& object, const char* key);

// Writers that save back only what changed. KeepValue puts value under key,
// but leaves the key out where value is fallback, what a reader takes for
// a missing key, so that a change and its reverse leave the object as it
// was; a key that already gives value (a number in another form, a
// default written out by hand) is left as it is. DropIfEmpty removes key
// where it holds an empty object.
void KeepValue(nlohmann::json& object, const char* key, const nlohmann::json& value, const nlohmann::json& fallback);
// Whether a and b give one value: equal, or the same count in two forms.
bool SameValue(const nlohmann::json& a, const nlohmann::json& b);
void DropIfEmpty(nlohmann::json& object, const char* key);

// Sections that are read only when a command asks for them keep their
// defaults for a mistyped value at that moment. While a FaultRecorder
// lives on a thread, those readers report the first such value to it, so
// the loader can run them once and refuse the file.
class FaultRecorder {
 public:
  FaultRecorder();
  ~FaultRecorder();
  FaultRecorder(const FaultRecorder&) = delete;
  FaultRecorder& operator=(const FaultRecorder&) = delete;

  const std::string& First() const { return m_first; }

  // Passes fault to the recorder of this thread, if any; the first counts.
  static void Note(const std::string& fault);

 private:
  FaultRecorder* m_previous;
  std::string m_first;
};

template <Unsigned T>
T ValueOr(const nlohmann::json& object, const char* key, T fallback) {
  std::string error;
  T value = fallback;
  if (Read(object, key, value, error)) return value;
  FaultRecorder::Note(error);
  return fallback;
}

template <Unsigned T>
T ValueIn(const nlohmann::json& object, const char* key, T fallback, T max) {
  std::string error;
  std::uint64_t value = fallback;
  if (ReadUnsigned(object, key, max, value, error)) return static_cast<T>(value);
  FaultRecorder::Note(error);
  return fallback;
}

template <Unsigned T>
std::vector<T> NumbersOr(const nlohmann::json& object, const char* key, std::size_t count) {
  const nlohmann::json* it = Find(object, key);
  // ReadNumbers refuses a longer list before it writes anything.
  std::vector<T> values(it != nullptr && it->is_array() ? std::min(it->size(), count) : 0, T{0});
  std::string error;
  if (!ReadNumbers(object, key, values.data(), count, error)) {
    FaultRecorder::Note(error);
    return {};
  }
  return values;
}

}  // namespace Sim::Json
