// The registry against the system's other two views of the same
// structures: the packed structs of command/structures/ (every member they
// name lies at the registry's offset with the registry's size, under the
// name map of command/structures/README.md), and the simulated
// controller's answers (each holds at least the registered size).
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command/structures/clear_controller_config.h"
#include "command/structures/controller_information.h"
#include "command/structures/controller_parameters.h"
#include "command/structures/identify_controller.h"
#include "command/structures/logical_drive_config.h"
#include "command/structures/logical_drive_status.h"
#include "command/structures/other_structures.h"
#include "command/structures/physical_drive_status.h"
#include "command/structures/sense_bus_parameters.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/structure_metadata.h"
#include "sim/bus_parameters.h"
#include "sim/controller_information.h"
#include "sim/erase_state.h"
#include "sim/identify_controller.h"
#include "sim/logical_drive_structures.h"
#include "sim/physical_drive_structures.h"
#include "sim/topology.h"

namespace {

// One struct member (or one element or field of it) and the registry
// member it stands for. A row without a member name compares the struct's
// whole size.
struct StructMember {
  const char* structure;
  const char* member;
  std::size_t offset;
  std::size_t size;
};

#define QMVLK_MEMBER_SIZE(S, m) sizeof(static_cast<S*>(nullptr)->m)
#define QMVLK_WHOLE(S, reg) {reg, nullptr, 0, sizeof(S)}
#define QMVLK_SAME(S, reg, m) {reg, #m, offsetof(S, m), QMVLK_MEMBER_SIZE(S, m)}
#define QMVLK_RENAMED(S, reg, m, name) \
  {reg, name, offsetof(S, m), QMVLK_MEMBER_SIZE(S, m)}
// Element k (width bytes) of an array member that the registry names one
// element at a time.
#define QMVLK_ELEMENT(S, reg, m, k, width, name) \
  {reg, name, offsetof(S, m) + (k) * (width), width}
// Field f of the logical-unit cache's algorithm record k.
#define QMVLK_ALGORITHM(k, f, name)                                        \
  {"LU_CACHE_RAM_INFO", name,                                              \
   offsetof(_LU_CACHE_RAM_INFO, algorithms) + (k) * sizeof(_LU_CACHE_ALGORITHM) + \
       offsetof(_LU_CACHE_ALGORITHM, f),                                   \
   QMVLK_MEMBER_SIZE(_LU_CACHE_ALGORITHM, f)}

const StructMember kStructMembers[] = {
#include "operations/diagnostic/tests/struct_members.inc"
};

class StructureCrossCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterControllerStructureLayouts(); }
};

TEST_F(StructureCrossCheckTest, StructMembersLieWhereTheRegistryHasThem) {
  std::uint32_t structs = 0;
  for (const StructMember& row : kStructMembers) {
    const StructureHandle handle = FindStructure(row.structure, nullptr);
    if (row.member == nullptr) {
      ++structs;
      EXPECT_EQ(GetStructureSize(handle), row.size) << row.structure;
      continue;
    }
    SCOPED_TRACE(std::string(row.structure) + "." + row.member);
    std::string type;
    std::uint32_t size = 0xFFFFFFFF;
    std::uint32_t offset = 0xFFFFFFFF;
    bool isStructure = false;
    GetStructureMemberInfo(handle, row.member, type, size, offset, isStructure);
    EXPECT_EQ(offset, row.offset);
    EXPECT_EQ(size, row.size);
  }
  EXPECT_EQ(structs, 23u);
}

Sim::Topology Bundled(const std::string& name) {
  Sim::Topology topology;
  std::string error;
  const std::string path = std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name;
  EXPECT_TRUE(Sim::LoadTopologyFile(path, topology, error)) << path << ": " << error;
  return topology;
}

struct Answer {
  std::string what;
  const char* structure;
  std::optional<std::vector<std::uint8_t>> bytes;
};

// Every sense the simulated controller answers, for every drive and box it
// has.
std::vector<Answer> Answers(const Sim::Controller& c) {
  std::vector<Answer> answers = {
      {"0x11", "IDENTIFY_CONTROLLER", Sim::BuildIdentifyController(c)},
      {"0x59", "SENSE_EXPANSION_ABILITY", Sim::BuildExpansionAbility(c)},
      {"0x64", "CONTROLLER_PARAMETERS", Sim::BuildControllerParameters(c)},
      {"0x66", "SUBSYSTEM_PARAMETERS", Sim::BuildSubsystemInformation(c)},
      {"0x70", "SURFACE_STATUS", Sim::BuildSurfaceStatus(c)},
      {"0x72", "MNP_STATUS", Sim::BuildMnpStatus(c)},
      {"0xC1", "CACHE_CONFIG_STATUS", Sim::BuildCacheConfigStatus(c)},
      {"0xC1 memory", "LU_CACHE_RAM_INFO", Sim::BuildCacheRamInfo(c)},
      {"0xE5", "ERASE_STATE", Sim::BuildEraseState(c)},
      {"0xED", "TOTAL_BOARD_POWER", Sim::BuildTotalBoardPower(c)},
      {"0xEE", "GET_POWER_MODE", Sim::BuildPowerMode(c)},
  };
  for (const Sim::Array& array : c.arrays) {
    for (const Sim::LogicalDrive& ld : array.logicalDrives) {
      const std::string n = " ld " + std::to_string(ld.number);
      answers.push_back({"0x12" + n, "LOGICAL_DRIVE_STATUS",
                         Sim::BuildLogicalDriveStatus(c, ld.number)});
      answers.push_back({"0x50" + n, "LOGICAL_DRIVE_CONFIG",
                         Sim::BuildLogicalDriveConfig(c, ld.number)});
      answers.push_back({"0x5D" + n, "MIRROR_DRIVE_PAIR_INFO",
                         Sim::BuildMirrorDrivePairs(c, ld.number)});
    }
  }
  for (const Sim::PhysicalDrive& pd : c.physicalDrives) {
    answers.push_back({"0x15 pd " + std::to_string(pd.number),
                       "PHYSICAL_DRIVE_STATUS",
                       Sim::BuildPhysicalDriveStatus(c, pd.number)});
  }
  for (std::uint32_t box = 0; box < c.enclosures.size(); ++box) {
    answers.push_back({"0x65 box " + std::to_string(box), "SENSE_BUS_PARAMETERS",
                       Sim::BuildBusParameters(c, box)});
  }
  return answers;
}

TEST_F(StructureCrossCheckTest, SimulatedAnswersHoldTheRegisteredSize) {
  for (const char* file : {"single-controller.json", "physical-drive-states.json"}) {
    const Sim::Topology topology = Bundled(file);
    ASSERT_FALSE(topology.controllers.empty()) << file;
    std::size_t checked = 0;
    for (const Sim::Controller& controller : topology.controllers) {
      for (const Answer& answer : Answers(controller)) {
        SCOPED_TRACE(std::string(file) + " " + answer.what);
        ASSERT_TRUE(answer.bytes.has_value());
        const std::uint32_t registered =
            GetStructureSize(FindStructure(answer.structure, nullptr));
        ASSERT_NE(registered, 0u) << answer.structure;
        EXPECT_GE(answer.bytes->size(), registered) << answer.structure;
        ++checked;
      }
    }
    // The controller-wide senses and at least one of each per-device one.
    EXPECT_GE(checked, 15u) << file;
  }
}

}  // namespace
