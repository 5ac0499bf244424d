// Reading topology files, the defaults they may leave out, and writing
// configuration changes back so that the next run sees them.
#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "sim/identify_controller.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::SimFixture;

// Adds nothing to the shared fixture. Tests that save use its Load, m_directory and
// m_topologyPath, while those that only read go straight to ParseTopology with a text in memory.
class TopologyTest : public SimFixture {};

// Spoils the base topology as a case says and reads it; the reading must
// fail, and its error is given back.
std::string RefusalOf(const std::function<void(nlohmann::json&)>& spoil) {
  // Every call starts from its own copy of the base, so the damage done by one case cannot reach
  // the next.
  nlohmann::json topology = BaseTopology();
  spoil(topology);
  Topology parsed;
  std::string error;
  // The spoiled JSON goes through its text form, so the reader meets it as it would a file. EXPECT
  // is used because ASSERT returns without a value and cannot stand in a function that returns a
  // string; a topology wrongly accepted is reported here and the caller still goes on.
  EXPECT_FALSE(ParseTopology(topology.dump(), parsed, error));
  return error;
}

TEST_F(TopologyTest, EveryBundledTopologyLoads) {
  // The path is fixed at build time to the source tree, so this test needs that tree to be there
  // when it runs. A new file put in this directory is covered without a change here.
  const std::filesystem::path directory = std::filesystem::path(QMVLK_SOURCE_DIR) / "sim" / "topologies";
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    Topology topology;
    std::string error;
    // EXPECT rather than ASSERT, so that one bad file does not keep the files after it from being
    // checked; the trace above names the one that failed.
    EXPECT_TRUE(LoadTopologyFile(entry.path().string(), topology, error)) << error;
    EXPECT_FALSE(topology.controllers.empty());
    ++loaded;
  }
  // Without this count the loop would pass just as well over a directory with no .json file in it.
  EXPECT_GE(loaded, 1);

  Topology single;
  std::string error;
  // The load and the size are asserted, since controllers[0] is read right after them.
  ASSERT_TRUE(LoadTopologyFile((directory / "single-controller.json").string(), single, error)) << error;
  ASSERT_EQ(single.controllers.size(), 1u);
  EXPECT_EQ(single.controllers[0].node, "/dev/qmra0");
  // Searching backwards from position 0 can only match at the very start, so the result is 0
  // exactly when the model begins with "Corvex ", and npos otherwise.
  EXPECT_EQ(single.controllers[0].model.rfind("Corvex ", 0), 0u);
}

// Checks only that each mistake is refused with some error text. The exact wording and the place
// named are left to the tests further down, so messages may be reworded without touching this
// table.
TEST_F(TopologyTest, MistakesInTheFileAreReportedNotGuessed) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
  };
  // Several cases sit just past a limit: PCI device 32 where 31 is the last, status 256 where a
  // byte ends at 255, drive number 128, and the id "0x12345", which needs more than 16 bits. Each
  // spoils one thing, so that a refusal can be put down to it.
  const Case cases[] = {
      {"controller without driver", [](nlohmann::json& t) { t["controllers"][0].erase("driver"); }},
      {"drive location without bay", [](nlohmann::json& t) { t["controllers"][0]["physicalDrives"][0]["location"] = "1I:1"; }},
      {"array names a drive that is not there",
       [](nlohmann::json& t) { t["controllers"][0]["arrays"][0]["dataDrives"][0] = "2E:1:1"; }},
      {"two drives with one number", [](nlohmann::json& t) { t["controllers"][0]["physicalDrives"][1]["number"] = 0; }},
      {"two logical drives with one number",
       [](nlohmann::json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"].push_back({{"number", 0}}); }},
      {"drive number beyond the limit", [](nlohmann::json& t) { t["controllers"][0]["physicalDrives"][1]["number"] = 128; }},
      {"PCI device beyond 31", [](nlohmann::json& t) { t["controllers"][0]["pciLocation"]["device"] = 32; }},
      {"identify data too short for its own length field",
       [](nlohmann::json& t) { t["controllers"][0]["limits"]["identifyLength"] = 100; }},
      {"id that does not fit", [](nlohmann::json& t) { t["controllers"][0]["pciIds"]["vendor"] = "0x12345"; }},
      {"number written as words", [](nlohmann::json& t) { t["controllers"][0]["slot"] = "two"; }},
      {"two controllers on one node", [](nlohmann::json& t) { t["controllers"].push_back(t["controllers"][0]); }},
      {"stripe size of 0",
       [](nlohmann::json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["stripeSize"] = 0; }},
      {"unit status beyond a byte",
       [](nlohmann::json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][0]["status"] = 256; }},
      {"failed flag as a word", [](nlohmann::json& t) { t["controllers"][0]["physicalDrives"][0]["failed"] = "yes"; }},
      {"a data drive of two arrays",
       [](nlohmann::json& t) {
         // A copy, not a reference: the changes below must leave array 0 as it is, and adding to
         // the list may move its entries.
         nlohmann::json second = t["controllers"][0]["arrays"][0];
         // The new id and the emptied list of logical drives keep the second array from clashing
         // in its id or its logical drive numbers, so the shared data drives are what is left to
         // refuse.
         second["id"] = "B";
         second["logicalDrives"] = nlohmann::json::array();
         t["controllers"][0]["arrays"].push_back(second);
       }},
      {"a data drive that is a spare too",
       [](nlohmann::json& t) {
         t["controllers"][0]["arrays"][0]["spares"] = {t["controllers"][0]["arrays"][0]["dataDrives"][0]};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = RefusalOf(c.spoil);
    EXPECT_FALSE(error.empty());
  }
  Topology parsed;
  std::string error;
  // Text that is not JSON at all must come back as a plain false, like any other mistake; an
  // exception leaving ParseTopology would fail the test.
  EXPECT_FALSE(ParseTopology("{ not json", parsed, error));
  // A file that cannot be read gives a null port, and the error must name the path so that the
  // user can tell which file was meant.
  EXPECT_FALSE(SimulatedPort::Load(m_directory + "/missing.json", error));
  EXPECT_NE(error.find("missing.json"), std::string::npos);
}

// A drive location is port:box:bay, box and bay decimal or "0x" and
// hexadecimal, each at most 0xFFFF; any other form is refused.
TEST_F(TopologyTest, DriveLocationsAreReadInTheirOneForm) {
  // For a refused text the port, box and bay columns are fillers that are not compared.
  struct Case {
    const char* text;
    bool valid;
    const char* port;
    std::uint32_t box;
    std::uint32_t bay;
  } cases[] = {
      {"1I:1:5", true, "1I", 1, 5},
      {"CN0:0x1:0x0A", true, "CN0", 1, 10},
      {"2E:65535:0", true, "2E", 65535, 0},
      {"1I:1", false, "", 0, 0},
      {":1:1", false, "", 0, 0},
      {"1I::1", false, "", 0, 0},
      {"1I:1:", false, "", 0, 0},
      {"1I:-1:1", false, "", 0, 0},
      {"1I:1:65536", false, "", 0, 0},
      {"1I:1:1:1", false, "", 0, 0},
      {"1I: 1:1", false, "", 0, 0},
      {"1I:0x:1", false, "", 0, 0},
      {"1I:1:99999999999999999999", false, "", 0, 0},
  };
  // The refused forms include those a lenient number reader would let through: a minus sign, a
  // space before the digits, "0x" with no digit after it, and 99999999999999999999, which is too
  // large even for 64 bits and must not wrap round into range. On the accepted side 65535 is the
  // highest box and "0x0A" is read as bay 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DriveLocation location;
    ASSERT_EQ(DriveLocation::Parse(c.text, location), c.valid);
    // What Parse leaves in location after a refusal is not tested, so callers should not rely on
    // it.
    if (!c.valid) continue;
    EXPECT_EQ(location.port, c.port);
    EXPECT_EQ(location.box, c.box);
    EXPECT_EQ(location.bay, c.bay);
  }
}

// Here the whole message is fixed: the place of the object, the quoted key, what is wrong, and the
// offending value as JSON, so a text appears with its quotes and a number without.
TEST_F(TopologyTest, MalformedListsAndFlagsNameTheKey) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
    const char* error;
  };
  // A key at the top level has no place before it, so the "libraries" message starts with the key.
  // The braces around "a" and 1 build an object and not a list of pairs, as the expected {"a":1}
  // shows.
  const Case cases[] = {
      {"drives not a list", [](nlohmann::json& t) { t["controllers"][0]["physicalDrives"] = 3; },
       "controllers[0]: \"physicalDrives\" is not a list: 3"},
      {"a drive not an object", [](nlohmann::json& t) { t["controllers"][0]["physicalDrives"].push_back("D3"); },
       "controllers[0]: \"physicalDrives\" holds a non-object entry: \"D3\""},
      {"spares not a list", [](nlohmann::json& t) { t["controllers"][0]["arrays"][0]["spares"] = "1I:1:1"; },
       "controllers[0].arrays[0]: \"spares\" is not a list: \"1I:1:1\""},
      {"a data drive not a text", [](nlohmann::json& t) { t["controllers"][0]["arrays"][0]["dataDrives"].push_back(7); },
       "controllers[0].arrays[0]: \"dataDrives\" holds a non-text entry: 7"},
      {"libraries not a list", [](nlohmann::json& t) { t["libraries"] = {{"a", 1}}; }, "\"libraries\" is not a list: {\"a\":1}"},
      {"writable as a word",
       [](nlohmann::json& t) { t["files"] = {{{"path", "/etc/x"}, {"content", ""}, {"writable", "yes"}}}; },
       "files[0]: \"writable\" is not true or false: \"yes\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = RefusalOf(c.spoil);
    EXPECT_EQ(error, c.error);
  }
}

// A drive, a logical drive and an enclosure are each read in one pass over
// their members: what the simulator reads is read, and only the rest is
// kept for writing back.
TEST_F(TopologyTest, ObjectsKeepOnlyTheKeysTheSimulatorDoesNotRead) {
  // Three views of one kind of object: object finds it in the JSON, extra gives the keys the
  // parsed form kept aside, and readKnown tells whether a known member reached its own field.
  struct Case {
    const char* what;
    std::function<nlohmann::json&(nlohmann::json&)> object;
    std::function<const nlohmann::json&(const Controller&)> extra;
    std::function<bool(const Controller&)> readKnown;
  };
  // The reference return types have to be spelled out. A lambda without one returns a copy, and
  // the const reference that extra hands on would then point to a value already destroyed.
  const Case cases[] = {
      {"drive", [](nlohmann::json& t) -> nlohmann::json& { return t["controllers"][0]["physicalDrives"][1]; },
       [](const Controller& c) -> const nlohmann::json& { return c.physicalDrives[1].extra; },
       [](const Controller& c) { return c.physicalDrives[1].number == 9 && c.physicalDrives[1].serialNumber == "D2"; }},
      {"logical drive",
       [](nlohmann::json& t) -> nlohmann::json& { return t["controllers"][0]["arrays"][0]["logicalDrives"][0]; },
       [](const Controller& c) -> const nlohmann::json& { return c.arrays[0].logicalDrives[0].extra; },
       [](const Controller& c) { return c.arrays[0].logicalDrives[0].sizeBlocks == 1000u; }},
      {"enclosure", [](nlohmann::json& t) -> nlohmann::json& { return t["controllers"][0]["enclosures"][0]; },
       [](const Controller& c) -> const nlohmann::json& { return c.enclosures[0].extra; },
       [](const Controller& c) { return c.enclosures[0].port == "1I" && c.enclosures[0].bays == 8u; }},
  };
  // The JSON library sorts object keys, so one of these comes before known keys such as "bays" and
  // "sizeBlocks" and the other after them. A pass over the members that loses the first or the
  // last one is caught either way. The nested object checks that a value is kept whole.
  const nlohmann::json unknown = {{"aaFirst", 1}, {"zzLast", {{"kept", true}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json topology = BaseTopology();
    // The keys are put into the object under test only, beside its known members, so the topology
    // is otherwise the plain base.
    for (const auto& [key, value] : unknown.items()) c.object(topology)[key] = value;
    Topology parsed;
    std::string error;
    ASSERT_TRUE(ParseTopology(topology.dump(), parsed, error)) << error;
    // Full equality works in both directions: an unknown key that was dropped fails it, and so
    // does a known key left in extra by mistake, which could then be written twice or override a
    // later change to the field.
    EXPECT_EQ(c.extra(parsed.controllers[0]), unknown);
    EXPECT_TRUE(c.readKnown(parsed.controllers[0]));
    // Written back, the object holds its known keys once and the others as they were.
    const nlohmann::json saved = nlohmann::json::parse(SerializeTopology(parsed));
    nlohmann::json& reread = c.object(const_cast<nlohmann::json&>(saved));
    for (const auto& [key, value] : unknown.items()) EXPECT_EQ(reread[key], value) << key;
    Topology again;
    // The second reading shows that a save and a load do not wear the kept keys down or add known
    // ones to them.
    ASSERT_TRUE(ParseTopology(saved.dump(), again, error)) << error;
    EXPECT_EQ(c.extra(again.controllers[0]), unknown);
  }
}

// Two wrong fields in one object: the one read first is named, whatever
// the order of the members in the file.
TEST_F(TopologyTest, TheFirstWrongFieldInReadingOrderIsNamed) {
  // The named text is the start of the expected error, up to and including the key; what follows
  // depends on the wrong value and is left open.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
    const char* named;
  };
  // Dumping sorts the members, so the order of the assignments in these lambdas has no effect. In
  // three cases the text holds the other wrong member first, yet the error must name the one read
  // first: "failed" stands before "number", "dataOffset" before "name" and "box" before "port". A
  // reader that reports mistakes as it meets them in the file would fail there. In the other two
  // cases both orders agree.
  const Case cases[] = {
      {"drive number and failed flag",
       [](nlohmann::json& t) {
         t["controllers"][0]["physicalDrives"][0]["number"] = "x";
         t["controllers"][0]["physicalDrives"][0]["failed"] = "yes";
       },
       "controllers[0].physicalDrives[0]: \"number\""},
      {"drive size and its model",
       [](nlohmann::json& t) {
         t["controllers"][0]["physicalDrives"][0]["sizeBlocks"] = -1;
         t["controllers"][0]["physicalDrives"][0]["model"] = 5;
       },
       "controllers[0].physicalDrives[0]: \"model\""},
      {"logical drive status and its level",
       [](nlohmann::json& t) {
         t["controllers"][0]["arrays"][0]["logicalDrives"][0]["status"] = 300;
         t["controllers"][0]["arrays"][0]["logicalDrives"][0]["raidLevel"] = 5;
       },
       "controllers[0].arrays[0].logicalDrives[0]: \"raidLevel\""},
      {"logical drive offset and its name",
       [](nlohmann::json& t) {
         t["controllers"][0]["arrays"][0]["logicalDrives"][0]["dataOffset"] = "far";
         t["controllers"][0]["arrays"][0]["logicalDrives"][0]["name"] = 1;
       },
       "controllers[0].arrays[0].logicalDrives[0]: \"name\""},
      {"enclosure box and its port",
       [](nlohmann::json& t) {
         t["controllers"][0]["enclosures"][0]["box"] = "one";
         t["controllers"][0]["enclosures"][0]["port"] = 1;
       },
       "controllers[0].enclosures[0]: \"port\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = RefusalOf(c.spoil);
    // Matches only when the error begins with the expected place and key.
    EXPECT_EQ(error.rfind(c.named, 0), 0u) << error;
  }
}

// A controller may be given by its driver alone; name and node are then derived from it, and
// numbers are handed out first to last within what the file leaves open.
TEST_F(TopologyTest, NamesNodesAndBoardIdFollowTheDriverRules) {
  const std::string text = R"({"controllers": [
      {"driver": "zrdrv"}, {"driver": "qmra"}, {"driver": "zrdrv"},
      {"driver": "qmdra", "name": "qmdra7", "boardId": "0x12345678"}]})";
  Topology topology;
  std::string error;
  ASSERT_TRUE(ParseTopology(text, topology, error)) << error;
  struct Expected {
    const char* name;
    const char* node;
  };
  // Each driver counts its own controllers: the third entry is zrdrv1 and not zrdrv2, because the
  // qmra between them does not count. The node follows the name for qmra and qmdra, also when the
  // file gives the name, while zrdrv has the form -cNd0.
  const Expected expected[] = {
      {"zrdrv0", "/dev/zrdrv-c0d0"}, {"qmra0", "/dev/qmra0"}, {"zrdrv1", "/dev/zrdrv-c1d0"}, {"qmdra7", "/dev/qmdra7"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(topology.controllers[i].name, expected[i].name);
    EXPECT_EQ(topology.controllers[i].node, expected[i].node);
  }
  // A board id given in the file is taken as it stands.
  EXPECT_EQ(topology.controllers[3].BoardId(), 0x12345678u);

  // Drive numbers left out are the lowest free ones, in file order.
  const std::string drives = R"({"controllers": [{"driver": "qmra",
      "physicalDrives": [{"location": "1I:1:1", "number": 1}, {"location": "1I:1:2"}, {"location": "1I:1:3"}],
      "arrays": [{"id": "A", "logicalDrives": [{}, {"number": 0}]}, {"id": "B", "logicalDrives": [{}]}]}]})";
  // The topology filled above is reused, so a parse has to replace the old controllers and not add
  // to them; otherwise index 0 below would still be the first zrdrv.
  ASSERT_TRUE(ParseTopology(drives, topology, error)) << error;
  const Controller& numbered = topology.controllers[0];
  // The file claims 1 for the first drive, so the second gets 0, the lowest number free, and the
  // third gets 2.
  EXPECT_EQ(numbered.physicalDrives[0].number, 1);
  EXPECT_EQ(numbered.physicalDrives[1].number, 0);
  EXPECT_EQ(numbered.physicalDrives[2].number, 2);
  // Numbers are shared by all arrays of a controller, and those written in the file are set aside
  // before any is handed out. The 0 belongs to the second drive of array A although it comes later
  // in the file, so the first drive gets 1 and the one in array B gets 2.
  EXPECT_EQ(numbered.arrays[0].logicalDrives[0].number, 1);
  EXPECT_EQ(numbered.arrays[1].logicalDrives[0].number, 2);

  ASSERT_TRUE(ParseTopology(BaseTopology().dump(), topology, error)) << error;
  EXPECT_EQ(topology.controllers[0].BoardId(), 0x40011E5Cu);
  EXPECT_EQ(topology.controllers[0].PackedDriverVersion(), 0x00030404u);
}

// Follows one change through three places: the running port, a second port loaded from the saved
// file, and the raw JSON of that file.
TEST_F(TopologyTest, ChangesAreSavedAtomicallyAndSeenByTheNextRun) {
  nlohmann::json original = BaseTopology();
  // Unknown keys are planted at the top, in a controller and in a drive, since each level has to
  // carry its own through the save.
  original["futureTopLevel"] = {{"kept", true}};
  original["controllers"][0]["futureControllerKey"] = 7;
  original["controllers"][0]["physicalDrives"][0]["futureDriveKey"] = "x";
  // These known values differ from the defaults, so that a field which the save forgets to write
  // shows up when the file is read again.
  original["controllers"][0]["physicalDrives"][1]["rotationalSpeed"] = 15000;
  original["controllers"][0]["physicalDrives"][1]["failed"] = true;
  original["controllers"][0]["arrays"][0]["logicalDrives"][0]["stripeSize"] = 512;
  original["controllers"][0]["arrays"][0]["logicalDrives"][0]["status"] = 3;
  SimulatedPort& first = Load(original);

  std::string error;
  ASSERT_TRUE(first.ChangeTopology(
      [](Topology& t) {
        Controller& c = t.controllers[0];
        c.firmwareVersion = "3.00";
        // The stripe size is left unset on purpose: after the save and the reload it must come out
        // as the default 128, while drive 0 keeps its 512.
        LogicalDrive added;
        added.number = 1;
        added.raidLevel = "0";
        added.sizeBlocks = 2048;
        c.arrays[0].logicalDrives.push_back(added);
      },
      error))
      << error;
  // The running platform shows the change at once ...
  std::string text;
  ASSERT_EQ(first.ReadFile("/proc/driver/qmra/qmra0", text), 0);
  EXPECT_NE(text.find("Firmware Version: 3.00"), std::string::npos) << text;

  // ... and a second run reads it from the file.
  std::string secondError;
  // A separate port loaded from the path shares nothing with the first but the file, and so stands
  // in for the next run of the program.
  std::shared_ptr<SimulatedPort> second = SimulatedPort::Load(m_topologyPath, secondError);
  ASSERT_NE(second, nullptr) << secondError;
  const Topology reread = second->GetTopology();
  ASSERT_EQ(reread.controllers.size(), 1u);
  EXPECT_EQ(reread.controllers[0].firmwareVersion, "3.00");
  // Asserted, as the next lines index the drive just added.
  ASSERT_EQ(reread.controllers[0].arrays[0].logicalDrives.size(), 2u);
  EXPECT_EQ(reread.controllers[0].arrays[0].logicalDrives[1].sizeBlocks, 2048u);
  EXPECT_EQ(reread.controllers[0].arrays[0].logicalDrives[1].stripeSize, 128) << "the default stripe size";
  EXPECT_EQ(reread.controllers[0].arrays[0].logicalDrives[0].stripeSize, 512);
  EXPECT_EQ(reread.controllers[0].arrays[0].logicalDrives[0].status, 3);
  EXPECT_EQ(reread.controllers[0].physicalDrives[1].rotationalSpeed, 15000u);
  EXPECT_TRUE(reread.controllers[0].physicalDrives[1].failed);
  EXPECT_FALSE(reread.controllers[0].physicalDrives[0].failed);
  // The first byte of the identify data is the number of logical drives: the one in the base and
  // the one added.
  EXPECT_EQ(BuildIdentifyController(reread.controllers[0])[0], 2) << "identify counts the new logical drive";

  // Keys this simulator does not know survive the save.
  std::ifstream in(m_topologyPath);
  // Read as raw JSON and not as a Topology, to look at what the file itself holds under keys that
  // have no field.
  const nlohmann::json saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["futureTopLevel"]["kept"], true);
  EXPECT_EQ(saved["controllers"][0]["futureControllerKey"], 7);
  EXPECT_EQ(saved["controllers"][0]["physicalDrives"][0]["futureDriveKey"], "x");

  // Saving again changes nothing, and leaves no temporary file behind.
  const std::string before = SerializeTopology(reread);
  Topology again;
  ASSERT_TRUE(ParseTopology(before, again, error)) << error;
  // Writing, reading and writing again must give the same text, so repeated saves do not let the
  // file drift.
  EXPECT_EQ(SerializeTopology(again), before);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_directory)) ++files;
  // The topology file should be the only entry; a temporary file left by the save would make it 2.
  EXPECT_EQ(files, 1u);
}

// Two runs loaded from one file: each saves what the other saved meanwhile
// together with its own change, and shows it.
TEST_F(TopologyTest, TwoRunsOnOneFileKeepBothChanges) {
  SimulatedPort& first = Load(BaseTopology());
  std::string error;
  // Loaded before the first change is made, so this port's idea of the file is out of date by the
  // time it saves. That is what forces a merge.
  std::shared_ptr<SimulatedPort> second = SimulatedPort::Load(m_topologyPath, error);
  ASSERT_NE(second, nullptr) << error;
  ASSERT_TRUE(first.ChangeTopology([](Topology& t) { t.controllers[0].firmwareVersion = "3.00"; }, error)) << error;
  // The two changes touch different keys, so the save must merge them: the name from this port,
  // the firmware version from the file.
  ASSERT_TRUE(second->ChangeTopology([](Topology& t) { t.controllers[0].arrays[0].logicalDrives[0].name = "kept"; },
                                     error))
      << error;
  Topology saved;
  ASSERT_TRUE(LoadTopologyFile(m_topologyPath, saved, error)) << error;
  EXPECT_EQ(saved.controllers[0].firmwareVersion, "3.00");
  EXPECT_EQ(saved.controllers[0].arrays[0].logicalDrives[0].name, "kept");
  std::string text;
  // After a merged save the port's own view has to include the other run's change too, not just
  // the file.
  ASSERT_EQ(second->ReadFile("/proc/driver/qmra/qmra0", text), 0);
  EXPECT_NE(text.find("Firmware Version: 3.00"), std::string::npos) << text;
  // The first run saves over the second's change without losing it.
  ASSERT_TRUE(first.ChangeTopology([](Topology& t) { t.controllers[0].serialNumber = "CVX-AGAIN"; }, error)) << error;
  ASSERT_TRUE(LoadTopologyFile(m_topologyPath, saved, error)) << error;
  EXPECT_EQ(saved.controllers[0].arrays[0].logicalDrives[0].name, "kept");
  EXPECT_EQ(saved.controllers[0].serialNumber, "CVX-AGAIN");
}

// A run whose change collides with what another run saved since it read
// the file is refused, names the place, and then holds what the file holds.
TEST_F(TopologyTest, AChangeThatCannotBeMergedIsRefused) {
  SimulatedPort& first = Load(BaseTopology());
  std::string error;
  std::shared_ptr<SimulatedPort> second = SimulatedPort::Load(m_topologyPath, error);
  ASSERT_NE(second, nullptr) << error;
  ASSERT_TRUE(first.ChangeTopology([](Topology& t) { t.controllers[0].firmwareVersion = "3.00"; }, error)) << error;
  // Kept as raw text, so that the check below catches any rewrite by the refused change, even one
  // that differs only in layout.
  const std::string kept = ReadAll(m_topologyPath);
  // Both ports started from the same firmware version, and the file now says 3.00 while this one
  // wants 4.00: one value changed two ways, which has no merged form.
  EXPECT_FALSE(second->ChangeTopology([](Topology& t) { t.controllers[0].firmwareVersion = "4.00"; }, error));
  // The place is written as a path from the root, with the controller counted from 0.
  EXPECT_NE(error.find("another run changed /controllers/0/firmwareVersion"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(m_topologyPath), kept);
  // The port gives up its own 4.00 and takes over the 3.00 from the file, so its next change
  // starts from what is really saved.
  EXPECT_EQ(second->GetTopology().controllers[0].firmwareVersion, "3.00");
  std::string text;
  // The simulated driver file must follow the topology taken over, or the port would show one
  // version and hold another.
  ASSERT_EQ(second->ReadFile("/proc/driver/qmra/qmra0", text), 0);
  EXPECT_NE(text.find("Firmware Version: 3.00"), std::string::npos) << text;
}

TEST_F(TopologyTest, AFailedSaveIsReported) {
  SimulatedPort& port = Load(BaseTopology());
  // With the whole directory gone there is nowhere to write the file, and the save has to fail.
  std::filesystem::remove_all(m_directory);
  std::string error;
  EXPECT_FALSE(port.ChangeTopology([](Topology& t) { t.controllers[0].slot = 5; }, error));
  // The error must name the topology's path, so that the user learns which file could not be
  // saved.
  EXPECT_NE(error.find(m_topologyPath), std::string::npos) << error;
}

}  // namespace
}  // namespace Sim
