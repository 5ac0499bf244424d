#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/tests/scratch_dir.h"

#include "common/base64.h"
#include "common/output_stream.h"

namespace {

using qmvlk_test::TempDir;

using qmvlk_test::ReadAll;

using qmvlk_test::WriteAll;

// Every byte value, so every alphabet character and every bit pattern
// shows up on both sides.
std::string AllBytes() {
  std::string s(256, '\0');
  for (int i = 0; i < 256; ++i) s[i] = static_cast<char>(i);
  return s;
}

std::string Encode(const std::string& s) { return Common::Base64Encode(s.data(), s.size()); }

TEST(Base64Test, EncodesKnownTextsWithFill) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\0\0", 3), "AAAA"},
      {"\xFF\xFF\xFE", "///+"},
      {"\xFB\xEF", "++8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, Encode(c.bytes));
    std::string back = "junk";
    EXPECT_TRUE(Common::Base64Decode(c.text, back));
    EXPECT_EQ(c.bytes, back);
  }
}

TEST(Base64Test, RoundTripsEveryByteAtEveryLength) {
  const std::string all = AllBytes() + AllBytes();
  for (size_t n = 0; n <= all.size(); ++n) {
    const std::string bytes = all.substr(all.size() - n);
    const std::string text = Encode(bytes);
    ASSERT_EQ((n + 2) / 3 * 4, text.size());
    ASSERT_EQ(std::string::npos, text.find_first_of("\r\n "));
    std::string back;
    ASSERT_TRUE(Common::Base64Decode(text, back)) << n;
    ASSERT_EQ(bytes, back) << n;
    // The same without the fill.
    const std::string bare = text.substr(0, text.find('='));
    ASSERT_TRUE(Common::Base64Decode(bare, back)) << n;
    ASSERT_EQ(bytes, back) << n;
    ASSERT_EQ(bytes, Common::Base64Decode(text)) << n;
  }
}

TEST(Base64Test, RefusesMalformedTextInsteadOfReturningPart) {
  const std::string cases[] = {
      "Zm9v\nYmFy",   // a line break inside the text
      "Zm9v YmFy",    // a blank inside the text
      "Zm9vY",        // one character left over after the last group
      "Z",            //   ... and nothing else
      "Zm9v*mFy",     // a character outside the alphabet
      "Zm9vYg==Zm8=", // text after the fill
      "Zm9vYg=",      // fill that does not complete the group
      "Zm9vY===",     // too much fill
      "Zm9v====",     // fill after a complete group
      "=",            // fill only
      "Zm9v-_8=",     // the URL-safe alphabet is not this one
      "Zm8\xC3\xA9",  // bytes above 0x7F
      std::string("Zm\0Zm", 5),  // a NUL byte
  };
  for (const std::string& input : cases) {
    SCOPED_TRACE(input);
    std::string bytes = "earlier content";
    EXPECT_FALSE(Common::Base64Decode(input, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(Common::Base64Decode(input).empty());
  }
}

TEST(Base64Test, ToleratesOnlyTrailingWhiteSpace) {
  const char* cases[] = {"Zm9vYmE=\n", "Zm9vYmE=\r\n", "Zm9vYmE \t\n", "Zm9vYmE=  "};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::string bytes;
    EXPECT_TRUE(Common::Base64Decode(text, bytes));
    EXPECT_EQ("fooba", bytes);
  }
  std::string bytes = "x";
  EXPECT_TRUE(Common::Base64Decode("", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(Common::Base64Decode("\nZm9v", bytes));  // leading space is not trailing
}

TEST(Base64Test, IsBase64CharacterIsTheAlphabetExactly) {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(alphabet.find(static_cast<char>(c)) != std::string::npos && c != 0,
              Common::IsBase64Character(static_cast<unsigned char>(c)))
        << c;
  }
}

TEST(Base64Test, EncodesAMemoryStreamAcrossItsChunks) {
  Common::OutputStreamToBuffer stream;
  EXPECT_EQ("", Common::Base64Encode(stream));
  // More than one 8192-byte chunk, zero bytes included.
  std::string written;
  for (int i = 0; i < 40; ++i) written += AllBytes();
  stream.write(written.data(), 5000);
  stream.write(written.data() + 5000, static_cast<uint32_t>(written.size() - 5000));
  EXPECT_EQ(Encode(written), Common::Base64Encode(stream));
}

TEST(Base64Test, EncodesAndDecodesFiles) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string content;
  for (int i = 0; i < 300; ++i) content += AllBytes();  // past one read chunk
  WriteAll(dir.file("in.bin"), content);
  WriteAll(dir.file("empty"), "");

  const std::string text = Common::Base64EncodeFile(dir.file("in.bin"));
  EXPECT_EQ(Encode(content), text);
  EXPECT_EQ("", Common::Base64EncodeFile(dir.file("empty")));
  EXPECT_EQ("", Common::Base64EncodeFile(dir.file("missing")));

  // The runner's output ends with a line end; it decodes all the same.
  WriteAll(dir.file("in.b64"), text + "\n");
  WriteAll(dir.file("out.bin"), "old content that must go");
  EXPECT_TRUE(Common::Base64DecodeFile(dir.file("in.b64"), dir.file("out.bin")));
  EXPECT_EQ(content, ReadAll(dir.file("out.bin")));
}

TEST(Base64Test, DecodeFileLeavesTheOutputAloneOnFailure) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteAll(dir.file("good.b64"), "Zm9vYmFy");
  WriteAll(dir.file("bad.b64"), "Zm9v\nYmFy");
  WriteAll(dir.file("out"), "kept");

  EXPECT_FALSE(Common::Base64DecodeFile(dir.file("missing.b64"), dir.file("out")));
  EXPECT_EQ("kept", ReadAll(dir.file("out")));
  EXPECT_FALSE(Common::Base64DecodeFile(dir.file("missing.b64"), dir.file("new")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new")));

  EXPECT_FALSE(Common::Base64DecodeFile(dir.file("bad.b64"), dir.file("out")));
  EXPECT_EQ("kept", ReadAll(dir.file("out")));

  // Only a regular file is read: a FIFO nobody writes to would block for
  // ever, and a device such as /dev/zero never ends.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(Common::Base64DecodeFile(dir.file("fifo"), dir.file("out")));
  std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
  EXPECT_FALSE(Common::Base64DecodeFile(dir.file("zero"), dir.file("out")));
  std::filesystem::create_symlink(dir.file("good.b64"), dir.file("link.b64"));
  EXPECT_TRUE(Common::Base64DecodeFile(dir.file("link.b64"), dir.file("linked")));
  EXPECT_EQ("foobar", ReadAll(dir.file("linked")));
  EXPECT_EQ("kept", ReadAll(dir.file("out")));

  EXPECT_FALSE(Common::Base64DecodeFile(dir.file("good.b64"), dir.file("no/dir/out")));
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(Common::Base64DecodeFile(dir.file("good.b64"), "/dev/full"));
  }
}

}  // namespace
