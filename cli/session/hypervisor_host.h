// Whether the tool runs on the hypervisor host: its installation there
// carries a marker file, and some commands behave differently (the
// explicit target is refused, error texts end in a space, the driver's
// SSD bypass line is left out).

#ifndef QMVLK_CLI_SESSION_HYPERVISOR_HOST_H_
#define QMVLK_CLI_SESSION_HYPERVISOR_HOST_H_

// The marker file. Tests point it elsewhere.
extern const char* gHypervisorMarkerFile;

// The marker file exists and may be read.
bool IsHypervisorHost();

#endif  // QMVLK_CLI_SESSION_HYPERVISOR_HOST_H_
