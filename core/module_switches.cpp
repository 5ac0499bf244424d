#include "core/module_switches.h"

namespace Interface {
namespace NIMBMod {

bool m_enableDebugXMLFile = false;
bool m_enableProfiling = false;

bool IsDebugXMLFileEnabled() { return m_enableDebugXMLFile; }

bool IsProfilingEnabled() { return m_enableProfiling; }

}  // namespace NIMBMod
}  // namespace Interface
