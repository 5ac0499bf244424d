// Printers whose text is still to come, defined here as printing nothing
// so that the show operation links whole. Each moves to its own
// show_<thing>.cpp (and out of this file) when it is written.
#include "cli/show/show_op.h"

void CShowOp::ShowController(Common::shared_ptr<Core::Device> /*controller*/) {}
void CShowOp::ShowNonCorvexController(Common::shared_ptr<Core::Device> /*adapter*/) {}
void CShowOp::ShowStorageEnclosure(Common::shared_ptr<Core::Device> /*enclosure*/) {}
void CShowOp::ShowSSDInfo(Common::shared_ptr<Core::Device> /*device*/, const std::string& /*driveType*/) {}
