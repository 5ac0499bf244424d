// The system ROM's variables (efivarfs and the health driver's library),
// and the boot controller and boot device orders built on them, against
// the simulated machine.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/tests/port_fixture.h"
#include "sysmod/boot_order.h"
#include "sysmod/efi_variables.h"
#include "sysmod/legacy_ev_interface.h"
#include "sysmod/port/platform_port.h"

namespace {

using namespace Core::SysMod;
using nlohmann::json;

constexpr std::uint32_t kIdA = 0x1E5C4201;
constexpr std::uint32_t kIdB = 0x1E5C4202;
constexpr std::uint32_t kIdC = 0x1E5C4203;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::vector<std::uint8_t> Record(std::uint32_t id, std::uint8_t slot) {
  return {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(id), slot, 5, 0, 1};
}

std::vector<std::uint8_t> Records(const std::vector<std::vector<std::uint8_t>>& records, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  bytes.resize(size, 0);
  return bytes;
}

json Variable(const std::string& name, const std::vector<std::uint8_t>& data) {
  return {{"name", name}, {"attributes", 7}, {"data", Hex(data)}};
}

// The ROM of the machines below: three controller records, a boot order of
// the IPL entries 2, 0, 1 after a free place, three IPL entries and a
// read-cache split.
json Rom(bool efi, std::size_t recordsSize, std::size_t orderSize) {
  std::vector<std::uint8_t> order = {255, 2, 0, 1};
  order.resize(orderSize, 255);
  json rom = {{"efi", efi},
              {"variables",
               {Variable("TVHORD", Records({Record(kIdA, 1), Record(kIdB, 2), Record(kIdC, 3)}, recordsSize)),
                Variable("TVHIPL", order), Variable("TVHRRAC", std::vector<std::uint8_t>(40, 0x11))}},
              {"ipl",
               {{{"type", 1}, {"description", "Floppy"}},
                {{"type", 2}, {"device", 3}, {"function", 1}, {"bus", 4}, {"description", "Embedded disk"}},
                {{"type", "0x80"}, {"description", "Network"}}}}};
  if (!efi) rom["healthLibraryVersion"] = "3.0";
  return rom;
}

// The split-configuration variable of the simulated ROM, by its name and
// vendor GUID.
EFIVariable RaidConfigVariable() {
  EFIVariable v;
  v.name = "RaidConfig";
  v.vendorGuid = {0x5a1d3c4e, 0x8b2f, 0x4d6a, {0x9e, 0x17, 0xc0, 0xff, 0xee, 0x00, 0xa1, 0xb2}};
  return v;
}

class SystemRomTest : public Sim::Testing::InstalledPortFixture {
 protected:
  ~SystemRomTest() override { Forget(); }

  void Forget() {
    BootUtils::Forget();
    BootOrder::Forget();
    g_legacyEVInterface.Release();
  }

  // Writes a machine whose system ROM is rom and runs on it.
  void Machine(const json& rom) {
    json topology = {{"name", "rom"}, {"controllers", json::array()}, {"systemRom", rom}};
    std::ofstream(TopologyPath()) << topology.dump(2);
    Start();
  }
  // (Re)starts the tool's view of the machine from the topology file.
  void Start() {
    Forget();
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }
  std::vector<std::uint8_t> Saved(const std::string& name) {
    Sim::Topology topology = m_port->GetTopology();
    const Sim::RomVariable* variable = topology.systemRom->Find(name);
    return variable == nullptr ? std::vector<std::uint8_t>() : variable->data;
  }
  static std::string Order() {
    std::string text;
    for (const std::string& name : BootOrder::GetBootDeviceOrder())
      text += name.substr(std::string("ATTR_VALUE_BOOT_DEVICE_ORDER_").size()) + " ";
    return text;
  }
};

// ---- Both paths --------------------------------------------------------------

TEST_F(SystemRomTest, BootOrdersAndCacheSplitWriteBackAndSurviveASecondRun) {
  for (const bool efi : {true, false}) {
    SCOPED_TRACE(efi ? "EFI" : "legacy");
    Machine(Rom(efi, 256, 16));
    EXPECT_EQ(IsEFISystem(), efi);
    EXPECT_EQ(IsLegacyEVAvailable(), !efi);
    const std::vector<std::uint8_t> records = Saved("TVHORD");
    const std::vector<std::uint8_t> order = Saved("TVHIPL");

    // The boot orders are the health driver's; an EFI machine keeps none
    // for the tool, so there they are neither read nor written, even where
    // a variable of the same name exists.
    EXPECT_EQ(BootUtils::IsFirstRecord(1, kIdA), !efi);
    EXPECT_EQ(SetBootControllerOrder(3, kIdC), !efi);
    if (!efi) {
      EXPECT_EQ(Order(), "PXE FLOPPY HD ");
    }
    EXPECT_EQ(SetBootDeviceIPL("ATTR_VALUE_BOOT_DEVICE_ORDER_HD"), !efi);
    std::vector<std::uint8_t> split(40, 0);
    split[0] = 0x5A;
    std::uint32_t length = 1;
    EXPECT_TRUE(WriteROMVariable("TVHRRAC", split.data(), length));

    // What the ROM holds now, seen by a second run of the tool.
    Start();
    if (efi) {
      EXPECT_EQ(Saved("TVHORD"), records);
      EXPECT_EQ(Saved("TVHIPL"), order);
      EXPECT_FALSE(BootUtils::IsFirstRecord(3, kIdC));
    } else {
      EXPECT_TRUE(BootUtils::IsFirstRecord(3, kIdC));
      EXPECT_EQ(BootUtils::FindRecord(1, static_cast<std::int32_t>(kIdA)), 1);
      EXPECT_EQ(BootUtils::FindRecord(2, static_cast<std::int32_t>(kIdB)), 2);
      EXPECT_EQ(Order(), "HD PXE FLOPPY ");
    }
    std::uint8_t readBack[40] = {};
    length = sizeof readBack;
    ASSERT_TRUE(ReadROMVariable("TVHRRAC", readBack, length));
    EXPECT_EQ(readBack[0], 0x5A);
    EXPECT_EQ(readBack[1], 0);
    EXPECT_EQ(Saved("TVHRRAC").size(), efi ? 40u : 1u);  // EFI: the whole record
  }
}

TEST_F(SystemRomTest, ARecordTheRomDoesNotTakeLivesInMemoryAtIndexZero) {
  // An EFI machine without the records variable: reads and writes fail.
  json rom = Rom(true, 256, 16);
  rom["variables"].erase(0);
  Machine(rom);
  EXPECT_EQ(BootUtils::AddRecord(static_cast<std::int32_t>(kIdA), 1, 5, 0), 0);
  EXPECT_EQ(BootUtils::FindRecord(1, static_cast<std::int32_t>(kIdA)), 0);
  EXPECT_TRUE(SetBootControllerOrder(1, kIdA));
  EXPECT_TRUE(BootUtils::IsFirstRecord(1, kIdA));
  EXPECT_TRUE(Saved("TVHORD").empty());
}

TEST_F(SystemRomTest, SettingTheBootControllerWritesOnlyWhenItMovesARecord) {
  Machine(Rom(false, 24, 4));
  const std::vector<std::uint8_t> before = Saved("TVHORD");
  EXPECT_TRUE(SetBootControllerOrder(1, kIdA));  // already first
  EXPECT_FALSE(SetBootControllerOrder(9, kIdA));  // no record
  EXPECT_EQ(Saved("TVHORD"), before);

  // A record is added after the last one and written at once; a full
  // table takes none.
  EXPECT_EQ(BootUtils::AddRecord(0x1E5C4204, 4, 6, 0), 3);
  EXPECT_EQ(Saved("TVHORD").size(), 32u);
  EXPECT_TRUE(SetBootControllerOrder(4, 0x1E5C4204));
  EXPECT_EQ(Saved("TVHORD")[4], 4);
  Machine(Rom(false, 256, 16));
  EXPECT_EQ(BootUtils::AddRecord(0x1E5C4204, 4, 6, 0), -1);
  EXPECT_EQ(Saved("TVHORD").size(), 256u);
}

TEST_F(SystemRomTest, AFirstRecordAddedIsAppendedToTheRecordsTheRomHolds) {
  // No boot-order call before: the table is read first, so the ROM keeps
  // its three records and gains the fourth.
  Machine(Rom(false, 24, 4));
  EXPECT_EQ(BootUtils::AddRecord(0x1E5C4204, 4, 6, 0), 3);
  const std::vector<std::uint8_t> saved = Saved("TVHORD");
  ASSERT_EQ(saved.size(), 32u);
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 24),
            Records({Record(kIdA, 1), Record(kIdB, 2), Record(kIdC, 3)}, 24));
  EXPECT_EQ(saved[24 + 4], 4);
}

TEST_F(SystemRomTest, ALoadedRecordTableIsKeptUntilAWrite) {
  // A controller without a record is refused from the table already read;
  // records another program writes meanwhile are not seen.
  Machine(Rom(false, 24, 4));
  EXPECT_EQ(BootUtils::FindRecord(1, static_cast<std::int32_t>(kIdA)), 0);
  std::vector<std::uint8_t> other = Records({Record(kIdB, 2), Record(kIdA, 1), Record(kIdC, 3), Record(0x1E5C4204, 4)}, 32);
  std::uint32_t length = static_cast<std::uint32_t>(other.size());
  ASSERT_TRUE(g_legacyEVInterface.WriteVariable("TVHORD", other.data(), length));
  EXPECT_FALSE(SetBootControllerOrder(9, kIdA));
  EXPECT_EQ(BootUtils::FindRecord(4, 0x1E5C4204), -1);
  EXPECT_EQ(BootUtils::FindRecord(1, static_cast<std::int32_t>(kIdA)), 0);
}

// ---- EFI variables -------------------------------------------------------------

TEST_F(SystemRomTest, EfiVariablesReadAndWriteWholeFixedSizeRecords) {
  Machine(Rom(true, 256, 16));
  std::uint8_t byte = 0;
  std::uint32_t length = 1;
  ASSERT_TRUE(ReadEFIVariable("TVHRRAC", &byte, length));
  EXPECT_EQ(byte, 0x11);
  EXPECT_EQ(length, 1u);

  std::uint8_t one = 0x01;
  ASSERT_TRUE(WriteEFIVariable("TVHRRAC", &one, length));
  std::string file;
  ASSERT_EQ(m_port->ReadFile("/sys/firmware/efi/efivars/RaidConfig-5a1d3c4e-8b2f-4d6a-9e17-c0ffee00a1b2", file), 0);
  EXPECT_EQ(file, std::string("\x07\0\0\0\x01", 5) + std::string(39, '\0'));

  // Only the read-cache split has an EFI counterpart: the boot orders'
  // names are refused without a file being opened.
  for (const char* name : {"TVHORD", "TVHIPL", "tvhrrac", "TVHOTHER", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadEFIVariable(name, &byte, length));
    EXPECT_FALSE(WriteEFIVariable(name, &one, length));
  }
  EXPECT_EQ(m_port->GetCounters().Opens("/sys/firmware/efi/efivars/TVHORD-5a1d3c4e-8b2f-4d6a-9e17-c0ffee00a1b2"), 0u);
  EXPECT_EQ(m_port->GetCounters().Opens("/sys/firmware/efi/efivars/TVHIPL-5a1d3c4e-8b2f-4d6a-9e17-c0ffee00a1b2"), 0u);
}

TEST_F(SystemRomTest, EfiVariableLongerThanItsRecordIsRefused) {
  json rom = Rom(true, 256, 16);
  rom["variables"][2] = Variable("TVHRRAC", std::vector<std::uint8_t>(41, 0x22));
  Machine(rom);
  std::uint8_t buffer[64];
  std::memset(buffer, 0xEE, sizeof buffer);
  std::uint32_t length = 40;
  EXPECT_FALSE(ReadEFIVariable("TVHRRAC", buffer, length));
  EXPECT_EQ(buffer[0], 0xEE);

  // The file worker has read the attribute word before it refuses the
  // data: the variable holds it, its data stays as it was.
  EFIVariable v = RaidConfigVariable();
  v.dataSize = 40;
  v.data = buffer;
  EXPECT_NE(ReadEFIVariableFile(&v), kEfiSuccess);
  EXPECT_EQ(v.attributes, 7u);
  EXPECT_EQ(v.dataSize, 40u);
  EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(SystemRomTest, EfiVariableFileNameIsTheNameAndGuidAlone) {
  EFIVariable split = RaidConfigVariable();
  std::string name = "untouched";
  EXPECT_EQ(MakeEFIVariableFileName(&split, name), 47);
  EXPECT_EQ(name, "RaidConfig-5a1d3c4e-8b2f-4d6a-9e17-c0ffee00a1b2");
  EFIVariable small = split;
  small.name = "V";
  small.vendorGuid = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 0xf}};
  EXPECT_EQ(MakeEFIVariableFileName(&small, name), 38);
  EXPECT_EQ(name, "V-00000001-0002-0003-0000-00000000000f");
  EFIVariable unnamed = split;
  unnamed.name = nullptr;
  name = "untouched";
  EXPECT_EQ(MakeEFIVariableFileName(&unnamed, name), -1);
  EXPECT_EQ(MakeEFIVariableFileName(nullptr, name), -1);
  EXPECT_EQ(name, "untouched");
}

// A variable without a data buffer would be copied to or from a null
// pointer: both file workers and both accessors refuse it and the file
// stays as it was, unless there are no bytes to copy.
TEST_F(SystemRomTest, EfiVariableWithoutDataBufferIsRefused) {
  Machine(Rom(true, 256, 16));
  const std::vector<std::uint8_t> split = Saved("TVHRRAC");
  EFIVariable v = RaidConfigVariable();
  v.attributes = 7;
  v.dataSize = 40;
  v.data = nullptr;
  EXPECT_EQ(WriteEFIVariableFile(&v), kEfiInvalidParameter);
  EXPECT_NE(ReadEFIVariableFile(&v), kEfiSuccess);
  EXPECT_EQ(v.dataSize, 40u);
  // The accessors refuse a null buffer with a length the same way.
  std::uint32_t length = 1;
  EXPECT_FALSE(WriteEFIVariable("TVHRRAC", nullptr, length));
  EXPECT_FALSE(ReadEFIVariable("TVHRRAC", nullptr, length));
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(Saved("TVHRRAC"), split);

  // A file of the attribute word alone has no data to copy: read, with a
  // data size of 0.
  json rom = Rom(true, 256, 16);
  rom["variables"][2] = Variable("TVHRRAC", std::vector<std::uint8_t>());
  Machine(rom);
  v.attributes = 0;
  EXPECT_EQ(ReadEFIVariableFile(&v), kEfiSuccess);
  EXPECT_EQ(v.attributes, 7u);
  EXPECT_EQ(v.dataSize, 0u);
}

TEST_F(SystemRomTest, WithoutEfiOrMissingFilesNothingIsOpenedOrCreated) {
  json rom = Rom(false, 256, 16);
  rom.erase("healthLibraryVersion");
  Machine(rom);
  std::uint8_t byte = 0;
  std::uint32_t length = 1;
  EXPECT_FALSE(ReadEFIVariable("TVHRRAC", &byte, length));
  EXPECT_FALSE(WriteEFIVariable("TVHRRAC", &byte, length));
  EXPECT_FALSE(ReadROMVariable("TVHORD", &byte, length));
  EXPECT_EQ(m_port->GetCounters().Opens("/sys/firmware/efi/efivars/RaidConfig-5a1d3c4e-8b2f-4d6a-9e17-c0ffee00a1b2"),
            0u);

  json efi = Rom(true, 256, 16);
  efi["variables"] = json::array();
  Machine(efi);
  EXPECT_FALSE(WriteEFIVariable("TVHRRAC", &byte, length));
  EXPECT_TRUE(m_port->GetTopology().systemRom->variables.empty());
}

TEST_F(SystemRomTest, DeletingAnEfiVariableFileRemovesOnlyThatVariable) {
  Machine(Rom(true, 256, 16));
  const std::vector<std::uint8_t> records = Saved("TVHORD");
  EFIVariable split = RaidConfigVariable();
  EFIVariable unnamed = split;
  unnamed.name = nullptr;
  EXPECT_EQ(DeleteEFIVariableFile(nullptr), kEfiInvalidParameter);
  EXPECT_EQ(DeleteEFIVariableFile(&unnamed), kEfiInvalidParameter);
  ASSERT_EQ(DeleteEFIVariableFile(&split), kEfiSuccess);

  // A second run finds the variable gone and the others as they were.
  Start();
  EXPECT_TRUE(Saved("TVHRRAC").empty());
  EXPECT_EQ(Saved("TVHORD"), records);
  std::uint8_t byte = 0xEE;
  std::uint32_t length = 1;
  EXPECT_FALSE(ReadEFIVariable("TVHRRAC", &byte, length));
  EXPECT_EQ(byte, 0xEE);
  // No file, nothing removed: the removal failed.
  EXPECT_EQ(DeleteEFIVariableFile(&split), kEfiAccessDenied);
}

// ---- The health driver's library ---------------------------------------------------

TEST_F(SystemRomTest, TheLibraryVersionChoosesTheRequestForm) {
  struct Case {
    const char* version;
    int major;
  };
  for (const Case& c : {Case{"2.1", 2}, Case{"3.0", 3}, Case{"4", 4}}) {
    json rom = Rom(false, 24, 4);
    rom["healthLibraryVersion"] = c.version;
    Machine(rom);
    ASSERT_TRUE(IsLegacyEVAvailable()) << c.version;
    EXPECT_EQ(g_legacyEVInterface.MajorVersion(), c.major);
    std::uint8_t records[256];
    std::uint32_t length = 0;  // asks for 256
    ASSERT_TRUE(g_legacyEVInterface.ReadVariable("TVHORD", records, length)) << c.version;
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(records[4], 1);
  }
}

// The link's own name carries the version: a link written with its folder
// (/usr/lib/libqmhltintrfc.so.3.0) still names the installed library.
TEST_F(SystemRomTest, ALinkWithItsFolderNamesTheLibraryVersion) {
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute link" : "relative link");
    json rom = Rom(false, 24, 4);
    rom["healthLibraryVersion"] = "2.1";
    rom["healthLibraryAbsoluteLink"] = absolute;
    Machine(rom);
    std::string target;
    ASSERT_EQ(Interface::SysMod::Platform::Get().ReadLink("/usr/lib/libqmhltintrfc.so", target), 0);
    EXPECT_EQ(target, absolute ? "/usr/lib/libqmhltintrfc.so.2.1" : "libqmhltintrfc.so.2.1");
    ASSERT_TRUE(IsLegacyEVAvailable());
    EXPECT_EQ(g_legacyEVInterface.MajorVersion(), 2);
    std::uint8_t records[256];
    std::uint32_t length = 0;
    ASSERT_TRUE(g_legacyEVInterface.ReadVariable("TVHORD", records, length));
    EXPECT_EQ(length, 24u);

    // A write saves the machine back; the link keeps its form.
    std::uint8_t split[40];
    std::memset(split, 0x22, sizeof split);
    std::uint32_t splitLength = sizeof split;
    ASSERT_TRUE(g_legacyEVInterface.WriteVariable("TVHRRAC", split, splitLength));
    Start();
    EXPECT_EQ(Saved("TVHRRAC"), std::vector<std::uint8_t>(40, 0x22));
    ASSERT_EQ(Interface::SysMod::Platform::Get().ReadLink("/usr/lib/libqmhltintrfc.so", target), 0);
    EXPECT_EQ(target, absolute ? "/usr/lib/libqmhltintrfc.so.2.1" : "libqmhltintrfc.so.2.1");
  }
}

// A library that loads but is not a link names no version: unavailable,
// on the first call and on every later one. One that lacks an entry point
// is loaded all the same (its entry points are looked up without a
// check); its requests fail and call nothing through null.
TEST_F(SystemRomTest, ALibraryWithoutAVersionIsUnavailableAndOneWithoutAnEntryPointFailsItsRequests) {
  json notALink = Rom(false, 24, 4);
  notALink.erase("healthLibraryVersion");
  json missingClose = Rom(false, 24, 4);
  missingClose["missingSymbols"] = {"qmCloseRequest"};
  json missingRequest = Rom(false, 24, 4);
  missingRequest["missingSymbols"] = {"qmIoctlRequest"};
  const struct {
    const char* name;
    json rom;
    bool available;
  } cases[] = {{"not a link", notALink, false}, {"no qmCloseRequest", missingClose, true},
               {"no qmIoctlRequest", missingRequest, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json topology = {{"name", "rom"},
                     {"controllers", json::array()},
                     {"systemRom", c.rom},
                     {"libraries", {"/usr/lib/libqmhltintrfc.so"}}};
    std::ofstream(TopologyPath()) << topology.dump(2);
    Start();
    EXPECT_EQ(IsLegacyEVAvailable(), c.available);
    EXPECT_EQ(IsLegacyEVAvailable(), c.available);
    EXPECT_EQ(g_legacyEVInterface.IsLoaded(), c.available);
    std::uint8_t byte = 0xEE;
    std::uint32_t length = 1;
    EXPECT_FALSE(g_legacyEVInterface.ReadVariable("TVHORD", &byte, length));
    EXPECT_EQ(byte, 0xEE);
    std::uint32_t written = 1;
    EXPECT_FALSE(g_legacyEVInterface.WriteVariable("TVHORD", &byte, written));
  }
}

TEST_F(SystemRomTest, LegacyReadsFindTheVariablesLengthAndRefuseOversizedReplies) {
  json rom = Rom(false, 24, 4);
  rom["variables"].push_back(Variable("TEN", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  Machine(rom);
  ASSERT_TRUE(IsLegacyEVAvailable());
  std::uint8_t buffer[300] = {};
  std::uint32_t length = 256;
  ASSERT_TRUE(g_legacyEVInterface.ReadVariable("TEN", buffer, length));
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(buffer[9], 10);
  // A small buffer gets no more than it asked for.
  std::uint8_t small[4] = {};
  std::uint32_t four = 4;
  std::uint8_t guard = 0xEE;
  ASSERT_TRUE(g_legacyEVInterface.ReadVariable("TEN", small, four));
  EXPECT_EQ(four, 4u);
  EXPECT_EQ(guard, 0xEE);

  length = 300;
  ASSERT_TRUE(g_legacyEVInterface.WriteVariable("BIG", buffer, length));
  EXPECT_EQ(length, 256u);
  EXPECT_EQ(Saved("BIG").size(), 256u);

  std::uint32_t textLength = 0;
  ASSERT_TRUE(g_legacyEVInterface.WriteVariableText("TEN", "0x410042", textLength));
  EXPECT_EQ(Saved("TEN"), (std::vector<std::uint8_t>{0x41, 0x42}));
  EXPECT_FALSE(g_legacyEVInterface.WriteVariableText("ABSENT", "0x41", textLength));

  rom["replyLength"] = 300;
  Machine(rom);
  ASSERT_TRUE(IsLegacyEVAvailable());
  std::memset(buffer, 0xEE, sizeof buffer);
  length = 0;  // "as long as it is": the whole data field is asked for
  EXPECT_FALSE(g_legacyEVInterface.ReadVariable("TEN", buffer, length));
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(length, 256u);
}

// The ROM refuses what it cannot keep, and keeps what it had: a boot
// controller order that is not whole 8-byte records or drops the marker
// record it keeps second, a boot device order of another length than its
// 16 places, and an EFI variable written with other attributes than 7 or
// another length than its own.
TEST_F(SystemRomTest, TheRomRefusesOrdersAndVariablesItCannotKeep) {
  const std::vector<std::uint8_t> marker = Record(BootUtils::kReservedControllerId, 0);
  json rom = Rom(false, 24, 16);
  rom["variables"][0] = Variable("TVHORD", Records({Record(kIdA, 1), marker}, 16));
  Machine(rom);
  ASSERT_TRUE(IsLegacyEVAvailable());
  const std::vector<std::uint8_t> records = Saved("TVHORD");
  const std::vector<std::uint8_t> order = Saved("TVHIPL");
  struct Case {
    const char* label;
    const char* name;
    std::vector<std::uint8_t> data;
    bool taken;
  } cases[] = {
      {"half a record", "TVHORD", Records({Record(kIdB, 2), marker}, 12), false},
      {"marker dropped", "TVHORD", Records({Record(kIdB, 2), Record(kIdA, 1)}, 16), false},
      {"marker kept second", "TVHORD", Records({Record(kIdB, 2), marker, Record(kIdA, 1)}, 24), true},
      {"four places", "TVHIPL", {2, 0, 1, 255}, false},
      {"sixteen places", "TVHIPL", {2, 0, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::uint8_t> before = Saved(c.name);
    std::uint32_t length = static_cast<std::uint32_t>(c.data.size());
    EXPECT_EQ(g_legacyEVInterface.WriteVariable(c.name, c.data.data(), length), c.taken);
    EXPECT_EQ(Saved(c.name), c.taken ? c.data : before);
  }
  EXPECT_NE(Saved("TVHORD"), records);
  EXPECT_NE(Saved("TVHIPL"), order);

  Machine(Rom(true, 256, 16));
  const std::vector<std::uint8_t> split = Saved("TVHRRAC");
  std::vector<std::uint8_t> bytes(41, 0x33);
  for (const auto& [attributes, size] : {std::pair<std::uint32_t, std::uint32_t>(6, 40), {7, 39}, {7, 41}}) {
    SCOPED_TRACE(std::to_string(attributes) + " " + std::to_string(size));
    EFIVariable v = RaidConfigVariable();
    v.attributes = attributes;
    v.dataSize = size;
    v.data = bytes.data();
    EXPECT_NE(WriteEFIVariableFile(&v), kEfiSuccess);
    EXPECT_EQ(Saved("TVHRRAC"), split);
  }
}

// ---- Boot orders in memory -------------------------------------------------------

TEST_F(SystemRomTest, MovingARecordToTheFrontKeepsTheReservedSecondPlace) {
  struct Case {
    std::uint8_t index;
    bool reservedSecond;
    std::vector<int> order;  // old indexes, first places
  };
  const Case cases[] = {
      {5, true, {5, 1, 0, 2, 3, 4, 6}},
      {5, false, {5, 0, 1, 2, 3, 4, 6}},
      {31, false, {31, 0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 32; ++i) {
      const std::uint32_t id = i == 1 && c.reservedSecond ? BootUtils::kReservedControllerId : 0x100u + i;
      const auto record = Record(id, static_cast<std::uint8_t>(i));
      std::memcpy(BootUtils::m_records + 8 * i, record.data(), 8);
    }
    BootUtils::MoveRecordToFront(c.index);
    for (std::size_t place = 0; place < c.order.size(); ++place)
      EXPECT_EQ(BootUtils::m_records[8 * place + 4], c.order[place]) << int(c.index) << " place " << place;
  }
}

TEST_F(SystemRomTest, ChoosingABootDeviceNeverTakesTheFreePlace) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> order;
  };
  const Case cases[] = {
      {"ATTR_VALUE_BOOT_DEVICE_ORDER_HD", {1, 255, 2, 0}},
      {"ATTR_VALUE_BOOT_DEVICE_ORDER_PXE", {2, 255, 0, 1}},
      {"ATTR_VALUE_BOOT_DEVICE_ORDER_FLOPPY", {0, 255, 2, 1}},
  };
  for (const Case& c : cases) {
    // The ROM keeps the order as 16 places; the free ones stay behind.
    Machine(Rom(false, 24, 16));
    EXPECT_EQ(Order(), "PXE FLOPPY HD ");
    ASSERT_TRUE(SetBootDeviceIPL(c.name));
    std::vector<std::uint8_t> expected = c.order;
    expected.resize(16, 255);
    EXPECT_EQ(Saved("TVHIPL"), expected) << c.name;
  }
  // Letter case counts.
  EXPECT_FALSE(SetBootDeviceIPL("attr_value_boot_device_order_pxe"));
}

TEST(IplTableTest, ParsingStaysInsideTheBytesRead) {
  // Three entries, the third's description running to the end without a
  // NUL, then a fourth entry cut short by the end of the bytes.
  std::vector<std::uint8_t> rom(68, 0);
  std::memcpy(rom.data() + 4, "$IPL", 4);
  const std::size_t start = 8;
  const std::uint8_t types[] = {0x01, 0x10, 0x80};
  for (int i = 0; i < 3; ++i) {
    rom[start + 16 * i] = types[i];
    rom[start + 16 * i + 8] = 64;  // the description at the last four bytes
    rom[start + 16 * i + 10] = static_cast<std::uint8_t>(7 << 3 | 2);
    rom[start + 16 * i + 11] = 9;
  }
  std::memcpy(rom.data() + 64, "ABCD", 4);  // no NUL before the end
  rom[start + 48] = 0x02;                   // a fourth entry, cut short at 68
  IPLTable table;
  table.Parse(rom.data(), 64);
  ASSERT_EQ(table.Count(), 3u);
  EXPECT_EQ(table.GetEntry(2).name.str(), "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE");
  EXPECT_EQ(table.GetEntry(7).name.str(), "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE");
  EXPECT_EQ(table.GetEntry(1).name.str(), "ATTR_VALUE_BOOT_DEVICE_ORDER_TVNCONTROLLER");
  EXPECT_EQ(table.GetEntry(0).pciDevice, 7);
  EXPECT_EQ(table.GetEntry(0).pciFunction, 2);
  EXPECT_EQ(table.GetEntry(0).pciBus, 9);
  EXPECT_EQ(table.GetEntry(0).description.str(), "");  // its text lies past the bytes read

  table.Parse(rom.data(), rom.size());
  EXPECT_EQ(table.GetEntry(0).description.str(), "ABCD");

  IPLTable empty;
  EXPECT_EQ(empty.GetEntry(5).name.str(), "");
  // The empty entry made at the largest index counts; the next index
  // beyond gives the entry at count - 1, position 0.
  EXPECT_EQ(empty.Count(), 1u);
  EXPECT_EQ(empty.GetEntry(9).name.str(), "");
  EXPECT_EQ(empty.Count(), 2u);
}

}  // namespace
