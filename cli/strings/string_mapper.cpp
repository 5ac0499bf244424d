#include "cli/strings/string_mapper.h"

#include <algorithm>
#include <cctype>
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

// The sorted table. The given rows come first so that, should a key appear
// twice, the given row wins over a derived one.
std::vector<Entry> BuildTable() {
  using namespace Cli::Strings;
  std::vector<Entry> entries;
  entries.reserve(2048);
  for (auto rows : {CoreStringRows(), ConfigurationStringRows(), EncryptionAndReasonStringRows()}) {
    for (const StringTableRow& row : rows) entries.emplace_back(row.key, row.text);
  }
  // Model names: every controller name the identity table can set.
  for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels()) {
    entries.emplace_back(model.controllerName, model.modelName);
  }
  entries.emplace_back(Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_GENERIC,
                       kGenericControllerText);
  entries.emplace_back("ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE", DataLossFirmwareStateText());
  std::stable_sort(entries.begin(), entries.end(), KeyLess);
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                entries.end());
  // Second spellings take the text of their first.
  std::vector<Entry> aliases;
  for (const StringTableAlias& alias : StringTableAliases()) {
    auto it = std::lower_bound(entries.begin(), entries.end(), Entry(alias.sameAs, {}), KeyLess);
    if (it != entries.end() && it->first == alias.sameAs) aliases.emplace_back(alias.key, it->second);
  }
  for (const Entry& alias : aliases) {
    auto it = std::lower_bound(entries.begin(), entries.end(), alias, KeyLess);
    if (it == entries.end() || it->first != alias.first) entries.insert(it, alias);
  }
  return entries;
}

const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = BuildTable();
  return table;
}

const Entry* Find(std::string_view id) {
  const std::vector<Entry>& table = Table();
  auto it = std::lower_bound(table.begin(), table.end(), Entry(id, {}), KeyLess);
  if (it == table.end() || it->first != id) return nullptr;
  return &*it;
}

}  // namespace

namespace QMKWDCOMMON {
StringMapper::~StringMapper() = default;
}  // namespace QMKWDCOMMON

CLIStringMapper::CLIStringMapper() { Table(); }

CLIStringMapper::~CLIStringMapper() = default;

std::string CLIStringMapper::Lookup(const std::string& id) const {
  const Entry* entry = Find(id);
  return entry ? std::string(entry->second) : id;
}

std::string CLIStringMapper::Format(const std::string& id, const Arguments& args) const {
  return FillPlaceholders(Lookup(id), args);
}

CLIStringMapper::Iterator CLIStringMapper::Begin() const { return Table().data(); }

CLIStringMapper::Iterator CLIStringMapper::End() const { return Table().data() + Table().size(); }

std::size_t CLIStringMapper::Size() { return Table().size(); }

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
