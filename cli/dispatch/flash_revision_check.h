// Whether a flash that the device took put the image's firmware to work:
// the revision is noted before the flash and read again after it where
// the flash activates the image at once.
#ifndef QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
#define QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_

#include <string>

#include "cli/dispatch/flash_arguments.h"
#include "cli/words/cli_printer.h"
#include "core/device.h"

class FlashRevisionCheck {
 public:
  // Notes what device runs before request is performed on it.
  FlashRevisionCheck(const Common::shared_ptr<Core::Device>& device, const FlashRequest& request);

  // After a flash the device took: true when nothing shows that the image
  // did not take effect; otherwise false after the error is printed.
  bool Confirm(CLIPrinter& printer) const;

 private:
  Common::shared_ptr<Core::Device> m_device;
  FlashKind m_kind;
  std::string m_before;
  bool m_takesEffectNow;
};

#endif  // QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
