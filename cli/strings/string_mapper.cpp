#include "cli/strings/string_mapper.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <vector>

#include "cli/strings/string_table_rows.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/controller_identity_table.h"

namespace {

typedef QMKWDCOMMON::StringMapper::Entry Entry;

bool KeyLess(const Entry& a, const Entry& b) { return a.first < b.first; }

// The text of a controller name that no model row carries: a board that
// only generic-controller support names.
constexpr std::string_view kGenericControllerText = "Corvex Controller";

// The state text of a controller whose firmware must be upgraded: it names
// the models the identity table marks.
const std::string& DataLossFirmwareStateText() {
  static const std::string kText = [] {
    std::string models;
    for (const std::string& designation : Core::SysMod::DataLossFirmwareDesignations())
      models += (models.empty() ? "" : "/") + designation;
    return std::string(" FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a known potential for "
                       "data loss that can occur while executing a surface analysis scan. This controller cannot be "
                       "configured until the firmware is upgraded to version 2.08 or later. This issue affects all "
                       "Corvex ") +
           models + " controllers running version " + Core::SysMod::kDataLossFirmwareVersion + " firmware.";
  }();
  return kText;
}

// The table: each key once, with the text of its first row (the given rows
// come first, so that should a key appear twice the given row wins over a
// derived one), and an open-addressed hash index of the keys. The index
// finds exactly the entry the walk of the sorted list would find (keys
// compared byte for byte, whole), so every look-up gives the same text.
class Table {
 public:
  Table() {
    using namespace Cli::Strings;
    m_entries.reserve(2048);
    Reserve(2048);
    for (auto rows : {CoreStringRows(), ConfigurationStringRows(), EncryptionAndReasonStringRows()}) {
      for (const StringTableRow& row : rows) Add(Entry(row.key, row.text));
    }
    // Model names: every controller name the identity table can set.
    for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels()) {
      Add(Entry(model.controllerName, model.modelName));
    }
    Add(Entry(Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_GENERIC, kGenericControllerText));
    Add(Entry("ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE", DataLossFirmwareStateText()));
    // Second spellings take the text of their first, as the table stands
    // without any second spelling.
    std::vector<Entry> aliases;
    for (const StringTableAlias& alias : StringTableAliases()) {
      if (const Entry* first = Find(alias.sameAs)) aliases.emplace_back(alias.key, first->second);
    }
    for (const Entry& alias : aliases) Add(alias);
  }

  const Entry* Find(std::string_view key) const {
    for (std::size_t slot = Hash(key) & m_mask;; slot = (slot + 1) & m_mask) {
      const std::uint32_t index = m_slots[slot];
      if (index == 0) return nullptr;
      if (m_entries[index - 1].first == key) return &m_entries[index - 1];
    }
  }

  // The entries in the order they were added.
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

  // Slots for at least twice count keys, so that a probe ends soon.
  void Reserve(std::size_t count) {
    std::size_t size = 1;
    while (size < 2 * count) size *= 2;
    m_slots.assign(size, 0);
    m_mask = size - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) Place(i);
  }

  void Place(std::size_t index) {
    std::size_t slot = Hash(m_entries[index].first) & m_mask;
    while (m_slots[slot] != 0) slot = (slot + 1) & m_mask;
    m_slots[slot] = static_cast<std::uint32_t>(index + 1);
  }

  // A key already in the table keeps its text.
  void Add(const Entry& entry) {
    if (Find(entry.first) != nullptr) return;
    m_entries.push_back(entry);
    if (2 * m_entries.size() > m_slots.size()) {
      Reserve(m_entries.size());
    } else {
      Place(m_entries.size() - 1);
    }
  }

  std::vector<Entry> m_entries;
  std::vector<std::uint32_t> m_slots;
  std::size_t m_mask = 0;
};

// Built on the first look-up, not before main: a run that prints no mapped
// text does not pay for it. It is built once and never changed, so every
// look-up sees the same complete table as one filled before main.
// The table is `CLIStringMapper::sm_stringTable`.
const Table& TheTable() {
  static const Table table;
  return table;
}

// The entries in ascending byte order of key, for the walks over the table.
const std::vector<Entry>& SortedEntries() {
  static const std::vector<Entry> sorted = [] {
    std::vector<Entry> entries = TheTable().Entries();
    std::sort(entries.begin(), entries.end(), KeyLess);
    return entries;
  }();
  return sorted;
}

const Entry* Find(std::string_view id) { return TheTable().Find(id); }

}  // namespace

namespace QMKWDCOMMON {
StringMapper::~StringMapper() = default;
}  // namespace QMKWDCOMMON

CLIStringMapper::CLIStringMapper() = default;

CLIStringMapper::~CLIStringMapper() = default;

std::string CLIStringMapper::Lookup(const std::string& id) const {
  const Entry* entry = Find(id);
  return entry ? std::string(entry->second) : id;
}

std::string CLIStringMapper::Format(const std::string& id, const Arguments& args) const {
  return FillPlaceholders(Lookup(id), args);
}

CLIStringMapper::Iterator CLIStringMapper::Begin() const { return SortedEntries().data(); }

CLIStringMapper::Iterator CLIStringMapper::End() const { return SortedEntries().data() + SortedEntries().size(); }

std::size_t CLIStringMapper::Size() { return TheTable().Entries().size(); }

std::string FillPlaceholders(const std::string& pattern, const QMKWDCOMMON::StringMapper::Arguments& args) {
  std::string text = pattern;
  std::size_t p = text.find('<');
  while (p != std::string::npos) {
    std::size_t next = p + 1;
    if (p + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[p + 1]))) {
      const std::size_t close = text.find('>', p);
      if (close != std::string::npos) {
        const std::string& arg = args[static_cast<std::size_t>(text[p + 1] - '0')];
        text.replace(p, close - p + 1, arg);
        next = p + arg.size();
      }
    }
    p = text.find('<', next);
  }
  return text;
}

Common::shared_ptr<QMKWDCOMMON::StringMapper> defaultStringMapper(new CLIStringMapper());

std::string MapString(const std::string& id) {
  const Entry* entry = Find(id);
  return entry ? std::string(entry->second) : id;
}
