// Report runs on the library's snapshot of a simulated lab (diag-lab): the
// library's one-time initialisation, the selection by class, a run in the
// caller's thread and one in the background with the status codes it
// shows, the saved archive and its members, and a second run that replaces
// the first one's tree. The start-up runs once per process, so the steps
// are one test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/attributes/nimbmod_device.h"
#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/library/tests/diag_lab_fixture.h"
#include "report/library/tests/zip_members.h"
#include "report/tree/property_factory.h"
#include "sal/sal_globals.h"

namespace {

std::atomic<bool> gFinished{false};
void Finished(void*) { gFinished = true; }

class ReportRunsTest : public DiagLabTest {};

TEST_F(ReportRunsTest, RunsOnTheSnapshotAndSavesTheirArchive) {
  VLKSDL::ReportStatus status = VLKSDL::GetReportStatus();
  EXPECT_EQ(2u, status.m_code);
  EXPECT_EQ("", status.m_activity);

  // The first initialisation fixes the version; a later text changes
  // nothing.
  EXPECT_TRUE(VLKSDL::Initialize(false, false, false, nullptr));
  EXPECT_TRUE(VLKSDL::Initialize(false, false, false, "1.2.3.4"));
  EXPECT_EQ("2.40.13.0", VLKSDL_PRIVATE::SDLGlobals.m_reportHelper.Generator().Version());
  ASSERT_TRUE(VLKSDL_PRIVATE::SDLGlobals.m_root);
  EXPECT_NE(VLKSDL_PRIVATE::SDLGlobals.m_root.get(), VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice().get());

  ASSERT_TRUE(VLKSDL::GetReportDevices(VLKSDL::SDLClassYRNReport));
  // The four controllers, then the NVMe drive's adapter.
  const Common::vector<std::string> all = VLKSDL::ReportDevices();
  ASSERT_EQ(5u, all.size());
  EXPECT_EQ(0u, all[4].rfind("HBA:", 0)) << all[4];

  VLKSDL::GenerateYRNReport(true, nullptr, nullptr);
  EXPECT_EQ(2u, VLKSDL::GetReportStatus().m_code);
  Common::OutputStreamToBuffer first;
  ASSERT_TRUE(VLKSDL::SaveReport(first));
  const std::string firstBytes = first.getBuffer();
  EXPECT_EQ((std::vector<std::string>{"YRNReport.htm", "YRNReport.txt", "YRNReport.xml", "slot.0", "slot.0.old",
                                      "LockupDetails_slot_0.bin", "report.checksum"}),
            ZipMemberNames(firstBytes, m_directory + "/first.zip"));
  // Saving again writes the same bytes.
  Common::OutputStreamToBuffer again;
  ASSERT_TRUE(VLKSDL::SaveReport(again));
  EXPECT_EQ(firstBytes, again.getBuffer());

  // One controller, tree only: a new tree, the archive of the first run
  // kept.
  const VLKSDL_PRIVATE::PropertyPtr firstTree = VLKSDL_PRIVATE::PropertyFactory::GetRoot("");
  ASSERT_TRUE(VLKSDL::SetReportDevice(all[1]));
  VLKSDL::GenerateYRNReport(false, nullptr, nullptr);
  EXPECT_NE(firstTree.get(), VLKSDL_PRIVATE::PropertyFactory::GetRoot("").get());
  EXPECT_EQ(0u, VLKSDL::GetReportText(2).find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<YRNReport"));
  EXPECT_EQ("", VLKSDL::GetReportText(4));
  Common::OutputStreamToBuffer kept;
  ASSERT_TRUE(VLKSDL::SaveReport(kept));
  EXPECT_EQ(firstBytes, kept.getBuffer());

  // In the background: the tree is being built (0), its files are written
  // (1), the run is over (2), and nothing else shows in between.
  gFinished = false;
  ASSERT_TRUE(VLKSDL::GetReportDevices(VLKSDL::SDLClassYRNReport));
  VLKSDL::GenerateYRNReport(true, &Finished, nullptr);
  std::vector<uint32_t> codes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!gFinished && std::chrono::steady_clock::now() < deadline) {
    const uint32_t code = VLKSDL::GetReportStatus().m_code;
    if (codes.empty() || codes.back() != code) codes.push_back(code);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(gFinished);
  while (VLKSDL_PRIVATE::SDLGlobals.m_reportHelper.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The run is over before its caller hears of it, so the loop may have
  // seen the end already.
  const uint32_t ended = VLKSDL::GetReportStatus().m_code;
  if (codes.empty() || codes.back() != ended) codes.push_back(ended);
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_NE(2u, codes[i]) << i;
  for (uint32_t code : codes) EXPECT_NE(3u, code);
  EXPECT_EQ(2u, codes.back());
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));

  // A cancel shows as 3 until the next run; a run after it starts afresh
  // and ends whole.
  VLKSDL::CancelReport();
  EXPECT_EQ(3u, VLKSDL::GetReportStatus().m_code);
  VLKSDL::GenerateYRNReport(true, nullptr, nullptr);
  EXPECT_EQ(2u, VLKSDL::GetReportStatus().m_code);
  Common::OutputStreamToBuffer last;
  EXPECT_TRUE(VLKSDL::SaveReport(last));
  EXPECT_EQ(7u, ZipMemberNames(last.getBuffer(), m_directory + "/last.zip").size());
}

}  // namespace
