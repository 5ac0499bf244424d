#include "sim/topology_merge.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "sim/list_entry_identity.h"

namespace Sim {

using nlohmann::json;

namespace {

// One side's value at a place; null where that side has none.
using Side = const json*;

bool Same(Side a, Side b) { return a == nullptr ? b == nullptr : b != nullptr && *a == *b; }

bool Merge(Side base, Side ours, Side theirs, std::optional<json>& out, const std::string& place,
           std::string& conflict);

bool MergeObjects(const json& base, const json& ours, const json& theirs, json& out, const std::string& place,
                  std::string& conflict) {
  out = json::object();
  std::vector<std::string> keys;
  for (auto it = theirs.begin(); it != theirs.end(); ++it) keys.push_back(it.key());
  for (auto it = ours.begin(); it != ours.end(); ++it)
    if (!theirs.contains(it.key())) keys.push_back(it.key());
  for (auto it = base.begin(); it != base.end(); ++it)
    if (!theirs.contains(it.key()) && !ours.contains(it.key())) keys.push_back(it.key());
  const auto at = [](const json& object, const std::string& key) -> Side {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  };
  // An object both sides added under a key (neither had read one there)
  // merges as one that was there empty; an entry of a list both added
  // under one identity stays a collision.
  const json empty = json::object();
  for (const std::string& key : keys) {
    std::optional<json> merged;
    Side before = at(base, key);
    const Side mine = at(ours, key);
    const Side other = at(theirs, key);
    if (before == nullptr && mine != nullptr && other != nullptr && mine->is_object() && other->is_object())
      before = &empty;
    if (!Merge(before, mine, other, merged, place + "/" + key, conflict)) return false;
    if (merged) out[key] = std::move(*merged);
  }
  return true;
}

// The index of the entry of list with element's identity; none when no
// entry carries it.
std::optional<std::size_t> Find(const json& list, const json& element) {
  const auto identity = ListEntryIdentity(element);
  for (std::size_t i = 0; identity && i < list.size(); ++i)
    if (ListEntryIdentity(list[i]) == identity) return i;
  return std::nullopt;
}

bool AllIdentified(const json& list) {
  for (const json& entry : list)
    if (!ListEntryIdentity(entry)) return false;
  return true;
}

bool MergeLists(const json& base, const json& ours, const json& theirs, json& out, const std::string& place,
                std::string& conflict) {
  out = json::array();
  if (!AllIdentified(base) || !AllIdentified(ours) || !AllIdentified(theirs)) {
    // Entries known only by their place: merged place by place while no
    // side added or removed any.
    if (base.size() != ours.size() || base.size() != theirs.size()) {
      conflict = place;
      return false;
    }
    for (std::size_t i = 0; i < base.size(); ++i) {
      std::optional<json> merged;
      if (!Merge(&base[i], &ours[i], &theirs[i], merged, place + "/" + std::to_string(i), conflict)) return false;
      out.push_back(std::move(*merged));
    }
    return true;
  }
  // Their order, with our new entries behind.
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    const auto b = Find(base, theirs[i]);
    const auto o = Find(ours, theirs[i]);
    std::optional<json> merged;
    if (!Merge(b ? &base[*b] : nullptr, o ? &ours[*o] : nullptr, &theirs[i], merged,
               place + "/" + std::to_string(i), conflict))
      return false;
    if (merged) out.push_back(std::move(*merged));
  }
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (Find(theirs, ours[i])) continue;
    const auto b = Find(base, ours[i]);
    std::optional<json> merged;
    if (!Merge(b ? &base[*b] : nullptr, &ours[i], nullptr, merged, place + "/" + std::to_string(out.size()),
               conflict))
      return false;
    if (merged) out.push_back(std::move(*merged));
  }
  return true;
}

bool ListOfObjects(const json& list) {
  for (const json& entry : list)
    if (entry.is_object()) return true;
  return false;
}

bool Merge(Side base, Side ours, Side theirs, std::optional<json>& out, const std::string& place,
           std::string& conflict) {
  const auto take = [&out](Side side) {
    if (side != nullptr) out = *side;
    return true;
  };
  if (Same(ours, base)) return take(theirs);
  if (Same(theirs, base) || Same(ours, theirs)) return take(ours);
  // Both sides changed the value, each its own way: only objects and lists
  // of objects can hold both changes.
  json merged;
  bool mergeable = false;
  if (base != nullptr && ours != nullptr && theirs != nullptr) {
    if (base->is_object() && ours->is_object() && theirs->is_object()) {
      if (!MergeObjects(*base, *ours, *theirs, merged, place, conflict)) return false;
      mergeable = true;
    } else if (base->is_array() && ours->is_array() && theirs->is_array() &&
               (ListOfObjects(*base) || ListOfObjects(*ours) || ListOfObjects(*theirs))) {
      if (!MergeLists(*base, *ours, *theirs, merged, place, conflict)) return false;
      mergeable = true;
    }
  }
  if (!mergeable) {
    conflict = place.empty() ? "/" : place;
    return false;
  }
  out = std::move(merged);
  return true;
}

}  // namespace

bool MergeTopologyChanges(const json& base, const json& ours, const json& theirs, json& merged,
                          std::string& conflict) {
  std::optional<json> out;
  if (!Merge(&base, &ours, &theirs, out, "", conflict)) return false;
  merged = out ? std::move(*out) : json::object();
  return true;
}

}  // namespace Sim
