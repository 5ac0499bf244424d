// A report made where a thread of its own cannot be had: each thread a run
// starts (the walk's worker, the renderings and their deflating) is refused
// in turn, and the run does that work on the thread that asked. Every
// member comes out as a run with all its threads makes it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "common/compression.h"
#include "common/started_thread.h"
#include "report/library/sdl_interface.h"
#include "report/library/tests/diag_lab_fixture.h"

namespace {

// Each member of the archive by name, its bytes as read back; the time the
// run was made and the striping of the HTML member rows (which runs on from
// one report of the process to the next) are blanked, as they are all that
// two runs may tell apart.
std::map<std::string, std::string> Members(const std::string& zipBytes, const std::string& path) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << zipBytes;
  std::map<std::string, std::string> members;
  unzFile unzip = Common::Compression::OpenUnzip(path);
  EXPECT_NE(nullptr, unzip);
  if (unzip == nullptr) return members;
  Common::vector<std::string> names;
  EXPECT_EQ(UNZ_END_OF_LIST_OF_FILE, Common::Compression::ListZipEntries(unzip, names));
  const std::regex generated("[A-Z][a-z]+day [A-Z][a-z]+ [0-9]+, [0-9]{4} [0-9:]+[AP]M");
  for (const std::string& name : names) {
    std::string bytes;
    EXPECT_TRUE(Common::Compression::ReadZipEntryInPieces(
        unzip, name.c_str(),
        [&bytes](const unsigned char* piece, uint32_t size) { bytes.append(reinterpret_cast<const char*>(piece), size); }))
        << name;
    const std::regex striped("<tr class=\"altRowColor\">");
    members[name] = name == "report.checksum"
                        ? std::string()
                        : std::regex_replace(std::regex_replace(bytes, generated, "(time)"), striped, "<tr>");
  }
  Common::Compression::CloseUnzip(unzip);
  return members;
}

class ReportThreadFallbacksTest : public DiagLabTest {
 protected:
  // A whole report of every device; its members.
  std::map<std::string, std::string> Run(unsigned refusedStart) {
    EXPECT_TRUE(VLKSDL::GetReportDevices(VLKSDL::SDLClassYRNReport));
    Common::thread_starts::RefuseStartNumber(refusedStart);
    VLKSDL::GenerateYRNReport(true, nullptr, nullptr);
    m_starts = Common::thread_starts::Counted();
    Common::thread_starts::RefuseStartNumber(0);
    Common::OutputStreamToBuffer archive;
    EXPECT_TRUE(VLKSDL::SaveReport(archive)) << "start " << refusedStart << " refused";
    return Members(archive.getBuffer(), m_directory + "/run.zip");
  }

  unsigned m_starts = 0;
};

TEST_F(ReportThreadFallbacksTest, EachThreadThatCannotStartLeavesTheMembersAsTheyWere) {
  ASSERT_TRUE(VLKSDL::Initialize(false, false, false, nullptr));
  const std::map<std::string, std::string> threaded = Run(0);
  ASSERT_EQ(7u, threaded.size());
  const unsigned starts = m_starts;
  // The walk's worker, and each of the three renderings with its deflater.
  EXPECT_EQ(7u, starts);
  for (unsigned refused = 1; refused <= starts; ++refused) {
    SCOPED_TRACE("start " + std::to_string(refused) + " refused");
    const std::map<std::string, std::string> inline_ = Run(refused);
    ASSERT_EQ(threaded.size(), inline_.size());
    for (const auto& [name, bytes] : threaded) {
      const auto found = inline_.find(name);
      ASSERT_NE(found, inline_.end()) << name;
      EXPECT_TRUE(found->second == bytes) << name << " differs";
    }
  }
}

}  // namespace
