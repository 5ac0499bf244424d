// "show" of an encrypted controller in local key mode, with SSD caching
// and power modes, its drive cage and its solid-state drives.

#include "cli/tests/show_topology_fixture.h"

namespace {

using show_topology::ShowTopologyTest;

TEST_F(ShowTopologyTest, EncryptedController) { Check("encryption.json", "show_controller_encryption.txt"); }

}  // namespace
