#include "cli/facade/change_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "operations/framework/change_record.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
using Operations::ChangeRecord;

// The how of an array that is gone and whose letter another array has
// taken: "deleted" would name the array that has it now.
const char kHowRemovedLetterTaken[] = "array removed, its letter taken";
// Lines "id<TAB>name": the arrays there at the start that the controller
// now letters otherwise, with the name they have now.
const char kReletteredArrays[] = "ATTR_NAME_RELETTERED_ARRAYS";

// What a device changed in a way of its own is told with, after its name.
struct HowText {
  const char* how;
  const char* one;
  const char* many;
};
const HowText kHowTexts[] = {
    {ChangeRecord::kHowCachePairBroken,
     " lost its SSD cache: the cache pair was broken, and the controller cannot pair it again",
     " lost their SSD caches: the cache pairs were broken, and the controller cannot pair them again"},
    {ChangeRecord::kHowCacheUnpaired, " was unpaired from the volume it cached",
     " were unpaired from the volumes they cached"},
    {ChangeRecord::kHowSplitUnmarked, " was split, but its broken-off copy is not marked as its backup",
     " were split, but their broken-off copies are not marked as their backups"},
    {ChangeRecord::kHowSplitPending, " was left with its split pending", " were left with their splits pending"},
    {ChangeRecord::kHowSplitOff, " was made of the drives split off", " were made of the drives split off"},
    {ChangeRecord::kHowCreated, " was created", " were created"},
    {ChangeRecord::kHowDeleted, " was deleted", " were deleted"},
    {kHowRemovedLetterTaken, " was removed", " were removed"},
    {ChangeRecord::kHowPaused, " refused to resume: its background activity is still paused",
     " refused to resume: their background activity is still paused"},
    {ChangeRecord::kHowFirmwareTaken, " took the new firmware image: it runs it after its next restart",
     " took the new firmware image: they run it after their next restart"},
    {ChangeRecord::kHowEncrypting, " was put under encryption: its data is being encrypted",
     " were put under encryption: their data is being encrypted"},
    {ChangeRecord::kHowCryptoErased, " was erased: its data can no longer be read",
     " were erased: their data can no longer be read"},
    {ChangeRecord::kHowFoundByRescan, " was found by the rescan", " were found by the rescan"},
    {ChangeRecord::kHowConsoleTextTaken, " gave up console text, which it no longer holds",
     " gave up console text, which they no longer hold"},
    {ChangeRecord::kHowPausedHoldingHotPlug,
     " refused to resume: its background activity is still paused and hot-plug events are held",
     " refused to resume: their background activity is still paused and hot-plug events are held"},
};

// What a setting a step changed is called, before "of" and the device.
struct WhatText {
  const char* what;
  const char* words;
  bool plural;
};
const WhatText kWhatTexts[] = {
    {ChangeRecord::kWhatBootVolumes, "the boot volume setting", false},
    {ChangeRecord::kWhatSignatureBlocks, "the boot and partition signatures", true},
    {ChangeRecord::kWhatSpareActivation, "the spare activation mode", false},
    {ChangeRecord::kWhatCacheRatio, "the cache ratio", false},
    {ChangeRecord::kWhatCaching, "the caching setting", false},
    {ChangeRecord::kWhatHostAccess, "the host visibility", false},
};

// The settings told with a verb of their own rather than "changed".
struct WhatDone {
  const char* what;
  const char* words;
  const char* done;
};
const WhatDone kWhatDone[] = {
    {ChangeRecord::kWhatCryptoPassword, "the crypto officer password", " was set"},
    {ChangeRecord::kWhatMasterKey, "the master key", " was set"},
    {ChangeRecord::kWhatKeyManagement, "the key management mode and master key", " were set"},
    {ChangeRecord::kWhatEncryptionOn, "encryption", " was turned on"},
    {ChangeRecord::kWhatEncryptionOff, "encryption", " was turned off"},
    {ChangeRecord::kWhatMixedVolumes, "the mixed volumes setting", " was changed"},
    {ChangeRecord::kWhatEncryptionSetUp, "encryption", " was set up"},
};

const WhatDone* DoneRowOf(const std::string& what) {
  for (const WhatDone& row : kWhatDone)
    if (what == row.what) return &row;
  return nullptr;
}

const WhatText* RowOf(const std::string& what) {
  for (const WhatText& row : kWhatTexts)
    if (what == row.what) return &row;
  return nullptr;
}

std::string WordsOf(const std::string& what) {
  if (const WhatDone* done = DoneRowOf(what)) return done->words;
  const WhatText* row = RowOf(what);
  return row != nullptr ? row->words : what;
}

const char* WasOf(const std::string& what) {
  if (const WhatDone* done = DoneRowOf(what)) return done->done;
  const WhatText* row = RowOf(what);
  return row != nullptr && row->plural ? " were changed" : " was changed";
}

// The "id<TAB>text" lines of attribute in result.
std::vector<std::pair<std::string, std::string> > Lines(const Core::OperationReturn& result, const char* attribute) {
  std::vector<std::pair<std::string, std::string> > lines;
  for (const std::string& line : ChangeRecord::Ids(result.GetValueFor(attribute))) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return lines;
}

// A how that gives the name a device has now (a logical drive renumbered),
// and that name.
bool IsRenamedHow(const std::string& how) { return how.rfind(ChangeRecord::kHowRenamedTo, 0) == 0; }
std::string NameNow(const std::string& how) { return how.substr(std::string(ChangeRecord::kHowRenamedTo).size()); }

}  // namespace

// "a", "a and b", "a, b and c".
std::string ListOfNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

namespace {

// The names the devices had when the command started, by unique id, and
// the arrays its logical drives lay on.
struct StartNames {
  std::map<std::string, std::string> names;
  std::map<std::string, std::string> arrayOf;
  std::map<std::string, std::string> revisions;
  // The controllers whose devices were read when the names were kept: a
  // controller read only later has no devices to compare.
  std::set<std::string> controllers;
};
StartNames& KeptStartNames() {
  static StartNames* kept = new StartNames();
  return *kept;
}

// The controller a device's unique id lies under: the id up to its first
// ",", the controller's own.
std::string ControllerOfId(const std::string& line) { return line.substr(0, line.find_first_of(",\t")); }

}  // namespace

ChangeNames::ChangeNames(const Common::shared_ptr<Core::Device>& device) {
  NameBelow(GetControllerOfDevice(device));
  KeepAsStart();
}

void ChangeNames::KeepAsStart() const {
  // A controller's devices are kept as they were when its first change
  // began: a later change of the command (the next controller of
  // controller all) adds only the controllers read since.
  StartNames& kept = KeptStartNames();
  const std::set<std::string> before = kept.controllers;
  for (const auto& [id, name] : m_names)
    if (before.count(ControllerOfId(id)) == 0) kept.names.emplace(id, name);
  for (const auto& [id, array] : m_arrayOf)
    if (before.count(ControllerOfId(id)) == 0) kept.arrayOf.emplace(id, array);
  for (const auto& [id, revision] : m_revisions)
    if (before.count(ControllerOfId(id)) == 0) kept.revisions.emplace(id, revision);
  kept.controllers.insert(m_read.begin(), m_read.end());
}

void ChangeNames::KeepStartNames(const Common::shared_ptr<Core::Device>& root) { OfTree(root).KeepAsStart(); }

bool ChangeNames::HasStartNames() { return !KeptStartNames().names.empty(); }

void ChangeNames::ForgetStartNames() {
  KeptStartNames().names.clear();
  KeptStartNames().arrayOf.clear();
  KeptStartNames().revisions.clear();
  KeptStartNames().controllers.clear();
}

std::vector<Common::shared_ptr<Core::Device> > ChangeNames::StartControllers(const Common::shared_ptr<Core::Device>& root) {
  std::vector<Common::shared_ptr<Core::Device> > controllers;
  if (!root) return controllers;
  Core::DeviceFinder finder(root);
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& each : found)
    if (each && each->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
        KeptStartNames().controllers.count(each->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)) != 0)
      controllers.push_back(each);
  return controllers;
}

namespace {

// Arrays and logical drives are what a command makes and removes; other
// devices may be found only by a later read.
bool MadeOrRemovable(const std::string& name) {
  return name.rfind("array ", 0) == 0 || name.rfind("logicaldrive ", 0) == 0;
}

bool IsArrayName(const std::string& name) { return name.rfind("array ", 0) == 0; }

// The arrays kept at the start that are still there, and those there now
// that were there at the start. An array's unique id follows its place
// among its controller's arrays, so the removal of one renames those after
// it: an array is the one that holds a logical drive it held, else the one
// whose id it has, unless that one holds a logical drive of another.
struct SameArrays {
  std::set<std::string> kept;
  std::set<std::string> now;
  std::map<std::string, std::string> nowOf;  // the id now of each array kept
};
SameArrays MatchArrays(const StartNames& start, const std::map<std::string, std::string>& nowNames,
                       const std::map<std::string, std::string>& nowArrayOf) {
  SameArrays same;
  std::set<std::string> heldElsewhere;  // ids now that hold a drive of another array kept
  for (const auto& [drive, array] : start.arrayOf) {
    const auto now = nowArrayOf.find(drive);
    if (now == nowArrayOf.end()) continue;
    same.kept.insert(array);
    same.now.insert(now->second);
    same.nowOf.emplace(array, now->second);
    if (now->second != array) heldElsewhere.insert(now->second);
  }
  for (const auto& [id, name] : start.names) {
    if (!IsArrayName(name) || same.kept.count(id) != 0) continue;
    const auto now = nowNames.find(id);
    if (now == nowNames.end() || !IsArrayName(now->second) || heldElsewhere.count(id) != 0) continue;
    same.kept.insert(id);
    same.now.insert(id);
    same.nowOf.emplace(id, id);
  }
  return same;
}

}  // namespace

std::vector<std::string> ChangeNames::MadeSinceStart(const Common::shared_ptr<Core::Device>& root) {
  std::vector<std::string> made;
  const StartNames& kept = KeptStartNames();
  const ChangeNames now = OfTree(root);
  const SameArrays same = MatchArrays(kept, now.m_names, now.m_arrayOf);
  Core::DeviceFinder::DeviceList found;
  for (const Common::shared_ptr<Core::Device>& controller : StartControllers(root)) {
    Core::DeviceFinder finder(controller);
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
  }
  for (const Common::shared_ptr<Core::Device>& each : found) {
    if (!each) continue;
    const std::string id = each->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    const std::string name = GetDeviceTypeText(each, 0);
    if (!MadeOrRemovable(name)) continue;
    if (IsArrayName(name) ? same.now.count(id) != 0 : kept.names.count(id) != 0) continue;
    // An array the tool laid out but the controller holds no logical
    // drive of was not made on the controller.
    bool holds = !each->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
    for (auto child = each->ChildrenBegin(); !holds && child != each->ChildrenEnd(); ++child)
      holds = *child && (*child)->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    if (holds) made.push_back(id);
  }
  return made;
}

std::vector<std::string> ChangeNames::GoneSinceStart(const Common::shared_ptr<Core::Device>& root) {
  std::vector<std::string> gone;
  const ChangeNames now = OfTree(root);
  const SameArrays same = MatchArrays(KeptStartNames(), now.m_names, now.m_arrayOf);
  for (const auto& [id, name] : KeptStartNames().names) {
    if (!MadeOrRemovable(name)) continue;
    if (IsArrayName(name) ? same.kept.count(id) == 0 : now.m_names.count(id) == 0) gone.push_back(id);
  }
  return gone;
}

void ChangeNames::AddMadeAndGone(const Common::shared_ptr<Core::Device>& root, Core::OperationReturn& result) {
  std::vector<std::string> changed = ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices));
  std::vector<std::pair<std::string, std::string> > how = Lines(result, ChangeRecord::kChangedHow);
  std::vector<std::string> existence;
  // A device made keeps the words of how it was made (split off); one
  // gone is told as deleted, whatever else was recorded of it.
  const auto mark = [&](const std::string& id, const char* kind) {
    existence.push_back(id);
    if (std::find(changed.begin(), changed.end(), id) == changed.end()) changed.push_back(id);
    const auto mine = [&id](const std::pair<std::string, std::string>& line) { return line.first == id; };
    if (kind == ChangeRecord::kHowCreated && std::find_if(how.begin(), how.end(), mine) != how.end()) return;
    how.erase(std::remove_if(how.begin(), how.end(), mine), how.end());
    how.emplace_back(id, kind);
  };
  // An array after a removed one takes the letter before its own: each
  // so relettered is told with the name it has now, and a removed array
  // whose letter another has now is not told as deleted.
  const StartNames& kept = KeptStartNames();
  const ChangeNames now = OfTree(root);
  const SameArrays same = MatchArrays(kept, now.m_names, now.m_arrayOf);
  std::set<std::string> lettersNow;
  std::vector<std::string> relettered;
  for (const auto& [start, id] : same.nowOf) {
    const auto name = now.m_names.find(id);
    if (name == now.m_names.end()) continue;
    lettersNow.insert(name->second);
    const auto was = kept.names.find(start);
    if (was != kept.names.end() && was->second != name->second) relettered.push_back(start + "\t" + name->second);
  }
  // The array of a logical drive renumbered is lettered by the drive's
  // number: it is the array that holds the drive of the name it has now.
  for (const auto& [id, kind] : how) {
    if (!IsRenamedHow(kind)) continue;
    const auto startArray = kept.arrayOf.find(id);
    if (startArray == kept.arrayOf.end() || kept.names.count(startArray->second) == 0) continue;
    for (const auto& [nowId, name] : now.m_names) {
      if (name != NameNow(kind) || ControllerOfId(nowId) != ControllerOfId(id)) continue;
      const auto nowArray = now.m_arrayOf.find(nowId);
      if (nowArray == now.m_arrayOf.end()) continue;
      const auto nowName = now.m_names.find(nowArray->second);
      if (nowName == now.m_names.end() || nowName->second == kept.names.at(startArray->second)) continue;
      const std::string line = startArray->second + "\t" + nowName->second;
      if (std::find(relettered.begin(), relettered.end(), line) == relettered.end()) relettered.push_back(line);
      // Told by its letter now, not as changed.
      changed.erase(std::remove(changed.begin(), changed.end(), startArray->second), changed.end());
    }
  }
  for (const std::string& id : MadeSinceStart(root)) mark(id, ChangeRecord::kHowCreated);
  for (const std::string& id : GoneSinceStart(root)) {
    const auto was = kept.names.find(id);
    const bool taken = was != kept.names.end() && IsArrayName(was->second) && lettersNow.count(was->second) != 0;
    mark(id, taken ? kHowRemovedLetterTaken : ChangeRecord::kHowDeleted);
  }
  // A device of a controller read at the start that was not there then
  // and is not there now was made and taken off again by the command (a
  // failed creation's clean-up): it is no change.
  const auto cameAndWent = [&](const std::string& line) {
    const std::string id = line.substr(0, line.find('\t'));
    return kept.controllers.count(ControllerOfId(id)) != 0 && kept.names.count(id) == 0 && now.m_names.count(id) == 0;
  };
  const std::size_t changedBefore = changed.size();
  changed.erase(std::remove_if(changed.begin(), changed.end(), cameAndWent), changed.end());
  const std::size_t howBefore = how.size();
  how.erase(std::remove_if(how.begin(), how.end(),
                           [&](const std::pair<std::string, std::string>& line) { return cameAndWent(line.first); }),
            how.end());
  bool dropped = changed.size() != changedBefore || how.size() != howBefore;
  for (const char* attribute : {ChangeRecord::kUnchangedDevices, ChangeRecord::kRestoredDevices,
                                ChangeRecord::kUnrestoredSettings, ChangeRecord::kChangedSettings}) {
    std::vector<std::string> lines = ChangeRecord::Ids(result.GetValueFor(attribute));
    const auto end = std::remove_if(lines.begin(), lines.end(), cameAndWent);
    if (end == lines.end()) continue;
    lines.erase(end, lines.end());
    dropped = true;
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : std::string(1, ChangeRecord::kIdSeparator)) + line;
    result.SetAttribute(attribute, Core::AttributeValue(text));
  }
  // Arrays lettered anew are told also where nothing was made or removed
  // (a logical drive moved onto an array of its own).
  if (existence.empty() && !dropped && relettered.empty()) return;
  const auto join = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : std::string(1, ChangeRecord::kIdSeparator)) + line;
    return text;
  };
  const auto without = [&](const char* attribute) {
    std::vector<std::string> ids;
    for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(attribute)))
      if (std::find(existence.begin(), existence.end(), id) == existence.end()) ids.push_back(id);
    result.SetAttribute(attribute, Core::AttributeValue(join(ids)));
  };
  without(ChangeRecord::kUnchangedDevices);
  without(ChangeRecord::kRestoredDevices);
  std::vector<std::string> lines;
  for (const auto& line : how) lines.push_back(line.first + "\t" + line.second);
  result.SetAttribute(ChangeRecord::kChangedDevices, Core::AttributeValue(join(changed)));
  result.SetAttribute(ChangeRecord::kChangedHow, Core::AttributeValue(join(lines)));
  if (!relettered.empty()) result.SetAttribute(kReletteredArrays, Core::AttributeValue(join(relettered)));
}

ChangeNames ChangeNames::AtInterruption(const Common::shared_ptr<Core::Device>& root) {
  ChangeNames names;
  names.m_names = KeptStartNames().names;
  names.m_arrayOf = KeptStartNames().arrayOf;
  // The devices made since are named as the tree shows them now; the
  // names taken at the start stay.
  const ChangeNames now = OfTree(root);
  for (const auto& [id, name] : now.m_names) names.m_names.emplace(id, name);
  for (const auto& [id, array] : now.m_arrayOf) names.m_arrayOf.emplace(id, array);
  names.m_revisions = now.m_revisions;
  names.m_startRevisions = KeptStartNames().revisions;
  return names;
}

ChangeNames ChangeNames::OfTree(const Common::shared_ptr<Core::Device>& root) {
  ChangeNames names;
  if (!root) return names;
  Core::DeviceFinder finder(root);
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& each : found)
    if (each && each->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
      names.NameBelow(each);
  return names;
}

void ChangeNames::NameBelow(const Common::shared_ptr<Core::Device>& controller) {
  if (!controller) return;
  if (controller->ChildrenBegin() != controller->ChildrenEnd()) m_read.insert(controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  m_names[controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)] = GetDeviceTypeText(controller, 0);
  Core::DeviceFinder finder(controller);
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& each : found) {
    if (!each) continue;
    const std::string id = each->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    m_names.emplace(id, GetDeviceTypeText(each, 0));
    const Common::shared_ptr<Core::Device> parent = each->GetParent();
    if (parent && parent->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY))
      m_arrayOf[id] = parent->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    if (each->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP))
      m_revisions[id] = Common::Trim(each->GetValueFor(Interface::StorageMod::SEP::ATTR_NAME_FIRMWARE_REVISION));
  }
}

void ChangeNames::NameMade(const Common::shared_ptr<Core::Device>& controller) { NameBelow(controller); }

std::vector<std::string> ChangeNames::SplitOffNames(const std::vector<std::string>& ids) const {
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const std::string& id : ids) {
    const auto array = m_arrayOf.find(id);
    if (array != m_arrayOf.end()) add(NameOf(array->second));
  }
  for (const std::string& id : ids) add(NameOf(id));
  return names;
}

std::string ChangeNames::SepFlashed(const std::string& id) const {
  // Named with its controller, and by the revision it reports once read
  // again: the download's end is where a SEP may put the image to work.
  const std::string name = NameOf(id) + " on " + NameOf(ControllerOfId(id));
  const auto now = m_revisions.find(id);
  const auto start = m_startRevisions.find(id);
  if (now == m_revisions.end() || now->second.empty())
    return name + " was sent the whole new firmware image; the revision it runs was not read again";
  if (start != m_startRevisions.end() && start->second == now->second)
    return name + " was sent the whole new firmware image, but still reports revision " + now->second;
  return name + " was flashed: it reports revision " + now->second +
         (start == m_startRevisions.end() || start->second.empty() ? "" : ", where it reported " + start->second + " before");
}

std::string ChangeNames::NameOf(const std::string& uniqueId) const {
  const auto it = m_names.find(uniqueId);
  return it == m_names.end() || it->second.empty() ? uniqueId : it->second;
}

namespace {

// Whether how tells a controller's background activity paused.
bool IsPauseHow(const std::string& how) {
  return how == ChangeRecord::kHowPaused || how == ChangeRecord::kHowPausedHoldingHotPlug;
}

// Whether result tells a failed undo beyond what its words say: not so
// when every device left changed is a controller still paused, whose
// refused resume (the undo that failed) its words tell; nothing was
// written back there.
bool TellsWriteBackFailed(const Core::OperationReturn& result) {
  if (!result.HasAttributeAndIs(ChangeRecord::kUndoFailed, "true") || result.HasAttribute(ChangeRecord::kUnrestoredSettings))
    return false;
  std::set<std::string> paused;
  for (const auto& line : Lines(result, ChangeRecord::kChangedHow))
    if (IsPauseHow(line.second)) paused.insert(line.first);
  if (paused.empty() || result.HasAttribute(ChangeRecord::kChangedSettings)) return true;
  for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices)))
    if (paused.count(id) == 0) return true;
  return false;
}

// "a was done", "a and b were done".
std::string WereDone(const std::vector<std::string>& names, const std::string& done) {
  return ListOfNames(names) + (names.size() == 1 ? " was " : " were ") + done;
}

// Parts joined into sentences, with the devices left unchanged at the end.
std::string Sentences(std::vector<std::string> parts, const std::vector<std::string>& unchanged) {
  if (!parts.empty() && !unchanged.empty())
    parts.push_back(ListOfNames(unchanged) + (unchanged.size() == 1 ? " was left as it was" : " were left as they were"));
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : "; ") + parts[i];
  if (!text.empty()) text += ".";
  return text;
}

}  // namespace

std::vector<std::string> ChangeNames::Parts(const Core::OperationReturn& result, const std::string& done) const {
  // Devices changed in a way of their own are told apart, each kind in a
  // sentence of its own. A controller the undo resumed is told so by
  // Build, one still paused here; either way beside a change it took (a
  // flash's image).
  const std::vector<std::string> restored = ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kRestoredDevices));
  std::map<std::string, std::string> how;
  std::map<std::string, std::string> stillPaused;
  for (const auto& line : Lines(result, ChangeRecord::kChangedHow)) {
    if (!IsPauseHow(line.second)) {
      how[line.first] = line.second;
    } else if (std::find(restored.begin(), restored.end(), line.first) == restored.end()) {
      stillPaused[line.first] = line.second;
    }
  }
  for (const auto& [id, paused] : stillPaused) how.emplace(id, paused);
  std::vector<std::string> changed;
  std::vector<std::string> sepsFlashed;
  std::vector<std::string> renamed;
  std::vector<std::vector<std::string> > special(sizeof kHowTexts / sizeof kHowTexts[0]);
  for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices))) {
    const auto paused = stillPaused.find(id);
    if (paused != stillPaused.end() && how[id] != paused->second)
      for (std::size_t row = 0; row < special.size(); ++row)
        if (paused->second == kHowTexts[row].how) special[row].push_back(id);
    const auto kind = how.find(id);
    if (kind != how.end() && kind->second == ChangeRecord::kHowSepFirmwareTaken) {
      sepsFlashed.push_back(id);
      continue;
    }
    if (kind != how.end() && IsRenamedHow(kind->second)) {
      renamed.push_back(NameOf(id) + " was renumbered: it is now " + NameNow(kind->second));
      continue;
    }
    std::size_t row = 0;
    while (kind != how.end() && row < special.size() && kind->second != kHowTexts[row].how) ++row;
    if (kind != how.end() && row < special.size())
      special[row].push_back(id);
    else
      changed.push_back(NameOf(id));
  }
  std::vector<std::string> parts;
  if (!changed.empty()) parts.push_back(WereDone(changed, done));
  for (std::size_t row = 0; row < special.size(); ++row) {
    if (special[row].empty()) continue;
    // A broken-off logical drive is told with the array it made.
    std::vector<std::string> names;
    if (kHowTexts[row].how == std::string(ChangeRecord::kHowSplitOff)) {
      names = SplitOffNames(special[row]);
    } else {
      for (const std::string& id : special[row]) names.push_back(NameOf(id));
    }
    parts.push_back(ListOfNames(names) + (names.size() == 1 ? kHowTexts[row].one : kHowTexts[row].many));
  }
  parts.insert(parts.end(), renamed.begin(), renamed.end());
  for (const std::string& id : sepsFlashed) parts.push_back(SepFlashed(id));
  for (const auto& line : Lines(result, ChangeRecord::kUnrestoredSettings))
    parts.push_back(WordsOf(line.second) + " of " + NameOf(line.first) + " could not be written back");
  for (const auto& line : Lines(result, ChangeRecord::kChangedSettings))
    parts.push_back(WordsOf(line.second) + " of " + NameOf(line.first) + WasOf(line.second));
  for (const auto& line : Lines(result, kReletteredArrays))
    parts.push_back(NameOf(line.first) + " was lettered anew: it is now " + line.second);
  return parts;
}


std::vector<std::string> ChangeNames::NamesIn(const Core::OperationReturn& result, const char* attribute) const {
  std::vector<std::string> out;
  for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(attribute))) out.push_back(NameOf(id));
  return out;
}

std::string ChangeNames::Describe(const Core::OperationReturn& result, const std::string& done) const {
  return Build(result, done, false);
}

std::string ChangeNames::Tell(const std::vector<std::string>& changedIds, const std::vector<std::string>& unchangedIds,
                              const std::string& done) const {
  std::vector<std::string> changed;
  for (const std::string& id : changedIds) changed.push_back(NameOf(id));
  std::vector<std::string> unchanged;
  for (const std::string& id : unchangedIds) unchanged.push_back(NameOf(id));
  std::vector<std::string> parts;
  if (!changed.empty()) parts.push_back(WereDone(changed, done));
  // Nothing changed: the devices left as they were are named alone.
  if (parts.empty() && !unchanged.empty())
    return ListOfNames(unchanged) + (unchanged.size() == 1 ? " was left as it was." : " were left as they were.");
  return Sentences(parts, unchanged);
}

namespace {

// The partial-state attributes of a result, each a list of lines that
// start with a unique id.
const char* const kPartialState[] = {ChangeRecord::kChangedDevices,     ChangeRecord::kUnchangedDevices,
                                     ChangeRecord::kChangedHow,         ChangeRecord::kUnrestoredSettings,
                                     ChangeRecord::kChangedSettings,    ChangeRecord::kRestoredDevices,
                                     kReletteredArrays};

}  // namespace

std::string ChangeNames::DescribeAbandoned(const Core::OperationReturn& result) const {
  // A change over several controllers (controller all) is told controller
  // by controller, each part after its controller's name: the same names
  // stand for devices of each.
  std::vector<std::string> controllers;
  for (const char* attribute : kPartialState)
    for (const std::string& line : ChangeRecord::Ids(result.GetValueFor(attribute))) {
      const std::string controller = ControllerOfId(line);
      if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back(controller);
    }
  if (controllers.size() < 2) return Build(result, "changed", true);
  std::string text;
  for (const std::string& controller : controllers) {
    Core::OperationReturn part(result);
    for (const char* attribute : kPartialState) {
      std::string lines;
      for (const std::string& line : ChangeRecord::Ids(result.GetValueFor(attribute)))
        if (ControllerOfId(line) == controller)
          lines += (lines.empty() ? "" : std::string(1, ChangeRecord::kIdSeparator)) + line;
      part.SetAttribute(attribute, Core::AttributeValue(lines));
    }
    part.SetAttribute(ChangeRecord::kUndoFailed, Core::AttributeValue("false"));
    const std::string told = Build(part, "changed", true);
    // Words that begin with the controller's own name need it once.
    const bool named = told.rfind(NameOf(controller) + " ", 0) == 0;
    if (!told.empty()) text += (text.empty() ? "" : " ") + (named ? told : NameOf(controller) + ": " + told);
  }
  if (TellsWriteBackFailed(result))
    text += (text.empty() ? "" : " ") + std::string("Writing back the earlier settings failed too.");
  return text;
}

std::string ChangeNames::Build(const Core::OperationReturn& result, const std::string& done, bool interrupted) const {
  std::vector<std::string> parts = Parts(result, done);
  // What was put back, the resumed controllers told as such.
  std::set<std::string> pausedIds;
  for (const auto& line : Lines(result, ChangeRecord::kChangedHow))
    if (IsPauseHow(line.second)) pausedIds.insert(line.first);
  std::vector<std::string> restored;
  std::vector<std::string> resumed;
  for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kRestoredDevices)))
    (pausedIds.count(id) != 0 ? resumed : restored).push_back(NameOf(id));
  // A refusal's message says that its undo ran; an interruption's words
  // tell what it put back.
  if (interrupted && !resumed.empty())
    parts.push_back("background activity on " + ListOfNames(resumed) + " was resumed");
  if (interrupted && !restored.empty())
    parts.push_back(ListOfNames(restored) + (restored.size() == 1 ? " was put back as it was" : " were put back as they were"));
  // Devices put back were told above; the others were never touched.
  std::vector<std::string> untouched;
  const std::vector<std::string> back = NamesIn(result, ChangeRecord::kRestoredDevices);
  for (const std::string& name : NamesIn(result, ChangeRecord::kUnchangedDevices))
    if (!interrupted || std::find(back.begin(), back.end(), name) == back.end()) untouched.push_back(name);
  std::string text = Sentences(parts, untouched);
  // A write-back named above needs no second word.
  if (TellsWriteBackFailed(result)) {
    if (!text.empty()) text += " ";
    text += "Writing back the earlier settings failed too.";
  }
  return text;
}

void ChangeNames::CheckChangeReturn(CLIPrinter& printer, const Core::OperationReturn& result, const std::string& done,
                                    const std::string& message) const {
  if (result.IsSuccess()) return;
  std::string text = message.empty() ? std::string(CMFacade::kCommandFailedMessage) : message;
  std::string partial = Describe(result, done);
  // After the message's full stop the words stand as a sentence of their
  // own: one that starts with a setting's words starts with a capital; a
  // device keeps the keyword it is named by ("logicaldrive 2").
  if (!text.empty() && text.back() == '.')
    for (const char* start : {"the ", "encryption "})
      if (partial.rfind(start, 0) == 0)
        partial[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(partial[0])));
  if (!partial.empty()) text += " " + partial;
  CError::PrintError(printer, text, "", 1);
}
