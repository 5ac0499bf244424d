// Interface::NIMBMod: the object model as one module of the system, with a
// version and a one-time start-up that records the module's two
// diagnostic switches (core/module_switches.h).

#ifndef QMVLK_CORE_MODULE_H_
#define QMVLK_CORE_MODULE_H_

#include "core/module_switches.h"

namespace Interface {
namespace NIMBMod {

// The first call stores the two switches and registers the tree-delta
// event source (core/tree_delta_source.h); later calls change nothing.
void Initialize(bool& enableDebugXMLFile, bool& enableProfiling);

// Version 8.4.13.0. The revision has two entry points for two kinds of
// caller; they agree.
unsigned int GetVersionMajor();
unsigned int GetVersionMinor();
unsigned int GetVersionRevision();
unsigned int GetRevision();
unsigned int GetVersionBuild();

}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_MODULE_H_
