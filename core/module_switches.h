// The two diagnostic switches of the object model's module,
// Interface::NIMBMod. Both are off unless the module's start-up turns them
// on; they are set once and only read afterwards.
//   - profiling: Device::Perform and re-enumeration add the elapsed time
//     to their results and log every result;
//   - debug XML file: every re-enumeration ends by writing the whole tree
//     as XML.

#ifndef QMVLK_CORE_MODULE_SWITCHES_H_
#define QMVLK_CORE_MODULE_SWITCHES_H_

namespace Interface {
namespace NIMBMod {

extern bool m_enableDebugXMLFile;
extern bool m_enableProfiling;

bool IsDebugXMLFileEnabled();
bool IsProfilingEnabled();

}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_MODULE_SWITCHES_H_
