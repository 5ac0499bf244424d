// Firmware image files as the flash command reads them: any bytes, with or
// without a component package header. Unpacking either refuses the package
// or yields components that lay inside the bytes read; never a read past
// them.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/dispatch/storage_cli.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("qmvlk-package-" + std::to_string(::getpid()))).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  StorageCLI::FileImage image(path);
  if (size == 0 ? image.IsValid() : image.GetSize() != size) std::abort();
  if (image.HasPackageHeader()) {
    const std::uint32_t before = image.GetSize();
    if (image.ExtractComponents() && (image.GetSize() == 0 || image.GetSize() > before)) std::abort();
  }
  return 0;
}
