// Whether the tool runs on the hypervisor host: its installation there
// carries a marker file, and some commands behave differently (the
// explicit target is refused, the driver's SSD bypass line is left out).
// A second marker file of the installation, of a name of its own, makes
// every wrapped text end in a blank.

#ifndef QMVLK_CLI_SESSION_HYPERVISOR_HOST_H_
#define QMVLK_CLI_SESSION_HYPERVISOR_HOST_H_

// The marker files. Tests point them elsewhere.
extern const char* gHypervisorMarkerFile;
extern const char* gWrappedTextBlankMarkerFile;

// The hypervisor host's marker file exists and may be read.
bool IsHypervisorHost();

// The wrapped-text marker file exists and may be read.
bool WrapsWithTrailingBlank();

#endif  // QMVLK_CLI_SESSION_HYPERVISOR_HOST_H_
