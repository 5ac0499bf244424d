#include "cli/session/hypervisor_host.h"

#include <unistd.h>

const char* gHypervisorMarkerFile = "/opt/qm/qmvlkcli/bin/qmvlkcli_esx";

bool IsHypervisorHost() { return ::access(gHypervisorMarkerFile, R_OK) == 0; }
