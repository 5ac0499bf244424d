/*
 * Tells what a run did by comparing a controller before and after it. The constructor records
 * names and counters, so the object must exist before the run starts; Tell reads them again and
 * speaks just if the run succeeded and writes other than logins were taken.
 */
#include "cli/dispatch/controller_run_outcome.h"

#include <vector>

#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/session/interaction.h"
#include "cli/words/cli_error.h"
#include "common/interruption.h"
#include "core/device_finder.h"
#include "operations/encryption/encryption_login_status.h"

namespace {

// The names of the arrays and logical drives below controller, in tree
// order.
std::vector<std::string> MadeOrRemovableNames(const Common::shared_ptr<Core::Device>& controller) {
  std::vector<std::string> names;
  if (!controller) return names;
  Core::DeviceFinder finder(controller);
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& each : found) {
    // The search has no criteria, so the controller itself and devices of other kinds are sifted
    // out here.
    if (!each || each.get() == controller.get()) continue;
    const std::string name = GetDeviceTypeText(each, 0);
    // The space in the prefix matters: it admits "array B" but not a longer word that merely
    // starts with "array".
    if (name.rfind("array ", 0) == 0 || name.rfind("logicaldrive ", 0) == 0) names.push_back(name);
  }
  return names;
}

// The controller writes taken so far but the logins: an implicit login is
// no change of the controller ("ctrl all setmasterkeycache
// masterkeycache=? user=crypto password=..." answers the "?" after it).
unsigned ChangingWritesTaken() { return Common::Interruption::WritesTaken() - EncryptionLoginWritesTaken(); }

}  // namespace

bool ControllerRunOutcome::Changes(const std::string& word) {
  return word != "login" && word != "logout" && word != "rescankeys";
}

ControllerRunOutcome::ControllerRunOutcome(const Common::shared_ptr<Core::Device>& controller)
    : m_controller(controller),
      m_writes(ChangingWritesTaken()),
      m_refused(VLKSCL_PRIVATE::RefusedInteractions()) {
  for (const std::string& name : MadeOrRemovableNames(controller)) m_before.insert(name);
}

void ControllerRunOutcome::Tell(CLIPrinter& printer, bool failed) const {
  if (!m_controller || failed || CError::GetErrorCode() != 0 || VLKSCL_PRIVATE::RefusedInteractions() != m_refused ||
      ChangingWritesTaken() == m_writes)
    return;
  std::vector<std::string> made;
  // Names are compared, not handles, so an array removed and made again under its old name counts
  // as a change and not as created.
  for (const std::string& name : MadeOrRemovableNames(m_controller))
    if (m_before.count(name) == 0) made.push_back(name);
  // One new name gives "array B was created.", two give "were created."; with none, a deletion for
  // instance, the controller is told as changed.
  const std::string text = made.empty() ? GetDeviceTypeText(m_controller, 0) + " was changed."
                                        : ListOfNames(made) + (made.size() == 1 ? " was created." : " were created.");
  printer.PrintLine("");
  printer.PrintLine(text);
}
