#include "sim/topology_shape.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/json_values.h"
#include "sim/list_entry_identity.h"
#include "sim/written_defaults.h"

namespace Sim {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

ordered_json Ordered(const json& value) { return ordered_json::parse(value.dump()); }

// The index in list of the entry with element's identity, else index
// itself where the list is that long and its entry has no identity of
// element's key.
template <typename J, typename K>
std::optional<std::size_t> Match(const J& list, const K& element, std::size_t index) {
  const auto identity = ListEntryIdentity(element);
  if (identity) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto other = ListEntryIdentity(list[i]);
      if (other && other->first == identity->first) {
        if (other->second == identity->second) return i;
      }
    }
  }
  if (index >= list.size()) return std::nullopt;
  const auto other = ListEntryIdentity(list[index]);
  if (identity && other && other->first == identity->first) return std::nullopt;
  return index;
}

// The keys whose numbers the simulator writes as hex texts (Json::Hex):
// ids, addresses, opcodes, sense codes and flag words.
bool WrittenAsHexNumber(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"address", "vendor",  "device",     "subsystemVendor",
                                               "subsystemDevice", "boardId", "type", "ioctl",
                                               "opcode",  "scsiOpcode", "senseKey", "asc",
                                               "ascq",    "flags"};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// now (under key) in the number form of file: a hex text of the same width
// and case for a hex text, a decimal text for a decimal text, a number for
// a number. Whether now is a number at all comes from its field, never
// from how its text looks: the simulator writes a number as a JSON number,
// or under one of the keys above as a hex text; every other text (hex
// digits of bytes such as "01", a name, a serial number) is written as it
// is, or "01" would go back as "1" and no longer load.
ordered_json InFileForm(const ordered_json* file, const json& now, std::string_view key) {
  std::uint64_t value = 0;
  bool numeric = now.is_number_unsigned();
  if (numeric) {
    value = now.get<std::uint64_t>();
  } else if (now.is_string() && WrittenAsHexNumber(key)) {
    const std::string& text = now.get_ref<const std::string&>();
    numeric = text.size() > 2 && text[0] == '0' && text[1] == 'x' && Json::TextToUnsigned(text, value);
  }
  if (file == nullptr || !numeric) return Ordered(now);
  if (file->is_number_unsigned()) return value;
  if (!file->is_string()) return Ordered(now);
  const std::string& text = file->get_ref<const std::string&>();
  std::uint64_t ignored = 0;
  if (!Json::TextToUnsigned(text, ignored)) return Ordered(now);
  if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::to_string(value);
  std::string hex = Json::Hex(value, static_cast<int>(text.size() - 2));
  hex[1] = text[1];  // "0X3000" keeps its capital X
  if (std::any_of(text.begin() + 2, text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
    std::transform(hex.begin() + 2, hex.end(), hex.begin() + 2, [](char c) { return std::tolower(c); });
  return hex;
}

std::optional<ordered_json> Merge(const ordered_json* file, const json* asRead, const json& now,
                                  std::string_view section);

// Whether value, under key of an object under section, is a default a
// write removes (sim/written_defaults.h), or an object of nothing else.
bool OnlyDefaults(std::string_view section, const std::string& key, const ordered_json& value) {
  const json* fallback = WrittenDefault(section, key);
  if (fallback != nullptr) return Json::SameValue(json::parse(value.dump()), *fallback);
  if (!value.is_object() || value.empty()) return false;
  return std::all_of(value.items().begin(), value.items().end(),
                     [&key](const auto& member) { return OnlyDefaults(key, member.key(), member.value()); });
}

// section is the key the object lies under (for an entry of a list, the
// list's key).
ordered_json MergeObject(const ordered_json* file, const json* asRead, const json& now, std::string_view section) {
  const bool readObject = asRead != nullptr && asRead->is_object();
  ordered_json out = ordered_json::object();
  if (file != nullptr && file->is_object()) {
    for (auto it = file->begin(); it != file->end(); ++it) {
      const auto inNow = now.find(it.key());
      if (inNow == now.end()) {
        // Dropped by the topology, or never part of its full form; a
        // default the file writes out itself stays.
        if (!readObject || !asRead->contains(it.key()) || OnlyDefaults(section, it.key(), it.value()))
          out[it.key()] = it.value();
        continue;
      }
      const json* before = nullptr;
      if (readObject) {
        const auto found = asRead->find(it.key());
        if (found != asRead->end()) before = &*found;
      }
      if (auto merged = Merge(&it.value(), before, *inNow, it.key())) out[it.key()] = std::move(*merged);
    }
  }
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (out.contains(it.key()) || (file != nullptr && file->is_object() && file->contains(it.key()))) continue;
    const json* before = nullptr;
    if (readObject) {
      const auto found = asRead->find(it.key());
      if (found != asRead->end()) before = &*found;
    }
    if (auto merged = Merge(nullptr, before, it.value(), it.key())) out[it.key()] = std::move(*merged);
  }
  return out;
}

// A new entry of a list (under section) laid out as the file's entry
// beside it (model) is: its keys in the order model has them (keys model
// lacks after those), a default the loader takes anyway that model does
// not write left out (sim/written_defaults.h), and each object or list of
// objects within laid out as model's own.
ordered_json LikeNeighbour(const ordered_json& entry, const ordered_json& model, std::string_view section) {
  if (entry.is_array() && model.is_array() && !model.empty()) {
    ordered_json out = ordered_json::array();
    for (const ordered_json& each : entry) out.push_back(LikeNeighbour(each, model.front(), section));
    return out;
  }
  if (!entry.is_object() || !model.is_object()) return entry;
  ordered_json out = ordered_json::object();
  for (auto it = model.begin(); it != model.end(); ++it) {
    const auto found = entry.find(it.key());
    if (found != entry.end()) out[it.key()] = LikeNeighbour(*found, it.value(), it.key());
  }
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    if (out.contains(it.key())) continue;
    const json* fallback = WrittenDefault(section, it.key());
    if (fallback != nullptr && Json::SameValue(json::parse(it->dump()), *fallback)) continue;
    out[it.key()] = it.value();
  }
  return out;
}

ordered_json MergeList(const ordered_json* file, const json* asRead, const json& now, std::string_view section) {
  const json emptyList = json::array();
  const ordered_json emptyFile = ordered_json::array();
  const json& before = asRead != nullptr && asRead->is_array() ? *asRead : emptyList;
  const ordered_json& own = file != nullptr && file->is_array() ? *file : emptyFile;
  // Each entry sorted after the file's entry it came from, a new entry
  // after the one before it, so that the file's order stays.
  std::vector<std::pair<std::size_t, ordered_json>> entries;
  std::size_t place = 0;
  std::optional<std::size_t> beside;  // the file's entry a new one follows
  for (std::size_t i = 0; i < now.size(); ++i) {
    const auto b = Match(before, now[i], i);
    std::optional<std::size_t> f;
    if (b) f = Match(own, before[*b], *b);
    if (f) place = 2 * *f + 2;
    if (f) beside = f;
    auto merged = Merge(f ? &own[*f] : nullptr, b ? &before[*b] : nullptr, now[i], section);
    ordered_json entry = merged ? std::move(*merged) : Ordered(now[i]);
    if (!f && !own.empty()) entry = LikeNeighbour(entry, own[beside.value_or(0)], section);
    entries.emplace_back(f ? place : place + 1, std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ordered_json out = ordered_json::array();
  for (auto& entry : entries) out.push_back(std::move(entry.second));
  return out;
}

// The value to write for now; none where the key is best left out.
std::optional<ordered_json> Merge(const ordered_json* file, const json* asRead, const json& now,
                                  std::string_view section) {
  if (asRead != nullptr && *asRead == now) {
    if (file != nullptr) return *file;
    return std::nullopt;
  }
  if (now.is_object()) return MergeObject(file, asRead, now, section);
  if (now.is_array()) {
    if (std::none_of(now.begin(), now.end(), [](const json& e) { return e.is_object(); })) return Ordered(now);
    return MergeList(file, asRead, now, section);
  }
  return InFileForm(file, now, section);
}

}  // namespace

ordered_json KeepFileShape(const ordered_json& file, const json& asRead, const json& now) {
  auto merged = Merge(&file, &asRead, now, "");
  return merged ? std::move(*merged) : Ordered(now);
}

}  // namespace Sim
