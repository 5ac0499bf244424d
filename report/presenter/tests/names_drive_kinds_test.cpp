// Every device of the presenter's own report-names.json by its report
// name: a 600 GB SAS drive, a 4Kn drive, a solid-state drive and a tape
// drive behind one controller.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, DriveKinds) { CheckGolden("report-names.json", LoadTestTopology("report-names.json")); }

}  // namespace
