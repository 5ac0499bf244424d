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
#include <vector>

#include "operations/flash/component_package.h"
#include "operations/flash/firmware_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("qmvlk-package-" + std::to_string(::getpid()))).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::uint8_t> bytes;
  const Operations::FirmwareFileRead read = Operations::ReadFirmwareFile(path, UINT32_MAX, bytes);
  if (size == 0 ? read.problem == Operations::FirmwareFileProblem::kNone : bytes.size() != size) std::abort();
  if (Operations::HasComponentPackageHeader(bytes)) {
    const std::size_t before = bytes.size();
    if (Operations::UnpackComponentPackage(bytes, UINT32_MAX) == Operations::PackageUnpack::kUnpacked &&
        (bytes.empty() || bytes.size() > before))
      std::abort();
  }
  return 0;
}
