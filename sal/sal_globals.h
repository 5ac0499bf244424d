// The application layer's entry points (VLKSAL) and its one process-wide
// state object (VLKSAL_PRIVATE::SALGlobals).
//
// The front ends reach the device tree through this layer: Initialize
// registers the operation sets the application may use, keeps the layer's
// own copy of the device tree and discovers the controllers and host bus
// adapters; the globals hold what the front ends share between calls (the
// selection, the master device, the blink records). Initialize and
// Shutdown run on the command executor's thread; nothing here is locked.

#ifndef QMVLK_SAL_SAL_GLOBALS_H_
#define QMVLK_SAL_SAL_GLOBALS_H_

#include <memory>
#include <string>

#include "common/map.h"
#include "common/pair.h"
#include "common/vector.h"
#include "sal/device_manager.h"
#include "sal/led_manager.h"
#include "sal/operation_handler_factory.h"
#include "sal/operation_hints.h"

namespace VLKSAL_PRIVATE {

struct DialogSession;

class _SALGlobals {
 public:
  _SALGlobals();

  bool m_initialized;
  bool m_offline;
  bool m_debugLogToConsole;
  std::string m_applicationName;
  // "Invalid device ID" or "Selected devices do not have the same master
  // device" after a refused selection; emptied by the next one.
  std::string m_lastErrorMessage;
  // In selection order, without duplicates.
  Common::vector<std::string> m_selectedDeviceIds;
  // The graphical client's dialog in progress: the operation it runs and
  // the ids of the devices it acts on (the dialogs keep its page).
  std::string m_currentOperationName;
  Common::vector<std::string> m_operationTexts;
  // The open dialog's page and what it showed (sal/dialogs); made on first
  // use, kept until the process ends (Shutdown leaves it).
  std::shared_ptr<DialogSession> m_dialogSession;
  _SALDeviceManager m_deviceManager;
  // Made by Initialize; empty before it.
  Common::shared_ptr<VLKSAL::SALOperationHandlerFactory> m_operationHandlerFactory;
  // (category, operation name) to the group of the client's operation
  // lists; nothing fills it, so every operation goes to the default group.
  Common::map<Common::pair<std::string, std::string>, std::string> m_operationGroups;
  VLKSAL::OperationHintTable m_operationHints;
  _SALLEDManager m_ledManager;
};

extern _SALGlobals SALGlobals;

// Empties the selection and logs it. Also named
// `VLKSAL_PRIVATE::_SALDeviceManager::ClearSelection`.
void ClearDeviceSelection();

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

// Runs once per process: the first call's arguments hold. The operation
// sets by application name ("qmvlkcli": configuration, diagnostic and
// storage; "qmvlk": configuration and storage; any other: storage), the
// offline set when offline, then the device manager's start-up.
void Initialize(const std::string& applicationName, bool debugLogToConsole, bool offline,
                bool discoveryRescanDisabled);
// Ends the blinks that last until the application ends, and detaches the
// debug-log streams when Initialize attached the console. Nothing else
// changes: the layer stays initialised, the device tree and its registry
// stay as they are.
void Shutdown();
std::string GetLastErrorMessage();
// Selects devices of the current master device; a single id selects as
// _SALDeviceManager::ReenumerateDevice does.
// Does the work of `VLKSAL::ReenumerateSelectedDevices` too.
bool SelectDevices(const Common::vector<std::string>& ids);

}  // namespace VLKSAL

#endif  // QMVLK_SAL_SAL_GLOBALS_H_
