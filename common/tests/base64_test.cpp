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
    EXPECT_EQ(c.bytes, Common::Base64Decode(c.text));
  }
}

TEST(Base64Test, RoundTripsEveryByteAtEveryLength) {
  const std::string all = AllBytes() + AllBytes();
  for (size_t n = 0; n <= all.size(); ++n) {
    const std::string bytes = all.substr(all.size() - n);
    const std::string text = Encode(bytes);
    ASSERT_EQ((n + 2) / 3 * 4, text.size());
    ASSERT_EQ(std::string::npos, text.find_first_of("\r\n "));
    ASSERT_EQ(bytes, Common::Base64Decode(text)) << n;
    // The same without the fill.
    const std::string bare = text.substr(0, text.find('='));
    ASSERT_EQ(bytes, Common::Base64Decode(bare)) << n;
  }
}

TEST(Base64Test, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"Zm9v\nYmFy", "foo"},           // a line break ends the decoding
      {"Zm9vY\nmFy", "foo"},           //   one character of a group gives nothing
      {"Zm9vYm\nFy", "foob"},          //   two give one byte
      {"Zm9vYmE\nFy", "fooba"},        //   three give two
      {"Zm9v YmFy", "foo"},            // a blank
      {"Zm9vY", "foo"},                // one character left over
      {"Z", ""},                       //   ... and nothing else
      {"Zm9v*mFy", "foo"},             // a character outside the alphabet
      {"Zm9vYg==Zm8=", "foob"},        // text after the fill is ignored
      {"Zm9vYg=", "foob"},             // fill that does not complete the group
      {"Zm9vY===", "foo"},             // too much fill
      {"Zm9v====", "foo"},             // fill after a complete group
      {"=", ""},                       // fill only
      {"Zm9vYmE=\r\n", "fooba"},       // a line end after the text
      {"\nZm9v", ""},                  // a line break first
      {"Zm9v-_8=", "foo"},             // the URL-safe alphabet is not this one
      {"Zm8\xC3\xA9", "fo"},           // bytes above 0x7F
      {std::string("Zm\0Zm", 5), "f"}, // a NUL byte
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.bytes, Common::Base64Decode(c.text));
  }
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
  Common::Base64DecodeFile(dir.file("in.b64"), dir.file("out.bin"));
  EXPECT_EQ(content, ReadAll(dir.file("out.bin")));
}

TEST(Base64Test, DecodeFileLeavesTheOutputAloneOnFailure) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  WriteAll(dir.file("good.b64"), "Zm9vYmFy");
  WriteAll(dir.file("lines.b64"), "Zm9v\nYmFy");
  WriteAll(dir.file("out"), "kept");

  Common::Base64DecodeFile(dir.file("missing.b64"), dir.file("out"));
  EXPECT_EQ("kept", ReadAll(dir.file("out")));
  Common::Base64DecodeFile(dir.file("missing.b64"), dir.file("new"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new")));

  // Text broken into lines decodes up to the first line break.
  Common::Base64DecodeFile(dir.file("lines.b64"), dir.file("lines"));
  EXPECT_EQ("foo", ReadAll(dir.file("lines")));

  // A FIFO is refused by both file forms: opened plainly, one nobody
  // writes to blocks for ever, so neither call would return.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  Common::Base64DecodeFile(dir.file("fifo"), dir.file("out"));
  EXPECT_EQ("kept", ReadAll(dir.file("out")));
  Common::Base64DecodeFile(dir.file("fifo"), dir.file("new"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
  EXPECT_EQ("", Common::Base64EncodeFile(dir.file("fifo")));
  // A device is read for the size its end gives: /dev/zero has none, so
  // the reading ends and the output is emptied.
  std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
  WriteAll(dir.file("zeroed"), "old");
  Common::Base64DecodeFile(dir.file("zero"), dir.file("zeroed"));
  EXPECT_EQ("", ReadAll(dir.file("zeroed")));
  EXPECT_EQ("", Common::Base64EncodeFile("/dev/zero"));
  std::filesystem::create_symlink(dir.file("good.b64"), dir.file("link.b64"));
  Common::Base64DecodeFile(dir.file("link.b64"), dir.file("linked"));
  EXPECT_EQ("foobar", ReadAll(dir.file("linked")));
  EXPECT_EQ("kept", ReadAll(dir.file("out")));

  // An output that cannot be opened receives nothing, and nothing else
  // is created in its place.
  Common::Base64DecodeFile(dir.file("good.b64"), dir.file("no/dir/out"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

}  // namespace
