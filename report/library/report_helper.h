// SDReportHelper: the report driver. It runs one report from start to end
// (StartReport): completes the device-id list, lets the generator build the
// property tree, renders it in the report kind's formats and packs the
// renderings, the controllers' saved serial output, their last lock-up
// dumps and a checksum member into a zip held in memory, which WriteZip
// then hands to the caller's stream. Each rendering is deflated into its
// member as it is written, so no whole rendering is held; the deflating
// runs on a thread beside the rendering. The page, text and XML renderings
// are made and deflated side by side while the serial output and lock-up
// dumps are read, each joining the archive in its place as the same member
// it would have been.
//
// A run answers whether its archive is complete: a tree that was not built,
// a zip that could not be created, a member that could not be added or an
// archive that could not be closed leaves the run without an archive, and
// WriteZip then writes nothing and answers false. Writing whatever the
// archive holds would tell a failure as success: with memory running out
// while the XML is deflated, "diag" would save a report without its XML
// and its checksum member and say it was written.
//
// The run flags may be read from other threads while a background run
// works, so they are atomic; the progress fields are guarded by one
// process-wide status mutex.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_HELPER_H_
#define QMVLK_REPORT_LIBRARY_REPORT_HELPER_H_

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/compression.h"
#include "common/output_stream.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "report/library/report_generator.h"
#include "report/library/report_state_reporter.h"

namespace VLKSDL_PRIVATE {

class SDReportHelper : public YRNStateReporter {
 public:
  typedef void (*CompletionCallback)(void* context);
  typedef Common::shared_ptr<Core::Device> DevicePtr;

  SDReportHelper();
  ~SDReportHelper() override;
  SDReportHelper(const SDReportHelper&) = delete;
  SDReportHelper& operator=(const SDReportHelper&) = delete;

  // Starts a report over root. A background start (asynchronous) while a
  // run is active starts nothing. A background run whose thread cannot be
  // created ends at once: it is marked inactive and the callback is called.
  void StartReport(const DevicePtr& root, const std::string& ids, bool topLevelOnly, bool wearGauge, bool writeFiles,
                   bool asynchronous, CompletionCallback callback, void* context);

  bool UpdateState(uint32_t topLevelCount, uint32_t deviceIndex, uint32_t deviceCount,
                   const std::string& topLevelName, uint32_t visitedDevices, uint32_t totalDevices,
                   const std::string& activity) override;

  void CancelReport() { m_continue = false; }

  void GetReportStatus(std::string& activity, std::string& topLevelName, uint32_t& deviceIndex,
                       uint32_t& deviceCount, uint32_t& visitedDevices, uint32_t& totalDevices);

  // Closes the archive of the last run and writes its bytes to out. True
  // when that run left a complete archive (created, every member added,
  // closed) and its bytes went to out; false, nothing written, otherwise.
  // Writing a second time writes the same bytes again.
  bool WriteZip(Common::OutputStream& out);

  // Adds one member to the current archive; false when no archive was
  // created or the member could not be added.
  bool AddFileToZip(const std::string& name, time_t modified, const std::string& bytes);

  // The last run could not be made whole because memory ran out.
  bool OutOfMemory() const { return m_outOfMemory; }
  bool Running() const { return m_running; }
  bool Complete() const { return m_complete; }
  bool Continuing() const { return m_continue; }

  CReportGenerator& Generator() { return m_generator; }
  const CReportGenerator& Generator() const { return m_generator; }

  // The report body; runs on the report thread or inline.
  struct ReportThreadArgs;
  void GenerateReportThreadFunc(ReportThreadArgs* args);

 private:
  // The run itself; its exceptions reach GenerateReportThreadFunc.
  void RunReport(ReportThreadArgs* args);
  // Ends a run that an exception cut short: no archive, the caller told.
  void FailRun(ReportThreadArgs* args);
  bool WriteMembers(const DevicePtr& root, const std::string& ids, bool wearGauge, time_t now);
  // A member that follows the renderings: a controller's saved serial
  // output or its last lock-up dump.
  struct FileMember {
    std::string name;
    std::string bytes;
  };
  // Appends the saved serial output (current, then previous) of each device
  // of ids, in the order of the list: a device listed twice, or two of one
  // slot, have the same files copied again.
  void ReadSerialOutput(const DevicePtr& root, const std::string& ids, std::vector<FileMember>& files);
  // Refreshes the top level below root and appends the last lock-up dump
  // of each array controller of ids, named by its attributes after the
  // refresh.
  void ReadLockupDumps(const DevicePtr& root, const std::string& ids, std::vector<FileMember>& files);
  bool AddMember(const std::string& name, time_t now, const std::string& bytes, std::string& checksums);
  // Adds a member whose bytes writeMember writes, deflated as they come.
  bool AddWrittenMember(const std::string& name, time_t now,
                        const std::function<void(Common::OutputStream&)>& writeMember, std::string& checksums);

  CReportGenerator m_generator;
  uint32_t m_state;
  std::string m_detailText;
  std::string m_statusText;
  uint32_t m_progress[4];
  std::atomic<bool> m_running;
  std::atomic<bool> m_complete;
  std::atomic<bool> m_continue;
  Common::Compression::_ZipInMemoryFile m_zip;
  zipFile m_zipHandle;
  bool m_zipFailed;  // a member or the archive itself could not be written
  std::atomic<bool> m_outOfMemory{false};
  bool m_zipClosed;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_HELPER_H_
