// The fault sweep (cli/tests/fault_sweep.h) over the deletions, the
// array and logical drive changes, the split mirrors, the flashes, the
// creations and the encryption set-up.
#include "cli/tests/fault_sweep.h"

namespace {

using fault_sweep::FaultSweepTest;
using fault_sweep::SweepCase;

const SweepCase kCases[] = {
    // delete
    // A refused boot-setting write leaves the setting and removes the
    // volume all the same; the error names the deletion.
    {"DeleteBootVolume", "two-arrays.json", 0, "ctrl slot=2 ld 3 modify bootvolume=primary",
     "ctrl slot=2 ld 3 delete forced", {}, true},
    {"DeleteArray", "two-arrays.json", 0, nullptr, "ctrl slot=2 array B delete forced", {}, true},
    {"ClearConfiguration", "delete-lab.json", 1, nullptr, "ctrl slot=2 delete forced", {}, true},
    // The refused removal of the cache logical drive, its pair broken,
    // stops the deletion; the error names the broken pair.
    {"DeleteCachedVolume", "delete-lab.json", 0, nullptr, "ctrl slot=1 ld 6 delete forced", {}, true},
    // add
    // A spare-map set refused after the first logical drive took it leaves
    // that drive with the new spares; the error names it.
    {"AddSpares", "two-arrays.json", 0, nullptr, "ctrl slot=2 array B add spares=1I:1:7", {}, true},
    {"AddDrives", "transform-lab.json", 0, nullptr, "ctrl slot=0 array B add drives=2I:1:11 forced", {}, true},
    // remove
    {"RemoveDrives", "transform-lab.json", 0, nullptr, "ctrl slot=0 array B remove drives=1I:1:7 forced", {}, true},
    {"RemoveSpares", "spares-lab.json", 0, nullptr, "ctrl slot=0 array A remove spares=1I:1:4 forced"},
    // modify, each handler family
    // The mode is written before the RAID 0 drives' spare maps and stays
    // so when a map is refused; the error names what was changed.
    {"ModifySpareActivationMode", "spare-mode-sep.json", 0, nullptr,
     "ctrl slot=0 modify spareactivationmode=predictive forced", {}, true},
    {"ModifyRebuildPriority", "controller-settings.json", 0, nullptr, "ctrl slot=0 modify rebuildpriority=high"},
    {"ModifySurfaceScan", "two-arrays.json", 0, nullptr, "ctrl slot=2 modify surfacescanmode=idle surfacescandelay=3"},
    {"ModifyCacheRatio", "two-arrays.json", 0, nullptr, "ctrl slot=2 modify cacheratio=25/75"},
    {"ModifyArrayAccelerator", "two-arrays.json", 0, nullptr, "ctrl slot=2 ld 1 modify arrayaccelerator=disable"},
    {"ModifyLogicalDriveLabel", "logical-drive-states.json", 0, nullptr,
     "ctrl slot=0 ld 1 modify logicaldrivelabel=nightly"},
    {"ModifyLogicalDriveSize", "reshape-lab.json", 0, nullptr, "ctrl slot=0 ld 1 modify size=2048 forced", {}, true},
    {"ModifyLogicalDriveExtend", "reshape-lab.json", 0, nullptr, "ctrl slot=0 ld 2 modify size=400000 forced", {},
     true},
    {"ModifyLogicalDriveRaid", "reshape-lab.json", 0, nullptr, "ctrl slot=0 ld 2 modify raid=0 forced", {}, true},
    {"ModifyArrayDrives", "transform-lab.json", 0, nullptr,
     "ctrl slot=0 array B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14 forced", {}, true},
    // Array B's shared spare leaves at its own question before the change
    // is sent: a refused change is said by its own error, the spare stays
    // removed.
    {.name = "ModifySpareType",
     .topology = "spares-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 array B modify sparetype=autoreplace forced",
     .keepsPartialState = true,
     .failureErrorAlone = "the shared spare removed at its own question stays removed; the refused change is said by "
                          "its own error"},
    // The lab's cache, disabled, is flushed and disabled again first; a
    // refused flush is said by the cache command's error, and the drive is
    // failed after it.
    {.name = "ModifyFailDrive",
     .topology = "actions-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 pd 1I:1:3 modify failpd forced",
     .keepsPartialState = true,
     .failureErrorAlone = "a refused flush is said by its own error and the drive is still failed"},
    {"ModifyErase", "erase-lab.json", 0, nullptr, "ctrl slot=0 pd 1I:1:9 modify erase erasepattern=zero forced"},
    {"ModifyDriveWriteCache", "two-arrays.json", 0, nullptr, "ctrl slot=2 modify drivewritecache=enable forced"},
    {"ModifyRefresh", "actions-lab.json", 0, nullptr, "ctrl slot=0 array b modify ldrefresh"},
    {"ModifyBootVolume", "two-arrays.json", 0, nullptr, "ctrl slot=2 ld 1 modify bootvolume=primary"},
    // heal
    {"Heal", "transform-lab.json", 0, nullptr, "ctrl slot=0 array A heal drives=1I:1:10", {}, true},
    // splitmirror
    {"SplitWithBackup", "split-lab.json", 0, nullptr, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     {}, true},
    {"Remirror", "split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     "ctrl slot=0 array A splitmirror action=remirror", {}, true},
    {"ActivateBackup", "split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     "ctrl slot=0 array A splitmirror action=activatebackup", {}, true},
    // setcache
    {"SetCache", "two-arrays.json", 0, nullptr, "ctrl all setcache action=flushdisable"},
    // create
    // create: a refused disk signature (0x30) is ignored
    {"CreateLogicalDrive", "create-lab.json", 0, nullptr,
     "ctrl slot=1 create type=ld drives=1I:1:1-1I:1:3 raid=5 size=1024", {0x30}, true, nullptr, false,
     "blocks"},
    {"DeleteLastArray", "single-controller.json", 0, nullptr, "ctrl slot=0 array A delete forced"},
    // flash: a refused pause (0x98) or buffer free (0xD3) is ignored; a
    // refused resume tells that the controller stays paused
    {"FlashController", "flash-lab.json", 0, nullptr, "ctrl slot=0 flash file=ctrl-170.bin forced", {0x98, 0xD3},
     true},
    {"EnableEncryption", "encryption-lab.json", 2, nullptr,
     "ctrl slot=3 enableencryption encryption=on localkeymanagermode=on masterkey=LabKey-0001 password=Lab#Setup1"},
    // the console polls (0xD0) hand lines over: a refused one is sent
    // again at once
    {"Diag", "diag-lab.json", 0, nullptr, "ctrl slot=0 diag file=r.zip logs=on", {0xD0}, true, nullptr, true, nullptr,
     false, {0xD0}},
    // the encryption commands
    {"Login", "encryption-lab.json", 0, nullptr, "ctrl slot=1 login user=crypto password=Crypto#Lab1", {}, false,
     nullptr, true},
    {"Logout", "encryption-lab.json", 1, nullptr,
     "ctrl slot=2 login user=crypto password=Crypto#Lab2 ; ctrl slot=2 logout", {}, false, nullptr, true},
    {"SetPassword", "encryption-lab.json", 0, nullptr,
     "ctrl slot=1 setpasswd suser=user spassword=Fresh#Pass9 user=crypto password=Crypto#Lab1 forced"},
    {"RekeyController", "encryption-lab.json", 1, nullptr, "ctrl slot=2 rekey forced user=crypto password=Crypto#Lab2"},
    {"RekeyLogicalDrive", "encryption-lab.json", 1, nullptr,
     "ctrl slot=2 ld 1 rekey forced user=crypto password=Crypto#Lab2"},
    // An array's encode refused at its second drive leaves the first
    // encoded: the refusal is told by the command's failure error alone.
    {.name = "EncodeArray",
     .topology = "encryption-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=1 array B encode forced user=crypto password=Crypto#Lab1",
     .keepsPartialState = true,
     .failureErrorAlone = "a refused encode is told by its failure error alone; the drives encoded before it stay so"},
    {"SetMasterKey", "encryption-lab.json", 0, nullptr,
     "ctrl slot=1 setmasterkey masterkey=LabKey-0002 user=crypto password=Crypto#Lab1"},
    {"SetMasterKeyCache", "encryption-lab.json", 1, nullptr,
     "ctrl slot=2 setmasterkeycache masterkeycache=off forced user=crypto password=Crypto#Lab2"},
    {"ClearEncryptionConfig", "encryption-lab.json", 6, nullptr, "ctrl slot=7 clearencryptionconfig forced"},
    {"ModifyEncryption", "encryption-lab.json", 6, nullptr,
     "ctrl slot=7 modify encryption=on eula=yes masterkey=LabLocalKey01 user=crypto "
     "password=Crypto#Lab1",
     {}, true},
    // modify led
    {"ModifyLed", "two-arrays.json", 0, nullptr, "ctrl slot=2 pd 1I:1:1 modify led=on duration=60", {}, false, nullptr,
     true},
    // splitmirror rollback
    {"Rollback", "split-lab.json", 0, "ctrl slot=0 array A splitmirror action=splitwithbackup forced",
     "ctrl slot=0 array A splitmirror action=rollback", {}, true},
    // flash of an enclosure processor: a refused pause (0x98) is not
    // reported; a controller that refused the resume (0x99) keeps its
    // background activity paused, and the flash says so
    {"FlashSep", "sep-flash-lab.json", 0, nullptr, "ctrl slot=0 sep 15872 flash file=sep-m7.bin forced", {0x98},
     true, nullptr, false, "backgroundActivity", false, {}, {{0x3B, "15872"}}},
    // flash of a physical drive at once: its WRITE BUFFERs refused one by one
    {"FlashDrive", "drive-flash-lab.json", 0, nullptr,
     "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced", {}, false, nullptr, false, nullptr, false, {},
     {{0x3B, "1I:1:1"}}},
    // deferred flash of a physical drive: the package's chunks (0x36) and
    // the update's queuing (0x37) go to the controller
    {"FlashDriveDeferred", "drive-flash-lab.json", 0, nullptr, "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin forced"},
    // splitmirror join of two halves of two logical drives each
    {"Join", "join-lab.json", 0, nullptr, "ctrl slot=0 array A splitmirror action=remirror forced", {}, true, nullptr,
     false, nullptr, true},
    // the logs of every controller
    {"DiagAll", "diag-lab.json", 0, nullptr, "ctrl all diag file=r.zip logs=on", {0xD0}, true, nullptr, true, nullptr,
     false, {0xD0}},
    // a rekey over the drives of an array, one request each
    // An array's rekey refused after its first drive is told as the
    // array's failed rekey alone; the drive rekeyed before it keeps its key.
    {.name = "RekeyArray",
     .topology = "encryption-lab.json",
     .controller = 1,
     .setup = nullptr,
     .command = "ctrl slot=2 array B rekey forced user=crypto password=Crypto#Lab2",
     .keepsPartialState = true,
     .failureErrorAlone = "a refused rekey is told by its failure error alone; the drives rekeyed before it stay so"},
    // the clear of a controller in predictive spare mode
    {"ClearConfigurationPredictive", "spares-lab.json", 0, nullptr, "ctrl slot=0 delete forced override", {}, true},
    // the configuration data of each masked drive
    {"ClearConfigData", "led-lab.json", 2, nullptr, "ctrl slot=3 modify clearconfigdata forced", {}, true},
    // an SSD cache pairing (a RAID 0 array of its own per drive is swept
    // in fault_sweep_more_process_test)
    {.name = "CreateLdCache",
     .topology = "ssd-caching-lab.json",
     .controller = 0,
     .setup = nullptr,
     .command = "ctrl slot=0 create type=ldcache drives=1I:1:5,1I:1:6 datald=1 raid=1 size=max forced",
     .keepsPartialState = true,
     .failureErrorAlone = "a caching logical drive not made leaves the cache array and what the controller kept"},
    // the caching of every logical drive, one by one
    {"ModifyArrayAcceleratorAll", "cache-lab.json", 0, nullptr, "ctrl slot=0 ld all modify arrayaccelerator=disable forced",
     {}, true},
    {"SsdFlintpath", "cache-lab.json", 0, nullptr, "ctrl slot=0 array a modify ssdflintpath=enable", {}, true},
    {"ModifyCachePairWritePolicy", "logical-drive-states.json", 0, nullptr,
     "ctrl slot=0 ld 4 modify writepolicy=writethrough"},
};

INSTANTIATE_TEST_SUITE_P(Commands, FaultSweepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
