// GetDeviceDisplayName: the name by which the command line refers to a
// controller or host bus adapter in headings, target and lock messages and
// device names. A controller reads as its model name and place
// ("M in Slot 3", "M in Blade Bay 2 : Slot 1", "M in Slot 0 (Embedded)"),
// then its cabinet location where it has one, then its mode where the mode
// matters ("M in Slot 3 (0,1,2,3,4) (RAID Mode)"). An adapter reads as
// "Non Corvex Controller: " and its marketing name. Any other device is
// named by the controller above it; one with none above it is
// "Unknown Controller".

#ifndef QMVLK_CLI_STRINGS_DEVICE_DISPLAY_NAME_H_
#define QMVLK_CLI_STRINGS_DEVICE_DISPLAY_NAME_H_

#include <string>

#include "cli/strings/string_mapper.h"
#include "common/shared_ptr.h"
#include "core/device.h"

std::string GetDeviceDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetDeviceDisplayName(const Common::shared_ptr<Core::Device>& device,
                                 const Common::shared_ptr<QMKWDCOMMON::StringMapper>& mapper);

#endif  // QMVLK_CLI_STRINGS_DEVICE_DISPLAY_NAME_H_
