// Every device of hba-mode.json by its report name: a controller running
// in HBA mode and its drives.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, HbaMode) { CheckGolden("hba-mode.json"); }

}  // namespace
