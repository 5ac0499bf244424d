#include "cli/targets/target.h"

#include "cli/runner/application_layer.h"

CTarget::~CTarget() = default;

void CTarget::Rescan(bool) { VLKSCL_PRIVATE::GetApplicationLayer().RescanTopLevelDevices(); }
