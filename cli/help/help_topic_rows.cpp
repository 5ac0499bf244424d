// The help topic table: every topic the "help" command can print, in the
// order in which matching topics are printed. Fixed text; each row gives the
// keywords, description, examples, target sentence, command, syntax and extra
// examples of one topic.

#include "cli/help/help_topic.h"

namespace Cli::Help {

void AddHelpTopics(Common::list<HelpTopic>& topics) {
  // 1
  AddHelpTopic(topics,
               " physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd add shared spare expand array spares modifyparitygroups sparetype ",
               "The add command adds a physical drive or spare to the specified array or logical drive. Adding physical drives is the same as expanding an array. The forced parameter represses warning message prompts.\nThe sparetype keyword allows the user to specify the spare type as dedicated or autoreplace. Defaults to dedicated. A dedicated spare temporarily takes over for a failed drive and can be shared between arrays. An autoreplace spare replaces a failed drive and cannot be shared between arrays.\n",
               "controller slot=5 array A add drives=1:1-1:5\ncontroller slot=5 array A add drives=1I:1:1,1I:1:2,1I:1:3\ncontroller slot=5 array A add spares=allunassigned sparetype=autoreplace\ncontroller slot=5 array A add spares=2e:1:5 spareactivationmode=predictive\nctrl slot=5 logicaldrive 1 add drives=1:8\ncontroller slot=5 array A add drives=1I:1:1,1I:1:2,1I:1:3 modifyparitygroups=yes\ncontroller slot=1 array A add spares=1e:1:5 sparetype=dedicated\ncontroller slot=1 array A add spares=1e:1:5 sparetype=autoreplace",
               "can be any valid individual array or logical drive target.",
               "add",
               "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n[spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n[sparetype=dedicated|autoreplace]\n[modifyparitygroups=yes|no][forced]",
               "");
  // 2
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache \"array accelerator\" array accelerator arrayaccelerator aa cache ratio cacheratio caching ",
               "Enables or disables the array accelerator (the controller cache) for the specified logical drive. Disabling it can lower the performance of the logical drive.",
               "controller slot=1 logicaldrive 1 modify arrayaccelerator=enable\ncontroller slot=1 logicaldrive 1 modify caching=disable",
               "can be any valid logical drive target on a controller that supports caching management.",
               "modify",
               "[arrayaccelerator=enable|disable]|[caching=enable|disable]",
               "");
  // 3
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl cr cache ratio cacheratio arrayaccelerator \"array accelerator\" caching ",
               "Sets the ratio of the controller cache used for reads and for writes, as read percentage/write percentage. Use ? to list the ratios the controller supports.",
               "controller slot=1 modify cacheratio=25/75\ncontroller slot=1 modify cacheratio=?",
               "can be any valid controller.",
               "modify",
               "[cacheratio=#/#|?]",
               "");
  // 4
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache max boot create array size type drives raid stripsize stripesize sectors arrayaccelerator caching drivetype parity paritygroup parallelscsi numberparitygroup parityinitializationmethod rapid ssdflintpath ssdoverprovisioningoptimization opo plaintextvolume writepolicy ",
               "Creates a logical drive on the specified controller from the listed drives, or on an existing array from its free space. Unless given, the RAID level, size and strip size default to the largest suitable values the drives allow. Use ? with a parameter to list its accepted values. The type ldcache creates an SSD cache for an existing logical drive named by datald.",
               "controller slot=5 create type=ld drives=1:1-1:4 raid=5\ncontroller slot=5 create type=ld drives=1I:1:1,1I:1:2 raid=1 size=10000\ncontroller slot=5 array A create type=ld size=max\ncontroller slot=5 create type=arrayr0 drives=allunassigned",
               "can be a controller or an array in the system.",
               "create",
               "[type=ld|ldcache|arrayr0]\n[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|all|allunassigned]\n[raid=0|1|1voz|1+0|1+0voz|5|50|6|60|?]\n[size=#|min|max|maxmbr|?]\n[stripsize=8|16|32|64|128|256|512|1024|default|?]\n[sectors=32|63|?]\n[arrayaccelerator=enable|disable|?]|[caching=enable|disable|?]\n[drivetype=sas|satalogical|sata|saslogical|parallelscsi|ss_sas|ss_sata|?]\n[numberparitygroups=#|?]\n[parityinitializationmethod=default|rapid]\n[ssdflintpath=enable|disable]\n[datald]=#\n[writepolicy=writethrough|writeback|?]\n[plaintextvolume=yes|no][user=crypto|user][password=PASSWORD STRING]\n[ssdoverprovisioningoptimization=on|off]\n[volatileencryptionkeys=on|off]\n[logicaldrivelabel=<STRING>]",
               "");
  // 5
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl  logical drive logicaldrive logicaldrives ld volume disk ldcache kill delete remove array take off disconnect clear configuration ",
               "Deletes the target controller's configuration, array or logical drive. All data on the deleted logical drives is lost.",
               "controller slot=1 logicaldrive 1 delete\ncontroller slot=1 array A delete forced\ncontroller slot=1 delete forced",
               "can be any valid individual controller, array or logical drive target. If the forced parameter is not present, the user will be prompted before deletion. If the forced parameter is present there will be no prompt. \nNOTE: Deleting the last logical drive in an array will cause the array to be deleted as well. \nWARNING: Deleting an array can cause other array letters to become renamed. E.g. Deleting array A from arrays A,B,C will result in two remaining arrays A,B not B,C.",
               "delete",
               "[forced] [override]",
               "");
  // 6
  AddHelpTopic(topics,
               " physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd  controller controllers \"array controller\" ctrl drivewritecache dwc controller ",
               "Enables or disables the write cache of the physical drives attached to the controller. Enabling it can cause data loss on a power failure unless the drives are protected.",
               "controller slot=1 modify drivewritecache=enable forced\ncontroller slot=1 modify drivewritecache=?",
               "can be any valid controller target that supports drive write cache.",
               "modify",
               "[drivewritecache=enable|disable|?] [forced]",
               "");
  // 7
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl ep high medium low expand priority expandpriority ",
               "Sets the priority of array expansion against normal input and output requests.",
               "controller slot=1 modify expandpriority=high",
               "can be any valid individual controller target.",
               "modify",
               "[expandpriority=high|medium|low|?]",
               "");
  // 8
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache extend size ",
               "Extends the logical drive to the given size in megabytes, or to the smallest or largest size the array allows. Extending may not be supported by every operating system; back up the data first.",
               "controller slot=1 logicaldrive 1 modify size=20000 forced\ncontroller slot=1 logicaldrive 1 modify size=max",
               "can be any valid logical drive.",
               "modify",
               "[size=#|min|max|maxmbr|?] [forced]",
               "");
  // 9
  AddHelpTopic(topics,
               "forced force repress ignore warning messages ",
               "The forced parameter represses warning message prompts of the command, which then goes ahead without asking. It never skips a check that reports an error.",
               "controller slot=1 logicaldrive 1 delete forced\ncontroller slot=1 array A add drives=1:5 forced",
               "can be any valid device that supports the forced parameter.",
               "<command>",
               "[parameters] [forced]",
               "");
  // 10
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache  physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd  controller controllers \"array controller\" ctrl identify device show blink led lights array ",
               "Turns the identification LEDs of the device on or off. With duration the LEDs stay on for the given number of seconds; the default is one hour.",
               "controller slot=1 modify led=on\ncontroller slot=1 physicaldrive 1:1 modify led=on duration=3600\ncontroller slot=1 array A modify led=off",
               "can be any valid individual device target.",
               "modify",
               "[led=on|off][duration=1-86400]",
               "");
  // 11
  AddHelpTopic(topics,
               "array shared manage drives management replace ",
               "Replaces the physical drives of the array by the listed drives, which must be unassigned and at least as large. The array keeps its data while the drives are moved.",
               "controller slot=1 array A modify drives=1I:1:5,1I:1:6",
               "can be any valid individual array or logicaldrive target.",
               "modify",
               "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...]",
               "");
  // 12
  AddHelpTopic(topics,
               "array shared manage spares management ",
               "Replaces the spares of the array by the listed drives; none removes every spare from the array.",
               "controller slot=1 array A modify spares=1:5,1:6\ncontroller slot=1 array A modify spares=none",
               "can be any valid individual array or logicaldrive target.",
               "modify",
               "[spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|none]",
               "");
  // 13
  AddHelpTopic(topics,
               "array shared manage drives management replace ",
               "Replaces the physical drives and the spares of the array in one command.",
               "controller slot=1 array A modify drives=1:5,1:6 spares=1:7",
               "can be any valid individual array or logicaldrive target.",
               "modify",
               "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...]          [spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|none]",
               "");
  // 14
  AddHelpTopic(topics,
               "logicaldrive ld move newarray ",
               "Moves the logical drive to a new array made of the listed unassigned drives, or to an existing array.",
               "controller slot=1 logicaldrive 2 modify drives=1I:1:5,1I:1:6\ncontroller slot=1 logicaldrive 2 modify newarray=B",
               "can be any valid individual logicaldrive target.",
               "modify",
               "[newarray=]|[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...]",
               "");
  // 15
  AddHelpTopic(topics,
               "array move drives ",
               "Moves the array onto the listed unassigned drives; the data is copied while the array stays in use.",
               "controller slot=1 array A modify drives=1:5-1:8",
               "can be any valid individual array target.",
               "modify",
               "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...][modifyparitygroups=yes|no]",
               "");
  // 16
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache migrate migration raid strip stripe size stripesize stripsize ",
               "Migrates the logical drive to another RAID level, another strip size, or both. The array must have enough free space for the new layout. Use ? to list the accepted values.",
               "controller slot=1 logicaldrive 1 modify raid=5\ncontroller slot=1 logicaldrive 1 modify raid=6 stripsize=128\ncontroller slot=1 logicaldrive 1 modify stripsize=?",
               "can be any valid logical drive.",
               "modify",
               "[raid=0|1|1voz|1+0|1+0voz|5|50|6|60|?]           [stripsize=8|16|32|64|128|256|512|1024|default|?]",
               "");
  // 17
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl rp high medium low controller rebuild priority rebuildpriority ",
               "Sets the priority of rebuilds against normal input and output requests.",
               "controller slot=1 modify rebuildpriority=high",
               "can be any valid controller.",
               "modify",
               "[rebuildpriority=high|medium|low|mediumhigh|?]",
               "");
  // 18
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache reenable failed ",
               "Re-enables a failed logical drive whose physical drives are available again. Data on the logical drive may be lost or inconsistent.",
               "controller slot=1 logicaldrive 1 modify reenable forced",
               "can be any valid logical drive.",
               "modify",
               "[reenable] [forced]",
               "");
  // 19
  AddHelpTopic(topics,
               "array kill remove shared drive drives shrink ",
               "Removes the listed physical drives from the array and shrinks it; the logical drives must fit on the remaining drives.",
               "controller slot=1 array A remove drives=1:5,1:6\ncontroller slot=1 array A remove drives=1:5 modifyparitygroups=yes",
               "can be any valid array.",
               "remove",
               "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#]\n[modifyparitygroups=yes|no]",
               "");
  // 20
  AddHelpTopic(topics,
               "array kill remove shared spare spares ",
               "Removes the listed spares, or all spares, from the array.",
               "controller slot=1 array A remove spares=1:5\ncontroller slot=1 array A remove spares=all",
               "can be any valid array.",
               "remove",
               "[spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|all]",
               "");
  // 21
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl rescan system refresh ",
               "The rescan command detects newly added controllers.",
               "rescan",
               "does not need to be specified for this operation because rescan operates at the top level to discover new controllers.",
               "rescan",
               "",
               "");
  // 22
  AddHelpTopic(topics,
               " show display print config layout detail verbose",
               "Shows information about the target device. With config the whole configuration of the controller is shown; detail adds every attribute. With ssdinfo the SSD information of the controller is shown, as detail or as a summary.",
               "controller slot=1 show\ncontroller slot=1 show config detail\ncontroller all show ssdinfo summary\ncontroller slot=1 physicaldrive 1:1 show detail",
               "can be any valid device except when using the \"config\" or \"ssdinfo\" parameter. In these cases, the specified target must be a controller.",
               "show",
               "[config] [detail] | [ssdinfo] [detail|summary] [erasepattern=]",
               "");
  // 23
  AddHelpTopic(topics,
               " show display print status ",
               "Shows the status of the target device and of the devices below it.",
               "controller all show status\ncontroller slot=1 logicaldrive all show status",
               "can be any valid device.",
               "show",
               "[status]",
               "");
  // 24
  AddHelpTopic(topics,
               " show display print ",
               "Shows the erase patterns the physical drive supports, or whether it supports the given pattern.",
               "controller slot=1 physicaldrive 1:1 show erasepattern=zero",
               "can be any valid physical drive that is capable of being erased.",
               "show",
               "[erasepattern=zero|random_zero|random_random_zero|crypto|block|overwrite]",
               "");
  // 25
  AddHelpTopic(topics,
               "shorthand short hand abbreviations shortcut abbreviation ",
               "Short forms may be used for the keywords of a command, for example ctrl for controller, ld for logicaldrive, pd for physicaldrive, ssdpd for ssdphysicaldrive, and cr for cacheratio.",
               "ctrl slot=1 ld 1 show\nctrl slot=1 pd all show status",
               "",
               "target",
               "",
               "");
  // 26
  AddHelpTopic(topics,
               "tape td tapedrive ",
               "Shows information about the target device. With config the whole configuration of the controller is shown; detail adds every attribute. With ssdinfo the SSD information of the controller is shown, as detail or as a summary.",
               "controller slot=1 show\ncontroller slot=1 show config detail\ncontroller all show ssdinfo summary\ncontroller slot=1 physicaldrive 1:1 show detail",
               "can be any valid device except when using the \"config\" or \"ssdinfo\" parameter. In these cases, the specified target must be a controller.",
               "show",
               "[config] [detail] | [ssdinfo] [detail|summary] [erasepattern=]",
               "");
  // 27
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl  diag ",
               "Writes a diagnostic report of the target controllers into the named file. The options choose whether the SSD report, XML output, compression and logs are included.",
               "controller all diag file=report.zip\ncontroller slot=1 diag file=report.zip ssdrpt=on logs=on",
               "can be a specific controller or all controllers.",
               "diag",
               "<file=filename> [ris=on|off] [ssdrpt=on|off] [xml=on|off] [zip=on|off] [logs=on|off]\n",
               "");
  // 28
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl ssd surfacescandelay surface scan delay ",
               "Sets the time in seconds the controller waits while idle before it starts a surface scan; 0 disables the surface scan.",
               "controller slot=1 modify surfacescandelay=3\ncontroller slot=1 modify surfacescandelay=?",
               "can be any valid controller.",
               "modify",
               "[surfacescandelay=0|1..30|?]",
               "");
  // 29
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl ssm surfacescanmode surfacescandelay surface scan mode delay ",
               "Sets the surface scan mode of the controller: disabled, while idle, or with high priority.",
               "controller slot=1 modify surfacescanmode=idle",
               "can be any valid controller.",
               "modify",
               "[surfacescanmode=disable|idle|high|?]",
               "");
  // 30
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl pssc parallelsurfacescancount parallel surface scan count ",
               "Sets the number of surface scans the controller runs in parallel.",
               "controller slot=1 modify parallelsurfacescancount=2",
               "can be any valid controller.",
               "modify",
               "[parallelsurfacescancount=1..#|?]",
               "");
  // 31
  AddHelpTopic(topics,
               "set implicit target ",
               "Clears the implicit target. After this call, <target> must be entered upon every command as usual.",
               "clear target",
               "",
               "target",
               "clear target",
               "");
  // 32
  AddHelpTopic(topics,
               "set implicit target ",
               "Shows the implicit target that is applied to every command.",
               "show target",
               "",
               "target",
               "show target",
               "");
  // 33
  AddHelpTopic(topics,
               "set implicit target ",
               "Sets the implicit target, which is then applied to every command that names no target of its own.",
               "set target controller slot=1\nset target controller slot=1 array A",
               "can be any valid device.",
               "target",
               "set target <target>",
               "");
  // 34
  AddHelpTopic(topics,
               "serialnumber slot all allunassigned # target device noncx first index osname ",
               "<target> is of format:\n   [controller all|slot=#|serialnumber=#|index=#|first|noncx ]\n   [array all|<id>]\n   [physicaldrive all|allunassigned|port=xx|status=[ok|failed]|[#:]#:#|[#:]#:#-[#:]#:#]\n   [logicaldrive all|osname=<OSDEVICENAME>|status=[ok|failed]|#]\n\nall          - All devices will be selected of the specified type\nslot         - Controller PCI slot found on internal controllers\n               controllers that identifies the controller\nserialnumber - Controller serial number\nchassisserialnumber - Secondary serial number that can be found on\n                      external controllers\nnoncx         - Non Corvex controllers",
               "controller all <command> [param[=value]]\ncontroller slot=5 <command> [param[=value]]\ncontroller serialnumber=P21DA2322S <command> [param[=value]]\ncontroller slot=1 array all <command> [param[=value]]\ncontroller slot=7 array A <command> [param[=value]]\nctrl slot=1 pd allunassigned <command> [param[=value]]\ncontroller slot=2 logicaldrive all <command> [param[=value]]\ncontroller slot=5 ld 5 <command> [param[=value]]\ncontroller slot=5 physicaldrive 1:5 <command> [param[=value]]\ncontroller slot=5 physicaldrive 1E:2:3 <command> [param[=value]]\ncontroller slot=5 physicaldrive 1:1-1:6 <command> [param[=value]]\ncontroller slot=5 physicaldrive port=1I <command> [param[=value]]\ncontroller slot=5 physicaldrive status=failed <command> [param[=value]]\ncontroller slot=5 ssdphysicaldrive all show\ncontroller slot=5 ssdpd 1:1-1:6 show\ncontroller slot=5 ssdpd all show detail\ncontroller noncx show\ncontroller noncx show ssdinfo\ncontroller slot=5 logicaldrive osname=/dev/sda show\nctrl slot=1 ld osname=\\\\.\\PhysicalDrive1 show\nctrl index=1 show\nctrl first show\n",
               "",
               "<command>",
               "[param[=value]]",
               "");
  // 35
  AddHelpTopic(topics,
               "set view ",
               "Sets whether devices are shown in the logical or in the physical view.",
               "set view=physical",
               "",
               "target",
               "set [view=logical|physical]",
               "");
  // 36
  AddHelpTopic(topics,
               "set view ",
               "Shows the current view.",
               "show view",
               "",
               "target",
               "show view",
               "");
  // 37
  AddHelpTopic(topics,
               "set exit on error exitonerror eoe ",
               "When enabled, a run of several commands stops at the first command that reports an error.",
               "set exitonerror=enable",
               "",
               "target",
               "set [exitonerror=enable|disable]",
               "");
  // 38
  AddHelpTopic(topics,
               "set exit on error exitonerror eoe ",
               "Shows whether a run of commands stops at the first error.",
               "show exitonerror",
               "",
               "target",
               "show exitonerror",
               "");
  // 39
  AddHelpTopic(topics,
               " sep cn configurationmode configuration mode zone zoning sep ",
               "Sets the zoning configuration mode of the SEP. Use ? to list the accepted modes.",
               "controller slot=1 enclosure all sep 1 modify configurationmode=2",
               "can be any valid SEP.",
               "modify",
               "[configurationmode=0|1|2|3|4|5|6|7|?]",
               "");
  // 40
  AddHelpTopic(topics,
               " sep cn configurationmode configuration mode zone zoning sep ",
               "Shows the SEPs of the target, with their configuration mode.",
               "controller slot=1 enclosure all sep all show",
               "",
               "",
               "[ all | sepid ] show",
               "");
  // 41
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl dpo degradedperformanceoptimization degraded performance optimization ",
               "Enables or disables the degraded performance optimization of the controller.",
               "controller slot=1 modify degradedperformanceoptimization=enable",
               "can be any valid controller.",
               "modify",
               "[degradedperformanceoptimization=disable|enable|?]",
               "");
  // 42
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl es elevatorsort elevator sort ",
               "Enables or disables the elevator sort of the controller.",
               "controller slot=1 modify elevatorsort=enable",
               "can be any valid controller.",
               "modify",
               "[elevatorsort=disable|enable|?]",
               "");
  // 43
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl irp inconsistencyrepairpolicy inconsistency repair policy ",
               "Enables or disables the inconsistency repair policy of the controller.",
               "controller slot=1 modify inconsistencyrepairpolicy=enable",
               "can be any valid controller.",
               "modify",
               "[inconsistencyrepairpolicy=disable|enable|?]",
               "");
  // 44
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl qd queuedepth queue depth ",
               "Sets the queue depth of the controller, or lets the controller choose it.",
               "controller slot=1 modify queuedepth=automatic",
               "can be any valid controller.",
               "modify",
               "[queuedepth=automatic|32|16|8|4|2|?]",
               "");
  // 45
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl ppto postprompttimeout post prompt timeout ",
               "Sets the time in seconds the controller waits at its start-up prompt.",
               "controller slot=1 modify postprompttimeout=15",
               "can be any valid controller which supports this feature.",
               "modify",
               "[postprompttimeout=0|1..255|?]",
               "");
  // 46
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl mnpd mnpdelay mnp delay ",
               "Sets the delay in minutes before the controller's monitor and performance analysis starts; 0 disables it.",
               "controller slot=1 modify mnpdelay=60",
               "can be any valid controller.",
               "modify",
               "[mnpdelay=0-1440|?]",
               "");
  // 47
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl nbwc nobatterywritecache no battery write cache ",
               "Enables or disables the write cache when no battery protects it. Cached data may be lost on a power failure.",
               "controller slot=1 modify nobatterywritecache=enable",
               "can be any valid controller which supports this feature.",
               "modify",
               "[nobatterywritecache=enable|disable|?]",
               "");
  // 48
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache  physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd enableeraseddrive enable erased drive erase ",
               "Makes an erased physical drive available for use again.",
               "controller slot=1 physicaldrive 1:1 modify enableeraseddrive",
               "can be any valid physical drive.",
               "modify",
               "[enableeraseddrive]",
               "");
  // 49
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache  physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd erasepattern pattern erase unrestricted ",
               "Erases the physical drive with the given pattern. All data on the drive is lost.",
               "controller slot=1 physicaldrive 1:1 modify erase erasepattern=zero\ncontroller slot=1 physicaldrive 1:1 modify erase erasepattern=crypto unrestricted=off",
               "can be any valid physical drive.",
               "modify",
               "erase [erasepattern=zero|random_zero|random_random_zero|crypto|block|overwrite] [unrestricted=on|off]",
               "");
  // 50
  AddHelpTopic(topics,
               " logical drive logicaldrive logicaldrives ld volume disk ldcache  physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd stoperase stop erase ",
               "Stops the erase of the physical drive.",
               "controller slot=1 physicaldrive 1:1 modify stoperase",
               "can be any valid physical drive.",
               "modify",
               "[stoperase]",
               "");
  // 51
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl wfcr waitforcacheroom wait for cache room ",
               "Enables or disables waiting for room in the cache instead of writing through.",
               "controller slot=1 modify waitforcacheroom=enable",
               "can be any valid controller which supports this feature.",
               "modify",
               "[waitforcacheroom=enable|disable|?]",
               "");
  // 52
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl saen surfaceanalysiseventnotify surface analysis event notify ",
               "Enables or disables the notification of events found by the surface analysis.",
               "controller slot=1 modify surfaceanalysiseventnotify=enable",
               "can be any valid controller which supports this feature.",
               "modify",
               "[surfaceanalysiseventnotify=enable|disable|?]",
               "");
  // 53
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl r1wb raid1writebuffering raid1 write buffering ",
               "Enables or disables write buffering for RAID 1 logical drives.",
               "controller slot=1 modify raid1writebuffering=enable",
               "can be any valid controller which supports this feature.",
               "modify",
               "[raid1writebuffering=enable|disable|?]",
               "");
  // 54
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl bootcontroller boot ",
               "Makes the controller the boot controller.",
               "controller slot=1 modify bootcontroller=enable",
               "can be any valid controller.",
               "modify",
               "[bootcontroller=enable|?]",
               "");
  // 55
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl bootvolume boot volume primary secondary ",
               "This option is used to designate primary and secondary boot volumes from local and remote logical volumes, or physical drives discovered by the currently selected controller.  To clear the settings the controller may be targeted along with the \"none\" option.\n\n",
               "controller slot=1 ld 1 modify bootvolume=primary\ncontroller slot=1 modify bootvolume=none\ncontroller slot=1 ld 1 modify bootvolume=none",
               "can be any valid logical volume, physical drive, or controller..",
               "modify",
               "[bootvolume=primary|secondary|none|?]",
               "controller slot=1 pd CN0:1:1 modify bootvolume=primary\ncontroller slot=1 pd cn0:1:1 modify bootvolume=none");
  // 56
  AddHelpTopic(topics,
               "ssdflintpath acceleration array",
               "Enables or disables the SSD fast path of the array.",
               "controller slot=1 array A modify ssdflintpath=enable",
               "can be any valid array which supports this feature.",
               "modify",
               "[ssdflintpath=enable|disable]",
               "");
  // 57
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl enclosure storage",
               "Shows the storage enclosures of the controller.",
               "controller slot=1 enclosure all show\ncontroller slot=1 enclosure 1E:1 show detail",
               "can be any valid storage enclosure",
               "target",
               "enclosure [ all | port:box | serialnumber=xxxx ] show [ detail | status]",
               "");
  // 58
  AddHelpTopic(topics,
               "page pagination paginat e",
               "Allows the information to be paginated to fit within the number of rows of the terminal (LINUX only).",
               "qmvlkcli -page",
               "",
               "",
               "qmvlkcli -page",
               "");
  // 59
  AddHelpTopic(topics,
               "version ver about ",
               "Displays the current version of the application and other software layers",
               "version",
               "",
               "",
               "version",
               "");
  // 60
  AddHelpTopic(topics,
               "show ssdinfo summary detail ",
               "Shows the SSD information of the controller, as detail or as a summary.",
               "controller all show ssdinfo\ncontroller slot=1 show ssdinfo summary",
               "can be any valid controller.",
               "show ssdinfo",
               "[detail|summary]",
               "");
  // 61
  AddHelpTopic(topics,
               "show spareactivationmode predictive spare rebuild ",
               "Sets when spares are activated: when a drive fails, or when a drive predicts its failure.",
               "controller slot=1 modify spareactivationmode=predictive",
               "can be any valid controller.",
               "modify",
               "spareactivationmode=[failure|predictive]",
               "");
  // 62
  AddHelpTopic(topics,
               "readcache",
               "Sets the size of the read cache of the controller, in megabytes.",
               "controller slot=1 modify readcache=128",
               "can be any Torvik controller",
               "",
               "readcache=[0|64|128|256]",
               "");
  // 63
  AddHelpTopic(topics,
               "autoconfig",
               "Creates a default configuration on a boot controller that has none.",
               "autoconfig",
               "can be any boot controller",
               "",
               "autoconfig",
               "");
  // 64
  AddHelpTopic(topics,
               "reenable cache recover ",
               "Re-enables the cache of the controller after it was disabled to protect the data.",
               "controller slot=1 reenablecache",
               "can any valid controller.",
               "reenablecache",
               "",
               "");
  // 65
  AddHelpTopic(topics,
               "setcache cache disable flush ",
               "Flushes the cache of the controller and disables it, or enables it again.",
               "controller slot=1 setcache action=flushdisable\ncontroller all setcache action=flushenable",
               "can any valid controller or all controllers.",
               "setcache",
               "[action=flushdisable|flushenable]",
               "");
  // 66
  AddHelpTopic(topics,
               "heal array ",
               "Replaces the failed physical drives of the array by the listed drives, or by suitable unassigned drives.",
               "controller slot=1 array A heal\ncontroller slot=1 array A heal drives=1:5",
               "can be any valid array target.",
               "heal",
               "|[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...]",
               "");
  // 67
  AddHelpTopic(topics,
               "array consolidatespace consolidate space gap ",
               "Consolidates the free space of the array into one contiguous region.",
               "controller slot=1 array A modify consolidatespace",
               "can be any valid array.",
               "modify",
               "consolidatespace",
               "");
  // 68
  AddHelpTopic(topics,
               "disablepd disable fail ",
               "Fails the physical drive on purpose; its array runs degraded until the drive is replaced.",
               "controller slot=1 physicaldrive 1:1 modify disablepd forced",
               "can be any valid physical drive.",
               "modify",
               "disablepd [forced]",
               "");
  // 69
  AddHelpTopic(topics,
               "sparetype dedicated autoreplace ",
               "Sets the spare type of the array's spares: dedicated or autoreplace.",
               "controller slot=1 array A modify sparetype=autoreplace",
               "can be any valid array.",
               "modify",
               "sparetype",
               "");
  // 70
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl encrypt kek masterkey ",
               "The encryption commands configure controller based encryption: the master key, the key manager mode, the passwords of the crypto officer and user accounts, and the encoding of logical drives.",
               "controller slot=1 enableencryption encryption=on localkeymanagermode=on mixedvolumes=on\ncontroller slot=1 login user=crypto",
               "can be any valid controller.",
               "target",
               "",
               "");
  // 71
  AddHelpTopic(topics,
               "expresslocalencryption ",
               "Sets up encryption with default settings in one step; with encryptplaintext=yes the existing plaintext logical drives are encoded.",
               "controller slot=1 expresslocalencryption encryptplaintext=yes",
               "can be any valid controller that supports encryption.",
               "target",
               "<target> expresslocalencryption [encryptplaintext=yes]",
               "");
  // 72
  AddHelpTopic(topics,
               "enableencryption localkeymanagermode remotekey mixedvolumes ",
               "Enables or disables encryption on the controller and sets its key manager mode and whether plaintext and encrypted volumes may be mixed.",
               "controller slot=1 enableencryption encryption=on localkeymanagermode=on mixedvolumes=on",
               "can be any valid controller that supports encryption.",
               "target",
               "<target> enableencryption encryption=[on|off] localkeymanagermode=[on|off] mixedvolumes=[on|off] [password=PASSWORD STRING]",
               "");
  // 73
  AddHelpTopic(topics,
               "encryption localkeymanagermode ",
               "Changes the encryption settings of the controller.",
               "controller slot=1 modify encryption=off user=crypto",
               "can be any valid controller that supports encryption.",
               "modify",
               "encryption=[on|off] [localkeymanagermode=on|off] [mixedvolumes=on|off] [masterkey=MASTERKEYSTRING] [user=crypto][password=PASSWORD STRING]",
               "");
  // 74
  AddHelpTopic(topics,
               "setpasswd password ",
               "Sets the password of the named account, authenticated as the given user.",
               "controller slot=1 setpasswd suser=user user=crypto",
               "can be any valid controller that supports encryption.",
               "target",
               "setpasswd suser=[crypto|user] spassword=PASSWORD STRING [user=user|crypto][password=PASSWORD STRING]",
               "");
  // 75
  AddHelpTopic(topics,
               "login password ",
               "Logs the account in for the following encryption commands; the password is asked for when not given.",
               "controller slot=1 login user=crypto",
               "can be any valid controller that supports encryption",
               "target",
               "login user=[crypto|user] [password=PASSWORD STRING]",
               "");
  // 76
  AddHelpTopic(topics,
               "logout password ",
               "Logs the account out.",
               "controller slot=1 logout user=crypto",
               "can be any valid controller that supports encryption.",
               "target",
               "logout user=[crypto|user]",
               "");
  // 77
  AddHelpTopic(topics,
               "fwlock ",
               "Locks or unlocks firmware updates of the controller.",
               "controller slot=1 fwlock=on",
               "can be any valid controller that supports encryption.",
               "target",
               "fwlock=[on|off]",
               "");
  // 78
  AddHelpTopic(topics,
               "unlockvolumes ",
               "Unlocks the encrypted volumes with the controller password.",
               "controller slot=1 unlockvolumes",
               "can be any valid controller that supports encryption.",
               "target",
               "unlockvolumes ctrlpassword=CONTROLLER PASSWORD STRING",
               "");
  // 79
  AddHelpTopic(topics,
               "clearencryptionconfig ",
               "Clears the whole encryption configuration of the controller. Encrypted data becomes unreadable.",
               "controller slot=1 clearencryptionconfig forced",
               "can be any valid controller that supports encryption.",
               "target",
               "clearencryptionconfig [masterkey=MASTERKEYSTRING] [forced]",
               "");
  // 80
  AddHelpTopic(topics,
               "setrecoveryparams ",
               "Sets the recovery question and its answer for the crypto officer password.",
               "controller slot=1 setrecoveryparams question=\"first pet\" user=crypto",
               "can be any valid controller that supports encryption.",
               "target",
               "setrecoveryparams question=[QUESTION STRING] answer=[ANSWER STRING] [user=crypto][password=PASSWORD STRING]",
               "");
  // 81
  AddHelpTopic(topics,
               "recoverpassword password ",
               "Recovers the crypto officer password with the answer to the recovery question.",
               "controller slot=1 recoverpassword",
               "can be any valid controller that supports encryption.",
               "target",
               "recoverpassword [answer=ANSWER STRING] [password=PASSWORD STRING]",
               "");
  // 82
  AddHelpTopic(topics,
               "encode preservedata ",
               "Encodes the plaintext logical drive or array; with preservedata=yes its data is kept.",
               "controller slot=1 logicaldrive 1 encode preservedata=yes user=crypto",
               "can be any valid logical drive or array on a controller that supports encryption.",
               "target",
               "encode preservedata=[yes|no] [user=crypto|user] [password=PASSWORD STRING]",
               "");
  // 83
  AddHelpTopic(topics,
               "rescankeys ",
               "Makes the controller fetch its keys from the key manager again.",
               "controller slot=1 rescankeys",
               "can be any valid controller that supports encryption.",
               "target",
               "rescankeys",
               "");
  // 84
  AddHelpTopic(topics,
               "rekey ",
               "Replaces the keys of the target with new keys.",
               "controller slot=1 rekey user=crypto",
               "can be any valid logical drive, array, or controller that supports encryption.",
               "target",
               "rekey [user=crypto|user][password=PASSWORD STRING]",
               "");
  // 85
  AddHelpTopic(topics,
               "setmasterkey ",
               "Sets the master key of the controller.",
               "controller slot=1 setmasterkey user=crypto",
               "can be any valid controller that supports encryption.",
               "target",
               "setmasterkey masterkey=[MASTERKEY STRING][user=crypto][password=PASSWORD STRING]",
               "");
  // 86
  AddHelpTopic(topics,
               "setmasterkeycache ",
               "Enables or disables the cache of the master key, with its retry count and interval.",
               "controller slot=1 setmasterkeycache masterkeycache=on retrycnt=3 retryinterval=5 user=crypto",
               "can be any valid controller that supports encryption.",
               "target",
               "setmasterkeycache masterkeycache=[on|off] [retrycnt=##] [retryinterval=##] [user=crypto][password=PASSWORD STRING]",
               "");
  // 87
  AddHelpTopic(topics,
               "import ",
               "Imports a master key into the controller.",
               "controller slot=1 import user=crypto",
               "can be any valid controller that supports encryption.",
               "target",
               "import masterkey=[MASTERKEY STRING] [user=crypto][password=PASSWORD STRING]",
               "");
  // 88
  AddHelpTopic(topics,
               "instantsecureerase ",
               "Instantly erases the encrypted logical drive by discarding its key. All data on it is lost.",
               "controller slot=1 logicaldrive 1 modify instantsecureerase forced",
               "can be any valid encrypted logical drive on a controller that supports encryption.",
               "modify",
               "instantsecureerase",
               "");
  // 89
  AddHelpTopic(topics,
               "setctrlpasswd ",
               "Sets the controller password, which must be given before the encrypted volumes can be used after a restart.",
               "controller slot=1 setctrlpasswd user=crypto",
               "can be any valid encrypted logical drive on a controller that supports encryption.",
               "target",
               "setctrlpasswd [spassword=PASSWORD STRING][user=crypto][password=PASSWORD STRING]",
               "");
  // 90
  AddHelpTopic(topics,
               "ctrlpasswdstate ",
               "Suspends or resumes the controller password check.",
               "controller slot=1 modify ctrlpasswdstate=suspend user=crypto",
               "can be any valid controller that supports encryption.",
               "modify",
               "ctrlpasswdstate=[suspend|resume][user=crypto][password=PASSWORD STRING]",
               "");
  // 91
  AddHelpTopic(topics,
               "removectrlpasswd ",
               "Removes the controller password.",
               "controller slot=1 modify removectrlpasswd user=crypto",
               "can be any valid controller that supports encryption.",
               "modify",
               "removectrlpasswd [user=crypto] [password=Corvex12!]",
               "");
  // 92
  AddHelpTopic(topics,
               "keymanagerauthentication ",
               "Enables or disables authentication with the key manager.",
               "controller slot=1 modify keymanagerauthentication=on user=crypto",
               "can be any valid controller that supports encryption.",
               "modify",
               "keymanagerauthentication=[on|off][user=user|crypto][password=PASSWORD STRING]",
               "");
  // 93
  AddHelpTopic(topics,
               "volatileencryptionkeyaction ",
               "Backs up, restores or removes the volatile encryption keys of the logical drive.",
               "controller slot=1 logicaldrive 1 modify volatileencryptionkeyaction=backup user=crypto",
               "can be any valid logical drive that supports encryption.",
               "modify",
               "volatileencryptionkeyaction=[backup|restore|remove][user=user|crypto][password=PASSWORD STRING]",
               "");
  // 94
  AddHelpTopic(topics,
               "volatileencryptionkeys ",
               "Sets whether the encryption keys of the logical drive are kept only in volatile memory.",
               "controller slot=1 logicaldrive 1 modify volatileencryptionkeys=on user=crypto",
               "can be any valid logical drive that supports encryption.",
               "create modify",
               "volatileencryptionkeys=[on|off][user=crypto][password=PASSWORD STRING]",
               "");
  // 95
  AddHelpTopic(topics,
               "split splitmirror mirror remirror rollback splitwithbackup activatebackup ",
               "Splits a mirrored array into two arrays, with or without a backup, remirrors it, rolls it back to the backup, or activates the backup.",
               "controller slot=1 array A splitmirror action=splitwithbackup\ncontroller slot=1 array A splitmirror action=remirror",
               "can be any valid individual array target.",
               "splitmirror",
               "action=[splitwithbackup|remirror|rollback|activatebackup]",
               "");
  // 96
  AddHelpTopic(topics,
               "rightphys",
               "Enables or disables the right phys setting of the controller.",
               "controller slot=1 rightphys rightphys=on",
               "can be any valid controller that supports this feature.",
               "rightphys",
               "[rightphys=on|off]",
               "");
  // 97
  AddHelpTopic(topics,
               " controller controllers \"array controller\" ctrl powermode power ",
               "Sets the power mode of the controller. A change may take effect only after a restart.",
               "controller slot=1 modify powermode=balanced",
               "can be any valid individual controller target that supports the power mode feature.",
               "modify",
               "[powermode=minpower|balanced|maxperformance|?]",
               "");
  // 98
  AddHelpTopic(topics,
               "hbamode ",
               "Turns the host bus adapter mode of the controller on or off. The controller must have no configuration.",
               "controller slot=1 modify hbamode=on",
               "can be any valid controller which supports this feature.",
               "modify",
               "[hbamode=on|off|?]",
               "");
  // 99
  AddHelpTopic(topics,
               "raidmode ",
               "Turns the RAID mode of the controller on or off.",
               "controller slot=1 modify raidmode=on",
               "can be any valid controller which supports this feature.",
               "modify",
               "[raidmode=on|off|?]",
               "");
  // 100
  AddHelpTopic(topics,
               "clearconfigdata ",
               "Clears the configuration data from the controller or the physical drive. All configuration on it is lost.",
               "controller slot=1 modify clearconfigdata\ncontroller slot=1 physicaldrive 1:1 modify clearconfigdata",
               "can be any valid controller or physical drive which supports this feature.",
               "modify",
               "[clearconfigdata]",
               "");
  // 101
  AddHelpTopic(topics,
               "latency ",
               "Sets the flexible latency scheduler of the controller.",
               "controller slot=1 modify latency=low",
               "can be any valid individual controller target that supports the flexible latency scheduler feature.",
               "modify",
               "[latency=low|high|disable|?]",
               "");
  // 102
  AddHelpTopic(topics,
               "writepolicy ",
               "Sets the write policy of the SSD cache of the logical drive.",
               "controller slot=1 logicaldrive 2 modify writepolicy=writethrough",
               "can be any valid logical drive on a controller is using QMK Zephcache (SSD Caching).",
               "modify",
               "writepolicy=[writethrough|writeback|?]",
               "");
  // 103
  AddHelpTopic(topics,
               "zephcache ",
               "Creates an SSD cache from the listed SSDs for the existing logical drive named by datald.",
               "controller slot=1 create type=ldcache drives=1:5 datald=1 writepolicy=writeback",
               "can be any valid SSD and existing non-cached logical drive for the datald.",
               " ",
               "create [type=ldcache][drives=#:#:#][datald]=#\n[writepolicy=writethrough|writeback|?]",
               "");
  // 104
  AddHelpTopic(topics,
               "config configfile ",
               "Reads the commands to run from the named file.",
               "qmvlkcli -configfile /tmp/commands.txt",
               "can be any valid controller.",
               " ",
               "-configfile <fullpath_to_filename>",
               "");
}

}  // namespace Cli::Help
