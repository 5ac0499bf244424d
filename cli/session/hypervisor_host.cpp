#include "cli/session/hypervisor_host.h"

#include <unistd.h>

const char* gHypervisorMarkerFile = "/opt/qm/qmvlkcli/bin/qmvlkcli_esx";
const char* gWrappedTextBlankMarkerFile = "/opt/qm/qmvlkcli/bin/qmvlkcku_esx";

bool IsHypervisorHost() { return ::access(gHypervisorMarkerFile, R_OK) == 0; }

bool WrapsWithTrailingBlank() { return ::access(gWrappedTextBlankMarkerFile, R_OK) == 0; }
