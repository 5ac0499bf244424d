// Every device of enclosures.json by its report name: marketed internal
// and external enclosures with their processors, expanders inside and
// outside an enclosure.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, Enclosures) { CheckGolden("enclosures.json"); }

}  // namespace
