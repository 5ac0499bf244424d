// Whether a flash put the image's firmware to work, or has the device
// hold it for later, as the device's own answers show. An image carries no
// revision the tool could read (a SEP's S-record header is free text), so
// the device's answers are all there is: a revision other than before shows
// the new firmware at work. An unchanged one proves nothing by itself: the
// device may have been flashed again with the firmware it runs, or may
// still wait for the rest of a cut image. It is said as it is, and counts
// as done only where the device reported the activation done: a mode 0x0F
// activation it took, a SEP that restarted and was found again, or a
// device whose Extended INQUIRY Data page says it activates new firmware
// before the last WRITE BUFFER of the download completes.
//
// A download that activates later (mode E, a deferred update queued with
// the controller, a SEP flashed without its reset) is checked by the device
// when its last piece arrives, as an immediate one is: the device is asked
// right after it, and one that refuses the image fails the flash; one that
// holds it is said to, with when it runs it. An activation the user asked
// for (immediate=enable) that the device did not perform is a failure that
// names the revision it still runs. A SEP is found again by the rule the
// flash itself uses (Operations::IsSameSep); one not found is a failure:
// what it runs is not known.
#ifndef QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
#define QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_

#include <string>

#include "cli/dispatch/flash_arguments.h"
#include "core/device.h"
#include "operations/flash/sep_identity.h"

class FlashRevisionCheck {
 public:
  // What the device was seen to run, or hold, after the flash.
  struct Effect {
    // The device now reports a revision other than before, holds the new
    // image for later, or activates it where its answers cannot be read
    // again at once (a controller, a SEP restarting).
    bool confirmed = false;
    // After a flash that succeeded and was to take effect at once, while
    // the device reports the revision it ran before: what it reports, said
    // in place of "Done." ("The physical drive accepted the image and still
    // reports HPD8.").
    std::string unchanged;
    // Why the flash cannot be said done, one whole sentence: the device
    // refused the image, did not report it active, did not activate it as
    // asked, or (a SEP) was not found again.
    std::string problem;
    // problem is the device's refusal of the image.
    bool refused = false;
    // problem is a SEP not found when its controller was read again.
    bool notFound = false;
    // After "Done.": that the device holds the new image and when it runs
    // it.
    std::string pending;
    // After a SEP flashed by mode E then F without its reset answered the
    // image with a refusal: why that refusal does not tell whether the SEP
    // holds the image (such a SEP's last piece may be answered so for a
    // good one; only its reset shows), in place of the plain failure.
    std::string uncertainRefusal;
    // After a flash that failed: the revision the device reports when read
    // again (a SEP found again); empty when it was not read.
    std::string now;
  };

  // Notes what device runs before request is performed on it.
  FlashRevisionCheck(const Common::shared_ptr<Core::Device>& device, const FlashRequest& request);

  // Asks the device, right after a flash that succeeded and before anything
  // else reaches it, whether it took the image: a device reports an image
  // it could not take, or could not activate, on the command that follows
  // the download.
  void AskActivation(bool succeeded);

  // The command line's look after a flash that succeeded: the one command
  // that shows a download in pieces cut at a piece boundary. No piece tells
  // the device that such an image ends short, so it refuses what it took
  // only on the command that follows the download; asked nothing, a cut
  // image would end "Done." on the old firmware. Sent for downloads in
  // pieces only (an image sent whole is answered by its own command), and
  // only where AskActivation asks.
  void AskRefusal(bool succeeded);

  // The device's refusal of the image, as it answered the command after the
  // download, in one sentence; empty when it did not refuse. Reads nothing.
  std::string RefusalAfterwards() const;

  // After a flash that failed: why a SEP flashed by mode E then F without
  // its reset, whose last piece was answered with a refusal, may hold the
  // new image all the same (a SEP of such a product answers a good image's
  // last piece so too); empty otherwise. Reads nothing.
  std::string UncertainRefusal(bool succeeded) const;

  // Reads the device again (a SEP through its controller) after the flash,
  // whatever its result; succeeded tells whether the operation did.
  Effect Check(bool succeeded) const;

  // How the flash of request meets the image's activation.
  enum class Form {
    kNow,                  // activated by the flash itself
    kHeld,                 // downloaded for a later activation (mode E)
    kQueued,               // a deferred update the controller applies at its next restart
    kAskedNotPerformed,    // immediate=enable on a SEP whose product has no activation step
    kLater,                // a controller, or a SEP restarting without a wait: not read again
  };

 private:
  // Whether the device reported the image it took active; why says
  // otherwise.
  bool ActivationReported(std::string& why) const;
  // Whether the device's own answer tells when it activates the image
  // (a WRITE BUFFER mode 5 or 7 download).
  bool ActivationIsTheDevicesWord() const;
  // Whether the device refused the image on the command after it.
  bool RefusedAfterwards() const;
  // The device's refusal of an image it was to hold, as said.
  std::string HeldRefusal() const;

  Common::shared_ptr<Core::Device> m_device;
  FlashRequest m_request;
  std::string m_before;
  Operations::SepIdentity m_sep;  // a SEP's, as its controller reported it before
  Form m_form;
  int m_activation = -1;  // an Operations::MicrocodeActivation once asked
};

#endif  // QMVLK_CLI_DISPATCH_FLASH_REVISION_CHECK_H_
