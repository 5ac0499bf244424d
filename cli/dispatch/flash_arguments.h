// The parameters of "flash" read for the kind of device named: which
// operation writes the image, with which WRITE BUFFER mode, transfer size
// and activation, and the operation's own arguments in the order typed.
// Every refusal of a parameter is printed here; nothing is sent.
#ifndef QMVLK_CLI_DISPATCH_FLASH_ARGUMENTS_H_
#define QMVLK_CLI_DISPATCH_FLASH_ARGUMENTS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/dispatch/storage_utils.h"
#include "core/attribute_value.h"
#include "core/device.h"
#include "core/device_operation.h"

// A tape drive is flashed by the diagnostics tool only.
enum class FlashKind { kController, kDrive, kSep, kTape };

struct FlashRequest {
  FlashKind kind = FlashKind::kController;
  std::string operationName;
  int driveMode = 0;         // a drive's (or a tape drive's) WRITE BUFFER mode
  int sesMode = 0;           // a SES flash's WRITE BUFFER mode
  bool sepReset = false;     // a SEP flash asked for its activation reset
  std::string transferSize;  // as given; empty when not
  // The operation's own arguments, in order.
  std::vector<std::pair<std::string, Core::AttributeValue>> own;
};

// Reads the parameters of a flash of device into request and enables its
// operation for the device's type. false when the device is no controller,
// physical drive or SEP (refused here); failed is set when a parameter was
// refused or only its options were listed.
bool ReadFlashArguments(StorageUTILS& utils, CLIPrinter& printer, const Common::shared_ptr<Core::Device>& device,
                        FlashRequest& request, bool& failed);

// The request of a flash operation performed by its name with these
// arguments (the diagnostics tool's): its kind, and the mode and reset as
// the operation reads them, absent arguments as their defaults. false for
// an operation that flashes none of the kinds on a device of deviceType (a
// SEP flash performed on a controller flashes several SEPs).
bool FlashRequestOfOperation(const std::string& operationName, const std::string& deviceType,
                             const Core::DeviceOperation& operation, FlashRequest& request);

// "controller", "physical drive", "SEP" or "tape drive", as the messages
// name the device.
const char* FlashDeviceWord(FlashKind kind);

// The longest image the flash of request takes, as its operation counts
// it: a controller's 65535 segments; a drive's or SEP's 24-bit WRITE
// BUFFER offsets, or its 24-bit length for an image sent whole (mode 5).
std::uint64_t MaximumFlashImageSize(const FlashRequest& request);

#endif  // QMVLK_CLI_DISPATCH_FLASH_ARGUMENTS_H_
