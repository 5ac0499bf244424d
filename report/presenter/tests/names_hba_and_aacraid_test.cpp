// Every device of hba-and-aacraid.json by its report name: a controller
// beside a SAS host bus adapter with expanders, drives and an enclosure
// processor, an aacraid adapter and an NVMe drive.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, HbaAndAacraid) { CheckGolden("hba-and-aacraid.json"); }

}  // namespace
