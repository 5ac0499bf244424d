#include "report/library/report_cache_flush.h"
#include "report/library/report_helper.h"

#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/device_operation.h"
#include "report/library/report_files.h"
#include "report/library/report_page_template.h"
#include "report/library/selected_ids.h"
#include "report/writers/wear_gauge_viewer_page.h"
#include "sal/reenumerate_predicates.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace SM = Interface::StorageMod;
namespace Log = Interface::DiagnosticMod::ArrayController;

// Guards the progress fields and the continue flag's hand-over.
std::mutex gReportStateMutex;

std::string TypeOf(const Common::shared_ptr<Core::Device>& device) { return device->GetValueFor(Dev::ATTR_NAME_TYPE); }

bool IsTopLevelType(const std::string& type) {
  return type == SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
         type == SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER ||
         type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
}

// The command cache below root flushed and the top level re-enumerated.
void RefreshTopLevel(const Common::shared_ptr<Core::Device>& root) {
  FlushReportCache(root);
  VLKCOMMON::TopLevelReenumeratePredicate predicate(root);
  root->Reenumerate(predicate);
}

// One member of the archive written as it is made: the bytes are gathered
// into one buffer and deflated into the open member a piece at a time,
// their size and Adler-32 sum counted on the way for the checksum member.
class ZipMemberStream : public Common::OutputStream {
 public:
  static constexpr std::size_t kPiece = 1u << 16;

  explicit ZipMemberStream(zipFile zip) : m_zip(zip) { m_buffer.reserve(kPiece); }

  void write(const void* data, const uint32_t& count) override {
    if (m_buffer.size() + count > kPiece) Deflate();
    if (count >= kPiece) {
      Deflate(static_cast<const char*>(data), count);
    } else {
      m_buffer.append(static_cast<const char*>(data), count);
    }
  }

  // Deflates what waits; false when any piece could not be written.
  bool Finish() {
    Deflate();
    return m_ok;
  }
  uint32_t Size() const { return m_size; }
  uint32_t Sum() const { return m_sum; }

 private:
  void Deflate() {
    Deflate(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
  }
  void Deflate(const char* bytes, std::size_t size) {
    if (size == 0) return;
    const uint32_t count = static_cast<uint32_t>(size);
    if (!Common::Compression::WriteZipEntryPiece(m_zip, bytes, count)) m_ok = false;
    m_sum = Common::Compression::Adler32Update(m_sum, bytes, count);
    m_size += count;
  }

  zipFile m_zip;
  std::string m_buffer;
  uint32_t m_size = 0;
  uint32_t m_sum = 1;
  bool m_ok = true;
};

}  // namespace

struct SDReportHelper::RunArgs {
  SDReportHelper* helper;
  DevicePtr root;
  std::string ids;
  bool topLevelOnly;
  bool wearGauge;
  bool writeFiles;
  CompletionCallback callback;
  void* context;
};

SDReportHelper::SDReportHelper()
    : m_topLevelCount(0),
      m_progress{0, 0, 0, 0},
      m_running(false),
      m_complete(false),
      m_continue(true),
      m_zipHandle(nullptr),
      m_zipFailed(true),
      m_zipClosed(true) {
  m_generator.SetVersion("YRN Version", "2.40.13.0");
}

SDReportHelper::~SDReportHelper() {
  if (m_zipHandle != nullptr && !m_zipClosed) Common::Compression::CloseZip(m_zipHandle);
}

void SDReportHelper::StartReport(const DevicePtr& root, const std::string& ids, bool topLevelOnly, bool wearGauge,
                                 bool writeFiles, bool asynchronous, CompletionCallback callback, void* context) {
  if (asynchronous && m_running) return;
  m_complete = false;
  RunArgs* args = new RunArgs{this, root, ids, topLevelOnly, wearGauge, writeFiles, callback, context};
  {
    std::lock_guard<std::mutex> lock(gReportStateMutex);
    m_topLevelCount = 0;
    for (uint32_t& value : m_progress) value = 0;
    m_activity.clear();
    m_topLevelName.clear();
  }
  if (!asynchronous) {
    GenerateReportThreadFunc(args);
    return;
  }
  // Marked active before the thread exists, so that a second background
  // start is refused at once.
  m_running = true;
  try {
    std::thread(&SDReportHelper::GenerateReportThreadFunc, this, args).detach();
  } catch (const std::system_error&) {
    // No thread: the run ends here, and its caller hears of the end.
    delete args;
    m_running = false;
    if (callback != nullptr) callback(context);
  }
}

void SDReportHelper::GenerateReportThreadFunc(RunArgs* args) {
  m_running = true;
  {
    std::lock_guard<std::mutex> lock(gReportStateMutex);
    m_topLevelCount = 0;
    m_progress[2] = 0;
    m_progress[3] = 0;
    m_continue = true;
  }
  std::string ids = args->ids;
  if (ids.empty() && args->root) {
    RefreshTopLevel(args->root);
    for (Core::Device::ChildIterator it = args->root->ChildrenBegin(); it != args->root->ChildrenEnd(); ++it) {
      if (!IsTopLevelType(TypeOf(*it))) continue;
      if (!ids.empty()) ids.append(",");
      ids.append((*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    }
  }
  const time_t now = std::time(nullptr);
  const bool built =
      args->root && m_generator.BuildReportRoot(args->root, this, ids, args->topLevelOnly, args->wearGauge);
  m_complete = true;
  if (args->writeFiles) {
    // The archive of an earlier run is dropped: a caller that saves after
    // this run must get this run's archive or none.
    if (m_zipHandle != nullptr && !m_zipClosed) Common::Compression::CloseZip(m_zipHandle);
    m_zipHandle = nullptr;
    m_zipClosed = true;
    m_zipFailed = true;
    if (built) m_zipFailed = !WriteMembers(args->root, ids, args->wearGauge, now);
  }
  CompletionCallback callback = args->callback;
  void* context = args->context;
  delete args;
  m_running = false;
  if (callback != nullptr) callback(context);
}

bool SDReportHelper::AddFileToZip(const std::string& name, time_t modified, const std::string& bytes) {
  if (m_zipHandle == nullptr || m_zipClosed) return false;
  return Common::Compression::AddZipEntry(m_zipHandle, name.c_str(), &modified, bytes.data(),
                                          static_cast<uint32_t>(bytes.size()));
}

bool SDReportHelper::AddMember(const std::string& name, time_t now, const std::string& bytes,
                               std::string& checksums) {
  if (!AddFileToZip(name, now, bytes)) return false;
  checksums.append(MakeChecksumLine(name, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return true;
}

bool SDReportHelper::AddWrittenMember(const std::string& name, time_t now,
                                      const std::function<void(Common::OutputStream&)>& writeMember,
                                      std::string& checksums) {
  if (m_zipHandle == nullptr || m_zipClosed) return false;
  if (!Common::Compression::OpenZipEntry(m_zipHandle, name.c_str(), &now)) return false;
  ZipMemberStream member(m_zipHandle);
  writeMember(member);
  bool ok = member.Finish();
  if (!Common::Compression::CloseZipEntry(m_zipHandle)) ok = false;
  if (!ok) return false;
  checksums.append(MakeChecksumLine(name, member.Size(), member.Sum()));
  return true;
}

bool SDReportHelper::WriteMembers(const DevicePtr& root, const std::string& ids, bool wearGauge, time_t now) {
  m_zipHandle = m_zip.createZip();
  if (m_zipHandle == nullptr) return false;
  const auto Rendering = [this](int32_t format) {
    return [this, format](Common::OutputStream& out) { WriteReportMember(m_generator, format, out); };
  };
  m_zipClosed = false;
  std::string checksums;
  bool added = true;
  if (wearGauge) {
    added = AddWrittenMember("TelvarSSDWearGaugeReport.txt", now, Rendering(3), checksums) &&
            AddMember("TelvarSSDWearGaugeReport.htm", now, WearGaugeViewerPage(), checksums) &&
            AddWrittenMember("TelvarSSDWearGaugeReport.js", now, Rendering(1), checksums);
  } else {
    const auto page = [this](Common::OutputStream& out) {
      WriteReportPage(out, [this](Common::OutputStream& body) { WriteReportMember(m_generator, 0, body); });
    };
    added = AddWrittenMember("YRNReport.htm", now, page, checksums) &&
            AddWrittenMember("YRNReport.txt", now, Rendering(3), checksums) &&
            AddWrittenMember("YRNReport.xml", now, Rendering(2), checksums);
    // Copies of the saved serial output of each device of the list.
    std::string list = ids;
    bool more = !list.empty();
    while (added && more) {
      std::string id;
      SplitFirstDeviceId(list, id, more);
      std::string directory, current, previous, contents;
      if (!GetSerialOutputFiles(root, id, directory, current, previous)) continue;
      if (FileExists(directory, current, contents)) added = AddMember(current, now, contents, checksums);
      contents.clear();
      if (added && FileExists(directory, previous, contents)) added = AddMember(previous, now, contents, checksums);
    }
    added = added && AddLockupDumps(root, ids, now, checksums);
  }
  return added && AddFileToZip("report.checksum", now, checksums);
}

bool SDReportHelper::AddLockupDumps(const DevicePtr& root, const std::string& ids, time_t now,
                                    std::string& checksums) {
  if (!root) return true;
  RefreshTopLevel(root);
  namespace AC = SM::ArrayController;
  for (Core::Device::ChildIterator it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    const DevicePtr controller = *it;
    if (TypeOf(controller) != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) continue;
    if (!IsIdInList(ids, controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID))) continue;
    if (!controller->HasOperation(Log::OPERATION_READ_DEBUG_LOG)) continue;
    Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(Log::OPERATION_READ_DEBUG_LOG);
    if (!operation) continue;
    operation->SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::ACTION_EXPLICIT,
        Core::Attribute(Log::ATTR_NAME_LOG_TYPE, Core::AttributeValue(Log::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP))));
    operation->SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::ACTION_EXPLICIT,
        Core::Attribute(Log::ATTR_NAME_CLEAR_CRASH_DUMP_LOG,
                        Core::AttributeValue(Log::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE))));
    const Core::OperationReturn result = controller->Perform(operation);
    if (!result.IsSuccess() || !result.HasAttribute(Log::ATTR_NAME_DEBUG_LOG_SIZE)) continue;
    const int64_t size = Common::StringToNumber(result.GetValueFor(Log::ATTR_NAME_DEBUG_LOG_SIZE));
    if (size == 0) continue;
    std::string bytes = result.GetValueFor(Log::ATTR_NAME_DEBUG_LOG_TEXT);
    const uint32_t count = static_cast<uint32_t>(size);
    if (bytes.size() > count) bytes.resize(count);
    std::string name = "LockupDetails_";
    name.append(ControllerMemberSuffix(controller));
    name.append(".bin");
    if (!AddMember(name, now, bytes, checksums)) return false;
  }
  return true;
}

bool SDReportHelper::UpdateState(uint32_t topLevelCount, uint32_t deviceIndex, uint32_t deviceCount,
                                 const std::string& topLevelName, uint32_t visitedDevices, uint32_t totalDevices,
                                 const std::string& activity) {
  std::lock_guard<std::mutex> lock(gReportStateMutex);
  m_topLevelCount = topLevelCount;
  m_progress[0] = deviceIndex;
  m_progress[1] = deviceCount;
  m_progress[2] = visitedDevices;
  m_progress[3] = totalDevices;
  m_topLevelName = topLevelName;
  m_activity = activity;
  return m_continue;
}

void SDReportHelper::GetReportStatus(std::string& activity, std::string& topLevelName, uint32_t& deviceIndex,
                                     uint32_t& deviceCount, uint32_t& visitedDevices, uint32_t& totalDevices) {
  std::lock_guard<std::mutex> lock(gReportStateMutex);
  activity = m_activity;
  topLevelName = m_topLevelName;
  deviceIndex = m_progress[0];
  deviceCount = m_progress[1];
  visitedDevices = m_progress[2];
  totalDevices = m_progress[3];
}

bool SDReportHelper::WriteZip(Common::OutputStream& out) {
  if (m_zipHandle != nullptr && !m_zipClosed) {
    if (!Common::Compression::CloseZip(m_zipHandle)) m_zipFailed = true;
    m_zipClosed = true;
  }
  if (m_zipFailed || m_zipHandle == nullptr) return false;
  std::string bytes;
  m_zip.getData(bytes);
  if (bytes.empty()) return false;
  out.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return true;
}

}  // namespace VLKSDL_PRIVATE
