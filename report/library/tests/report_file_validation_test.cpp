// A stored report zip checked against its checksum member, on small
// archives made for each case: the grammar of the checksum text, missing
// and empty members, files that are no archive, a member whose stored CRC
// is damaged (its bytes decompress, its read fails), and a member whose
// directory claims almost 4 GiB, checked in a child process whose peak
// memory is measured.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/compression.h"
#include "report/library/report_file_validator.h"

namespace {

class ReportFileValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk-validate-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // An archive of the members, in order; a null content leaves a member out.
  std::string Zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
    const std::string path = m_dir + "/" + name;
    zipFile zip = Common::Compression::CreateZip(path);
    EXPECT_NE(nullptr, zip);
    for (const auto& member : members)
      EXPECT_TRUE(Common::Compression::AddZipEntry(zip, member.first.c_str(), nullptr, member.second.data(),
                                                   static_cast<uint32_t>(member.second.size())));
    EXPECT_TRUE(Common::Compression::CloseZip(zip));
    return path;
  }

  std::string m_dir;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Put32(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Rewrites one field of the named member in its local header (offset
// localField) and in its central directory entry (offset centralField).
void PatchMember(const std::string& path, const std::string& member, std::size_t localField,
                 std::size_t centralField, uint32_t value) {
  std::string bytes = ReadAll(path);
  const std::pair<const char*, std::size_t> headers[] = {{"PK\x03\x04", localField}, {"PK\x01\x02", centralField}};
  for (const auto& header : headers) {
    const std::size_t nameAt = std::strcmp(header.first, "PK\x03\x04") == 0 ? 30 : 46;
    bool patched = false;
    for (std::size_t at = bytes.find(header.first); at != std::string::npos; at = bytes.find(header.first, at + 4)) {
      if (bytes.compare(at + nameAt, member.size(), member) != 0) continue;
      Put32(bytes, at + header.second, value);
      patched = true;
    }
    ASSERT_TRUE(patched) << member;
  }
  WriteAll(path, bytes);
}

const std::string kAbc = "abc";  // size 3, Adler-32 024D0127

TEST_F(ReportFileValidationTest, ChecksumTexts) {
  const struct {
    const char* text;
    int32_t status;
  } cases[] = {
      {"a.txt:00000003:024D0127;\r\n", 0},
      {"a.txt:00000003:024D0127;", 0},
      {"a.txt:00000003:024D0127;;", 0},
      {"a.txt:00000003:024D0127;\n", 0},
      {"a.txt:00000003:024D0127;\r\nb.txt:00000002:012600C4;\r\n", 0},
      {"a.txt:00000003:024D0127;x", 0},
      {"a.txt:00000003:024d0127;\r\n", 3},
      {"a.txt:00000003:024D0128;\r\n", 3},
      {"a.txt:00000004:024D0127;\r\n", 3},
      {"\r\na.txt:00000003:024D0127;\r\n", 3},
      {"c.txt:00000003:024D0127;\r\n", 3},
      {"empty:00000000:00000001;\r\n", 3},
      {"a.txt:00000003:024D0127;xy", 1},
      {"a.txt:00000003:024D0127", 1},
      {";a.txt:00000003:024D0127;", 1},
      {"a.txt:0000003:024D0127;\r\n", 1},
      {":00000003:024D0127;\r\n", 1},
      {"a:txt:00000003:024D0127;\r\n", 1},
      {"a.txt:00000003;024D0127;\r\n", 1},
      // The first failing entry ends the check: the corrupt tail of the
      // text after it is not read.
      {"c.txt:00000003:024D0127;\r\nnot an entry", 3},
      {"a.txt:00000003:024D0127;\r\nnot an entry", 1},
  };
  for (const auto& c : cases) {
    const std::string path =
        Zip("r.zip", {{"a.txt", kAbc}, {"b.txt", "ab"}, {"empty", ""}, {"report.checksum", c.text}});
    const VLKSDL::ReportFileStatus result = VLKSDL::ValidateReportFile(path);
    EXPECT_EQ(c.status, result.m_status) << c.text;
    EXPECT_EQ(c.status % 2 == 0, result.m_flag) << c.text;
  }
}

TEST_F(ReportFileValidationTest, FilesThatCannotBeValidated) {
  const std::string text = m_dir + "/notes.txt";
  WriteAll(text, "report.checksum is not here\n");
  const struct {
    std::string path;
    int32_t status;
    const char* message;
  } cases[] = {
      {m_dir + "/missing.zip", 2, "Report File cannot be validated: The report file is not a ZIP archive."},
      {text, 2, "Report File cannot be validated: The report file is not a ZIP archive."},
      {Zip("none.zip", {{"a.txt", kAbc}}), 4, "Report File cannot be validated: Checksum file not found."},
      {Zip("empty.zip", {{"a.txt", kAbc}, {"report.checksum", ""}}), 4,
       "Report File cannot be validated: Checksum file not found."},
      {Zip("valid.zip", {{"a.txt", kAbc}, {"report.checksum", "a.txt:00000003:024D0127;\r\n"}}), 0,
       "Report File is valid."},
      {Zip("corrupt.zip", {{"a.txt", kAbc}, {"report.checksum", "a.txt"}}), 1,
       "Report File cannot be validated: Checksum file is corrupt."},
      {Zip("bad.zip", {{"a.txt", "abd"}, {"report.checksum", "a.txt:00000003:024D0127;\r\n"}}), 3,
       "Report File is Invalid: The file is either incomplete, or one of the individual files failed the validation "
       "tests."},
  };
  for (const auto& c : cases) {
    const VLKSDL::ReportFileStatus result = VLKSDL::ValidateReportFile(c.path);
    EXPECT_EQ(c.status, result.m_status) << c.path;
    EXPECT_EQ(c.message, result.m_message) << c.path;
    EXPECT_EQ(c.status % 2 == 0, result.m_flag) << c.path;
  }
  // A validator asked twice answers from its first validation.
  VLKSDL_PRIVATE::ReportFileValidator validator(cases[4].path);
  int32_t status = -1;
  std::string message;
  EXPECT_TRUE(validator.GetStatus(status, message));
  std::filesystem::remove(cases[4].path);
  EXPECT_TRUE(validator.GetStatus(status, message));
  EXPECT_EQ(0, status);
}

// The member's bytes decompress whole, but its stored CRC no longer
// matches them: the read fails, and the member must not pass on the
// bytes that reached the buffer.
TEST_F(ReportFileValidationTest, AMemberWhoseReadFailsIsInvalid) {
  const std::string path = Zip("crc.zip", {{"a.txt", kAbc}, {"report.checksum", "a.txt:00000003:024D0127;\r\n"}});
  ASSERT_EQ(0, VLKSDL::ValidateReportFile(path).m_status);
  PatchMember(path, "a.txt", 14, 16, 0x12345678);  // the CRC-32 fields
  EXPECT_EQ(3, VLKSDL::ValidateReportFile(path).m_status);
}

// Runs work in a forked child and gives its peak resident size in KiB;
// the child's exit status must be 3 (the claimed member is short) or 0
// (the idle child).
template <typename Work>
long ChildPeakKiB(Work work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  EXPECT_NE(-1, child);
  if (child == -1) return 0;
  int status = 0;
  struct rusage usage;
  std::memset(&usage, 0, sizeof usage);
  EXPECT_EQ(child, wait4(child, &status, 0, &usage));
  EXPECT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  EXPECT_TRUE(code == 0 || code == 3) << code;
  return usage.ru_maxrss;
}

// The directory claims 0xFFFFFFF0 bytes for a member of a few bytes: the
// check reads what is there, finds it short, and never holds the claimed
// size. The child's peak resident size stays far below the claim.
TEST_F(ReportFileValidationTest, AMemberClaimingFourGigabytesIsReadInPieces) {
  const std::string path =
      Zip("big.zip", {{"big.bin", std::string(1000, 'x')}, {"report.checksum", "big.bin:FFFFFFF0:00000001;\r\n"}});
  PatchMember(path, "big.bin", 22, 24, 0xFFFFFFF0u);  // the uncompressed-size fields
  EXPECT_EQ(3, VLKSDL::ValidateReportFile(path).m_status);

  // A forked child starts with this process's resident pages, so the
  // check's own growth is its peak less that of a child that does nothing.
  const long idle = ChildPeakKiB([] { return 0; });
  const long peak = ChildPeakKiB([&path] { return static_cast<int>(VLKSDL::ValidateReportFile(path).m_status); });
  ASSERT_GT(idle, 0);
  EXPECT_LT(peak - idle, 64L * 1024) << "peak " << peak << " KiB, idle " << idle << " KiB";
}

}  // namespace
