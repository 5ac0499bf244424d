#include "cli/session/executor_state.h"

namespace VLKSCL_PRIVATE {

std::string m_sCmdTarget;
bool _view = false;
bool _enableExitOnError = false;
bool _gIsOfflineCLI = false;
bool _gDoPage = false;
bool _gEnableCommandLineHistory = false;

}  // namespace VLKSCL_PRIVATE
