#include "core/module.h"

#include "core/attributes/nimbmod_event_source_tree_delta.h"
#include "core/event_source.h"
#include "core/tree_delta_source.h"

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
  Core::RegisterEventSourceCreator(
      EventSourceTreeDelta::EVENT_SOURCE_NIMBMOD_TREE_DELTA,
      Common::shared_ptr<Core::EventSourceCreatorBase>(
          new Core::EventSourceCreator<Core::EventSourceNIMBModTreeDelta>()));
}

unsigned int GetVersionMajor() { return 8; }
unsigned int GetVersionMinor() { return 4; }
unsigned int GetVersionRevision() { return 13; }
unsigned int GetRevision() { return GetVersionRevision(); }
unsigned int GetVersionBuild() { return 0; }

}  // namespace NIMBMod
}  // namespace Interface
