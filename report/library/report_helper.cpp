#include "report/library/report_helper.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "common/started_thread.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/device_operation.h"
#include "core/operation_arguments.h"
#include "core/root_settings.h"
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
  VLKCOMMON::FlushDeviceCache(root);
  VLKCOMMON::TopLevelReenumeratePredicate predicate(root);
  root->Reenumerate(predicate);
}

// One member of the archive written as it is made: the bytes are gathered
// into pieces and deflated into the member (the sink) a piece at a time, their
// size and Adler-32 sum counted as each piece is handed on, for the checksum
// member. The deflating runs on a thread of its own while the rendering goes
// on, a few pieces ahead at most; the pieces reach the member in the order they were
// made, so the member is the same as if both ran on one thread (which they
// do when no thread can be made).
class ZipMemberStream : public Common::OutputStream {
 public:
  static constexpr std::size_t kPiece = 1u << 18;
  static constexpr std::size_t kPiecesAhead = 4;
  // A renderer that waits for room is woken once half the pieces ahead
  // are deflated, not after each one: it then hands on several pieces per
  // wake, and each side sleeps and wakes the other less often.
  static constexpr std::size_t kWakeAt = kPiecesAhead / 2;

  // Takes the next piece of the member; false when it could not.
  typedef std::function<bool(const char* bytes, uint32_t count)> Sink;

  explicit ZipMemberStream(Sink sink) : m_sink(std::move(sink)) {
    m_buffer.resize(kPiece);
    // Without a thread the pieces are deflated inline instead.
    Common::StartThread(m_worker, &ZipMemberStream::DeflateHandedPieces, this);
  }
  ~ZipMemberStream() override { StopWorker(); }
  ZipMemberStream(const ZipMemberStream&) = delete;
  ZipMemberStream& operator=(const ZipMemberStream&) = delete;

  void write(const void* data, const uint32_t& count) override {
    if (count >= kPiece || count > kPiece - m_fill) return WriteBeyondPiece(static_cast<const char*>(data), count);
    std::memcpy(m_buffer.data() + m_fill, data, count);
    m_fill += count;
  }

  // Deflates what waits; false when any piece could not be written.
  bool Finish() {
    HandBuffer();
    StopWorker();
    return m_ok;
  }
  uint32_t Size() const { return m_size; }
  uint32_t Sum() const { return m_sum; }
  // Memory ran out while a piece was deflated (read after Finish).
  bool OutOfMemory() const { return m_outOfMemory; }

 private:
  // Hands the gathered bytes on and starts a new piece.
  void HandBuffer() {
    if (m_fill == 0) return;
    m_buffer.resize(m_fill);
    std::string piece = TakeSpare();
    piece.swap(m_buffer);
    m_buffer.resize(kPiece);
    m_fill = 0;
    Hand(std::move(piece));
  }

  // A write that does not fit the piece: the piece is handed on, and a
  // large write is a piece of its own, as it comes. Kept out of write, whose
  // many small writes then take the short way.
  [[gnu::noinline]] void WriteBeyondPiece(const char* bytes, uint32_t count) {
    HandBuffer();
    if (count < kPiece) {
      std::memcpy(m_buffer.data(), bytes, count);
      m_fill = count;
      return;
    }
    std::string piece = TakeSpare();
    piece.assign(bytes, count);
    Hand(std::move(piece));
  }

  // A cleared string of a deflated piece, or a new one.
  std::string TakeSpare() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_spares.empty()) {
      std::string fresh;
      fresh.reserve(kPiece);
      return fresh;
    }
    std::string spare = std::move(m_spares.back());
    m_spares.pop_back();
    return spare;
  }

  void Hand(std::string&& piece) {
    const uint32_t count = static_cast<uint32_t>(piece.size());
    m_sum = Common::Compression::Adler32Update(m_sum, piece.data(), count);
    m_size += count;
    if (!m_worker.joinable()) {
      Deflate(piece);
      piece.clear();
      std::lock_guard<std::mutex> guard(m_lock);
      m_spares.push_back(std::move(piece));
      return;
    }
    std::unique_lock<std::mutex> guard(m_lock);
    m_room.wait(guard, [this] { return m_handed.size() < kPiecesAhead; });
    m_handed.push_back(std::move(piece));
    m_work.notify_one();
  }

  void DeflateHandedPieces() {
    std::unique_lock<std::mutex> guard(m_lock);
    while (true) {
      m_work.wait(guard, [this] { return !m_handed.empty() || m_closed; });
      if (m_handed.empty()) return;
      std::string piece = std::move(m_handed.front());
      m_handed.pop_front();
      guard.unlock();
      Deflate(piece);
      piece.clear();
      guard.lock();
      m_spares.push_back(std::move(piece));
      if (m_handed.size() <= kWakeAt) m_room.notify_one();
    }
  }

  // Lets the thread deflate what was handed to it, and waits for its end.
  void StopWorker() {
    if (!m_worker.joinable()) return;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_closed = true;
    }
    m_work.notify_one();
    m_worker.join();
  }

  // Runs on the deflating thread, or inline: an exception (memory running
  // out inside the deflater) fails the member here rather than ending the
  // thread, and the pieces after it are dropped.
  void Deflate(const std::string& piece) {
    if (piece.empty() || !m_ok) return;
    const uint32_t count = static_cast<uint32_t>(piece.size());
    try {
      if (!m_sink(piece.data(), count)) m_ok = false;
    } catch (const std::bad_alloc&) {
      m_ok = false;
      m_outOfMemory = true;
    } catch (...) {
      m_ok = false;
    }
  }

  Sink m_sink;
  // The piece being gathered: its first m_fill bytes, room for kPiece.
  std::string m_buffer;
  std::size_t m_fill = 0;
  uint32_t m_size = 0;
  uint32_t m_sum = 1;
  // Written by the deflating thread only, read after it ended.
  bool m_ok = true;
  bool m_outOfMemory = false;

  std::mutex m_lock;
  std::condition_variable m_work;
  std::condition_variable m_room;
  std::deque<std::string> m_handed;
  std::vector<std::string> m_spares;
  bool m_closed = false;
  std::thread m_worker;
};

// A rendering made and deflated on a thread of its own, apart from the
// archive, to join it later in its place; made at once, inline, when no
// thread can be made. The renderings only read the tree, so they may run
// beside each other.
class PreparedMember {
 public:
  explicit PreparedMember(std::function<void(Common::OutputStream&)> writeMember)
      : m_writeMember(std::move(writeMember)) {
    if (Common::StartThread(m_thread, &PreparedMember::Make, this) != 0) Make();
  }
  ~PreparedMember() { Wait(); }
  PreparedMember(const PreparedMember&) = delete;
  PreparedMember& operator=(const PreparedMember&) = delete;

  // Waits until the rendering is deflated; false when it could not be.
  bool Wait() {
    if (m_thread.joinable()) m_thread.join();
    return m_ok;
  }
  const Common::Compression::ZipEntryDeflater& Deflater() const { return m_deflater; }
  uint32_t Size() const { return m_size; }
  uint32_t Sum() const { return m_sum; }
  // Memory ran out on the way (read after Wait).
  bool OutOfMemory() const { return m_outOfMemory; }

 private:
  void Make() {
    try {
      ZipMemberStream member(
          [this](const char* bytes, uint32_t count) { return m_deflater.Write(bytes, count); });
      m_writeMember(member);
      m_ok = member.Finish() && m_deflater.Finish();
      m_outOfMemory = member.OutOfMemory();
      m_size = member.Size();
      m_sum = member.Sum();
    } catch (const std::bad_alloc&) {
      // The member is missing, and the archive is then not complete.
      m_ok = false;
      m_outOfMemory = true;
    } catch (...) {
      m_ok = false;
    }
  }

  std::function<void(Common::OutputStream&)> m_writeMember;
  Common::Compression::ZipEntryDeflater m_deflater;
  uint32_t m_size = 0;
  uint32_t m_sum = 1;
  bool m_ok = false;
  bool m_outOfMemory = false;
  std::thread m_thread;
};

// Adds a prepared member to the open archive, its checksum line to
// checksums.
bool AddPreparedMember(zipFile zip, const std::string& name, time_t now, PreparedMember& member,
                       std::string& checksums,
                       std::atomic<bool>& outOfMemory) {
  const bool made = member.Wait();
  if (member.OutOfMemory()) outOfMemory = true;
  if (!made) return false;
  if (!Common::Compression::AddDeflatedZipEntry(zip, name.c_str(), &now, member.Deflater())) return false;
  checksums.append(MakeChecksumLine(name, member.Size(), member.Sum()));
  return true;
}

// The member-name part of each top-level device of ids below root, by
// unique id, from the devices below root as they are now: the listed ones
// in list order, then those selected with them because their id occurs
// inside the list's text, in tree order.
std::map<std::string, std::string> MemberSuffixesById(const Common::shared_ptr<Core::Device>& root,
                                                       const std::string& ids) {
  std::vector<std::string> listed;
  std::string list = ids;
  bool more = !list.empty();
  while (more) {
    std::string id;
    SplitFirstDeviceId(list, id, more);
    listed.push_back(id);
  }
  const std::size_t listedCount = listed.size();
  std::vector<Common::shared_ptr<Core::Device>> devices(listedCount);
  for (Core::Device::ChildIterator it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    const std::string id = (*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    bool found = false;
    for (std::size_t i = 0; i < listedCount; ++i) {
      if (listed[i] != id) continue;
      found = true;
      if (!devices[i]) devices[i] = *it;
    }
    if (!found && IsIdInList(ids, id)) {
      listed.push_back(id);
      devices.push_back(*it);
    }
  }
  const std::vector<std::string> suffixes = ControllerMemberSuffixes(devices);
  std::map<std::string, std::string> byId;
  for (std::size_t i = 0; i < listed.size(); ++i) byId.emplace(listed[i], suffixes[i]);
  return byId;
}

}  // namespace

struct SDReportHelper::ReportThreadArgs {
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
    : m_state(0),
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
  ReportThreadArgs* args = new ReportThreadArgs{this, root, ids, topLevelOnly, wearGauge, writeFiles, callback, context};
  {
    std::lock_guard<std::mutex> lock(gReportStateMutex);
    m_state = 0;
    for (uint32_t& value : m_progress) value = 0;
    m_detailText.clear();
    m_statusText.clear();
  }
  if (!asynchronous) {
    GenerateReportThreadFunc(args);
    return;
  }
  // Marked active before the thread exists, so that a second background
  // start is refused at once: marked by the thread, a second start made
  // before the first thread ran would start a second report on the one
  // report tree and archive, each corrupting the other's.
  m_running = true;
  // The report thread (VLKSDL_PRIVATE::attr and VLKSDL_PRIVATE::threadId:
  // default attributes, never joined) is a detached std::thread.
  std::thread run;
  if (Common::StartThread(run, &SDReportHelper::GenerateReportThreadFunc, this, args) != 0) {
    // No thread: the run ends here, and its caller hears of the end.
    delete args;
    m_running = false;
    if (callback != nullptr) callback(context);
    return;
  }
  run.detach();
}

void SDReportHelper::GenerateReportThreadFunc(ReportThreadArgs* args) {
  // Whatever ends the run early (memory running out in the walk or the
  // renderings) ends it on the report's own failure road: no archive, the
  // caller told, on whichever thread the run is.
  m_outOfMemory = false;
  try {
    RunReport(args);
  } catch (const std::bad_alloc&) {
    m_outOfMemory = true;
    FailRun(args);
  } catch (...) {
    FailRun(args);
  }
}

void SDReportHelper::FailRun(ReportThreadArgs* args) {
  if (m_zipHandle != nullptr && !m_zipClosed) Common::Compression::CloseZip(m_zipHandle);
  m_zipHandle = nullptr;
  m_zipClosed = true;
  m_zipFailed = true;
  m_complete = true;
  CompletionCallback callback = args->callback;
  void* context = args->context;
  delete args;
  m_running = false;
  if (callback != nullptr) callback(context);
}

void SDReportHelper::RunReport(ReportThreadArgs* args) {
  m_running = true;
  {
    std::lock_guard<std::mutex> lock(gReportStateMutex);
    m_state = 0;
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
    // this run must get this run's archive or none. Kept, an earlier
    // report's archive would be saved as this one's when this walk fails
    // ("diag file=a.zip ; diag file=b.zip" with the second walk failing
    // would write the first report into b.zip, told as done).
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
  zipFile zip = m_zipHandle;
  ZipMemberStream member(
      [zip](const char* bytes, uint32_t count) { return Common::Compression::WriteZipEntryPiece(zip, bytes, count); });
  writeMember(member);
  bool ok = member.Finish();
  if (member.OutOfMemory()) m_outOfMemory = true;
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
    // The page, the text and the XML renderings are made and deflated each
    // on a thread of its own, while this thread reads the files that follow
    // them; all join the archive in this order.
    PreparedMember html(page);
    PreparedMember text(Rendering(3));
    PreparedMember xml(Rendering(2));
    std::vector<FileMember> files;
    ReadSerialOutput(root, ids, files);
    ReadLockupDumps(root, ids, files);
    added = AddPreparedMember(m_zipHandle, "YRNReport.htm", now, html, checksums, m_outOfMemory) &&
            AddPreparedMember(m_zipHandle, "YRNReport.txt", now, text, checksums, m_outOfMemory) &&
            AddPreparedMember(m_zipHandle, "YRNReport.xml", now, xml, checksums, m_outOfMemory);
    for (const FileMember& file : files) {
      if (!added) break;
      added = AddMember(file.name, now, file.bytes, checksums);
    }
  }
  return added && AddFileToZip("report.checksum", now, checksums);
}

void SDReportHelper::ReadSerialOutput(const DevicePtr& root, const std::string& ids, std::vector<FileMember>& files) {
  std::string list = ids;
  bool more = !list.empty();
  while (more) {
    std::string id;
    SplitFirstDeviceId(list, id, more);
    std::string directory, current, previous;
    if (!GetSerialOutputFiles(root, id, directory, current, previous)) continue;
    for (const std::string& name : {current, previous}) {
      std::string contents;
      if (FileExists(directory, name, contents)) files.push_back(FileMember{name, std::move(contents)});
    }
  }
}

void SDReportHelper::ReadLockupDumps(const DevicePtr& root, const std::string& ids, std::vector<FileMember>& files) {
  if (!root) return;
  RefreshTopLevel(root);
  // Each dump is named by its controller as the refresh left it.
  const std::map<std::string, std::string> suffixes = MemberSuffixesById(root, ids);
  namespace AC = SM::ArrayController;
  for (Core::Device::ChildIterator it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    const DevicePtr controller = *it;
    if (TypeOf(controller) != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) continue;
    if (!IsIdInList(ids, controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID))) continue;
    const auto suffix = suffixes.find(controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    if (suffix == suffixes.end()) continue;
    if (!controller->HasOperation(Log::OPERATION_READ_DEBUG_LOG)) continue;
    Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(Log::OPERATION_READ_DEBUG_LOG);
    if (!operation) continue;
    Core::SetExplicitArgument(operation, Log::ATTR_NAME_LOG_TYPE,
                              Core::AttributeValue(Log::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP));
    Core::SetExplicitArgument(operation, Log::ATTR_NAME_CLEAR_CRASH_DUMP_LOG,
                              Core::AttributeValue(Log::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE));
    const Core::OperationReturn result = controller->Perform(operation);
    if (!result.IsSuccess() || !result.HasAttribute(Log::ATTR_NAME_DEBUG_LOG_SIZE)) continue;
    const int64_t size = Common::StringToNumber(result.GetValueFor(Log::ATTR_NAME_DEBUG_LOG_SIZE));
    if (size == 0) continue;
    std::string bytes = result.GetValueFor(Log::ATTR_NAME_DEBUG_LOG_TEXT);
    const uint32_t count = static_cast<uint32_t>(size);
    if (bytes.size() > count) bytes.resize(count);
    std::string name = "LockupDetails_";
    name.append(suffix->second);
    name.append(".bin");
    files.push_back(FileMember{std::move(name), std::move(bytes)});
  }
}

bool SDReportHelper::UpdateState(uint32_t topLevelCount, uint32_t deviceIndex, uint32_t deviceCount,
                                 const std::string& topLevelName, uint32_t visitedDevices, uint32_t totalDevices,
                                 const std::string& activity) {
  std::lock_guard<std::mutex> lock(gReportStateMutex);
  m_state = topLevelCount;
  m_progress[0] = deviceIndex;
  m_progress[1] = deviceCount;
  m_progress[2] = visitedDevices;
  m_progress[3] = totalDevices;
  m_statusText = topLevelName;
  m_detailText = activity;
  return m_continue;
}

void SDReportHelper::GetReportStatus(std::string& activity, std::string& topLevelName, uint32_t& deviceIndex,
                                     uint32_t& deviceCount, uint32_t& visitedDevices, uint32_t& totalDevices) {
  std::lock_guard<std::mutex> lock(gReportStateMutex);
  activity = m_detailText;
  topLevelName = m_statusText;
  deviceIndex = m_progress[0];
  deviceCount = m_progress[1];
  visitedDevices = m_progress[2];
  totalDevices = m_progress[3];
}

bool SDReportHelper::WriteZip(Common::OutputStream& out) {
  // Closed once: a second save of one report would otherwise close the
  // zip writer a second time, through a handle the first close freed.
  if (m_zipHandle != nullptr && !m_zipClosed) {
    if (!Common::Compression::CloseZip(m_zipHandle)) m_zipFailed = true;
    m_zipClosed = true;
  }
  if (m_zip.outOfMemory()) m_outOfMemory = true;
  if (m_zipFailed || m_zipHandle == nullptr || m_zip.empty()) return false;
  // Written from where it lies: a copy would need as much memory again.
  m_zip.writeTo(out);
  return true;
}

}  // namespace VLKSDL_PRIVATE
