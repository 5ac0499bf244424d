#include "operations/framework/change_record.h"

#include <algorithm>
#include <set>

#include "common/debug_log.h"
#include "common/interruption.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

typedef std::vector<std::pair<std::string, std::string> > Pairs;

void AddOnce(std::vector<std::string>& ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

bool Holds(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string Join(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) {
    if (!text.empty()) text += ChangeRecord::kIdSeparator;
    text += id;
  }
  return text;
}

// The records alive, oldest first: the change under way, for the clean-up
// of an interrupting signal. Only the thread that runs commands makes
// records.
std::vector<ChangeRecord*>& LiveRecords() {
  static std::vector<ChangeRecord*>* records = new std::vector<ChangeRecord*>();
  return *records;
}

// What the records that ended in success changed, in the order they
// ended: what an interruption after them tells as done. The devices
// changed as the operation's own change (with the how of those changed in
// a way of their own), and the settings changed.
struct Completed {
  std::vector<std::string> changed;
  Pairs how;
  Pairs settings;
};
Completed& CompletedChanges() {
  static Completed* completed = new Completed();
  return *completed;
}

// The count of what the completed records changed.
std::size_t CompletedCount() {
  const Completed& completed = CompletedChanges();
  return completed.changed.size() + completed.how.size() + completed.settings.size();
}

}  // namespace

const char ChangeRecord::kChangedDevices[] = "ChangedDevices";
const char ChangeRecord::kUnchangedDevices[] = "UnchangedDevices";
const char ChangeRecord::kUndoFailed[] = "UndoFailed";
const char ChangeRecord::kChangedHow[] = "ChangedHow";
const char ChangeRecord::kHowCachePairBroken[] = "CachePairBroken";
const char ChangeRecord::kHowCacheUnpaired[] = "CacheUnpaired";
const char ChangeRecord::kHowSplitUnmarked[] = "SplitUnmarked";
const char ChangeRecord::kHowSplitPending[] = "SplitPending";
const char ChangeRecord::kHowSplitOff[] = "SplitOff";
const char ChangeRecord::kHowCreated[] = "Created";
const char ChangeRecord::kHowDeleted[] = "Deleted";
const char ChangeRecord::kHowPaused[] = "Paused";
const char ChangeRecord::kHowPausedHoldingHotPlug[] = "PausedHoldingHotPlug";
const char ChangeRecord::kHowFirmwareTaken[] = "FirmwareTaken";
const char ChangeRecord::kHowEncrypting[] = "Encrypting";
const char ChangeRecord::kHowCryptoErased[] = "CryptoErased";
const char ChangeRecord::kHowFoundByRescan[] = "FoundByRescan";
const char ChangeRecord::kHowConsoleTextTaken[] = "ConsoleTextTaken";
const char ChangeRecord::kHowSepFirmwareTaken[] = "SepFirmwareTaken";
const char ChangeRecord::kHowRenamedTo[] = "RenamedTo ";
const char ChangeRecord::kUnrestoredSettings[] = "UnrestoredSettings";
const char ChangeRecord::kChangedSettings[] = "ChangedSettings";
const char ChangeRecord::kRestoredDevices[] = "RestoredDevices";
const char ChangeRecord::kWhatBootVolumes[] = "BootVolumes";
const char ChangeRecord::kWhatSignatureBlocks[] = "SignatureBlocks";
const char ChangeRecord::kWhatSpareActivation[] = "SpareActivation";
const char ChangeRecord::kWhatCacheRatio[] = "CacheRatio";
const char ChangeRecord::kWhatCaching[] = "Caching";
const char ChangeRecord::kWhatHostAccess[] = "HostAccess";
const char ChangeRecord::kWhatCryptoPassword[] = "CryptoPassword";
const char ChangeRecord::kWhatMasterKey[] = "MasterKey";
const char ChangeRecord::kWhatKeyManagement[] = "KeyManagement";
const char ChangeRecord::kWhatEncryptionOn[] = "EncryptionOn";
const char ChangeRecord::kWhatEncryptionOff[] = "EncryptionOff";
const char ChangeRecord::kWhatMixedVolumes[] = "MixedVolumes";
const char ChangeRecord::kWhatEncryptionSetUp[] = "EncryptionSetUp";

struct ChangeRecord::Outcome {
  std::vector<std::string> changed;
  std::vector<std::string> unchanged;
  std::vector<std::string> restored;
  Pairs how;
  Pairs unrestored;
  Pairs settings;
  bool undoFailed = false;
  // A device of ChangedByWrites is left as it was: told as such.
  bool tellsUnchanged = false;

  bool Leaves() const { return !changed.empty() || !unrestored.empty() || !settings.empty(); }

  // Adds to what result tells already (a step that published before
  // this record's own failure): ids and lines once each, a device changed
  // somewhere no longer counted as unchanged.
  void Publish(Core::OperationReturn& result) const {
    if (result.IsSuccess()) result.SetAttribute(Ret::ATTR_NAME_STATUS, Core::AttributeValue(Ret::ATTR_VALUE_STATUS_FAILURE));
    const auto ids = [&](const char* attribute, const std::vector<std::string>& more) {
      std::vector<std::string> all = ChangeRecord::Ids(result.GetValueFor(attribute));
      for (const std::string& id : more) AddOnce(all, id);
      return all;
    };
    const auto lines = [&](const char* attribute, const Pairs& more) {
      std::vector<std::string> all = ChangeRecord::Ids(result.GetValueFor(attribute));
      for (const auto& entry : more) AddOnce(all, entry.first + "\t" + entry.second);
      if (!all.empty()) result.SetAttribute(attribute, Core::AttributeValue(Join(all)));
    };
    const std::vector<std::string> allChanged = ids(kChangedDevices, changed);
    std::vector<std::string> allUnchanged;
    for (const std::string& id : ids(kUnchangedDevices, unchanged))
      if (!Holds(allChanged, id)) allUnchanged.push_back(id);
    lines(kChangedHow, how);
    if (Leaves() || tellsUnchanged || result.HasAttribute(kChangedDevices)) {
      result.SetAttribute(kChangedDevices, Core::AttributeValue(Join(allChanged)));
      result.SetAttribute(kUnchangedDevices, Core::AttributeValue(Join(allUnchanged)));
    }
    lines(kUnrestoredSettings, unrestored);
    lines(kChangedSettings, settings);
    const std::vector<std::string> allRestored = ids(kRestoredDevices, restored);
    if (!allRestored.empty()) result.SetAttribute(kRestoredDevices, Core::AttributeValue(Join(allRestored)));
    if (undoFailed) result.SetAttribute(kUndoFailed, Core::AttributeValue("true"));
  }
};

ChangeRecord::ChangeRecord() {
  LiveRecords().push_back(this);
  Common::Interruption::BeginChange();
}

ChangeRecord::~ChangeRecord() {
  // A record that ends holding changes ended in success: they stay done.
  SettleByWrites();
  Completed& completed = CompletedChanges();
  for (const std::string& id : m_planned) {
    bool own = Holds(m_changed, id);
    for (const Step& step : m_steps) own = own || (step.deviceId == id && step.what == nullptr);
    if (!own) continue;
    AddOnce(completed.changed, id);
    for (const auto& entry : m_how)
      if (entry.first == id && std::find(completed.how.begin(), completed.how.end(), entry) == completed.how.end())
        completed.how.push_back(entry);
  }
  Pairs settings = m_settings;
  settings.insert(settings.end(), m_unrestored.begin(), m_unrestored.end());
  for (const Step& step : m_steps)
    if (step.what != nullptr) settings.emplace_back(step.deviceId, step.what);
  for (const auto& entry : settings)
    if (std::find(completed.settings.begin(), completed.settings.end(), entry) == completed.settings.end())
      completed.settings.push_back(entry);
  if (CompletedCount() != 0) Common::Interruption::NoteChangeCompleted();
  std::vector<ChangeRecord*>& live = LiveRecords();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  Common::Interruption::EndChange();
}

void ChangeRecord::Plan(const std::string& deviceId) { AddOnce(m_planned, deviceId); }

void ChangeRecord::AddStep(const std::string& deviceId, const char* what, Undo undo) {
  AddOnce(m_planned, deviceId);
  if (undo) {
    m_steps.push_back(Step{deviceId, std::move(undo), what});
  } else if (what != nullptr) {
    m_settings.emplace_back(deviceId, what);
  } else {
    AddOnce(m_changed, deviceId);
  }
}

void ChangeRecord::Changed(const std::string& deviceId, Undo undo) { AddStep(deviceId, nullptr, std::move(undo)); }

void ChangeRecord::ChangedHow(const std::string& deviceId, const char* how, Undo undo) {
  Changed(deviceId, std::move(undo));
  m_how.emplace_back(deviceId, how);
}

void ChangeRecord::ChangedAfterAll(const std::string& deviceId) {
  m_how.erase(std::remove_if(m_how.begin(), m_how.end(),
                             [&deviceId](const std::pair<std::string, std::string>& entry) { return entry.first == deviceId; }),
              m_how.end());
  Changed(deviceId);
}

void ChangeRecord::ChangedSetting(const std::string& deviceId, const char* what, Undo undo) {
  AddStep(deviceId, what, std::move(undo));
}

void ChangeRecord::ChangedByWrites(const std::string& deviceId, const std::string& how) {
  AddOnce(m_planned, deviceId);
  m_byWrites.push_back(ByWrites{deviceId, how, Common::Interruption::WritesTaken(), CompletedCount()});
}

bool ChangeRecord::SettleByWrites() {
  bool unchanged = false;
  for (const ByWrites& device : m_byWrites) {
    // A record made since tells the change itself (and its own undo
    // writes are no change).
    if (m_toldByLater || CompletedCount() != device.completedBefore) {
      m_planned.erase(std::remove(m_planned.begin(), m_planned.end(), device.deviceId), m_planned.end());
    } else if (Common::Interruption::WritesTaken() != device.writesBefore) {
      AddOnce(m_changed, device.deviceId);
      if (!device.how.empty()) m_how.emplace_back(device.deviceId, device.how);
    } else {
      unchanged = true;
    }
  }
  m_byWrites.clear();
  m_toldByLater = false;
  return unchanged;
}

void ChangeRecord::RunUndo(Outcome& outcome) {
  // The undo runs whole: an interruption waits for its end.
  Common::Interruption::Hold hold;
  outcome.tellsUnchanged = SettleByWrites();
  // A device stays changed when it has a change of its own without an undo
  // step, or one of its own undo steps failed; a setting whose write-back
  // failed is told as that setting.
  std::vector<std::string> stuck = m_changed;
  std::set<std::string> failed;
  outcome.undoFailed = m_undoFailed;
  for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
    if (step->undo()) continue;
    Common::DebugLog::Printf("The earlier state of device %s could not be written back", step->deviceId.c_str());
    outcome.undoFailed = true;
    failed.insert(step->deviceId);
    if (step->what != nullptr) {
      outcome.unrestored.emplace_back(step->deviceId, step->what);
    } else {
      AddOnce(stuck, step->deviceId);
    }
  }
  // Told in the order the steps were taken.
  std::reverse(outcome.unrestored.begin(), outcome.unrestored.end());
  outcome.unrestored.insert(outcome.unrestored.begin(), m_unrestored.begin(), m_unrestored.end());
  outcome.settings.insert(outcome.settings.end(), m_settings.begin(), m_settings.end());
  const auto leftSetting = [&](const std::string& id) {
    for (const Pairs* pairs : {&outcome.unrestored, &outcome.settings})
      for (const auto& entry : *pairs)
        if (entry.first == id) return true;
    return false;
  };
  std::set<std::string> stepped;
  for (const Step& step : m_steps) stepped.insert(step.deviceId);
  for (const std::string& id : m_planned) {
    if (Holds(stuck, id)) {
      AddOnce(outcome.changed, id);
      continue;
    }
    if (leftSetting(id)) continue;
    AddOnce(outcome.unchanged, id);
    if (stepped.count(id) != 0 && failed.count(id) == 0) AddOnce(outcome.restored, id);
  }
  // The how of a device put back tells what was put back.
  for (const auto& entry : m_how)
    if (Holds(stuck, entry.first) || Holds(outcome.restored, entry.first)) outcome.how.push_back(entry);
  Settle();
}

void ChangeRecord::Settle() {
  m_planned.clear();
  m_changed.clear();
  m_steps.clear();
  m_how.clear();
  m_settings.clear();
  m_unrestored.clear();
  m_byWrites.clear();
  m_undoFailed = false;
}

void ChangeRecord::JoinInto(ChangeRecord& outer) {
  for (const std::string& id : m_planned) AddOnce(outer.m_planned, id);
  for (const std::string& id : m_changed) AddOnce(outer.m_changed, id);
  outer.m_steps.insert(outer.m_steps.end(), m_steps.begin(), m_steps.end());
  outer.m_how.insert(outer.m_how.end(), m_how.begin(), m_how.end());
  outer.m_settings.insert(outer.m_settings.end(), m_settings.begin(), m_settings.end());
  outer.m_unrestored.insert(outer.m_unrestored.end(), m_unrestored.begin(), m_unrestored.end());
  outer.m_byWrites.insert(outer.m_byWrites.end(), m_byWrites.begin(), m_byWrites.end());
  outer.m_undoFailed = outer.m_undoFailed || m_undoFailed;
  Settle();
}

bool ChangeRecord::Fail(Core::OperationReturn& result) {
  Outcome outcome;
  RunUndo(outcome);
  outcome.Publish(result);
  return !outcome.undoFailed;
}

bool ChangeRecord::FailInto(ChangeRecord& outer) {
  Outcome outcome;
  RunUndo(outcome);
  for (const std::string& id : outcome.changed) outer.Changed(id);
  for (const auto& entry : outcome.how)
    if (Holds(outcome.changed, entry.first)) outer.m_how.push_back(entry);
  // A setting left as it is stays so, whatever the outer record undoes.
  for (const auto& entry : outcome.unrestored) outer.m_unrestored.push_back(entry);
  for (const auto& entry : outcome.settings) outer.m_settings.push_back(entry);
  for (const auto& entry : outcome.unrestored) AddOnce(outer.m_planned, entry.first);
  for (const auto& entry : outcome.settings) AddOnce(outer.m_planned, entry.first);
  if (outcome.undoFailed) outer.m_undoFailed = true;
  return !outcome.undoFailed;
}

bool ChangeRecord::AbandonAll(Core::OperationReturn& result) {
  Outcome all;
  all.changed = CompletedChanges().changed;
  all.how = CompletedChanges().how;
  all.settings = CompletedChanges().settings;
  const std::vector<ChangeRecord*> live = LiveRecords();
  // A record with a later one that holds changes leaves their telling to
  // it.
  bool laterHolds = false;
  for (auto record = live.rbegin(); record != live.rend(); ++record) {
    (*record)->m_toldByLater = laterHolds;
    laterHolds = laterHolds || !(*record)->m_planned.empty() || !(*record)->m_steps.empty() ||
                 !(*record)->m_settings.empty() || !(*record)->m_unrestored.empty();
  }
  for (auto record = live.rbegin(); record != live.rend(); ++record) {
    Outcome one;
    (*record)->RunUndo(one);
    for (const std::string& id : one.changed) AddOnce(all.changed, id);
    for (const std::string& id : one.restored) AddOnce(all.restored, id);
    for (const std::string& id : one.unchanged) AddOnce(all.unchanged, id);
    all.how.insert(all.how.end(), one.how.begin(), one.how.end());
    all.unrestored.insert(all.unrestored.end(), one.unrestored.begin(), one.unrestored.end());
    all.settings.insert(all.settings.end(), one.settings.begin(), one.settings.end());
    all.undoFailed = all.undoFailed || one.undoFailed;
    all.tellsUnchanged = all.tellsUnchanged || one.tellsUnchanged;
  }
  // A device one record put back and another left changed is changed.
  const auto left = [&](const std::string& id) {
    if (Holds(all.changed, id)) return true;
    for (const Pairs* pairs : {&all.unrestored, &all.settings})
      for (const auto& entry : *pairs)
        if (entry.first == id) return true;
    return false;
  };
  // A setting of a device changed as a whole (a removed volume's
  // signatures) goes with it.
  all.settings.erase(std::remove_if(all.settings.begin(), all.settings.end(),
                                    [&](const std::pair<std::string, std::string>& entry) {
                                      return Holds(all.changed, entry.first);
                                    }),
                     all.settings.end());
  all.unchanged.erase(std::remove_if(all.unchanged.begin(), all.unchanged.end(), left), all.unchanged.end());
  // A controller resumed stays told as resumed beside a change it took
  // (the firmware image of a flash).
  const auto resumed = [&](const std::string& id) {
    for (const auto& entry : all.how)
      if (entry.first == id && (entry.second == kHowPaused || entry.second == kHowPausedHoldingHotPlug)) return true;
    return false;
  };
  all.restored.erase(std::remove_if(all.restored.begin(), all.restored.end(),
                                    [&](const std::string& id) { return left(id) && !resumed(id); }),
                     all.restored.end());
  all.Publish(result);
  return !all.undoFailed;
}

void ChangeRecord::CarryPartialState(const Core::OperationReturn& from, Core::OperationReturn& to) {
  for (const char* attribute : {kChangedDevices, kUnchangedDevices, kUndoFailed, kChangedHow, kUnrestoredSettings,
                                kChangedSettings, kRestoredDevices})
    if (from.HasAttribute(attribute)) to.SetAttribute(attribute, Core::AttributeValue(from.GetValueFor(attribute)));
}

OwnWrite::OwnWrite(const std::string& deviceId, const std::string& how) {
  if (Common::Interruption::ChangesUnderWay() != 0) return;
  m_record.emplace();
  m_record->ChangedByWrites(deviceId, how);
}

void OwnWrite::Also(const std::string& deviceId, const std::string& how) {
  if (m_record) m_record->ChangedByWrites(deviceId, how);
}

std::vector<std::string> ChangeRecord::Ids(const std::string& text) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kIdSeparator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) ids.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

}  // namespace Operations
