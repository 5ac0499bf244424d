// The CSMI device request that pauses or resumes the background activity
// of an enclosure processor or drive behind a CSMI host bus adapter. The
// one request byte is the pause flag: the adapter's driver gets control
// code 0xCC770031 (pause) for a non-zero byte and 0xCC770032 (resume) for
// zero, with the device's SAS address (sysmod/csmi_pass_through.h).

#ifndef QMVLK_COMMAND_CSMI_PAUSE_RESUME_ACTIVITY_H_
#define QMVLK_COMMAND_CSMI_PAUSE_RESUME_ACTIVITY_H_

#include <cstdint>

#include "command/protocol_devices.h"

// A command sent to a device's CSMI interface with an 8-byte request.
class CSMICommand {
 public:
  virtual ~CSMICommand() = default;
  // A zeroed request handed to Send; the device's answer (true when the
  // request went through).
  bool Execute(CSMIDevice& device);

 protected:
  virtual bool Send(CSMIDevice& device, unsigned char* request) = 0;
};

class CSMIPauseResumeActivity : public CSMICommand {
 public:
  // pause: true pauses, false resumes.
  explicit CSMIPauseResumeActivity(bool pause) : m_pause(pause ? 1 : 0) {}

 protected:
  bool Send(CSMIDevice& device, unsigned char* request) override;

 private:
  std::uint8_t m_pause;
};

#endif  // QMVLK_COMMAND_CSMI_PAUSE_RESUME_ACTIVITY_H_
