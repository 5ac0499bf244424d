// Ends the application layer for the next test case of the same program.
// VLKSAL::Shutdown leaves the layer initialised with its tree, as the one
// start-up of a process does; test cases that each start the layer on their
// own topology need it forgotten first: the globals back to their
// constructed state, the re-enumeration times, the read cache and adapter
// lists, the undo history and the cached encryption logins.
#ifndef QMVLK_SAL_TESTS_APPLICATION_LAYER_RESET_H_
#define QMVLK_SAL_TESTS_APPLICATION_LAYER_RESET_H_

#include "command/read_cache.h"
#include "core/command_manager.h"
#include "operations/encryption/encryption.h"
#include "sal/sal_globals.h"

namespace SalTest {

inline void ShutdownAndForget() {
  VLKSAL::Shutdown();
  VLKSAL_PRIVATE::SALGlobals = VLKSAL_PRIVATE::_SALGlobals();
  VLKSAL_PRIVATE::gLastRescanTime = 0;
  VLKSAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
  Interface::CommandMod::SetCommandCacheEnabled(false);
  Interface::CommandMod::ClearModRootCacheState();
  ConfigMod::CommandManager.Clear();
  Encryption::ForgetAllLogins();
}

}  // namespace SalTest

#endif  // QMVLK_SAL_TESTS_APPLICATION_LAYER_RESET_H_
