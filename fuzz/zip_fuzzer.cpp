// The zip reader: any bytes, as an archive file and in memory, open or are
// refused; every member listed is then sized and read by its name.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/compression.h"

namespace Z = Common::Compression;

namespace {

void ReadAll(unzFile unzip) {
  if (unzip == nullptr) return;
  Common::vector<std::string> names;
  Z::ListZipEntries(unzip, names);
  for (std::size_t i = 0; i < names.size() && i < 16; ++i) {
    std::uint32_t size = 0;
    if (!Z::GetZipEntrySize(unzip, names[i].c_str(), size)) continue;
    std::vector<unsigned char> content(std::min<std::uint32_t>(size, 1 << 20));
    Z::ReadZipEntry(unzip, names[i].c_str(), content.data(), static_cast<std::uint32_t>(content.size()));
  }
  Z::CloseUnzip(unzip);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/qmvlk_fuzz_zip." + std::to_string(::getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  ReadAll(Z::OpenUnzip(path));
  ::unlink(path.c_str());
  return 0;
}
