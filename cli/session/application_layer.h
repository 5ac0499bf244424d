// The narrow door through which the command executor starts and stops the
// application layer: one object that starts it (registers the operations,
// builds the root device and discovers the controllers), rediscovers the
// controllers for "rescan", and shuts it down.
//
// Tests may install an object of their own with SetApplicationLayer before
// the executor starts; until one is installed, BasicApplicationLayer starts
// the application layer of sal/ (sal/sal_globals.h), whose device manager
// holds the root device that commands search.
// Start and shut-down run on the executor thread; an object must not
// report a start that did not happen.

#ifndef QMVLK_CLI_SESSION_APPLICATION_LAYER_H_
#define QMVLK_CLI_SESSION_APPLICATION_LAYER_H_

#include <string>

namespace VLKSCL_PRIVATE {

class ApplicationLayer {
 public:
  virtual ~ApplicationLayer();
  // Starts the application layer once per process. False, with the reason
  // in error, when the device tree cannot be built; no command may run
  // then.
  virtual bool Initialize(const std::string& applicationName, bool logToConsole, bool offline,
                          std::string& error) = 0;
  // Discovers the controllers and the devices below them again.
  virtual void RescanTopLevelDevices() = 0;
  // Ends what Initialize started; also called when no start ran.
  virtual void Shutdown() = 0;
};

// Runs VLKSAL::Initialize, the device manager's rescan and VLKSAL::Shutdown;
// refuses to start when the simulated platform named by QMVLK_SIMULATION
// could not be loaded. "-debuglog" adds the console to the debug log.
class BasicApplicationLayer : public ApplicationLayer {
 public:
  bool Initialize(const std::string& applicationName, bool logToConsole, bool offline, std::string& error) override;
  void RescanTopLevelDevices() override;
  void Shutdown() override;

 private:
  bool m_started = false;
};

// The installed application layer (a BasicApplicationLayer when none was).
ApplicationLayer& GetApplicationLayer();

// Installs layer (not owned; null restores the basic one) and returns the
// one installed before.
ApplicationLayer* SetApplicationLayer(ApplicationLayer* layer);

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_SESSION_APPLICATION_LAYER_H_
