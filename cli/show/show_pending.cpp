// Printers whose text is still to come, defined here as printing nothing
// so that the show operation links whole. Each moves to its own
// show_<thing>.cpp (and out of this file) when it is written.
#include "cli/show/show_op.h"

bool CShowOp::Perform(Common::shared_ptr<Core::Device> /*device*/,
                      Common::shared_ptr<Core::DeviceOperation>& /*operation*/) {
  return false;
}

void CShowOp::PrintNonCorvexDrive(Common::shared_ptr<Core::Device> /*drive*/) {}
void CShowOp::PrintRemoteVolume(Common::shared_ptr<Core::Device> /*volume*/) {}
void CShowOp::PrintTapeDrive(Common::shared_ptr<Core::Device> /*tapeDrive*/) {}
void CShowOp::PrintArrayDetail(Common::shared_ptr<Core::Device> /*array*/) {}
void CShowOp::PrintPort(Common::shared_ptr<Core::Device> /*port*/) {}
void CShowOp::PrintFailedControllerLine(Common::shared_ptr<Core::Device> /*controller*/) {}
void CShowOp::PrintBootVolumeLine(const Common::shared_ptr<Core::Device>& /*controller*/,
                                  const std::string& /*attributeName*/) {}
void CShowOp::PrintSEPDetail(Common::shared_ptr<Core::Device> /*device*/) {}
void CShowOp::ShowController(Common::shared_ptr<Core::Device> /*controller*/) {}
void CShowOp::ShowNonCorvexController(Common::shared_ptr<Core::Device> /*adapter*/) {}
void CShowOp::ShowStorageEnclosure(Common::shared_ptr<Core::Device> /*enclosure*/) {}
void CShowOp::ShowSSDInfo(Common::shared_ptr<Core::Device> /*device*/, const std::string& /*driveType*/) {}
