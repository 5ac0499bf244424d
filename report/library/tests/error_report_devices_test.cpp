// The error records of the report library for one selected controller of
// a simulated lab (diag-lab): the same messages the report shows under the
// controller, with severity codes 0 to 2 and keys 0 to n-1 in the order of
// the controller's subtree. The start-up runs once per process, so the
// steps are one test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/library/tests/diag_lab_fixture.h"

namespace {

class ErrorReportDevicesTest : public DiagLabTest {};

TEST_F(ErrorReportDevicesTest, SlotZerosMessagesWithTheirCodes) {
  ASSERT_TRUE(VLKSDL::Initialize(false, false, false, nullptr));
  // Nothing selected: no records.
  VLKSDL::ClearReportDevices();
  EXPECT_EQ(0u, VLKSDL::GetErrorReportDevices().size());

  const Common::vector<std::string> controllers = VLKSDL::SelectReportDevices(VLKSDL::SDLClassYRNReport);
  const std::string slot0 = SlotZero(controllers);
  ASSERT_NE("", slot0);
  ASSERT_TRUE(VLKSDL::SetReportDevice(slot0));
  const Common::vector<VLKSDL::ErrorReportDevice> records = VLKSDL::GetErrorReportDevices();
  ASSERT_FALSE(records.empty());

  // The report of the same selection shows each record's text under its
  // severity.
  VLKSDL::GenerateYRNReport(false, nullptr, nullptr);
  const std::string xml = VLKSDL::GetReportText(2);
  const char* const severities[] = {"Critical", "Warning", "Info"};
  std::set<uint32_t> codes;
  bool failedDrive = false;
  for (std::size_t key = 0; key < records.size(); ++key) {
    const VLKSDL::ErrorReportDevice& record = records[key];
    ASSERT_LT(record.m_severity, 3u) << key;
    codes.insert(record.m_severity);
    EXPECT_EQ(0u, record.m_uniqueId.rfind(slot0, 0)) << record.m_uniqueId;
    const std::string shown = "id=\"" + record.m_uniqueId + "\" marketingName=\"";
    EXPECT_NE(std::string::npos, xml.find(shown)) << record.m_uniqueId;
    const std::string text =
        "message=\"" + record.m_message + "\" severity=\"" + severities[record.m_severity] + "\"/>";
    EXPECT_NE(std::string::npos, xml.find(text)) << text;
    if (record.m_severity == 0 &&
        record.m_message ==
            "Logical drive status: This logical drive has failed and cannot be used. All data on this logical drive "
            "has been lost.")
      failedDrive = true;
  }
  EXPECT_EQ((std::set<uint32_t>{0, 1, 2}), codes);
  EXPECT_TRUE(failedDrive);
}

}  // namespace
