#include "cli/words/keyword_tables.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kCommandWords[] = {
    "create", "modify", "delete", "add", "remove", "heal", "help", "rescan", "show", "diag", "genyrnrep",
    "genssdrep", "target", "set", "setcache", "reenablecache", "autoconfig", "login", "logout", "recoverpassword",
    "clearencryptionconfig", "setmasterkey", "setctrlpasswd", "removectrlpasswd", "setpasswd", "enableencryption",
    "rekey", "encode", "rescankeys", "setrecoveryparams", "import", "setmasterkeycache", "expresslocalencryption",
    "splitmirror", "showmbr", "fixmbr", "flash",
};

constexpr std::string_view kParameterWords[] = {
    "answer", "arrayaccelerator", "autoraid", "autospares", "bootcontroller", "ctrlpassword", "ctrlpasswdstate",
    "bootvolume", "cacheratio", "action", "caching", "capfile", "configurationmode", "port", "datald",
    "degradedperformanceoptimization", "drives", "drivewritecache", "drivetype", "duration", "elevatorsort",
    "encryption", "localkeymanagermode", "mixedvolumes", "encryptplaintext", "erasepattern", "expandpriority",
    "file", "mode", "transfersize", "immediate", "fwlock", "hbamode", "inconsistencyrepairpolicy", "masterkey",
    "latency", "led", "ssdflintpath", "logicaldrivelabel", "maxlureadcmds", "maxluwritecmds", "mnpdelay",
    "modifyparitygroups", "nobatterywritecache", "newarray", "numberparitygroups",
    "ssdoverprovisioningoptimization", "curpassword", "parityinitializationmethod", "password", "rightphys",
    "spassword", "plaintextvolume", "postprompttimeout", "question", "queuedepth", "raid", "raid1writebuffering",
    "readcache", "rebuildpriority", "number", "ris", "sectors", "sep", "zoningsep", "unrestricted", "sepzoning",
    "size", "spareactivationmode", "sparetype", "spares", "ssdrpt", "stripsize", "stripesize",
    "parallelsurfacescancount", "surfacescandelay", "surfacescanmode", "surfaceanalysiseventnotify", "type", "user",
    "suser", "raidmode", "volatileencryptionkeys", "volatileencryptionkeyaction", "waitforcacheroom", "writepolicy",
    "xml", "zip", "logs", "view", "masterkeycache", "readpdctrlinfo", "retrycnt", "retryinterval",
    "keymanagerauthentication", "preservedata", "powermode", "exitonerror", "rebuildmode",
    // Parameters that the "modify" handlers take: left out, the dispatcher
    // refuses "ctrl slot=0 modify portmode=mixed", "ctrl slot=0 modify
    // replacemissingspares=no" and "ctrl slot=0 modify encryption=on
    // eula=yes" with a syntax error, so encryption could never be turned on
    // and those settings never changed.
    "replacemissingspares", "portmode", "eula",
    // No command takes it; "create type=ldcache" reports it as a leftover.
    "cachealgorithm",
};

constexpr std::string_view kCommandOptionWords[] = {
    "forced", "reenable", "shorthand", "detail", "failpd", "disablepd", "clearconfigdata", "config",
    "enableeraseddrive", "stoperase", "erase", "instantsecureerase", "status", "summary", "view", "ssdinfo",
    "pdrescan", "consolidatespace", "lockup", "override", "pdctrlinfo", "unlockvolumes", "exitonerror",
    "startrebuild",
    // The logical-drive refresh option of "modify": left out, "ctrl slot=0
    // array A modify ldrefresh" is refused with a syntax error.
    "ldrefresh",
};

static_assert(std::size(kCommandWords) == 37);
static_assert(std::size(kParameterWords) == 103);
static_assert(std::size(kCommandOptionWords) == 25);

template <size_t N>
bool Contains(const std::string_view (&table)[N], const std::string& word) {
  return std::find(std::begin(table), std::end(table), std::string_view(word)) != std::end(table);
}

}  // namespace

bool IsCommandWord(const std::string& word) { return Contains(kCommandWords, word); }
bool IsParameterWord(const std::string& word) { return Contains(kParameterWords, word); }
bool IsCommandOptionWord(const std::string& word) { return Contains(kCommandOptionWords, word); }
