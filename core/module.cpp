#include "core/module.h"

namespace Interface {
namespace NIMBMod {

namespace {

bool g_initialized = false;

}  // namespace

void Initialize(bool& enableDebugXMLFile, bool& enableProfiling) {
  if (g_initialized) return;
  g_initialized = true;
  m_enableDebugXMLFile = enableDebugXMLFile;
  m_enableProfiling = enableProfiling;
}

unsigned int GetVersionMajor() { return 8; }
unsigned int GetVersionMinor() { return 4; }
unsigned int GetVersionRevision() { return 13; }
unsigned int GetRevision() { return GetVersionRevision(); }
unsigned int GetVersionBuild() { return 0; }

}  // namespace NIMBMod
}  // namespace Interface
