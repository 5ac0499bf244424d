// Every device of diag-lab.json by its report name: a hidden, a RAID 50 and
// a caching logical drive with the drive it caches, a SATA SSD among SAS
// drives, a controller of 256 drives and one of another family.
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, DiagLab) { CheckGolden("diag-lab.json"); }

}  // namespace
