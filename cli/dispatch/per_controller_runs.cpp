// A changing command runs as that command run on each share of its target
// alone, one after the other in target order.
//
// A target that names several controllers ("controller all", or devices
// below several controllers) is cut into one share per controller: each
// run sees only the selected devices of its controller and the command's
// own parameters and words, so that every check the command makes on one
// controller is made on each before anything is sent to it, and nothing
// one controller's run takes or refuses decides another's. Each such run
// starts under the controller's plain "show" line, so that every message
// of the run, a refusal included, names its controller. The command fails
// when any run failed; the runs after a failed one still take place, as
// they would have alone.
//
// An encryption account word acts on one device at a time: it runs once
// per selected device of each share, that device its encryption target.
//
// Every run judges the whole target's device count: a keyword that acts
// on one device refuses a target of several, even when its run sees only
// one of them.
#include <algorithm>
#include <string>
#include <vector>

#include "cli/dispatch/controller_run_outcome.h"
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
// "flash" any target of more than one device, "reenablecache" acts on the
// first controller only, and "target" only remembers.
bool JudgesTheWholeTarget(const std::string& word) {
  return word == "delete" || word == "flash" || word == "reenablecache" || word == "target";
}

// One run of the command: the selection its handler sees, the device an
// encryption account handler acts on (empty for the other words), the
// controller whose heading opens the run (empty for none), and whether the
// run's messages stand under a controller's heading.
struct TargetRun {
  StorageUTILS::SelectedDevices selection;
  DeviceHandle device;
  DeviceHandle heading;
  bool underHeading = false;
};

// The runs of word on selection; perDevice: word acts on one selected
// device at a time.
std::vector<TargetRun> PlanRuns(const std::string& word, const StorageUTILS::SelectedDevices& selection,
                                bool perDevice) {
  std::vector<StorageUTILS::SelectedDevices> shares;
  if (!JudgesTheWholeTarget(word)) shares = GroupByController(selection);
  const bool split = shares.size() >= 2;
  if (!split) shares.assign(1, selection);
  std::vector<TargetRun> runs;
  for (const StorageUTILS::SelectedDevices& share : shares) {
    const DeviceHandle heading = split ? OwnerOf(share.front().first) : DeviceHandle();
    if (!perDevice) {
      runs.push_back({share, DeviceHandle(), heading, split});
      continue;
    }
    bool first = true;
    for (const auto& entry : share) {
      if (!entry.first) continue;
      runs.push_back({share, entry.first, first ? heading : DeviceHandle(), split});
      first = false;
    }
  }
  return runs;
}

}  // namespace

void StorageCLI::RunChangingHandler(const std::string& word) {
  StorageUTILS& utils = *m_pUtils;
  const AccountHandler account = AccountHandlerOf(word);
  const StorageUTILS::SelectedDevices selection = utils.m_selectedDevices;
  const std::vector<TargetRun> runs = PlanRuns(word, selection, account != nullptr);

  // What each run may use up or wipe: the parameter list, the command
  // text and its words, put back before every run after the first. The
  // copies are wiped before the last run: no secret waits in them while
  // that run asks its questions.
  ParameterReplay parameters(utils.m_parameters);
  std::string text = utils.m_commandText;
  std::vector<std::vector<std::string>> words = {m_words, m_targetWords, m_commandWords};
  const auto forgetCopies = [&] {
    parameters.Forget();
    Common::SecureClear(text);
    for (std::vector<std::string>& list : words)
      for (std::string& piece : list) Common::SecureClear(piece);
  };

  int worst = CError::GetErrorCode();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TargetRun& run = runs[i];
    if (i > 0) {
      WipeCommandSecrets();
      parameters.Restore(utils.m_parameters);
      utils.m_commandText = text;
      m_words = words[0];
      m_targetWords = words[1];
      m_commandWords = words[2];
    }
    if (i + 1 == runs.size()) forgetCopies();
    utils.m_selectedDevices = run.selection;
    utils.m_targetDevices = selection.size();
    if (run.heading) {
      utils.m_errorFlag = false;
      CError::SetErrorCode(0);
      m_printer.PrintLine("");
      ShowControllerHeading(run.heading);
    }
    m_underControllerHeading = run.underHeading;
    m_encryptionTarget = run.device;
    const ControllerRunOutcome outcome(ControllerRunOutcome::Changes(word) ? run.heading : DeviceHandle());
    RunHandler(word);
    outcome.Tell(m_printer, utils.m_errorFlag);
    m_underControllerHeading = false;
    worst = std::max(worst, CError::GetErrorCode());
  }
  forgetCopies();
  m_encryptionTarget.reset();
  CError::SetErrorCode(worst);
  utils.m_selectedDevices = selection;
  utils.m_targetDevices = 0;
  if (account != nullptr) WipeCommandSecrets();
}
