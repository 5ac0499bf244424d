// The fault sweep (cli/tests/fault_sweep.h) over the commands of the
// controller's own settings and actions, the encryption accounts and keys,
// the moves and renumbering of logical drives, and the runs whose undo is
// refused too.
#include <string>

#include "cli/tests/fault_sweep.h"

namespace {

using fault_sweep::FaultSweepTest;
using fault_sweep::SweepCase;
using nlohmann::json;

// Array B with its second logical drive 100,000,000 blocks behind the end
// of its first: the free space between them is a gap.
void GapInArrayB(json& controller) { controller["arrays"][1]["logicalDrives"][1]["dataOffset"] = 200000000; }

// Firmware that takes the reorder command, and no SSD caching pair, which
// rules renumbering out.
void RenumberingFirmware(json& controller) {
  controller["information"]["identify"]["yetMoreFlags"] = "0x18520214";
  for (json& array : controller["arrays"])
    for (json& drive : array["logicalDrives"])
      if (drive.contains("details")) drive["details"].erase("ssdCaching");
}

// Logical drive 1 holding data, which a crypto erase leaves unreadable.
void DriveWithData(json& controller) { controller["arrays"][0]["logicalDrives"][0]["blocks"] = {{"1", "DA7ADA7A"}}; }

const SweepCase kCases[] = {
    // a deletion of a boot volume whose signature restore is refused too;
    // a boot setting cleared before a refused removal stays cleared, told
    {.name = "DeleteBootVolumeFailedUndo",
     .topology = "two-arrays.json",
     .controller = 0,
     .setup = "ctrl slot=2 ld 3 modify bootvolume=primary",
     .command = "ctrl slot=2 ld 3 delete forced",
     .keepsPartialState = true,
     .sweepsFailedUndo = true},
    // a volume with boot and partition signatures: a refused deletion
    // writes them back
    {.name = "DeleteSignedVolume",
     .topology = "delete-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=1 ld 4 delete forced",
     .keepsPartialState = true,
     .sweepsFailedUndo = true},
    {.name = "ClearConfigurationPredictiveFailedUndo",
     .topology = "spares-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 delete forced override",
     .keepsPartialState = true,
     .sweepsFailedUndo = true},
    // a clear of a controller with SSD caching pairs: the settings sent
    // before the clear turn the caching of the cache logical drives off,
    // and a refusal writes the cache configuration back
    {.name = "ClearConfigurationCachePairs",
     .topology = "delete-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=1 delete forced override",
     .keepsPartialState = true,
     .sweepsFailedUndo = true},
    {.name = "CreateLogicalDriveFailedUndo",
     .topology = "create-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024",
     .ignorable = {0x30},
     .keepsPartialState = true,
     .ignoredKey = "blocks",
     .sweepsFailedUndo = true},
    {.name = "CreateLdCacheFailedUndo",
     .topology = "ssd-caching-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced",
     .keepsPartialState = true,
     .sweepsFailedUndo = true,
     .failureErrorAlone = "a caching logical drive not made leaves the cache array and what the controller kept"},
    // a RAID 0 array of its own per drive: a refused disk signature (0x30)
    // is ignored
    {"CreateArrayR0", "create-lab.json", 0, nullptr, "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3", {0x30},
     true, nullptr, false, "blocks"},
    // the RAID 0 arrays made before a refusal deleted again, the deletion
    // refused too
    {.name = "CreateArrayR0FailedUndo",
     .topology = "create-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3",
     .ignorable = {0x30},
     .keepsPartialState = true,
     .ignoredKey = "blocks",
     .sweepsFailedUndo = true},
    // a labelled logical drive on an array that was there: a refused disk
    // signature (0x30) is ignored
    {"CreateLabelledLogicalDrive", "single-controller.json", 0, nullptr,
     "ctrl slot=0 array A create type=ld size=16 raid=0 logicaldrivelabel=nightly", {0x30}, true, nullptr, false,
     "blocks"},
    // the one-step encryption set-up
    {"ExpressLocalEncryption", "encryption-lab.json", 2, nullptr, "ctrl slot=3 expresslocalencryption forced", {},
     true},
    // the controller's actions
    {.name = "PdRescan",
     .topology = "actions-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 modify pdrescan",
     .keepsPartialState = true,
     .sweepsFailedUndo = true},
    {.name = "ReenableCache",
     .topology = "actions-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 reenablecache"},
    {.name = "Autoconfig",
     .topology = "offline-boot.json",
     .controller = 1,
     .setup = nullptr,
     .command = "autoconfig",
     .ignorable = {0x30},
     .keepsPartialState = true,
     .ignoredKey = "blocks",
     .offline = true},
    // logical drives moved, renumbered, packed
    {.name = "NewArray",
     .topology = "move-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 ld 3 modify newarray=a forced",
     .keepsPartialState = true},
    {.name = "ConsolidateSpace",
     .topology = "transform-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 array b modify consolidatespace forced",
     .keepsPartialState = true,
     .edit = GapInArrayB},
    {.name = "Renumber",
     .topology = "logical-drive-states.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 ld 3 modify number=1",
     .keepsPartialState = true,
     .edit = RenumberingFirmware},
    // the encryption accounts and keys
    {.name = "SetCtrlPasswd",
     .topology = "encryption-lab.json",
     .controller = 1,
     .setup = nullptr,
     .command = "ctrl slot=2 setctrlpasswd spassword=Boot#Pass123 user=crypto password=Crypto#Lab2"},
    {.name = "RemoveCtrlPasswd",
     .topology = "encryption-lab.json",
     .controller = 3,
     .setup = nullptr,
     .command = "ctrl slot=4 removectrlpasswd user=crypto password=Crypto#Lab4 forced"},
    {.name = "SetRecoveryParams",
     .topology = "encryption-lab.json",
     .controller = 1,
     .setup = nullptr,
     .command = "ctrl slot=2 setrecoveryparams question=Which-pet-is-ours? answer=Rex#1234-Harbour-77 user=crypto "
                "password=Crypto#Lab2"},
    // the new password cannot be taken back: a refused check of it, after
    // the controller took it, is told with the password as changed
    {.name = "RecoverPassword",
     .topology = "encryption-lab.json",
     .controller = 1,
     .setup = "ctrl slot=2 setrecoveryparams question=Which-pet-is-ours? answer=Rex#1234-Harbour-77 user=crypto "
              "password=Crypto#Lab2",
     .command = "ctrl slot=2 recoverpassword answer=Rex#1234-Harbour-77 password=Newpass#12",
     .keepsPartialState = true},
    {.name = "Import",
     .topology = "encryption-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=1 import masterkey=Foreign-Key-01 user=crypto password=Crypto#Lab1"},
    {.name = "RescanKeys", .topology = "encryption-lab.json", .controller = 1, .setup = nullptr,
     .command = "ctrl slot=2 rescankeys"},
    // a crypto erase, the drive hidden from the host meanwhile: a refused
    // show once erased leaves it erased and hidden, which is told
    {.name = "CryptoErase",
     .topology = "encryption-lab.json",
     .controller = 1,
     .setup = nullptr,
     .command = "ctrl slot=2 ld 1 modify instantsecureerase forced user=crypto password=Crypto#Lab2",
     .keepsPartialState = true,
     .edit = DriveWithData},
    // the controller's mode switches, pending until its restart
    {.name = "HbaMode",
     .topology = "controller-modes.json",
     .controller = 1,
     .setup = nullptr,
     .command = "ctrl slot=1 modify hbamode=on forced"},
    {.name = "RaidMode",
     .topology = "controller-modes.json",
     .controller = 2,
     .setup = nullptr,
     .command = "ctrl slot=3 modify raidmode=on forced"},
    {.name = "RebuildMode",
     .topology = "controller-modes.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 modify rebuildmode=manual"},
    // the configuration data of one masked drive
    {.name = "ClearDriveConfigData",
     .topology = "led-lab.json",
     .controller = 2,
     .setup = nullptr,
     .command = "ctrl slot=3 pd 1I:1:1 modify clearconfigdata forced"},
    // a sanitize erase the drive runs itself: the SANITIZE of a SAS drive,
    // the SANITIZE DEVICE of a SATA one passed through (0x85)
    {.name = "SanitizeOverwrite",
     .topology = "erase-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 pd 1I:1:10 modify erase erasepattern=overwrite unrestricted=on forced",
     .sweptDeviceCommands = {{0x48, "1I:1:10"}}},
    {.name = "SanitizeBlockErase",
     .topology = "erase-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 pd 1I:1:12 modify erase erasepattern=block unrestricted=off forced",
     .sweptDeviceCommands = {{0x85, "1I:1:12"}},
     // the drive's identity and sanitize state read before and after the
     // sanitize (its sixth send): a refused read is passed over
     .ignorableDeviceSends = {0, 2, 3, 4, 6, 7, 8}},
};

INSTANTIATE_TEST_SUITE_P(Commands, FaultSweepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
