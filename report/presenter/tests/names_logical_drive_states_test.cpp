// Every device of logical-drive-states.json by its report name: logical
// drives in every state, among them an SSD caching volume named with the
// logical drive it caches.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, LogicalDriveStates) { CheckGolden("logical-drive-states.json"); }

}  // namespace
