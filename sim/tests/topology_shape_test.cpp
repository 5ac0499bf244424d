// The text a save writes for a topology read from a file: each case gives
// the file, the change a command makes and the file as it must be saved
// (its keys, their order and each number's form), compared value for value
// and in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/logical_drive_structures.h"
#include "sim/topology.h"

namespace Sim {
namespace {

using nlohmann::ordered_json;

// A controller of the given arrays (and drives), the rest as every case has it.
std::string File(const std::string& controllerKeys) {
  return R"({"name": "shape", "controllers": [{"driver": "qmra", "slot": 2, "serialNumber": "CVXSHAPE1", )" +
         controllerKeys + "}]}";
}

constexpr const char* kDrives =
    R"("physicalDrives": [{"location": "1I:1:1", "number": 0}, {"location": "1I:1:2", "number": 1},
                          {"location": "1I:1:3", "number": 2}, {"location": "1I:1:4", "number": 3}])";

// The topology in full, every logical drive's offset the one its
// controller places it at, whether the file names it or leaves it to the
// loader.
std::string Placed(Topology topology) {
  for (Controller& controller : topology.controllers)
    for (Array& array : controller.arrays) {
      const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, array);
      for (std::size_t k = 0; k < extents.size(); ++k) array.logicalDrives[k].dataOffset = extents[k].dataOffset;
    }
  return SerializeTopology(topology);
}

struct ShapeCase {
  const char* name;
  std::string file;
  std::function<void(Topology&)> change;
  std::string saved;
};

class TopologyShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TopologyShapeTest, KeepsTheFilesShape) {
  const ShapeCase& c = GetParam();
  Topology topology;
  std::string error;
  ASSERT_TRUE(ParseTopology(c.file, topology, error)) << error;
  topology.sourceText = std::make_shared<const std::string>(c.file);
  c.change(topology);
  const std::string text = TopologyFileText(topology);
  EXPECT_EQ(ordered_json::parse(text).dump(), ordered_json::parse(c.saved).dump()) << text;
  // What was saved reads back as the topology it was saved from, each
  // logical drive where the controller places it.
  Topology reread;
  ASSERT_TRUE(ParseTopology(text, reread, error)) << error;
  EXPECT_EQ(Placed(reread), Placed(topology));
}

Array& ArrayOf(Topology& t, std::size_t index) { return t.controllers[0].arrays[index]; }

INSTANTIATE_TEST_SUITE_P(
    FileShapes, TopologyShapeTest,
    ::testing::Values(
        // Numbers the file leaves to the loader are written once a delete
        // would give the drives after it other numbers.
        ShapeCase{"ImplicitNumbersAfterADelete",
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"sizeBlocks": 10}]},
                    {"id": "B", "dataDrives": ["1I:1:3", "1I:1:4"], "logicalDrives": [{"sizeBlocks": 20}, {"sizeBlocks": 30}]}])"),
                  [](Topology& t) { ArrayOf(t, 0).logicalDrives.clear(); },
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": []},
                    {"id": "B", "dataDrives": ["1I:1:3", "1I:1:4"], "logicalDrives": [{"sizeBlocks": 20, "number": 1}, {"sizeBlocks": 30, "number": 2}]}])")},
        ShapeCase{"ImplicitNumbersThatKeepTheirMeaning",
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"sizeBlocks": 10}]},
                    {"id": "B", "dataDrives": ["1I:1:3", "1I:1:4"], "logicalDrives": [{"sizeBlocks": 20}, {"sizeBlocks": 30}]}])"),
                  [](Topology& t) { ArrayOf(t, 1).logicalDrives[1].name = "last"; },
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"sizeBlocks": 10}]},
                    {"id": "B", "dataDrives": ["1I:1:3", "1I:1:4"], "logicalDrives": [{"sizeBlocks": 20}, {"sizeBlocks": 30, "name": "last"}]}])")},
        // Hex texts keep their width, case and prefix; numbers stay numbers.
        ShapeCase{"HexTextsOfEachWidth",
                  File(R"("pciIds": {"vendor": "0x1e5c", "device": "0X0400", "subsystemVendor": "0x00001E5C", "subsystemDevice": 16385})"),
                  [](Topology& t) {
                    t.controllers[0].pciIds = {0xABCD, 0x0401, 0x1E5D, 0x4002};
                  },
                  File(R"("pciIds": {"vendor": "0xabcd", "device": "0X0401", "subsystemVendor": "0x00001E5D", "subsystemDevice": 16386})")},
        // A text is written as the topology holds it, however much it looks
        // like a number: hex digits of bytes, a serial number of digits, a
        // name that reads as a hex number.
        ShapeCase{"TextsThatLookLikeNumbers",
                  R"({"name": "shape", "controllers": [{"driver": "qmra", "slot": 2, "serialNumber": "0123", )" +
                      std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"sizeBlocks": 10, "name": "0x10"}]}]}],
                    "systemRom": {"efi": false, "variables": [{"name": "TVHRRAC", "attributes": 7, "data": "01"}]}})",
                  [](Topology& t) {
                    t.controllers[0].serialNumber = "0456";
                    ArrayOf(t, 0).logicalDrives[0].name = "0x1";
                    t.systemRom->variables[0].data = {0x02};
                  },
                  R"({"name": "shape", "controllers": [{"driver": "qmra", "slot": 2, "serialNumber": "0456", )" +
                      std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"sizeBlocks": 10, "name": "0x1"}]}]}],
                    "systemRom": {"efi": false, "variables": [{"name": "TVHRRAC", "attributes": 7, "data": "02"}]}})"},
        // Keys this simulator does not know stay where they are.
        ShapeCase{"UnknownKeys",
                  File(R"("futureKey": {"kept": [1, "two"]}, "firmwareVersion": "2.10", "laterKey": 7)"),
                  [](Topology& t) { t.controllers[0].firmwareVersion = "3.00"; },
                  File(R"("futureKey": {"kept": [1, "two"]}, "firmwareVersion": "3.00", "laterKey": 7)")},
        // The file's order of keys and of list entries stays.
        ShapeCase{"ReorderedKeys",
                  R"({"controllers": [{"slot": 2, "firmwareVersion": "2.10", "driver": "qmra", "serialNumber": "CVXSHAPE1"}], "name": "shape"})",
                  [](Topology& t) { t.controllers[0].firmwareVersion = "3.00"; },
                  R"({"controllers": [{"slot": 2, "firmwareVersion": "3.00", "driver": "qmra", "serialNumber": "CVXSHAPE1"}], "name": "shape"})"},
        // A default written out by hand stays written; one the file left
        // out stays out.
        ShapeCase{"DefaultsWrittenByHand",
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"number": 0, "sizeBlocks": 10, "stripeSize": 128, "status": 0}]}])"),
                  [](Topology& t) { ArrayOf(t, 0).logicalDrives[0].sizeBlocks = 11; },
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"number": 0, "sizeBlocks": 11, "stripeSize": 128, "status": 0}]}])")},
        // A key the topology no longer holds (set back to its default) goes
        // from the file, its neighbours stay.
        ShapeCase{"KeyBackToItsDefault",
                  File(std::string(kDrives) + R"(, "maintenance": {"identifyDuration": 601, "identifyElapsed": 20, "identifyingDrives": ["1I:1:1"]})"),
                  [](Topology& t) { t.controllers[0].extra["maintenance"].erase("identifyElapsed"); },
                  File(std::string(kDrives) + R"(, "maintenance": {"identifyDuration": 601, "identifyingDrives": ["1I:1:1"]})")},
        // An offset the file leaves to the loader, which the controller now
        // holds, stays out while the drive lies where the loader puts it;
        // one that moved is written.
        ShapeCase{"DerivedOffsets",
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"number": 0, "raidLevel": "0", "sizeBlocks": 1024}, {"number": 1, "raidLevel": "0", "sizeBlocks": 1024}, {"number": 2, "raidLevel": "0", "sizeBlocks": 1024}]}])"),
                  [](Topology& t) {
                    std::vector<LogicalDrive>& drives = ArrayOf(t, 0).logicalDrives;
                    drives[0].dataOffset = 0;
                    drives[1].dataOffset = 512;
                    drives[2].dataOffset = 2048;
                  },
                  File(std::string(kDrives) + R"(, "arrays": [
                    {"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"], "logicalDrives": [{"number": 0, "raidLevel": "0", "sizeBlocks": 1024}, {"number": 1, "raidLevel": "0", "sizeBlocks": 1024}, {"number": 2, "raidLevel": "0", "sizeBlocks": 1024, "dataOffset": 2048}]}])")}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Sim
