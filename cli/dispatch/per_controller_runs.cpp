// A changing command whose target names several controllers ("controller
// all", or devices below several controllers) runs as that command run on
// each controller alone, one after the other in target order: each run
// sees only the selected devices of its controller and the command's own
// parameters and words, so that every check the command makes on one
// controller is made on each before anything is sent to it, and nothing
// one controller's run takes or refuses decides another's.
//
// Each run starts under the controller's plain "show" line, so that every
// message of the run, a refusal included, names its controller. The
// command fails when any run failed; the runs after a failed one still
// take place, as they would have alone.
#include <algorithm>
#include <string>
#include <vector>

#include "cli/dispatch/parameter_replay.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/words/cli_error.h"
#include "common/secure_zero.h"

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

// The owner a selected device is run with: its controller, or the device
// itself when it has none (a failed controller, a host bus adapter).
DeviceHandle OwnerOf(const DeviceHandle& device) {
  const DeviceHandle controller = GetControllerOfDevice(device);
  return controller ? controller : device;
}

// The selection cut into one group per owner, in the order the owners
// first appear, each keeping its devices' order.
std::vector<StorageUTILS::SelectedDevices> GroupByController(const StorageUTILS::SelectedDevices& selection) {
  std::vector<DeviceHandle> owners;
  std::vector<StorageUTILS::SelectedDevices> groups;
  for (const auto& entry : selection) {
    if (!entry.first) continue;
    const DeviceHandle owner = OwnerOf(entry.first);
    const auto found = std::find_if(owners.begin(), owners.end(),
                                    [&owner](const DeviceHandle& known) { return known.get() == owner.get(); });
    if (found == owners.end()) {
      owners.push_back(owner);
      groups.emplace_back();
      groups.back().push_back(entry);
    } else {
      groups[static_cast<std::size_t>(found - owners.begin())].push_back(entry);
    }
  }
  return groups;
}

// The words whose handler takes a target of several controllers as one
// request it judges as a whole: "delete" refuses every controller at once,
// "flash" any target of more than one device, and "target" only remembers.
bool JudgesTheWholeTarget(const std::string& word) { return word == "delete" || word == "flash" || word == "target"; }

}  // namespace

bool StorageCLI::RunOncePerController(const std::string& word) {
  StorageUTILS& utils = *m_pUtils;
  if (JudgesTheWholeTarget(word)) return false;
  const std::vector<StorageUTILS::SelectedDevices> groups = GroupByController(utils.m_selectedDevices);
  if (groups.size() < 2) return false;

  // What each run may use up or wipe: the parameter list, the command
  // text and its words, put back before every run and wiped after the last.
  const ParameterReplay parameters(utils.m_parameters);
  std::vector<std::string> texts = {utils.m_commandText};
  std::vector<std::vector<std::string>> words = {m_words, m_targetWords, m_commandWords};
  const StorageUTILS::SelectedDevices selection = utils.m_selectedDevices;

  int worst = CError::GetErrorCode();
  bool first = true;
  for (const StorageUTILS::SelectedDevices& group : groups) {
    if (!first) {
      parameters.Restore(utils.m_parameters);
      utils.m_commandText = texts.front();
      m_words = words[0];
      m_targetWords = words[1];
      m_commandWords = words[2];
    }
    first = false;
    utils.m_selectedDevices = group;
    utils.m_errorFlag = false;
    CError::SetErrorCode(0);
    m_printer.PrintLine("");
    ShowControllerHeading(OwnerOf(group.front().first));
    m_underControllerHeading = true;
    RunHandler(word);
    m_underControllerHeading = false;
    worst = std::max(worst, CError::GetErrorCode());
  }
  CError::SetErrorCode(worst);
  utils.m_selectedDevices = selection;

  for (std::string& text : texts) Common::SecureClear(text);
  for (std::vector<std::string>& list : words)
    for (std::string& text : list) Common::SecureClear(text);
  return true;
}
