// Every device of showcase.json by its report name: the controller in its
// slot, arrays, logical drives, drives in their cage and enclosure, the
// enclosure processor and expander, and the drives behind the adapter.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, Showcase) { CheckGolden("showcase.json"); }

}  // namespace
