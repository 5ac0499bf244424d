// _SDLGlobals: the report library's one global object: the snapshot of the
// device tree, the report driver, the selection and the devices recorded
// by unique id during the library's re-enumerations. It holds a cloned
// device tree of its own, the snapshot.

#ifndef QMVLK_REPORT_LIBRARY_SDL_GLOBALS_H_
#define QMVLK_REPORT_LIBRARY_SDL_GLOBALS_H_

#include <string>

#include "common/map.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "core/event_source.h"
#include "report/console/console_monitor.h"
#include "report/library/report_helper.h"

namespace VLKSDL_PRIVATE {

class _SDLGlobals : public Core::CloneConsumer {
 public:
  _SDLGlobals();
  ~_SDLGlobals() override;

  // The one-time set-up: registration, snapshot, refresh.
  void Initialize();

  bool m_initialized;
  Common::shared_ptr<Core::Device> m_root;
  SDReportHelper m_reportHelper;
  Common::vector<std::string> m_reportDevices;
  Common::map<std::string, Common::shared_ptr<Core::Device> > m_devicesById;
  // The active console monitor, if any; released (its thread stopped and
  // joined) before the devices it watches.
  Common::shared_ptr<ConsoleMonitor> m_consoleMonitor;
};

extern _SDLGlobals SDLGlobals;

// Stores device under its unique id (the re-enumeration callback).
void RecordReportDevice(const Common::shared_ptr<Core::Device>& device);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_SDL_GLOBALS_H_
