// Firmware images as a careless user may hand them over: text images of
// S-records, binary images for drives, enclosures and SATA drives, in
// every chunked and text mode, sent to a device that answers from the
// input. No chunk ever goes past the image.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command/firmware_download_commands.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_scsi_device.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace {

// A device that checks each chunk lies within the image it came from.
class CheckingDevice : public qmvlk_fuzz::FuzzScsiDevice {
 public:
  CheckingDevice(qmvlk_fuzz::FuzzInput& input, const std::uint8_t* image, std::size_t size)
      : FuzzScsiDevice(input), m_image(image), m_size(size) {}

  bool Send(ScsiCommand& command) override {
    const auto* r = command.GetRequest();
    if (r->buffer != nullptr && r->length != 0) {
      const auto* chunk = static_cast<const std::uint8_t*>(r->buffer);
      if (chunk < m_image || chunk + r->length > m_image + m_size) std::abort();
    }
    return FuzzScsiDevice::Send(command);
  }
  using FuzzScsiDevice::Send;

 private:
  const std::uint8_t* m_image;
  std::size_t m_size;
};

}  // namespace

// The pauses between retries run on the simulated platform's clock, which
// costs nothing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string copy = "/tmp/qmvlk_fuzz_firmware." + std::to_string(::getpid()) + ".json";
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/empty-controller.json", copy,
                             std::filesystem::copy_options::overwrite_existing);
  std::string error;
  std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(copy, error);
  std::filesystem::remove(copy);
  if (!port) std::abort();
  Interface::SysMod::Platform::Install(port);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmvlk_fuzz::FuzzInput input(data, size);
  const std::uint8_t form = input.Byte();
  const std::uint32_t chunk = input.Number(2) + 1;
  const std::string text = input.Text(65535);
  std::vector<std::uint8_t> image(text.begin(), text.end());
  const auto imageSize = static_cast<std::uint32_t>(image.size());
  const std::uint8_t* bytes = image.empty() ? nullptr : image.data();
  CheckingDevice device(input, bytes, image.size());
  static const std::uint32_t kEnclosureModes[] = {1, 5, 7, 14, 15, 0x107, 0x10E};
  static const std::uint32_t kDriveModes[] = {1, 4, 5, 6, 7, 14, 15};
  static const std::uint32_t kAtaModes[] = {3, 7, 14, 15};
  switch (form % 3) {
    case 0: {
      FlashSESFirmware command(kEnclosureModes[(form >> 2) % 7], bytes, imageSize, chunk, form);
      command.Send(device);
      break;
    }
    case 1: {
      FlashPhysicalDriveFirmware command(kDriveModes[(form >> 2) % 7], bytes, imageSize, chunk, form);
      command.Send(device);
      break;
    }
    default: {
      FlashATAPhysicalDriveFirmware command(kAtaModes[(form >> 2) % 4], bytes, imageSize, chunk * 512);
      command.Send(device);
      break;
    }
  }
  return 0;
}
