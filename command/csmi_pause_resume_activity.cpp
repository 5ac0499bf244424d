#include "command/csmi_pause_resume_activity.h"

bool CSMICommand::Execute(CSMIDevice& device) {
  unsigned char request[8] = {};
  return Send(device, request);
}

bool CSMIPauseResumeActivity::Send(CSMIDevice& device, unsigned char* request) {
  request[0] = m_pause;
  return device.Send(request);
}
