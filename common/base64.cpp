#include "common/base64.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/output_stream.h"

namespace Common {

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kFill = '=';

// The 6-bit value of an alphabet character.
unsigned char ValueOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0' + 52);
  return c == '+' ? 62 : 63;
}

// The whole content of an open file: its size taken by seeking to its end,
// then that many bytes read from the start; the content is the bytes read.
// False when the file cannot be sought.
bool ReadWhole(FILE* file, std::string& content) {
  content.clear();
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  content.resize(static_cast<size_t>(size));
  const size_t got =
      size == 0 ? 0 : std::fread(content.data(), 1, content.size(), file);
  content.resize(got);
  return true;
}

// Opens path for reading, as mode "rb" does, and reads it whole; false
// when it does not open. Both file forms read through it. A FIFO is
// refused as a file that cannot be opened: opened plainly, a FIFO that
// nobody writes to ("mkfifo in.b64", then decoding or encoding it) blocks
// the open for ever and the command never ends. It is opened without
// blocking, tested, and then read as with "rb".
bool ReadFile(const std::string& path, std::string& content) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return false;
  }
  const bool ok = ReadWhole(file, content);
  std::fclose(file);
  return ok;
}

}  // namespace

bool IsBase64Character(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string Base64Encode(const void* data, size_t length) {
  const unsigned char* in = static_cast<const unsigned char*>(data);
  std::string out;
  if (in == nullptr || length == 0) return out;
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
    out += kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
    out += kAlphabet[b2 & 63];
  }
  const size_t rest = length - i;
  if (rest != 0) {
    const unsigned b0 = in[i];
    const unsigned b1 = rest == 2 ? in[i + 1] : 0;
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
    out += rest == 2 ? kAlphabet[(b1 & 15) << 2] : kFill;
    out += kFill;
  }
  return out;
}

std::string Base64Encode(OutputStreamToBuffer& stream) {
  const char* data = stream.getData();
  return Base64Encode(data, stream.size());
}

std::string Base64EncodeFile(const std::string& path) {
  std::string content;
  if (!ReadFile(path, content)) return std::string();
  return Base64Encode(content.data(), content.size());
}

std::string Base64Decode(const std::string& text) {
  // Reading stops at the end, at the first fill character or at the first
  // character outside the alphabet (a line break, a blank); the rest of the
  // text is ignored, so decoding never fails.
  auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t count = 0;
  while (count < text.size() && IsBase64Character(at(count))) ++count;

  std::string bytes;
  bytes.reserve(count / 4 * 3 + 2);
  unsigned char c[4];
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int k = 0; k < 4; ++k) c[k] = ValueOf(at(i + k));
    bytes += static_cast<char>((c[0] << 2) + ((c[1] & 0x30) >> 4));
    bytes += static_cast<char>(((c[1] & 15) << 4) + ((c[2] & 0x3C) >> 2));
    bytes += static_cast<char>(((c[2] & 3) << 6) + c[3]);
  }
  // Two or three characters left give one or two bytes; one gives none.
  const size_t leftover = count - i;
  if (leftover >= 2) {
    c[0] = ValueOf(at(i));
    c[1] = ValueOf(at(i + 1));
    c[2] = leftover == 3 ? ValueOf(at(i + 2)) : 0;
    bytes += static_cast<char>((c[0] << 2) + ((c[1] & 0x30) >> 4));
    if (leftover == 3) {
      bytes += static_cast<char>(((c[1] & 15) << 4) + ((c[2] & 0x3C) >> 2));
    }
  }
  return bytes;
}

void Base64DecodeFile(const std::string& inputPath,
                      const std::string& outputPath) {
  std::string text;
  if (!ReadFile(inputPath, text)) return;
  const std::string bytes = Base64Decode(text);
  FILE* out = std::fopen(outputPath.c_str(), "wb");
  if (out == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

}  // namespace Common
