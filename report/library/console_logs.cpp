// The controller logs and console entry points of the report library: the
// log zip of "diag logs=on" and the console monitor of the one selected
// controller.
#include <sys/stat.h>

#include <ctime>
#include <vector>

#include "common/compression.h"
#include "common/path_utils.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/device_operation.h"
#include "core/operation_arguments.h"
#include "operations/framework/change_record.h"
#include "report/console/console_monitor.h"
#include "report/library/report_files.h"
#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/presenter/device_references.h"
#include "report/presenter/device_report_names.h"
#include "sysmod/port/platform_port.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace Log = Interface::DiagnosticMod::ArrayController;
typedef Common::shared_ptr<Core::Device> DevicePtr;

// The capture callback: appends the console text to the buffer.
void AppendConsoleText(void* context, const char* text, uint32_t length) {
  if (context != nullptr && text != nullptr) static_cast<std::string*>(context)->append(text, length);
}

// The text of one capture, and the record of the controller that gave it
// up: a poll hands its text over once, so the controller holds it no
// longer whatever becomes of the collection.
struct TakenText {
  std::string text;
  Operations::ChangeRecord* record = nullptr;
  std::string controllerId;
};

// The capture callback of a collection: appends the console text and
// records, at its first text, that the controller gave it up. It runs on
// the monitor's thread while the collection waits for the capture to end.
void TakeConsoleText(void* context, const char* text, uint32_t length) {
  if (context == nullptr || text == nullptr || length == 0) return;
  TakenText& taken = *static_cast<TakenText*>(context);
  if (taken.text.empty() && taken.record != nullptr)
    taken.record->ChangedHow(taken.controllerId, Operations::ChangeRecord::kHowConsoleTextTaken);
  taken.text.append(text, length);
}

DevicePtr SelectedDevice(const std::string& id) {
  auto found = SDLGlobals.m_devicesById.find(id);
  return found == SDLGlobals.m_devicesById.end() ? DevicePtr() : found->second;
}

DevicePtr OnlySelectedDevice() {
  if (SDLGlobals.m_reportDevices.size() != 1) return DevicePtr();
  return SelectedDevice(SDLGlobals.m_reportDevices[0]);
}

// The console text the controller has pending, through a one-shot monitor
// made the active one for the capture; empty when a monitor is active.
// failure gets the status lines of a refused poll.
std::string CaptureConsole(const DevicePtr& device, ConsoleOutputCallback callback, void* context,
                           std::string& failure) {
  std::string captured;
  if (SDLGlobals.m_consoleMonitor) return captured;
  if (callback == nullptr) {
    callback = &AppendConsoleText;
    context = &captured;
  }
  SDLGlobals.m_consoleMonitor = Common::shared_ptr<ConsoleMonitor>(new ConsoleMonitor(device, true, callback, context));
  if (SDLGlobals.m_consoleMonitor->Start() == 0) SDLGlobals.m_consoleMonitor->Stop();
  if (SDLGlobals.m_consoleMonitor->PollFailed()) failure = SDLGlobals.m_consoleMonitor->PollFailureText();
  SDLGlobals.m_consoleMonitor = Common::shared_ptr<ConsoleMonitor>();
  return captured;
}

// The base-code debug log; false when the controller offers no read, the
// read fails or reports no size.
bool ReadBaseCodeLog(const DevicePtr& device, std::string& bytes) {
  if (!device->HasOperation(Log::OPERATION_READ_DEBUG_LOG)) return false;
  Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(Log::OPERATION_READ_DEBUG_LOG);
  if (!operation) return false;
  Core::SetExplicitArgument(operation, Log::ATTR_NAME_LOG_TYPE, Core::AttributeValue(Log::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG));
  const Core::OperationReturn result = device->Perform(operation);
  if (!result.IsSuccess() || !result.HasAttribute(Log::ATTR_NAME_DEBUG_LOG_SIZE)) return false;
  const int64_t size = Common::StringToNumber(result.GetValueFor(Log::ATTR_NAME_DEBUG_LOG_SIZE));
  bytes.clear();
  if (size != 0) bytes = result.GetValueFor(Log::ATTR_NAME_DEBUG_LOG_TEXT);
  return true;
}

// The saved file's modification time, or now when it cannot be asked.
int32_t FileTime(const std::string& directory, const std::string& name) {
  const std::string path = Common::JoinPath(directory, name);
  struct stat info {};
  if (Interface::SysMod::Platform::Get().Stat(path, info) == 0) return static_cast<int32_t>(info.st_mtime);
  return static_cast<int32_t>(time(nullptr));
}

}  // namespace

}  // namespace VLKSDL_PRIVATE

namespace VLKSDL {

using VLKSDL_PRIVATE::SDLGlobals;

bool CollectSerialLogs(Common::OutputStream& out, Common::vector<ConsoleFailure>& consoleFailures) {
  if (SDLGlobals.m_reportDevices.empty()) return false;
  Common::Compression::_ZipInMemoryFile zip;
  zipFile handle = zip.createZip();
  if (handle == nullptr) return false;
  bool complete = true;
  // The controllers whose consoles gave text up, for an interruption.
  Operations::ChangeRecord taken;
  std::vector<VLKSDL_PRIVATE::DevicePtr> devices;
  for (const std::string& id : SDLGlobals.m_reportDevices) devices.push_back(VLKSDL_PRIVATE::SelectedDevice(id));
  const std::vector<std::string> suffixes = VLKSDL_PRIVATE::ControllerMemberSuffixes(devices);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const VLKSDL_PRIVATE::DevicePtr& device = devices[i];
    if (!device) {
      complete = false;
      continue;
    }
    const std::string& suffix = suffixes[i];
    std::string failure;
    VLKSDL_PRIVATE::TakenText capture;
    capture.record = &taken;
    capture.controllerId = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    (void)VLKSDL_PRIVATE::CaptureConsole(device, &VLKSDL_PRIVATE::TakeConsoleText, &capture, failure);
    const std::string& console = capture.text;
    // A refused poll is a controller failure: the caller tells it and fails
    // the command, or a log cut short (or left on the controller) would
    // read as the whole console text. The member holds the text captured,
    // which the controller no longer holds.
    if (!failure.empty()) {
      ConsoleFailure refused;
      refused.m_controller = VLKSDL_PRIVATE::GetReportDeviceName(device);
      refused.m_status = failure;
      refused.m_textTaken = !console.empty();
      consoleFailures.push_back(refused);
    }
    time_t now = time(nullptr);
    const std::string serialName = "serial_log_" + suffix + ".txt";
    complete = Common::Compression::AddZipEntry(handle, serialName.c_str(), &now, console.data(),
                                                static_cast<uint32_t>(console.size())) &&
               complete;
    std::string baseCode;
    if (!VLKSDL_PRIVATE::ReadBaseCodeLog(device, baseCode)) continue;
    now = time(nullptr);
    const std::string baseCodeName = "basecode_log_" + suffix + ".bin";
    complete = Common::Compression::AddZipEntry(handle, baseCodeName.c_str(), &now, baseCode.data(),
                                                static_cast<uint32_t>(baseCode.size())) &&
               complete;
  }
  // Every member in, the archive closed and its bytes written, or false:
  // true after a lost write ("diag logs=on file=/dev/full") would report
  // logs that never reached the file as written.
  complete = Common::Compression::CloseZip(handle) && complete;
  if (!complete) return false;
  std::string bytes;
  zip.getData(bytes);
  if (bytes.empty()) return false;
  out.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (auto* file = dynamic_cast<Common::OutputStreamToFile*>(&out)) return !file->failed();
  return true;
}

bool CollectSerialLogs(Common::OutputStream& out) {
  Common::vector<ConsoleFailure> failures;
  return CollectSerialLogs(out, failures);
}

void StartConsoleMonitor(bool oneShot, ConsoleCallback callback, void* context) {
  const VLKSDL_PRIVATE::DevicePtr device = VLKSDL_PRIVATE::OnlySelectedDevice();
  if (!device || SDLGlobals.m_consoleMonitor) return;
  if (oneShot) {
    std::string failure;
    VLKSDL_PRIVATE::CaptureConsole(device, callback, context, failure);
    return;
  }
  SDLGlobals.m_consoleMonitor =
      Common::shared_ptr<VLKSDL_PRIVATE::ConsoleMonitor>(new VLKSDL_PRIVATE::ConsoleMonitor(device, false, callback, context));
  // A monitor whose thread did not start is not kept as the active one:
  // kept, it would hold the place while nothing polls, and every later
  // capture would give an empty console log while the controller keeps
  // its text.
  if (SDLGlobals.m_consoleMonitor->Start() != 0)
    SDLGlobals.m_consoleMonitor = Common::shared_ptr<VLKSDL_PRIVATE::ConsoleMonitor>();
}

void StopConsoleMonitor() {
  if (!SDLGlobals.m_consoleMonitor) return;
  // The monitor's Stop cancels the poll under way first
  // (`ConsoleMonitor::Cancel`, the monitor's CancelNotify), then joins.
  SDLGlobals.m_consoleMonitor->Stop();
  SDLGlobals.m_consoleMonitor = Common::shared_ptr<VLKSDL_PRIVATE::ConsoleMonitor>();
}

Common::vector<LogFile> GetLogFiles(bool live) {
  Common::vector<LogFile> files;
  const VLKSDL_PRIVATE::DevicePtr device = VLKSDL_PRIVATE::OnlySelectedDevice();
  if (!device) return files;
  if (!live) {
    std::string directory, current, previous;
    if (!VLKSDL_PRIVATE::GetSerialOutputFiles(SDLGlobals.m_root, SDLGlobals.m_reportDevices[0], directory, current,
                                              previous))
      return files;
    for (const std::string& name : {current, previous}) {
      LogFile file;
      if (!VLKSDL_PRIVATE::FileExists(directory, name, file.m_contents)) continue;
      file.m_name = name;
      file.m_time = VLKSDL_PRIVATE::FileTime(directory, name);
      files.push_back(file);
    }
    return files;
  }
  const Common::map<std::string, std::string> location = GetControllerLocation();
  const auto slot = location.find("SLOT");
  if (slot == location.end()) return files;
  std::string captured;
  StartConsoleMonitor(true, &VLKSDL_PRIVATE::AppendConsoleText, &captured);
  LogFile file;
  file.m_name = "serial_log_slot_" + VLKSDL_PRIVATE::SafeMemberName(slot->second) + ".txt";
  file.m_time = static_cast<int32_t>(time(nullptr));
  file.m_contents = captured;
  files.push_back(file);
  return files;
}

Common::map<std::string, std::string> GetControllerLocation() {
  Common::map<std::string, std::string> location;
  const VLKSDL_PRIVATE::DevicePtr device = VLKSDL_PRIVATE::OnlySelectedDevice();
  if (!device || !device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                            Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    return location;
  bool embedded = false;
  std::string slotKey, slotText, name;
  VLKSDL_PRIVATE::GetControllerReportName(device, embedded, slotKey, slotText, name);
  location["SLOT"] = slotKey;
  location["LABEL"] = name;
  return location;
}

bool SendConsoleCommand(const std::string& command) {
  if (SDLGlobals.m_consoleMonitor) return SDLGlobals.m_consoleMonitor->SendCommand(command, true);
  const VLKSDL_PRIVATE::DevicePtr device = VLKSDL_PRIVATE::OnlySelectedDevice();
  if (!device) return false;
  VLKSDL_PRIVATE::ConsoleMonitor single(device, false, nullptr, nullptr);
  return single.SendCommand(command, false);
}

}  // namespace VLKSDL
