// The structure dumps of the diagnostic data on the bundled large topology
// (8 controllers, 128 drives each), started as the tool starts:
//
//  * 1024 PHYSICAL_DRIVE_STATUS dumps, one per drive, each into a fresh
//    device record: wall time in all and per dump, the identifies (0x15)
//    that reached the controllers, and the records written;
//  * for every structure that qmvlk-diagnostics can dump on the first
//    controller, the controller commands that a first and a second dump
//    sent, by opcode: a structure whose length is learnt costs a probe the
//    first time only.
//
// Not a timed test; run it by hand:
//   build/<dir>/bench/diagnostic_dump_bench
//
// Measured in the sanitizer build on a shared machine: the 1024 dumps
// took 19.7 s while every member lookup copied each child's map and every
// member record copied its map twice, 14.1 s to 17.5 s since (one 0x15 a
// dump, 93 records each); what is left is mostly the walk's formatting of
// the five 256-entry PHY arrays. Every structure sends one command a dump,
// first and second alike, but ERASE_STATE, whose first dump sends 0xE5
// twice, and CONTROLLER_PARAMETERS, which identifies the controller (0x11)
// before its 0x64.
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/structure_senses.h"
#include "cli/session/application_layer.h"
#include "common/vector.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "core/root_settings.h"
#include "operations/diagnostic/physical_drive_status_dump.h"
#include "operations/diagnostic/read_device_diagnostic_info.h"
#include "sal/sal_globals.h"
#include "schema/physical_drive.h"
#include "sim/simulated_platform.h"
#include "sysmod/port/platform_port.h"

namespace {

constexpr std::uint8_t kIdentifyPhysicalDrive = 0x15;

// Records in a tree, the root included.
std::size_t CountRecords(const Operations::RecordNode& node) {
  std::size_t count = 1;
  for (auto it = node->Begin(); it != node->End(); ++it) count += CountRecords(*it);
  return count;
}

std::vector<Common::shared_ptr<Core::Device>> FindAll(const char* type) {
  Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return std::vector<Common::shared_ptr<Core::Device>>(found.begin(), found.end());
}

// Controller commands by opcode, then other SCSI CDBs as "SCSI 0x12".
std::string Describe(Sim::Counters& counters) {
  std::string text;
  for (int scsi = 0; scsi < 2; ++scsi)
    for (int opcode = 0; opcode < 256; ++opcode) {
      const auto code = static_cast<std::uint8_t>(opcode);
      const std::uint64_t n = scsi != 0 ? counters.ScsiCommands(code) : counters.Commands(code);
      if (n == 0) continue;
      char entry[40];
      std::snprintf(entry, sizeof entry, "%s%s0x%02X x%llu", text.empty() ? "" : ", ", scsi != 0 ? "SCSI " : "",
                    opcode, static_cast<unsigned long long>(n));
      text += entry;
    }
  return text.empty() ? "none" : text;
}

// Selects every controller, as a command that names it does: its drives
// are discovered then.
void SelectEveryController() {
  for (const Common::shared_ptr<Core::Device>& controller :
       FindAll(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(controller->GetUniqueId(), controller);
    Common::vector<std::string> ids;
    ids.push_back(controller->GetUniqueId());
    VLKSAL::SelectDevices(ids);
  }
}

void TimePhysicalDriveStatus(Sim::Counters& counters) {
  SelectEveryController();
  const std::vector<Common::shared_ptr<Core::Device>> drives =
      FindAll(Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  // Every identify reaches its controller, as on a report's first walk.
  VLKCOMMON::FlushDeviceCache(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
  counters.Reset();
  std::size_t records = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const Common::shared_ptr<Core::Device>& device : drives) {
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
    if (drive == nullptr) continue;
    const Operations::RecordNode record =
        Operations::ReadDeviceDiagnosticInfo::NewDeviceRecord(*drive, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    const std::uint16_t number = drive->GetDriveNumber();
    Operations::DumpPhysicalDriveStatus(*drive, record, &number);
    records += CountRecords(record);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("PHYSICAL_DRIVE_STATUS: %zu dumps in %.3f s (%.3f ms each), %llu identifies sent, %zu records\n",
              drives.size(), seconds, drives.empty() ? 0.0 : 1000.0 * seconds / static_cast<double>(drives.size()),
              static_cast<unsigned long long>(counters.Commands(kIdentifyPhysicalDrive)), records);
}

void CountSendsPerStructure(Sim::Counters& counters) {
  const std::vector<Common::shared_ptr<Core::Device>> controllers =
      FindAll(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  if (controllers.empty()) return;
  Core::Device& controller = *controllers.front();
  const char* structures[] = {"IDENTIFY_CONTROLLER", "SENSE_EXPANSION_ABILITY", "MAINTENANCE_OPERATION",
                              "MNP_STATUS",          "SUBSYSTEM_PARAMETERS",    "SURFACE_STATUS",
                              "CACHE_CONFIG_STATUS", "CONTROLLER_PARAMETERS",   "ERASE_STATE",
                              "GET_POWER_MODE",      "VPD_PAGE_80",             "VPD_PAGE_83"};
  std::printf("%-24s %-28s %s\n", "structure", "first dump sent", "second dump sent");
  for (const char* structure : structures) {
    std::string sends[2];
    for (std::string& sent : sends) {
      VLKCOMMON::FlushDeviceCache(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
      counters.Reset();
      const Operations::RecordNode record =
          Operations::ReadDeviceDiagnosticInfo::NewDeviceRecord(controller, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
      Operations::DumpSensedStructure(controller, structure, record);
      sent = Describe(counters);
    }
    std::printf("%-24s %-28s %s\n", structure, sends[0].c_str(), sends[1].c_str());
  }
}

}  // namespace

int main() {
  char pattern[] = "/tmp/qmvlk_dump_bench_XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const std::string copy = directory + "/topology.json";
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/large-8x128.json", copy);
  std::string error;
  std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(copy, error);
  if (!port) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Interface::SysMod::Platform::Install(port);
  VLKSCL_PRIVATE::ApplicationLayer& layer = VLKSCL_PRIVATE::GetApplicationLayer();
  const auto start = std::chrono::steady_clock::now();
  if (!layer.Initialize("qmvlkcli", false, false, error)) {
    std::fprintf(stderr, "start-up failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("start-up: %.3f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  TimePhysicalDriveStatus(port->GetCounters());
  CountSendsPerStructure(port->GetCounters());
  layer.Shutdown();
  Interface::SysMod::Platform::Install(nullptr);
  port.reset();
  std::filesystem::remove_all(directory);
  return 0;
}
