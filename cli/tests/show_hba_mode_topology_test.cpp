// "show" of a controller running in HBA mode, without arrays: the lines
// that only a controller in RAID mode shows are left out.

#include "cli/tests/show_topology_fixture.h"

namespace {

using show_topology::ShowTopologyTest;

TEST_F(ShowTopologyTest, ControllerInHbaMode) { Check("hba-mode.json", "show_controller_hba_mode.txt"); }

}  // namespace
