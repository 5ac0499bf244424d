// Whether a flash put the image's firmware to work on a device whose
// re-read shows its revision. Where the image carries the revision it
// brings (the header record of a text image), the device must report that
// one; otherwise what the device said about the download stands, and an
// unchanged revision alone proves nothing (a device may be flashed again
// with the firmware it runs). A SEP that is not found again when its
// controller is read is a failure: what it runs is not known.
#ifndef QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
#define QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/flash_arguments.h"
#include "core/device.h"

class FlashRevisionCheck {
 public:
  // What the device was seen to run after the flash.
  struct Effect {
    // The device now reports a revision other than before, or the one the
    // image carries; or the flash activates the image later, and the
    // device's answers are all there is to go by.
    bool confirmed = false;
    // Why the image did not take effect, as a clause ("the SEP reports
    // ..."); empty when nothing shows that.
    std::string problem;
  };

  // Notes what device runs before request is performed on it with image.
  FlashRevisionCheck(const Common::shared_ptr<Core::Device>& device, const FlashRequest& request,
                     const std::vector<std::uint8_t>& image);

  // Reads the device again (a SEP through its controller) after the flash,
  // whatever its result.
  Effect Check() const;

 private:
  Common::shared_ptr<Core::Device> m_device;
  FlashKind m_kind;
  std::string m_before;
  std::string m_carried;  // the revision the image carries; empty when none
  bool m_takesEffectNow;
};

#endif  // QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
