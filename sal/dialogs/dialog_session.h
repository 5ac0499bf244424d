// What the graphical client's open dialog keeps between its requests: the
// page last handed to the client, the devices and the settings that page
// showed, and the configuration a confirmation named. It lives in the
// application globals until the process ends; Shutdown leaves it.

#ifndef QMVLK_SAL_DIALOGS_DIALOG_SESSION_H_
#define QMVLK_SAL_DIALOGS_DIALOG_SESSION_H_

#include <string>

#include "common/map.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// A device as a page showed it: its identity (empty once a run removed
// it) and, for a configuration, the name it was shown under.
struct ShownDevice {
  std::string identity;
  std::string name;
};

// A setting as a settings page showed it: its value, label and bounds
// (empty for none).
struct ShownSetting {
  std::string value;
  std::string label;
  std::string minimum;
  std::string maximum;
};

struct DialogSession {
  DialogSession() = default;
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;
  // The answers kept on the current page are overwritten.
  ~DialogSession();

  // The page the client shows now (the globals' m_currentPage, kept here
  // with what the page showed).
  VLKSAL::OperationPagePtr currentPage;
  Common::map<std::string, ShownDevice> shownDevices;
  Common::map<std::string, ShownSetting> shownSettings;
  // Each array and logical drive under the controller whose configuration
  // a page showed, by id; empty for none.
  Common::map<std::string, ShownDevice> shownConfiguration;
};

// The session of the application globals, made on first use.
DialogSession& CurrentDialogSession();

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DIALOG_SESSION_H_
