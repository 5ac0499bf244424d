// The "led" keyword of "modify": the LEDs of controllers, arrays, logical
// drives, physical drives and enclosures blink for "duration" seconds
// (3600 when it is not given) or stop. The first selected device decides
// the accepted durations; each device is blinked by the operation of its
// own kind and reported on its own.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_BLINK_H_
#define QMVLK_CLI_DISPATCH_MODIFY_BLINK_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

void ModifyBlink(StorageUTILS& utils, CLIPrinter& printer);
// Performs the device's blink operation: on for duration seconds (3600
// when empty), or off.
void BlinkDevice(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& device, bool on,
                 const std::string& duration);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_BLINK_H_
