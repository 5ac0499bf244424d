// The checks of the erase dialogs (one drive, or the selected drives in
// groups): a first submission always comes back for confirmation, naming
// the kind of drive erased, the sanitize patterns chosen and whether the
// drives are on the sanitize white list; a confirmed one runs with the
// answers as they stand.

#include <string>

#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/validation_families.h"
#include "sal/sal_globals.h"
#include "sal/views/physical_drive_display_name.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kWhiteListed[] = "ATTR_NAME_SANITIZE_WHITELISTED_DRIVE";
const char kWhiteListedTrue[] = "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_TRUE";
const char kWhiteListedFalse[] = "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE";
const char kGroupPrefix[] = "STR_SEL_ERASE_TYPE_GROUP";

bool IsSanitizePattern(const std::string& pattern) {
  return pattern == "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE" || pattern == "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE" ||
         pattern == "ATTR_VALUE_ERASE_PATTERN_OVERWRITE";
}

bool StartsWith(const std::string& text, const char* prefix) {
  const std::string::size_type length = std::char_traits<char>::length(prefix);
  return text.size() >= length && text.compare(0, length, prefix) == 0;
}

// A drive of an id the registry still holds and that is valid; none
// otherwise, so that an id the registry lacks counts as a device no
// longer there.
DevicePtr ValidDrive(const std::string& id) {
  const DevicePtr drive = SALGlobals.m_deviceManager.GetDevice(id);
  return drive && drive->IsValid() ? drive : DevicePtr();
}

void EraseDrive(ValidationContext& c) {
  const VLKSAL::Answer first = AnswerAt(c.answers, 0);
  const std::string& pattern = first.second;
  const IdList& selected = SALGlobals.m_selectedDeviceIds;
  if (IsSanitizePattern(pattern)) {
    c.check.Warn("STR_WARNING_ERASE_UPD", "CONFIRMCRITICAL");
    c.check.Warn("STR_WARNING_ERASE_SANITIZE", "CONFIRMCRITICAL");
    VLKSAL::OperationMessage list("CONFIRM", Common::vector<std::string>());
    const DevicePtr drive =
        StartsWith(first.first, "ATTR_NAME_ERASE_PATTERN") && !selected.empty() ? ValidDrive(selected[0]) : DevicePtr();
    if (drive) {
      const bool listed = c.target && c.target->HasAttributeAndIs(kWhiteListed, kWhiteListedTrue);
      if (listed) list.m_Level = "NOTE";
      list.m_Texts.push_back(listed ? "STR_WARNING_ERASE_SANITIZE_WHITELIST" : "STR_WARNING_ERASE_SANITIZE_NO_WHITELIST");
      list.m_Texts.push_back(GetPhysicalDriveSanitizeDisplayName(drive, pattern));
    }
    c.check.Warn(list);
    if (AnyDriveExposedToOS(selected)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS", "WARNING");
  } else {
    const std::string type = c.target ? c.target->GetValueFor("ATTR_NAME_DRIVE_TYPE") : std::string();
    if (type == "ATTR_VALUE_DRIVE_TYPE_DATA") c.check.Warn("STR_WARNING_ERASE_APD", "CONFIRMCRITICAL");
    if (type == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") c.check.Warn("STR_WARNING_ERASE_UPD", "CONFIRMCRITICAL");
    if (type == "ATTR_VALUE_DRIVE_TYPE_SPARE") c.check.Warn("STR_WARNING_ERASE_SPD", "CONFIRMCRITICAL");
  }
  c.check.AskConfirmation();
}

// Appends the name of every valid drive of the groups erased with a
// sanitize pattern whose white-list entry passes wanted to texts; true
// when one was appended.
template <typename Wanted>
bool ListSanitizedDrives(ValidationContext& c, Wanted wanted, Common::vector<std::string>& texts) {
  bool used = false;
  for (auto answer = c.answers.begin(); answer != c.answers.end(); ++answer) {
    if (!StartsWith(answer->first, kGroupPrefix) || !IsSanitizePattern(answer->second)) continue;
    const VLKSAL::OperationControl* control = c.page.FindControl(answer->first, false);
    if (control == nullptr) continue;
    const IdList ids = SplitAtBar(control->GetProperty("CONTAINED_DEVICES"));
    for (auto id = ids.begin(); id != ids.end(); ++id) {
      const DevicePtr drive = ValidDrive(*id);
      if (!drive || !wanted(drive->HasAttributeAndIs(kWhiteListed, kWhiteListedFalse))) continue;
      texts.push_back(GetPhysicalDriveSanitizeDisplayName(drive, answer->second));
      used = true;
    }
  }
  return used;
}

void EraseDrives(ValidationContext& c) {
  c.check.Warn("STR_WARNING_ERASE_MULTI_UPD", "CONFIRMCRITICAL");
  Common::vector<std::string> listed;
  listed.push_back("STR_WARNING_ERASE_MUL_SANITIZE_WHITELIST");
  const bool listedUsed = ListSanitizedDrives(c, [](bool notListed) { return !notListed; }, listed);
  Common::vector<std::string> unlisted;
  unlisted.push_back("STR_WARNING_ERASE_MUL_SANITIZE_NO_WHITELIST");
  const bool unlistedUsed = IsSanitizeSupported() && ListSanitizedDrives(c, [](bool notListed) { return notListed; }, unlisted);
  if (listedUsed || unlistedUsed) {
    c.check.Warn("STR_WARNING_ERASE_MUL_SANITIZE", "CONFIRMCRITICAL");
    if (unlistedUsed) c.check.Warn(VLKSAL::OperationMessage("CONFIRM", unlisted));
    if (listedUsed) c.check.Warn(VLKSAL::OperationMessage("NOTE", listed));
  }
  c.check.AskConfirmation();
}

}  // namespace

void DriveEraseValidation(ValidationContext& context) {
  if (context.check.Confirmed()) {
    context.arguments = context.answers;
    return;
  }
  if (context.operation == "OPERATION_WRITE_ERASE_DRIVE") {
    EraseDrive(context);
  } else {
    EraseDrives(context);
  }
}

}  // namespace VLKSAL_PRIVATE
