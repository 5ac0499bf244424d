#include "cli/runner/application_layer.h"

#include "common/debug_log.h"
#include "core/device_factory.h"
#include "sysmod/port/platform_port.h"

namespace VLKSCL_PRIVATE {

ApplicationLayer::~ApplicationLayer() = default;

bool BasicApplicationLayer::Initialize(const std::string&, bool logToConsole, bool, std::string& error) {
  error.clear();
  if (m_started) return true;
  const std::string loadError = Interface::SysMod::Platform::SimulationLoadError();
  if (!loadError.empty()) {
    error = "The simulated controllers could not be loaded: " + loadError;
    return false;
  }
  if (logToConsole && !m_addedConsoleLog) {
    Common::DebugLog::AddOutputStream(-1, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole));
    m_addedConsoleLog = true;
  }
  RescanTopLevelDevices();
  m_started = true;
  return true;
}

void BasicApplicationLayer::RescanTopLevelDevices() {
  Common::shared_ptr<Core::Device> root = Core::DeviceFactory().GetRootDevice();
  Core::Device::ReenumeratePredicate everything;
  root->Reenumerate(everything);
}

void BasicApplicationLayer::Shutdown() {
  if (m_addedConsoleLog) Common::DebugLog::RemoveAllOutputStreams();
  m_addedConsoleLog = false;
}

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
