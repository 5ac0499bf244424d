#include "report/tree/report_texts.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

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

struct Store {
  std::mutex lock;
  ValueSlot* valueBlocks[kValueBlocks] = {};
  uint32_t valueCount = 1;  // slot 0 is the empty text
  uint32_t firstFree = 0;   // 0: none
  std::size_t live = 0;
  std::unordered_map<std::string_view, uint32_t> values;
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
  std::lock_guard<std::mutex> guard(store.lock);
  const auto found = store.values.find(value);
  if (found != store.values.end()) {
    ++SlotOf(store, found->second).holders;
    return found->second;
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
  ++store.live;
  store.values.emplace(std::string_view(slot.text), id);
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
    store.values.erase(std::string_view(slot.text));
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
