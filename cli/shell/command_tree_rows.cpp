// The words of the interactive shell's command tree: for each word that
// has followers, the words that may follow it. A word written with a
// trailing "=" takes a value (word=value); every other word stands alone.
// An empty parent names the top level.

#include "cli/shell/command_tree_rows.h"

namespace Cli::Shell {

const CommandTreeRow kCommandTreeRows[] = {
    {"",
     "add all array clear clearencryptionconfig controller create ctrl delete diag "
     "enableencryption enc enclosure encode exit expresslocalencryption flash heal help "
     "import ld logicaldrive login logout migrate modify noncx pd physicaldrive quit "
     "recoverpassword reenablecache rekey remove removectrlpasswd rescan sep serialnumber= "
     "set setcache setctrlpasswd setmasterkey setmasterkeycache setpasswd setrecoveryparams "
     "show slot= splitmirror ssdinfo= ssdpd= ssdphysicaldrive target version"},
    {"add",
     "drives= spares= sparetype="},
    {"all",
     "delete diag setcache show"},
    {"array",
     "add all create delete heal ld logicaldrive modify remove show splitmirror"},
    {"clear",
     "target"},
    {"clearencryptionconfig",
     "forced"},
    {"controller",
     "all create delete diag logicaldrive modify noncx physicaldrive serialnumber= slot="},
    {"create",
     "datald= drives= numberparitygroups= parityinitializationmethod= raid= sectors= size= "
     "ssdflintpath= ssdoverprovisioningoptimization= stripsize= type= volatileencryptionkeys= "
     "writepolicy="},
    {"ctrl",
     "all create delete diag logicaldrive modify noncx physicaldrive serialnumber= slot="},
    {"delete",
     "forced"},
    {"diag",
     "file= rip= xml="},
    {"enableencryption",
     "encryption= localkeymanagermode= masterkey= mixedvolumes= password="},
    {"enc",
     "all serialnumber= show sn="},
    {"enclosure",
     "all serialnumber= show sn="},
    {"encode",
     "preservedata="},
    {"flash",
     "file="},
    {"heal",
     "drives="},
    {"help",
     "add all array arrayaccelerator autoconfig bootcontroller bootvolume cacheratio clear "
     "clearconfigdata config configurationmode consolidatespace controller create ctrl "
     "degradedperformanceoptimization delete detail diag drives drivewritecache elevatorsort "
     "enableencryption enableeraseddrive enclosure encryption erase erasepattern exit expand "
     "expandpriority expresslocalencryption flash heal help keymanagerauthentication "
     "logicaldrive migrate mnpdelay modify nobatterywritecache noncx "
     "parityinitializationmethod physicaldrive postprompttimeout queuedepth quit raid "
     "raid1writebuffering readcache rebuildpriority reenable reenablecache remove rescan sep "
     "serialnumber set shorthand show size slot spareactivationmode spares ssdinfo ssdpd "
     "status stoperase stripsize surfaceanalysiseventnotify target type version "
     "volatileencryptionkeyaction volatileencryptionkeys waitforcacheroom"},
    {"import",
     "masterkey="},
    {"ld",
     "add all delete modify rekey show"},
    {"logicaldrive",
     "add all delete encode modify show"},
    {"login",
     "password= user="},
    {"modify",
     "arrayaccelerator= bootcontroller= bootvolume= cacheratio= clearconfigdata "
     "configurationmode= consolidatespace ctrlpasswdstate= ctrlpassword= "
     "degradedperformanceoptimization= disablepd drives= drivewritecache= duration= "
     "elevatorsort= enableeraseddrive encryption= erase erasepattern= expand expandpriority= "
     "forced fwlock= hbamode= instantsecureerase keymanagerauthentication= latency= led= "
     "localkeymanagermode= masterkey= mixedvolumes= mnpdelay= newarray= nobatterywritecache= "
     "parallelsurfacescancount= portmode= postprompttimeout= powermode= queuedepth= raid= "
     "raid1writebuffering= raidmode= readcache= rebuildpriority= reenable serialnumber= size= "
     "spareactivationmode= spares= sparetype= ssdflintpath= stoperase stripsize= "
     "surfaceanalysiseventnotify= surfacescandelay= unlockvolumes unrestricted= "
     "volatileencryptionkeyaction= volatileencryptionkeys= waitforcacheroom= writepolicy="},
    {"noncx",
     "show"},
    {"pd",
     "add all modify show"},
    {"physicaldrive",
     "add all modify show"},
    {"recoverpassword",
     "answer= password="},
    {"remove",
     "drives= spares="},
    {"sep",
     "all modify show"},
    {"serialnumber",
     "array autoconfig create delete diag enclosure logicaldrive modify physicaldrive "
     "reenablecache sep setcache show ssdpd"},
    {"set",
     "exitonerror= target view="},
    {"setcache",
     "action="},
    {"setctrlpasswd",
     "password="},
    {"setmasterkey",
     "masterkey= masterkeycache= retrycnt= retryinterval="},
    {"setmasterkeycache",
     "masterkeycache= retrycnt= retryinterval="},
    {"setpasswd",
     "password= spassword= suser= user="},
    {"setrecoveryparams",
     "answer= question="},
    {"show",
     "config detail exitonerror pdctrlinfo ssdinfo status target view"},
    {"slot",
     "array autoconfig create delete diag enclosure logicaldrive modify physicaldrive "
     "reenablecache sep setcache show ssdpd"},
    {"splitmirror",
     "action="},
    {"ssdinfo",
     "detail summary"},
    {"ssdpd",
     "add all modify show"},
    {"ssdphysicaldrive",
     "add all modify show"},
    {"target",
     "controller ctrl"},
};

const size_t kCommandTreeRowCount = sizeof kCommandTreeRows / sizeof kCommandTreeRows[0];

}  // namespace Cli::Shell
