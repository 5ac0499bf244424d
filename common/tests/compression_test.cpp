/*
 * Exercises deflate and inflate, Adler-32 sums, and zip archives on disk and in memory. Small
 * helpers carry the data: two turn the stream functions into string functions, AddAll writes a
 * list of members, and ExpectMembers reads such a list back by name. An archive has to be closed
 * before it is read, since closing writes the directory at its end. A fixture calls the in-memory
 * file's callbacks directly, to reach offsets and counts that an ordinary archive would not
 * produce. The last test compares whole archives byte for byte, one deflated through minizip and
 * one deflated apart.
 */
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/scratch_dir.h"

#include "common/compression.h"
#include "common/input_stream.h"
#include "common/output_stream.h"

namespace {

namespace Z = Common::Compression;
using Z::_ZipInMemoryFile;

using qmvlk_test::TempDir;

using qmvlk_test::WriteAll;

// Bytes that deflate cannot shrink, so outputs span many buffers.
std::string Noise(size_t n, unsigned seed = 7) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a given size and
  // seed give the same bytes in each run.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

bool CompressText(const std::string& in, std::string& out) {
  Common::InputStreamFromBuffer input(in);
  Common::OutputStreamToBuffer output;
  const bool ok = Z::Compress(input, output);
  out = output.getBuffer();
  return ok;
}

bool DecompressText(const std::string& in, std::string& out) {
  Common::InputStreamFromBuffer input(in);
  Common::OutputStreamToBuffer output;
  const bool ok = Z::Decompress(input, output);
  // Taken over on failure too, which lets a test check that a refused stream wrote nothing.
  out = output.getBuffer();
  return ok;
}

// ---------------------------------------------------------------------------
// Deflate and inflate

TEST(CompressionTest, CompressThenDecompressGivesTheInputBack) {
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"text", "Corvex controller report\r\nline two\n"},
      {"zero bytes", std::string(5000, '\0')},
      {"incompressible, several output buffers", Noise(300000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string packed, unpacked;
    ASSERT_TRUE(CompressText(c.data, packed));
    // zlib format: a header and a 4-byte Adler-32 trailer, even for nothing.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(0x78, static_cast<unsigned char>(packed[0]));
    const uint32_t sum = Z::Adler32(c.data.data(), static_cast<uint32_t>(c.data.size()));
    // The trailer holds the sum with its highest byte first: for "a" the sum 0x00620062 is stored
    // as 00 62 00 62. The bytes go through uint8_t because a signed char of 0x80 or more would
    // spread its sign over the upper bits.
    const std::string trailer = packed.substr(packed.size() - 4);
    EXPECT_EQ(sum, (uint32_t(uint8_t(trailer[0])) << 24) | (uint32_t(uint8_t(trailer[1])) << 16) |
                       (uint32_t(uint8_t(trailer[2])) << 8) | uint32_t(uint8_t(trailer[3])));
    ASSERT_TRUE(DecompressText(packed, unpacked));
    EXPECT_EQ(c.data, unpacked);
  }
}

TEST(CompressionTest, DecompressRefusesBadOrOversizedInputAndWritesNothing) {
  std::string good;
  ASSERT_TRUE(CompressText("some text to cut short", good));
  std::string tooBig;
  // A run of one repeated letter packs into very little, so this input is refused for the size it
  // expands to, not for its own size.
  ASSERT_TRUE(CompressText(std::string(Z::kMaxDecompressedSize + 1, 'a'), tooBig));
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty input", ""},
      {"not a zlib stream", "plain text, no header"},
      {"truncated stream", good.substr(0, good.size() - 5)},
      {"expands past 8 MiB", tooBig},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_FALSE(DecompressText(c.data, out));
    // Truncation shows only when the input runs out, so an empty output means that nothing is
    // passed on before the whole stream has been accepted.
    EXPECT_TRUE(out.empty());
  }

  std::string exact, out;
  // The limit itself is still allowed; one byte more, as above, is not.
  ASSERT_TRUE(CompressText(std::string(Z::kMaxDecompressedSize, 'b'), exact));
  ASSERT_TRUE(DecompressText(exact, out));
  EXPECT_EQ(Z::kMaxDecompressedSize, out.size());
}

// ---------------------------------------------------------------------------
// Checksums

TEST(CompressionTest, Adler32OfKnownDataAndOfFiles) {
  const struct {
    std::string data;
    uint32_t sum;
  } cases[] = {
      {"", 1u},
      {"a", 0x00620062u},
      {"abc", 0x024D0127u},
      {"Wikipedia", 0x11E60398u},
  };
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(c.sum, Z::Adler32(c.data.data(), static_cast<uint32_t>(c.data.size())));
    WriteAll(dir.file("f"), c.data);
    EXPECT_EQ(c.sum, Z::FileAdler32(dir.file("f")));
  }
  // A file larger than one read chunk.
  const std::string big = Noise(200000);
  WriteAll(dir.file("big"), big);
  EXPECT_EQ(Z::Adler32(big.data(), static_cast<uint32_t>(big.size())),
            Z::FileAdler32(dir.file("big")));
  // A file that cannot be opened gives 0, which differs from the 1 of an empty file.
  EXPECT_EQ(0u, Z::FileAdler32(dir.file("missing")));
  // A directory opens but does not read: the process lives on (no buffer
  // sized by its seek), and the unread sum is the initial 1.
  EXPECT_EQ(1u, Z::FileAdler32(dir.file("")));
}

// ---------------------------------------------------------------------------
// Zip archives

struct Member {
  std::string name;
  std::string content;
};

std::vector<Member> SampleMembers() {
  return {
      {"report.xml", "<report><ctrl slot=\"0\"/></report>"},
      {"logs/serial_log_slot_0.txt", Noise(70000, 3)},
      {"empty.txt", ""},
  };
}

bool AddAll(zipFile zip, const std::vector<Member>& members, const time_t* when) {
  bool ok = true;
  for (const auto& m : members) {
    // The call stands before "&& ok", so the remaining members are still added after one has
    // failed.
    ok = Z::AddZipEntry(zip, m.name.c_str(), when, m.content.data(),
                        static_cast<uint32_t>(m.content.size())) && ok;
  }
  return ok;
}

// Reads every member back by name and checks names, order, sizes and bytes.
void ExpectMembers(unzFile unzip, const std::vector<Member>& members) {
  // A failed ASSERT leaves only this helper; the calling test goes on and closes its handle.
  ASSERT_NE(nullptr, unzip);
  Common::vector<std::string> names;
  // The old entry must be gone afterwards: the listing replaces the vector's content and does not
  // append to it.
  names.push_back("stale entry");
  // This code is the successful result here: the walk reached the end of the archive's directory
  // and did not stop at an error.
  EXPECT_EQ(UNZ_END_OF_LIST_OF_FILE, Z::ListZipEntries(unzip, names));
  ASSERT_EQ(members.size(), names.size());
  for (unsigned i = 0; i < members.size(); ++i) EXPECT_EQ(members[i].name, names[i]);

  // Read in reverse so each lookup has to search, not just step forward.
  for (auto m = members.rbegin(); m != members.rend(); ++m) {
    SCOPED_TRACE(m->name);
    // Starts at a value no sample member has, so a size that was never written is noticed, also
    // for the empty member.
    uint32_t size = 12345;
    ASSERT_TRUE(Z::GetZipEntrySize(unzip, m->name.c_str(), size));
    ASSERT_EQ(m->content.size(), size);
    // The buffer is eight bytes longer than the member and the call is told so. The '#' characters
    // after the content must survive, as the read may fill only what the member holds.
    std::string back(size + 8, '#');
    EXPECT_TRUE(Z::ReadZipEntry(unzip, m->name.c_str(), back.data(), size + 8));
    EXPECT_EQ(m->content, back.substr(0, size));
    EXPECT_EQ(std::string(8, '#'), back.substr(size));
    EXPECT_EQ(Z::Adler32(m->content.data(), size), Z::Adler32(back.data(), size));
  }

  // A failed lookup must leave the caller's size as it was.
  uint32_t untouched = 77;
  char dest[4];
  EXPECT_FALSE(Z::GetZipEntrySize(unzip, "absent.txt", untouched));
  EXPECT_FALSE(Z::GetZipEntrySize(unzip, "REPORT.XML", untouched));  // exact names
  EXPECT_EQ(77u, untouched);
  EXPECT_FALSE(Z::ReadZipEntry(unzip, "absent.txt", dest, sizeof(dest)));
}

TEST(CompressionTest, ZipOnDiskReadsBackByName) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("report.zip");
  WriteAll(path, "an older file that the archive replaces");
  const auto members = SampleMembers();

  zipFile zip = Z::CreateZip(path);
  ASSERT_NE(nullptr, zip);
  EXPECT_TRUE(AddAll(zip, members, nullptr));
  // Closing writes the directory and flushes the file, so an archive counts as written only when
  // this succeeds.
  EXPECT_TRUE(Z::CloseZip(zip));

  unzFile unzip = Z::OpenUnzip(path);
  ExpectMembers(unzip, members);
  EXPECT_TRUE(Z::CloseUnzip(unzip));
}

TEST(CompressionTest, ZipInMemoryWritesAnArchiveThatReadsBack) {
  const auto members = SampleMembers();
  _ZipInMemoryFile file;
  zipFile zip = file.createZip();
  ASSERT_NE(nullptr, zip);
  EXPECT_TRUE(AddAll(zip, members, nullptr));
  EXPECT_TRUE(Z::CloseZip(zip));

  std::string bytes;
  file.getData(bytes);
  // The noise member alone has 70000 bytes that deflate cannot shrink, so the archive must be
  // larger than that.
  ASSERT_GT(bytes.size(), 70000u);  // grown well past its first 4096 bytes
  Common::OutputStreamToBuffer out;
  file.writeTo(out);
  EXPECT_EQ(bytes, out.getBuffer());  // exactly the archive's bytes, once
  Common::OutputStreamToBuffer out2;
  out2 << file;
  EXPECT_EQ(bytes, out2.getBuffer());

  // The bytes are a valid archive on disk...
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteAll(dir.file("memory.zip"), bytes);
  unzFile fromDisk = Z::OpenUnzip(dir.file("memory.zip"));
  ExpectMembers(fromDisk, members);
  EXPECT_TRUE(Z::CloseUnzip(fromDisk));

  // ...and in memory.
  unzFile fromMemory = file.openUnzip();
  ExpectMembers(fromMemory, members);
  EXPECT_TRUE(Z::CloseUnzip(fromMemory));

  // A second archive replaces the first.
  zipFile again = file.createZip();
  ASSERT_NE(nullptr, again);
  // One member follows an archive of three. ExpectMembers compares the count, so anything left
  // over from the first archive would show.
  EXPECT_TRUE(AddAll(again, {members[0]}, nullptr));
  EXPECT_TRUE(Z::CloseZip(again));
  unzFile second = file.openUnzip();
  ExpectMembers(second, {members[0]});
  EXPECT_TRUE(Z::CloseUnzip(second));
}

TEST(CompressionTest, MemberTimeIsTheGivenLocalTimeOrNow) {
  _ZipInMemoryFile file;
  zipFile zip = file.createZip();
  ASSERT_NE(nullptr, zip);
  const time_t given = 1700000001;  // an odd second: zip keeps even ones
  // The second member gets the current time inside the call, so its time is checked against a
  // range taken before and after.
  const time_t before = std::time(nullptr);
  ASSERT_TRUE(Z::AddZipEntry(zip, "given", &given, "x", 1));
  ASSERT_TRUE(Z::AddZipEntry(zip, "now", nullptr, "y", 1));
  const time_t after = std::time(nullptr);
  ASSERT_TRUE(Z::CloseZip(zip));

  unzFile unzip = file.openUnzip();
  ASSERT_NE(nullptr, unzip);
  auto memberTime = [&](const char* name) {
    EXPECT_EQ(UNZ_OK, unzLocateFile(unzip, name, 0));
    unz_file_info64 info;
    // The date fields are read as the archive stores them: local time without a zone.
    EXPECT_EQ(UNZ_OK, unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0));
    struct tm t;
    std::memset(&t, 0, sizeof(t));
    t.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    t.tm_min = static_cast<int>(info.tmu_date.tm_min);
    t.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    t.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    t.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    // minizip gives the full year, while struct tm counts from 1900. Months count from 0 in both
    // and need no change.
    t.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    // A negative value lets mktime work out whether summer time applied on that date; a fixed 0
    // could be an hour off.
    t.tm_isdst = -1;
    return std::mktime(&t);
  };
  // Times are stored in steps of two seconds, rounded down: 1700000001 comes back as 1700000000.
  EXPECT_EQ(given - 1, memberTime("given"));
  const time_t now = memberTime("now");
  // Rounding down can put the stored time slightly before the moment the member was added, so the
  // lower bound needs some slack.
  EXPECT_GE(now, before - 2);
  EXPECT_LE(now, after);
  EXPECT_TRUE(Z::CloseUnzip(unzip));
}

TEST(CompressionTest, ListZipEntriesReadsLongNamesWhole) {
  // 1504 characters, so a name buffer of ordinary size would cut it.
  const std::string longName = std::string(1500, 'n') + ".txt";
  _ZipInMemoryFile file;
  zipFile zip = file.createZip();
  ASSERT_NE(nullptr, zip);
  ASSERT_TRUE(Z::AddZipEntry(zip, "short", nullptr, "1", 1));
  ASSERT_TRUE(Z::AddZipEntry(zip, longName.c_str(), nullptr, "2", 1));
  ASSERT_TRUE(Z::CloseZip(zip));
  unzFile unzip = file.openUnzip();
  Common::vector<std::string> names;
  EXPECT_EQ(UNZ_END_OF_LIST_OF_FILE, Z::ListZipEntries(unzip, names));
  ASSERT_EQ(2u, names.size());
  EXPECT_EQ("short", names[0]);
  EXPECT_EQ(longName, names[1]);
  EXPECT_TRUE(Z::CloseUnzip(unzip));
}

TEST(CompressionTest, MembersWithNamesOf256BytesOrMoreAreFoundByName) {
  // The lengths lie on both sides of 256, and the last name is the second one plus a letter. A
  // comparison cut at 256 characters would take these two for the same member.
  const std::vector<std::string> names = {std::string(255, 'a'), std::string(256, 'b'), std::string(1500, 'c'),
                                          std::string(256, 'b') + "x"};
  _ZipInMemoryFile file;
  zipFile zip = file.createZip();
  ASSERT_NE(nullptr, zip);
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_TRUE(Z::AddZipEntry(zip, names[i].c_str(), nullptr, names[i].data(), static_cast<uint32_t>(i + 1)));
  ASSERT_TRUE(Z::CloseZip(zip));
  unzFile unzip = file.openUnzip();
  ASSERT_NE(nullptr, unzip);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].size());
    uint32_t size = 0;
    EXPECT_TRUE(Z::GetZipEntrySize(unzip, names[i].c_str(), size));
    EXPECT_EQ(i + 1, size);
    std::string content(i + 1, '?');
    EXPECT_TRUE(Z::ReadZipEntry(unzip, names[i].c_str(), content.data(), static_cast<uint32_t>(content.size())));
    EXPECT_EQ(names[i].substr(0, i + 1), content);
  }
  uint32_t size = 0;
  // This absent name shares its first 256 letters with two members, so only a comparison of the
  // whole name rejects it.
  EXPECT_FALSE(Z::GetZipEntrySize(unzip, std::string(257, 'b').c_str(), size));
  EXPECT_TRUE(Z::CloseUnzip(unzip));
}

TEST(CompressionTest, AnArchiveWithoutMembersOpensAgain) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  zipFile zip = Z::CreateZip(dir.file("empty.zip"));
  ASSERT_NE(nullptr, zip);
  ASSERT_TRUE(Z::CloseZip(zip));
  _ZipInMemoryFile file;
  zipFile inMemory = file.createZip();
  ASSERT_NE(nullptr, inMemory);
  ASSERT_TRUE(Z::CloseZip(inMemory));

  // Both archives are opened while the list is built, before the first pass; the body then closes
  // the one it was given.
  for (unzFile unzip : {Z::OpenUnzip(dir.file("empty.zip")), file.openUnzip()}) {
    ASSERT_NE(nullptr, unzip);
    Common::vector<std::string> names;
    names.push_back("old");
    EXPECT_EQ(UNZ_END_OF_LIST_OF_FILE, Z::ListZipEntries(unzip, names));
    EXPECT_TRUE(names.empty());
    uint32_t size = 0;
    EXPECT_FALSE(Z::GetZipEntrySize(unzip, "m", size));
    EXPECT_TRUE(Z::CloseUnzip(unzip));
  }
  // What is no archive stays no archive.
  WriteAll(dir.file("short.zip"), "PK\x05\x06");
  // The four bytes begin like the record that ends an archive, but the rest of the record is not
  // there, so opening must fail.
  EXPECT_EQ(nullptr, Z::OpenUnzip(dir.file("short.zip")));
}

TEST(CompressionTest, ZipOnAFullDiskFails) {
  // A device that refuses every write, like a full disk.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    const char* what;
    size_t bytes;
  } cases[] = {
      {"a member larger than minizip's write buffer", 200000},
      {"a small member, lost only when the file is flushed", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zipFile full = Z::CreateZip("/dev/full");
    // The device refuses writes, not opening, so the failure has to come from a later call.
    ASSERT_NE(nullptr, full);
    const std::string content = Noise(c.bytes);
    const bool added = Z::AddZipEntry(full, "member", nullptr, content.data(),
                                      static_cast<uint32_t>(content.size()));
    // Called even when the add has failed, since the handle still has to be released.
    const bool closed = Z::CloseZip(full);
    // Where the loss is noticed depends on the size: 10 bytes can wait in a buffer until the
    // close, so the result of the add is not checked alone.
    EXPECT_FALSE(added && closed);
    EXPECT_FALSE(closed);  // at the latest the close finds the lost bytes
  }
}

TEST(CompressionTest, ZipFailuresReachTheCaller) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(nullptr, Z::CreateZip(dir.file("no/such/dir/a.zip")));
  EXPECT_FALSE(Z::AddZipEntry(nullptr, "m", nullptr, "x", 1));
  EXPECT_FALSE(Z::CloseZip(nullptr));

  WriteAll(dir.file("not.zip"), "this is not an archive");
  EXPECT_EQ(nullptr, Z::OpenUnzip(dir.file("not.zip")));
  EXPECT_EQ(nullptr, Z::OpenUnzip(dir.file("missing.zip")));
  Common::vector<std::string> names;
  names.push_back("old");
  // A null handle must not look like an archive without members, which lists successfully as
  // empty. The names are cleared in both cases.
  EXPECT_NE(UNZ_END_OF_LIST_OF_FILE, Z::ListZipEntries(nullptr, names));
  EXPECT_TRUE(names.empty());
  uint32_t size = 0;
  EXPECT_FALSE(Z::GetZipEntrySize(nullptr, "m", size));
  EXPECT_FALSE(Z::ReadZipEntry(nullptr, "m", &size, sizeof(size)));
  EXPECT_FALSE(Z::CloseUnzip(nullptr));

  // An in-memory file with no archive opens nothing.
  _ZipInMemoryFile empty;
  EXPECT_EQ(nullptr, empty.openUnzip());
  std::string data = "old";
  // The old text is replaced by an empty one, so a caller cannot mistake stale bytes for an
  // archive.
  empty.getData(data);
  EXPECT_TRUE(data.empty());
  Common::OutputStreamToBuffer out;
  empty.writeTo(out);
  EXPECT_EQ(0u, out.size());
}

TEST(CompressionTest, DamagedArchiveFailsToRead) {
  _ZipInMemoryFile file;
  zipFile zip = file.createZip();
  ASSERT_NE(nullptr, zip);
  // Noise keeps the compressed data at about 5000 bytes, so offset 30 + 1 + 2500 = 2531 falls well
  // inside it. The XOR with a non-zero value is certain to change the byte.
  const std::string content = Noise(5000);
  ASSERT_TRUE(Z::AddZipEntry(zip, "m", nullptr, content.data(),
                             static_cast<uint32_t>(content.size())));
  ASSERT_TRUE(Z::CloseZip(zip));
  std::string bytes;
  file.getData(bytes);
  // Stored data starts after the 30-byte local header and the name; flip a
  // byte in the middle of the compressed data.
  bytes[30 + 1 + 2500] = static_cast<char>(bytes[30 + 1 + 2500] ^ 0x5A);

  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteAll(dir.file("bad.zip"), bytes);
  unzFile unzip = Z::OpenUnzip(dir.file("bad.zip"));
  // The directory at the end is undamaged, so the archive still opens; the fault appears only when
  // the member is read.
  ASSERT_NE(nullptr, unzip);
  std::string back(content.size(), '\0');
  EXPECT_FALSE(Z::ReadZipEntry(unzip, "m", back.data(),
                               static_cast<uint32_t>(back.size())));
  EXPECT_TRUE(Z::CloseUnzip(unzip));
}

// ---------------------------------------------------------------------------
// The in-memory file's callbacks

// An opened in-memory file holding the bytes 0..9.
class InMemoryFileTest : public ::testing::Test {
 protected:
  // Opens a new file and writes through the callbacks as minizip would, passing the object as
  // their first argument. A test therefore starts with ten bytes of data and the position at 10,
  // just behind them.
  void SetUp() override {
    stream = _ZipInMemoryFile::_ZIMF_open_file(&file, "", ZLIB_FILEFUNC_MODE_CREATE |
                                                              ZLIB_FILEFUNC_MODE_WRITE);
    ASSERT_NE(nullptr, stream);
    const unsigned char ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(10u, _ZipInMemoryFile::_ZIMF_write_file(&file, stream, ten, 10));
  }
  long tell() { return _ZipInMemoryFile::_ZIMF_tell_file(&file, stream); }
  long seek(uLong offset, int origin) {
    return _ZipInMemoryFile::_ZIMF_seek_file(&file, stream, offset, origin);
  }
  uLong read(void* to, uLong count) {
    return _ZipInMemoryFile::_ZIMF_read_file(&file, stream, to, count);
  }
  uLong write(const void* from, uLong count) {
    return _ZipInMemoryFile::_ZIMF_write_file(&file, stream, from, count);
  }

  _ZipInMemoryFile file;
  voidpf stream = nullptr;
};

// Offsets are unsigned, so going back relies on wrapping: from position 7, adding Back(5) wraps
// round to 2.
uLong Back(uLong n) { return static_cast<uLong>(0) - n; }  // a negative offset

TEST_F(InMemoryFileTest, SeeksStayWithin32BitOffsets) {
  const int kSet = ZLIB_FILEFUNC_SEEK_SET, kCur = ZLIB_FILEFUNC_SEEK_CUR,
            kEnd = ZLIB_FILEFUNC_SEEK_END;
  // The highest position is 2^32 - 1. From 3, an offset of 0xFFFFFFFC lands exactly there
  // (4294967295); 0xFFFFFFFD would reach 2^32 and is refused. Positions past the ten bytes of data
  // are accepted, those before the start are not.
  const struct {
    const char* what;
    long start;
    uLong offset;
    int origin;
    // What the seek returns: 0 when accepted, -1 when refused. An unknown origin also gives 0 but
    // moves nothing.
    long result;
    long position;
  } cases[] = {
      {"set to the start", 10, 0, kSet, 0, 0},
      {"set to the end", 3, 10, kSet, 0, 10},
      {"set past the end", 3, 11, kSet, 0, 11},
      {"set to a huge offset", 3, ULONG_MAX, kSet, -1, 3},
      {"set to 2^32 (would wrap to 0)", 3, 0x100000000ul, kSet, -1, 3},
      {"current forward", 3, 4, kCur, 0, 7},
      {"current backward", 7, Back(5), kCur, 0, 2},
      {"current before the start", 3, Back(4), kCur, -1, 3},
      {"current past the end", 3, 8, kCur, 0, 11},
      {"current to the last 32-bit offset", 3, 0xFFFFFFFCul, kCur, 0, 4294967295L},
      {"current past the last 32-bit offset", 3, 0xFFFFFFFDul, kCur, -1, 3},
      {"current by a huge offset", 3, ULONG_MAX / 2, kCur, -1, 3},
      {"end", 3, 0, kEnd, 0, 10},
      {"end backward", 3, Back(10), kEnd, 0, 0},
      {"end past the end", 3, 1, kEnd, 0, 11},
      {"end before the start", 3, Back(11), kEnd, -1, 3},
      {"unknown origin", 3, 5, 17, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the starting position anew, so a case does not depend on where the previous one ended.
    ASSERT_EQ(0, seek(static_cast<uLong>(c.start), kSet));
    EXPECT_EQ(c.result, seek(c.offset, c.origin));
    EXPECT_EQ(c.position, tell());
  }
}

TEST_F(InMemoryFileTest, ReadsNeverPassTheEndOfTheData) {
  unsigned char to[16];
  std::memset(to, 0xEE, sizeof(to));
  ASSERT_EQ(0, seek(6, ZLIB_FILEFUNC_SEEK_SET));
  EXPECT_EQ(4u, read(to, 4));  // ends exactly at the end
  EXPECT_EQ(6, to[0]);
  EXPECT_EQ(9, to[3]);
  EXPECT_EQ(10, tell());
  // At the end of the data even one byte is too many, and the answer is 0, not an error code.
  EXPECT_EQ(0u, read(to, 1));

  // Four bytes remain from position 6, so a count of 5 gives nothing at all, not a shortened read
  // of 4. The large counts would pass a check done in too few bits: 0x100000004 cut to 32 bits is
  // 4, and 6 + ULONG_MAX wraps to 5.
  const uLong counts[] = {5, 11, 0xFFFFFFFFul, 0x100000004ul, ULONG_MAX};
  for (uLong count : counts) {
    SCOPED_TRACE(count);
    ASSERT_EQ(0, seek(6, ZLIB_FILEFUNC_SEEK_SET));
    EXPECT_EQ(0u, read(to, count));
    EXPECT_EQ(6, tell());  // a refused read leaves the position
  }
}

TEST_F(InMemoryFileTest, WritesGrowTheBufferOrFailWithoutTouchingIt) {
  // Overwrite in the middle, then append across several growth steps.
  ASSERT_EQ(0, seek(8, ZLIB_FILEFUNC_SEEK_SET));
  // Three growth steps and 17 bytes more, so one write has to enlarge the buffer by several steps
  // and ends off a step boundary.
  const std::string big = Noise(3 * _ZipInMemoryFile::kGrowStep + 17);
  ASSERT_EQ(big.size(), write(big.data(), big.size()));
  EXPECT_EQ(static_cast<long>(8 + big.size()), tell());
  std::string data;
  file.getData(data);
  ASSERT_EQ(8 + big.size(), data.size());
  // Bytes 0 to 7 from SetUp stay, while 8 and 9 are overwritten. The length is given because the
  // text starts with a NUL.
  EXPECT_EQ(std::string("\0\1\2\3\4\5\6\7", 8), data.substr(0, 8));
  EXPECT_EQ(big, data.substr(8));

  // Counts whose end is no 32-bit offset are refused before the source is
  // read (the source here holds one byte).
  const char one = 'x';
  // Added to the present position, these end past the last 32-bit offset. The second is 0 when cut
  // to 32 bits, and the third wraps round in 64 bits to just below the present position.
  const uLong counts[] = {0xFFFFFFFFul, 0x100000000ul, ULONG_MAX};
  for (uLong count : counts) {
    SCOPED_TRACE(count);
    EXPECT_EQ(0u, write(&one, count));
  }
  std::string after;
  file.getData(after);
  EXPECT_EQ(data, after);
}

// A place past the data can be taken: nothing reads there, and a write
// there leaves zeros between the data and what it wrote, also across a
// growth of the buffer.
TEST_F(InMemoryFileTest, AWritePastTheDataLeavesZerosBetween) {
  unsigned char to[4];
  // Position 14 leaves a gap of four bytes after the ten of data; the second place lies more than
  // a growth step from the start.
  const uLong places[] = {14, _ZipInMemoryFile::kGrowStep + 5};
  // The last two bytes are written in hexadecimal because 8 and 9 are no octal digits.
  std::string expected("\0\1\2\3\4\5\6\7\x08\x09", 10);
  for (uLong place : places) {
    SCOPED_TRACE(place);
    ASSERT_EQ(0, seek(place, ZLIB_FILEFUNC_SEEK_SET));
    EXPECT_EQ(0u, read(to, 1));
    ASSERT_EQ(2u, write("ab", 2));
    EXPECT_EQ(static_cast<long>(place + 2), tell());
    // The expected text carries over between the rounds, as the file does: the first takes it from
    // 10 to 14 bytes with zeros and then to 16 with "ab".
    expected.resize(place, '\0');
    expected += "ab";
    std::string data;
    file.getData(data);
    EXPECT_EQ(expected, data);
  }
}

TEST(InMemoryFileCallbacksTest, NullObjectStreamAndNewFileAnswerNothing) {
  unsigned char buf[4] = {1, 2, 3, 4};
  // Its address serves as a stream handle that is not null, so in the first group only the null
  // object can cause the answer.
  int dummy = 0;
  EXPECT_EQ(nullptr, _ZipInMemoryFile::_ZIMF_open_file(nullptr, "", ZLIB_FILEFUNC_MODE_CREATE));
  EXPECT_EQ(0u, _ZipInMemoryFile::_ZIMF_read_file(nullptr, &dummy, buf, 1));
  EXPECT_EQ(0u, _ZipInMemoryFile::_ZIMF_write_file(nullptr, &dummy, buf, 1));
  EXPECT_EQ(-1, _ZipInMemoryFile::_ZIMF_tell_file(nullptr, &dummy));
  EXPECT_EQ(-1, _ZipInMemoryFile::_ZIMF_seek_file(nullptr, &dummy, 0, ZLIB_FILEFUNC_SEEK_SET));
  // Close and error answer 0 for a null object, while tell and seek answer -1, which minizip takes
  // as a failure.
  EXPECT_EQ(0, _ZipInMemoryFile::_ZIMF_close_file(nullptr, &dummy));
  EXPECT_EQ(0, _ZipInMemoryFile::_ZIMF_error_file(nullptr, &dummy));

  // A new object has no buffer: opening it for reading gives no stream,
  // and even a stray stream handle reads and writes nothing.
  _ZipInMemoryFile file;
  EXPECT_EQ(nullptr, _ZipInMemoryFile::_ZIMF_open_file(
                         &file, "", ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING));
  EXPECT_EQ(0u, _ZipInMemoryFile::_ZIMF_read_file(&file, &dummy, buf, 1));
  EXPECT_EQ(0u, _ZipInMemoryFile::_ZIMF_write_file(&file, &dummy, buf, 1));
  EXPECT_EQ(0u, _ZipInMemoryFile::_ZIMF_read_file(&file, nullptr, buf, 1));
  EXPECT_EQ(-1, _ZipInMemoryFile::_ZIMF_tell_file(&file, nullptr));
  EXPECT_EQ(4294967295L, _ZipInMemoryFile::_ZIMF_tell_file(&file, &dummy));  // all bits set
  // A relative seek starts from the position reported above: 4294967295 + 1 passes the last 32-bit
  // offset and is refused.
  EXPECT_EQ(-1, _ZipInMemoryFile::_ZIMF_seek_file(&file, &dummy, 1, ZLIB_FILEFUNC_SEEK_CUR));
}

TEST(InMemoryFileCopyTest, CopiesHoldTheirOwnArchive) {
  const auto members = SampleMembers();
  _ZipInMemoryFile original;
  zipFile zip = original.createZip();
  ASSERT_NE(nullptr, zip);
  ASSERT_TRUE(AddAll(zip, members, nullptr));
  ASSERT_TRUE(Z::CloseZip(zip));
  std::string bytes;
  original.getData(bytes);

  _ZipInMemoryFile assigned;
  // Assignment to an existing object and copy construction are separate paths, and both must
  // duplicate the buffer.
  assigned = original;
  _ZipInMemoryFile copied(original);
  // Replacing the original's archive leaves the copies alone.
  zipFile other = original.createZip();
  ASSERT_NE(nullptr, other);
  ASSERT_TRUE(Z::CloseZip(other));

  for (_ZipInMemoryFile* f : {&assigned, &copied}) {
    std::string data;
    f->getData(data);
    EXPECT_EQ(bytes, data);
    unzFile unzip = f->openUnzip();
    ExpectMembers(unzip, members);
    EXPECT_TRUE(Z::CloseUnzip(unzip));
  }

  _ZipInMemoryFile& self = assigned;
  // Assigning an object to itself must keep the data, so the old buffer may not be given up before
  // its bytes are copied.
  assigned = self;
  std::string data;
  assigned.getData(data);
  EXPECT_EQ(bytes, data);

  // Copying from an object without an archive leaves none behind: the earlier bytes are dropped
  // and opening gives null again.
  assigned = _ZipInMemoryFile();
  assigned.getData(data);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(nullptr, assigned.openUnzip());
}

}  // namespace

namespace {

// Report-like text: lines of a few recurring words and numbers, so that
// deflate finds matches near and far.
std::string ReportLikeText(size_t n) {
  // A fixed seed makes the text repeatable; the shorter text is a prefix of the longer one.
  std::mt19937 gen(11);
  static const char* const kWords[] = {"MetaProperty", "id=", "value=", "0x00", "char []", "Status",
                                       "Informational", "\r\n", "   ", "Physical Drive"};
  std::string text;
  while (text.size() < n) {
    text += kWords[gen() % 10];
    text += std::to_string(gen() % 1000);
  }
  // The last number may run past n, so the text is cut to exactly that length.
  text.resize(n);
  return text;
}

// The archive of one member of content, written in pieces of the given
// sizes (cycling), through minizip's deflate or deflated apart.
std::string ArchiveOf(const std::string& content, const std::vector<size_t>& pieces, bool apart) {
  // Both ways of building get the same fixed time. With the current time, two archives of equal
  // content could differ in their stamps.
  const time_t when = 1700000000;
  _ZipInMemoryFile file;
  zipFile zip = file.createZip();
  Z::ZipEntryDeflater deflater;
  // With apart set, the archive stays untouched while the deflater collects the data; otherwise
  // the member must be open before its first piece.
  bool ok = apart || Z::OpenZipEntry(zip, "member.txt", &when);
  size_t at = 0;
  // The sizes are reused in turn, and the last piece is cut to what is left: 100 bytes in pieces
  // of 40 and 50 become 40, 50 and 10. The list needs at least one size, and a size above zero, or
  // the loop could not advance. Empty content skips the loop and still makes a member.
  for (size_t i = 0; at < content.size(); ++i) {
    const uint32_t count = static_cast<uint32_t>(std::min(pieces[i % pieces.size()], content.size() - at));
    // The write comes before "&& ok", so the pieces keep flowing after a failure, and the failure
    // is still remembered.
    ok = (apart ? deflater.Write(content.data() + at, count) : Z::WriteZipEntryPiece(zip, content.data() + at, count)) &&
         ok;
    at += count;
  }
  if (apart) {
    // Finish has to come first, because it ends the deflated data that the archive then takes
    // over. If it fails, no member is added.
    ok = deflater.Finish() && Z::AddDeflatedZipEntry(zip, "member.txt", &when, deflater) && ok;
  } else {
    ok = Z::CloseZipEntry(zip) && ok;
  }
  ok = Z::CloseZip(zip) && ok;
  std::string bytes;
  file.getData(bytes);
  // An empty string reports failure. It cannot be confused with a result, since even an archive
  // with an empty member has bytes.
  return ok ? bytes : std::string();
}

}  // namespace

TEST(CompressionTest, AMemberDeflatedApartMakesTheSameArchiveAsItsPieces) {
  struct Case {
    const char* what;
    std::string content;
    // The sizes run from a single byte to more than 64 KiB, so piece borders fall at many
    // different places in the text.
    std::vector<size_t> pieces;
  };
  const Case cases[] = {
      {"text in report pieces", ReportLikeText(3u << 20), {65536}},
      {"text in odd pieces", ReportLikeText(1u << 20), {1, 70000, 4095, 65536, 12}},
      {"noise", Noise(300000), {65536, 100000}},
      {"nothing", std::string(), {65536}},
  };
  for (const Case& c : cases) {
    const std::string pieces = ArchiveOf(c.content, c.pieces, false);
    ASSERT_FALSE(pieces.empty()) << c.what;
    // Compared inside EXPECT_TRUE, so a mismatch prints the case's label and not the bytes of two
    // large archives.
    EXPECT_TRUE(pieces == ArchiveOf(c.content, c.pieces, true)) << c.what;
    // The same content deflated apart in other pieces still makes it.
    EXPECT_TRUE(pieces == ArchiveOf(c.content, {777, 65536 * 3}, true)) << c.what;
  }
}
