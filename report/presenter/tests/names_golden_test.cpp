// Every device of a topology by its report name, against the topology's
// golden list of names (golden/<topology>.names); each attribute of each
// device worded as the report words it, and nothing sent to a controller.
#include <string>

#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::TopologyReportNamesTest;

struct GoldenCase {
  const char* name;      // the case's name in the test output
  const char* topology;  // the topology file
  bool bundled;          // in sim/topologies/, else in the presenter's own tests/topologies/
};

const GoldenCase kCases[] = {
    // The controller in its slot, arrays, logical drives, drives in their
    // cage and enclosure, the enclosure processor and expander, and the
    // drives behind the adapter.
    {"Showcase", "showcase.json", true},
    // A hidden, a RAID 50 and a caching logical drive with the drive it
    // caches, a SATA SSD among SAS drives, a controller of 256 drives and
    // one of another family.
    {"DiagLab", "diag-lab.json", true},
    // A 600 GB SAS drive, a 4Kn drive, a solid-state drive and a tape drive
    // behind one controller.
    {"DriveKinds", "report-names.json", false},
    // Marketed internal and external enclosures with their processors,
    // expanders inside and outside an enclosure.
    {"Enclosures", "enclosures.json", true},
    // A controller beside a SAS host bus adapter with expanders, drives and
    // an enclosure processor, an aacraid adapter and an NVMe drive.
    {"HbaAndAacraid", "hba-and-aacraid.json", true},
    // A controller running in HBA mode and its drives.
    {"HbaMode", "hba-mode.json", true},
    // Logical drives in every state, among them an SSD caching volume named
    // with the logical drive it caches.
    {"LogicalDriveStates", "logical-drive-states.json", true},
};

class GoldenNamesTest : public TopologyReportNamesTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenNamesTest, NamesEveryDeviceAsTheGoldenList) {
  const GoldenCase& c = GetParam();
  CheckGolden(c.topology, c.bundled ? Load(c.topology) : LoadTestTopology(c.topology));
}

INSTANTIATE_TEST_SUITE_P(Topologies, GoldenNamesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
