// qmvlk-sim-reboot: reboots the simulated machine of a topology file (the
// one QMVLK_SIMULATION names, or the file given): the settings its
// controllers keep for the next power-up (controller and port modes, power
// mode) become the ones in force, and a controller locked up by an
// injected fault answers again. The file is saved back. For scripts that
// try out a mode change the way a server would meet it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/controller_maintenance.h"

int main(int argc, char** argv) {
  const char* named = argc > 1 ? argv[1] : std::getenv("QMVLK_SIMULATION");
  if (argc > 2 || named == nullptr || *named == '\0') {
    std::fprintf(stderr, "Usage: qmvlk-sim-reboot [topology file]  (default: $QMVLK_SIMULATION)\n");
    return 2;
  }
  std::string error;
  if (!Sim::RebootTopologyFile(named, error)) {
    std::fprintf(stderr, "Error: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
