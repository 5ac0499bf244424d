// A changing command runs as that command run on each share of its target
// alone, one after the other in display order.
//
// The handler is not called once with every selected device: most
// handlers act on the first selected device's controller, so called once
// "ctrl all create type=ld drives=allunassigned raid=0" would create on
// the first controller only and exit 0, telling the others' untouched
// drives as done.
//
// A target that names several controllers ("controller all", or devices
// below several controllers) is cut into one share per controller: each
// run sees only the selected devices of its controller and the command's
// own parameters and words, so that every check the command makes on one
// controller is made on each before anything is sent to it, and nothing
// one controller's run takes or refuses decides another's. The runs go in
// the order "show" lists the controllers (the selected devices put into
// display order, `StorageUTILS::SortSelectedDevices`), and the first run
// that sets an error code or has a question refused ends the command:
// each controller after it is told as left untouched under its heading.
// A modify keyword that tries every device and reports each failure on
// its own (a supported switch, the post-prompt timeout, the MNP delay,
// the surface scan settings, the no-battery write cache) goes on to
// every controller after an error, as it goes on to every device; a
// question refused still ends it.
//
// Each run starts under the controller's plain "show" line: with the
// handler's own words alone, "ctrl all setcache action=flushdisable" whose
// second controller fails would print one error naming no controller, and
// hide that the first controller was changed and the third was not.
// "setcache" prints nothing after a successful run: its headings and the
// "was changed." lines are held back, and said only once a run fails, has
// a question refused or prints something of its own; when every
// controller took it, the command prints nothing.
//
// An encryption account word acts on one device at a time: it runs once
// per selected device of each share, that device its encryption target.
//
// Every run judges the whole target's device count: a keyword that acts
// on one device refuses a target of several, even when its run sees only
// one of them. The modify keywords that act on the first selected device
// ("hbamode", "raidmode", "lockup", "clearconfigdata"), and those that ask
// once for the command and then change each selected device in turn
// ("portmode", "powermode"), are run once with the whole target: their
// own lines say what each device was sent.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/dispatch/controller_run_outcome.h"
#include "cli/dispatch/parameter_replay.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/session/interaction.h"
#include "cli/words/cli_error.h"
#include "common/secure_zero.h"

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

// Said under the heading of each controller that a failure before it
// kept the command from reaching.
const char kLeftUntouched[] = "Left untouched: the command stopped at the failure above.";

// The owner a selected device is run with: its controller, or the device
// itself when it has none (a failed controller, a host bus adapter).
DeviceHandle OwnerOf(const DeviceHandle& device) {
  const DeviceHandle controller = GetControllerOfDevice(device);
  return controller ? controller : device;
}

// The selection cut into one group per owner, in the order "show" lists
// the owners for the view (physicalView), each keeping its devices' order.
std::vector<StorageUTILS::SelectedDevices> GroupByController(const StorageUTILS::SelectedDevices& selection,
                                                             bool physicalView) {
  StorageUTILS::SelectedDevices owners;
  std::vector<StorageUTILS::SelectedDevices> groups;
  for (const auto& entry : selection) {
    if (!entry.first) continue;
    const DeviceHandle owner = OwnerOf(entry.first);
    const auto found = std::find_if(owners.begin(), owners.end(),
                                    [&owner](const auto& known) { return known.first.get() == owner.get(); });
    if (found == owners.end()) {
      owners.emplace_back(owner, false);
      groups.emplace_back();
      groups.back().push_back(entry);
    } else {
      groups[static_cast<std::size_t>(found - owners.begin())].push_back(entry);
    }
  }
  StorageUTILS::SelectedDevices shown = owners;
  StorageUTILS::SortSelectedTargets(shown, physicalView);
  std::vector<StorageUTILS::SelectedDevices> ordered;
  for (const auto& owner : shown) {
    const auto at = std::find_if(owners.begin(), owners.end(),
                                 [&owner](const auto& known) { return known.first.get() == owner.first.get(); });
    ordered.push_back(groups[static_cast<std::size_t>(at - owners.begin())]);
  }
  return ordered;
}

// The words whose handler takes a target of several controllers as one
// request it judges as a whole: "delete" refuses every controller at once,
// "flash" any target of more than one device, "reenablecache" acts on the
// first controller only, and "target" only remembers. "encode" and
// "rekey" log in once, on the controller of the first selected device,
// and then handle every selected device in turn themselves: run once per
// controller, "ctrl all rekey forced user=crypto password=..." would try
// the one password on every controller, costing a login attempt on each
// whose password differs.
bool JudgesTheWholeTarget(const std::string& word) {
  return word == "delete" || word == "flash" || word == "reenablecache" || word == "target" || word == "encode" ||
         word == "rekey";
}

// The words whose handler prints nothing after a successful run, so that
// over several controllers a run that every controller took says nothing.
bool SilentOnSuccess(const std::string& word) { return word == "setcache"; }

// One run of the command: the selection its handler sees, the device an
// encryption account handler acts on (empty for the other words), and the
// controller whose heading opens the run (empty for none).
struct TargetRun {
  StorageUTILS::SelectedDevices selection;
  DeviceHandle device;
  DeviceHandle heading;
};

// The runs of word on selection; perDevice: word acts on one selected
// device at a time; whole: the command judges the whole target in one run.
std::vector<TargetRun> PlanRuns(const std::string& word, const StorageUTILS::SelectedDevices& selection,
                                bool perDevice, bool physicalView, bool whole) {
  std::vector<StorageUTILS::SelectedDevices> shares;
  if (!whole && !JudgesTheWholeTarget(word)) shares = GroupByController(selection, physicalView);
  const bool split = shares.size() >= 2;
  if (!split) shares.assign(1, selection);
  std::vector<TargetRun> runs;
  for (const StorageUTILS::SelectedDevices& share : shares) {
    const DeviceHandle heading = split ? OwnerOf(share.front().first) : DeviceHandle();
    if (!perDevice) {
      runs.push_back({share, DeviceHandle(), heading});
      continue;
    }
    bool first = true;
    for (const auto& entry : share) {
      if (!entry.first) continue;
      runs.push_back({share, entry.first, first ? heading : DeviceHandle()});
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
  // A modify keyword that acts on the first selected device only, or asks
  // once and then changes each selected device itself, is run once with
  // the whole target, as "reenablecache" is.
  const bool whole = word == "modify" && ModifyTakesTheWholeTarget(utils.m_parameters);
  const std::vector<TargetRun> runs = PlanRuns(word, selection, account != nullptr, m_physicalView, whole);
  const bool goesOnAfterFailure = word == "modify" && ModifyTriesEveryDevice(utils.m_parameters);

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

  // The headings and outcomes of silent runs, until one is to be said:
  // "setcache" prints nothing after a successful run, so a command that
  // every controller took says nothing at all.
  std::optional<CLIPrinter::Hold> held;
  if (SilentOnSuccess(word) && !runs.empty() && runs.front().heading) held.emplace(m_printer);

  int worst = CError::GetErrorCode();
  // A question refused ends the command as a failure does: the answer
  // stands for the whole command.
  const unsigned refusedBefore = VLKSCL_PRIVATE::RefusedInteractions();
  std::size_t i = 0;
  for (; i < runs.size(); ++i) {
    const TargetRun& run = runs[i];
    const bool refused = VLKSCL_PRIVATE::RefusedInteractions() != refusedBefore;
    if (run.heading && (refused || (worst != 0 && !goesOnAfterFailure))) break;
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
    m_encryptionTarget = run.device;
    const ControllerRunOutcome outcome(ControllerRunOutcome::Changes(word) ? run.heading : DeviceHandle());
    const std::size_t heldBefore = held ? held->Size() : 0;
    RunHandler(word);
    const bool spoke = held && held->Size() != heldBefore;
    outcome.Tell(m_printer, utils.m_errorFlag);
    worst = std::max(worst, CError::GetErrorCode());
    if (held && (spoke || worst != 0 || utils.m_errorFlag || VLKSCL_PRIVATE::RefusedInteractions() != refusedBefore)) {
      held->Release();
      held.reset();
    }
  }
  // Every run succeeded in silence: nothing is said.
  held.reset();
  // The controllers a stopped command never reached, each said.
  for (; i < runs.size(); ++i) {
    if (!runs[i].heading) continue;
    m_printer.PrintLine("");
    ShowControllerHeading(runs[i].heading);
    m_printer.PrintLine("");
    m_printer.PrintLine(kLeftUntouched);
  }
  forgetCopies();
  m_encryptionTarget.reset();
  CError::SetErrorCode(worst);
  utils.m_selectedDevices = selection;
  utils.m_targetDevices = 0;
  if (account != nullptr) WipeCommandSecrets();
}
