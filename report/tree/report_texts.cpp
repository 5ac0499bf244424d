#include "report/tree/report_texts.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "common/interned_name.h"

namespace VLKSDL_PRIVATE {
namespace {

// Texts live in blocks that never move, found through a directory of
// fixed size, so that a text is read by its number without the lock.
constexpr uint32_t kBlockBits = 12;
constexpr uint32_t kBlockSize = 1u << kBlockBits;
constexpr uint32_t kValueBlocks = 1u << 14;  // room for 2^26 values

struct ValueSlot {
  std::string text;
  uint32_t holders = 0;
  uint32_t nextFree = 0;
};

// One place of the value index: the low half of a held value's hash and
// its number; number 0 (the empty text, never held) marks a free place.
struct ValuePlace {
  uint32_t hash;
  uint32_t id;
};

struct Store {
  std::mutex lock;
  ValueSlot* valueBlocks[kValueBlocks] = {};
  uint32_t valueCount = 1;  // slot 0 is the empty text
  uint32_t firstFree = 0;   // 0: none
  std::size_t live = 0;
  // The held values by hash: open addressing with linear probing, at most
  // half full, its size a power of two. Flat, so that a look-up reads one
  // place and the text of a matching hash, not a chain of nodes.
  std::vector<ValuePlace> valuePlaces = std::vector<ValuePlace>(1u << 10);
  uint32_t nameCount = 0;
};

// The texts of ReportTexts::KnownName, in its order.
constexpr std::string_view kKnownNames[] = {"id",        "value",    "metaValue", "marketingName",
                                            "variation", "severity", "message",   "deviceType"};
static_assert(sizeof kKnownNames / sizeof kKnownNames[0] == ReportTexts::kKnownNameCount,
              "every known name has its text");

// Names are found without the lock through an open-addressed table of
// their numbers plus one (0: an empty place). Places are filled under the
// lock and never emptied, and a name's text is in place before its number
// is, so a number read from the table always reads its whole text.
constexpr uint32_t kNamePlaces = 1u << 17;  // twice the most names: a probe always ends
std::atomic<uint32_t> namePlaces[kNamePlaces];

uint32_t NextPlace(uint32_t place) { return (place + 1) & (kNamePlaces - 1); }

// The number of name when it is known, else false.
bool FindName(std::string_view name, ReportTexts::NameId& id) {
  for (uint32_t place = Common::NameHash(name) & (kNamePlaces - 1);; place = NextPlace(place)) {
    const uint32_t held = namePlaces[place].load(std::memory_order_acquire);
    if (held == 0) return false;
    if (ReportTexts::Name(static_cast<ReportTexts::NameId>(held - 1)) == name) {
      id = static_cast<ReportTexts::NameId>(held - 1);
      return true;
    }
  }
}

Store* MakeStore() {
  Store* made = new Store;
  made->valueBlocks[0] = new ValueSlot[kBlockSize];
  return made;
}

// Small enough to be inlined into every read of a text.
inline Store& TheStore() {
  // Never destroyed: properties held by other static objects may release
  // their values after this file's statics are gone.
  static Store* const store = MakeStore();
  return *store;
}

ValueSlot& SlotOf(Store& store, uint32_t id) { return store.valueBlocks[id >> kBlockBits][id & (kBlockSize - 1)]; }

uint32_t ValueHash(std::string_view value) { return static_cast<uint32_t>(Common::NameHash(value)); }

// The place of the held value of that text and hash, or the free place
// where it would go.
uint32_t FindValuePlace(Store& store, std::string_view value, uint32_t hash) {
  const uint32_t mask = static_cast<uint32_t>(store.valuePlaces.size()) - 1;
  for (uint32_t at = hash & mask;; at = (at + 1) & mask) {
    const ValuePlace& place = store.valuePlaces[at];
    if (place.id == 0 || (place.hash == hash && SlotOf(store, place.id).text == value)) return at;
  }
}

// Indexes a value not indexed yet, doubling the index when it would be
// more than half full.
void IndexValue(Store& store, uint32_t hash, uint32_t id) {
  if (2 * (store.live + 1) > store.valuePlaces.size()) {
    std::vector<ValuePlace> old(2 * store.valuePlaces.size());
    old.swap(store.valuePlaces);
    const uint32_t mask = static_cast<uint32_t>(store.valuePlaces.size()) - 1;
    for (const ValuePlace& place : old) {
      if (place.id == 0) continue;
      uint32_t at = place.hash & mask;
      while (store.valuePlaces[at].id != 0) at = (at + 1) & mask;
      store.valuePlaces[at] = place;
    }
  }
  store.valuePlaces[FindValuePlace(store, SlotOf(store, id).text, hash)] = ValuePlace{hash, id};
}

// Takes the value at place out of the index, moving later places of the
// same run back so that every held value stays reachable from its hash.
void UnindexValue(Store& store, uint32_t at) {
  const uint32_t mask = static_cast<uint32_t>(store.valuePlaces.size()) - 1;
  uint32_t next = at;
  while (true) {
    next = (next + 1) & mask;
    const ValuePlace& place = store.valuePlaces[next];
    if (place.id == 0) break;
    const uint32_t home = place.hash & mask;
    // The place at next may move back to at unless its home lies in the
    // cyclic range (at, next].
    const bool homeBetween = at <= next ? (home > at && home <= next) : (home > at || home <= next);
    if (!homeBetween) {
      store.valuePlaces[at] = place;
      at = next;
    }
  }
  store.valuePlaces[at] = ValuePlace{0, 0};
}

}  // namespace

// Plain pointers, zero before any code runs and never freed, so a name
// can be read at any time of the process.
std::string* ReportTexts::s_nameBlocks[kNameBlocks] = {};

ReportTexts::NameId ReportTexts::AddName(uint32_t& count, std::string_view name) {
  const uint32_t id = count;
  if (id >= kNameBlocks * kNameBlockSize) std::abort();  // the vocabulary is a few hundred names
  std::string*& block = s_nameBlocks[id >> kNameBlockBits];
  if (block == nullptr) block = new std::string[kNameBlockSize];
  block[id & (kNameBlockSize - 1)].assign(name.data(), name.size());
  ++count;
  uint32_t place = Common::NameHash(name) & (kNamePlaces - 1);
  while (namePlaces[place].load(std::memory_order_relaxed) != 0) place = NextPlace(place);
  namePlaces[place].store(id + 1, std::memory_order_release);
  return static_cast<NameId>(id);
}

ReportTexts::NameId ReportTexts::InternName(std::string_view name) {
  NameId id;
  if (FindName(name, id)) return id;
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  // The known names take the first numbers, before any other is added.
  if (store.nameCount == 0) {
    for (const std::string_view known : kKnownNames) AddName(store.nameCount, known);
  }
  if (FindName(name, id)) return id;
  return AddName(store.nameCount, name);
}

ReportTexts::ValueId ReportTexts::InternValue(std::string_view value) {
  if (value.empty()) return kEmptyValue;
  Store& store = TheStore();
  const uint32_t hash = ValueHash(value);
  std::lock_guard<std::mutex> guard(store.lock);
  const ValuePlace& found = store.valuePlaces[FindValuePlace(store, value, hash)];
  if (found.id != 0) {
    ++SlotOf(store, found.id).holders;
    return found.id;
  }
  uint32_t id = store.firstFree;
  if (id != 0) {
    store.firstFree = SlotOf(store, id).nextFree;
  } else {
    id = store.valueCount;
    if (id >= kValueBlocks * kBlockSize) std::abort();
    ValueSlot*& block = store.valueBlocks[id >> kBlockBits];
    if (block == nullptr) block = new ValueSlot[kBlockSize];
    ++store.valueCount;
  }
  ValueSlot& slot = SlotOf(store, id);
  slot.text.assign(value.data(), value.size());
  slot.holders = 1;
  slot.nextFree = 0;
  IndexValue(store, hash, id);
  ++store.live;
  return id;
}

void ReportTexts::ShareValue(ValueId id) {
  if (id == kEmptyValue) return;
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  ++SlotOf(store, id).holders;
}

void ReportTexts::ReleaseValues(const ValueId* ids, std::size_t count) {
  if (count == 0) return;
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  for (std::size_t i = 0; i < count; ++i) {
    const ValueId id = ids[i];
    if (id == kEmptyValue) continue;
    ValueSlot& slot = SlotOf(store, id);
    if (--slot.holders != 0) continue;
    UnindexValue(store, FindValuePlace(store, slot.text, ValueHash(slot.text)));
    // A long text gives its memory back; a short one lives in the slot.
    std::string().swap(slot.text);
    slot.nextFree = store.firstFree;
    store.firstFree = id;
    --store.live;
  }
}

const std::string& ReportTexts::Value(ValueId id) { return SlotOf(TheStore(), id).text; }

std::size_t ReportTexts::LiveValueCount() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  return store.live;
}

}  // namespace VLKSDL_PRIVATE
