#include "cli/session/application_layer.h"

#include "sal/sal_globals.h"
#include "sysmod/port/platform_port.h"

namespace VLKSCL_PRIVATE {

ApplicationLayer::~ApplicationLayer() = default;

bool BasicApplicationLayer::Initialize(const std::string& applicationName, bool logToConsole, bool offline,
                                       std::string& error) {
  error.clear();
  if (m_started) return true;
  const std::string loadError = Interface::SysMod::Platform::SimulationLoadError();
  if (!loadError.empty()) {
    error = "The simulated controllers could not be loaded: " + loadError;
    return false;
  }
  // The command line never asks to keep the operating system's bus rescans
  // out of discovery.
  VLKSAL::Initialize(applicationName, logToConsole, offline, false);
  m_started = true;
  return true;
}

void BasicApplicationLayer::RescanTopLevelDevices() {
  VLKSAL_PRIVATE::SALGlobals.m_deviceManager.RescanTopLevelDevices();
}

void BasicApplicationLayer::Shutdown() { VLKSAL::Shutdown(); }

namespace {

ApplicationLayer*& Installed() {
  static ApplicationLayer* installed = nullptr;
  return installed;
}

}  // namespace

ApplicationLayer& GetApplicationLayer() {
  static BasicApplicationLayer basic;
  ApplicationLayer* installed = Installed();
  return installed != nullptr ? *installed : basic;
}

ApplicationLayer* SetApplicationLayer(ApplicationLayer* layer) {
  ApplicationLayer* previous = &GetApplicationLayer();
  Installed() = layer;
  return previous;
}

}  // namespace VLKSCL_PRIVATE
