// Whether a flash put the image's firmware to work on a device whose
// re-read shows its revision. An image carries no revision the tool could
// read (a SEP's S-record header is free text), so the device's own answers
// are all there is: a revision other than before shows the new firmware at
// work. An unchanged one proves nothing by itself: the device may have been
// flashed again with the firmware it runs, or may still wait for the rest
// of a cut image. It is said as it is, and counts as done only where the
// device reported the activation done: a mode 0x0F activation it took, a
// SEP that restarted and was found again, or a device whose Extended
// INQUIRY Data page says it activates new firmware before the last WRITE
// BUFFER of the download completes. A SEP that is not found again when its
// controller is read is a failure: what it runs is not known.
#ifndef QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
#define QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_

#include <string>

#include "cli/dispatch/flash_arguments.h"
#include "core/device.h"

class FlashRevisionCheck {
 public:
  // What the device was seen to run after the flash.
  struct Effect {
    // The device now reports a revision other than before; or the flash
    // activates the image later, and the device's answers are all there
    // is to go by.
    bool confirmed = false;
    // After a flash that succeeded and was to take effect at once, while
    // the device reports the revision it ran before: what it reports, said
    // in place of "Done." ("The physical drive accepted the image and still
    // reports HPD8.").
    std::string unchanged;
    // Why the flash cannot be said done: a clause after a failure or a SEP
    // not found ("the SEP was not found ..."), or, with unchanged, the
    // sentence that says what the device did not report.
    std::string problem;
  };

  // Notes what device runs before request is performed on it.
  FlashRevisionCheck(const Common::shared_ptr<Core::Device>& device, const FlashRequest& request);

  // Asks the device, right after a flash that succeeded and before anything
  // else reaches it, when it activates what it took by WRITE BUFFER mode 5
  // or 7 (a device reports an image it could not activate on the command
  // that follows the download).
  void AskActivation(bool succeeded);

  // Reads the device again (a SEP through its controller) after the flash,
  // whatever its result; succeeded tells whether the operation did.
  Effect Check(bool succeeded) const;

 private:
  // Whether the device reported the image it took active; why says
  // otherwise.
  bool ActivationReported(std::string& why) const;
  // Whether the device's own answer tells when it activates the image
  // (a WRITE BUFFER mode 5 or 7 download).
  bool ActivationIsTheDevicesWord() const;

  Common::shared_ptr<Core::Device> m_device;
  FlashRequest m_request;
  std::string m_before;
  std::string m_wwid;  // a SEP's, as its controller reported it before
  bool m_takesEffectNow;
  int m_activation = -1;  // an Operations::MicrocodeActivation once asked
};

#endif  // QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
