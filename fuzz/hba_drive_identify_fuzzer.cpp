// The identity of drives behind host bus adapters, read from answers the
// input changes: SCSI inquiry, the supported, unit serial number, device
// identification and block characteristics VPD pages, the rigid disk
// geometry mode page and READ CAPACITY for SCSI drives; ATA IDENTIFY
// DEVICE through CSMI for SATA drives; NVMe Identify Controller for NVMe
// drives. Whatever the drive answers, the identity is read within the
// bytes received and published without a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command/read_cache.h"
#include "core/device.h"
#include "core/mod_root.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/mutating_port.h"
#include "operations/discovery/discover_hba_drive.h"
#include "operations/registration/registration_entry_points.h"
#include "schema/hba_drive.h"
#include "sim/simulated_platform.h"
#include "sysmod/device_address.h"
#include "sysmod/port/platform_port.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Operations::DiscoverNonCorvexPhysicalDrive;

std::shared_ptr<qmvlk_fuzz::MutatingPort> gPort;
// The SCSI drives the adapters of the machine report, then a SATA drive
// behind CSMI and an NVMe drive.
std::vector<std::string> gScsiDrives;
std::string gSataDrive;
std::string gNvmeDrive;

void Collect(const DevicePtr& device) {
  if (auto* drive = dynamic_cast<Schema::NonCorvexPhysicalDrive*>(device.get()))
    gScsiDrives.push_back(drive->ConcreteSCSIDevice::GetAddress());
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Collect(*it);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Operations::RegisterStorageModOperations();
  Interface::CommandMod::SetCommandCacheEnabled(false);
  const std::string directory = "/tmp/qmvlk_fuzz_hba_drive_identify." + std::to_string(::getpid());
  std::filesystem::create_directories(directory);
  const std::string copy = directory + "/hba-and-aacraid.json";
  std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/hba-and-aacraid.json", copy,
                             std::filesystem::copy_options::overwrite_existing);
  std::string error;
  std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(copy, error);
  if (!port) return 0;
  gPort = std::make_shared<qmvlk_fuzz::MutatingPort>(port);
  Interface::SysMod::Platform::Install(gPort);
  {
    DevicePtr root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    Collect(root);
  }
  Interface::SysMod::Platform::Install(nullptr);

  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldNodePath] = "/dev/mpt2ctl:0";
  fields[Core::SysMod::kFieldTransportMode] = std::string("2");
  fields[Core::SysMod::kFieldProtocolAddress] = "CSMI:4:5000C50000000201";
  gSataDrive = Core::SysMod::JoinDeviceAddress(fields);
  Core::SysMod::AddressFields nvme;
  nvme[Core::SysMod::kFieldNodePath] = "/dev/nvme0";
  gNvmeDrive = Core::SysMod::JoinDeviceAddress(nvme);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!gPort) return 0;
  qmvlk_fuzz::FuzzInput input(data, size);
  gPort->SetInput(&input);
  Interface::SysMod::Platform::Install(gPort);
  for (int n = 0; n < 4 && !input.Empty(); ++n) {
    const std::uint8_t choice = input.Byte();
    const std::size_t kinds = gScsiDrives.size() + 2;
    const std::size_t which = choice % kinds;
    if (which < gScsiDrives.size()) {
      Schema::NonCorvexPhysicalDrive drive(gScsiDrives[which], gScsiDrives[which]);
      (void)DiscoverNonCorvexPhysicalDrive::IdentifySCSIDrive(drive, (choice & 0x80) != 0, (choice & 0x40) != 0);
    } else if (which == gScsiDrives.size()) {
      Schema::NonCorvexPhysicalDrive drive(gSataDrive, gSataDrive);
      (void)DiscoverNonCorvexPhysicalDrive::IdentifyATADrive(drive);
    } else {
      Schema::NonCorvexPhysicalDrive drive(gNvmeDrive, gNvmeDrive);
      (void)DiscoverNonCorvexPhysicalDrive::IdentifyNVMEDrive(drive);
    }
  }
  gPort->SetInput(nullptr);
  Interface::SysMod::Platform::Install(nullptr);
  return 0;
}
