#include "cli/facade/change_names.h"

#include <map>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "operations/framework/change_record.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
using Operations::ChangeRecord;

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
    {ChangeRecord::kHowSplitUnmarked, " was split, but its broken-off copy is not marked as its backup",
     " were split, but their broken-off copies are not marked as their backups"},
};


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

ChangeNames::ChangeNames(const Common::shared_ptr<Core::Device>& device) {
  const Common::shared_ptr<Core::Device> controller = GetControllerOfDevice(device);
  if (!controller) return;
  m_names[controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)] = GetDeviceTypeText(controller, 0);
  Core::DeviceFinder finder(controller);
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& each : found)
    if (each) m_names.emplace(each->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), GetDeviceTypeText(each, 0));
}

std::string ChangeNames::NameOf(const std::string& uniqueId) const {
  const auto it = m_names.find(uniqueId);
  return it == m_names.end() || it->second.empty() ? uniqueId : it->second;
}

std::string ChangeNames::Describe(const Core::OperationReturn& result, const std::string& done) const {
  std::string text;
  const auto names = [&](const char* attribute) {
    std::vector<std::string> out;
    for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(attribute))) out.push_back(NameOf(id));
    return out;
  };
  // Devices changed in a way of their own are told apart, each kind in a
  // sentence of its own.
  std::map<std::string, std::string> how;
  for (const std::string& line : ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedHow))) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) how[line.substr(0, tab)] = line.substr(tab + 1);
  }
  std::vector<std::string> changed;
  std::vector<std::vector<std::string> > special(sizeof kHowTexts / sizeof kHowTexts[0]);
  for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices))) {
    const auto kind = how.find(id);
    std::size_t row = 0;
    while (kind != how.end() && row < special.size() && kind->second != kHowTexts[row].how) ++row;
    if (kind != how.end() && row < special.size())
      special[row].push_back(NameOf(id));
    else
      changed.push_back(NameOf(id));
  }
  const std::vector<std::string> unchanged = names(ChangeRecord::kUnchangedDevices);
  std::vector<std::string> parts;
  if (!changed.empty()) parts.push_back(ListOfNames(changed) + (changed.size() == 1 ? " was " : " were ") + done);
  for (std::size_t row = 0; row < special.size(); ++row)
    if (!special[row].empty())
      parts.push_back(ListOfNames(special[row]) + (special[row].size() == 1 ? kHowTexts[row].one : kHowTexts[row].many));
  if (!parts.empty() && !unchanged.empty())
    parts.push_back(ListOfNames(unchanged) + (unchanged.size() == 1 ? " was left as it was" : " were left as they were"));
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : "; ") + parts[i];
  if (!text.empty()) text += ".";
  if (result.HasAttributeAndIs(ChangeRecord::kUndoFailed, "true")) {
    if (!text.empty()) text += " ";
    text += "Writing back the earlier settings failed too.";
  }
  return text;
}

void ChangeNames::CheckChangeReturn(CLIPrinter& printer, const Core::OperationReturn& result, const std::string& done,
                                    const std::string& message) const {
  if (result.IsSuccess()) return;
  std::string text = message.empty() ? std::string(CMFacade::kCommandFailedMessage) : message;
  const std::string partial = Describe(result, done);
  if (!partial.empty()) text += " " + partial;
  CError::PrintError(printer, text, "", 1);
}
