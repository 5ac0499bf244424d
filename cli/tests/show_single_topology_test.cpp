// "show" of the controller, its drive cage and its solid-state drives on
// the single-controller topology.

#include "cli/tests/show_topology_fixture.h"

namespace {

using show_topology::ShowTopologyTest;

TEST_F(ShowTopologyTest, SingleControllerWithItsDriveCage) {
  Check("single-controller.json", "show_controller_single.txt");
}

}  // namespace
