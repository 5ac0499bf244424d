// The diagnostic read of the devices that no command-line target names
// (arrays, drive cages, expanders) on the tree that the command line's
// start-up builds from diag-lab.json and that "show" reads below each
// controller: each publishes its device record, an array with nothing
// below it, a cage its bus parameters and an expander its drive status,
// read with the one command each sends (the command cache flushed first,
// as the diagnostic tool does).
#include <string>
#include <vector>

#include "cli/tests/show_topology_fixture.h"
#include "core/root_settings.h"
#include "operations/diagnostic/record_nodes.h"

namespace {

using show_topology::DevicesOfType;
using show_topology::Handle;
using show_topology::ShowTopologyTest;

// The names ("ATTR_NAME_NAME") of the records below the published root,
// with " (failed)" for each error a command-status record holds.
std::vector<std::string> RecordNames(const Core::OperationReturn& result, std::size_t& keyEntries) {
  const Operations::RecordNode root = Operations::RecordNodeOf(result.GetValue("ATTR_NAME_DIAGNOSTIC_DATA"));
  std::vector<std::string> names;
  keyEntries = 0;
  if (!root) return {"<no root>"};
  const Operations::RecordMap* key = Operations::RecordMapOf(*root);
  keyEntries = key == nullptr ? 0 : key->size();
  for (auto it = root->Begin(); it != root->End(); ++it) {
    const Operations::RecordMap* map = Operations::RecordMapOf(**it);
    const auto name = map == nullptr ? map->end() : map->find("ATTR_NAME_NAME");
    std::string text = map == nullptr || name == map->end() ? "?" : name->second.GetText();
    for (auto member = (*it)->Begin(); member != (*it)->End(); ++member)
      if ((*member)->first == "ATTR_NAME_ERROR") text += " (failed)";
    names.push_back(text);
  }
  return names;
}

TEST_F(ShowTopologyTest, ArraysCagesAndExpandersPublishTheirRecords) {
  const Handle root = Load("diag-lab.json");
  ReadAsShowDoes(root);
  Handle controller;
  for (const Handle& c : DevicesOfType(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
    if (c->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER").rfind("CVX4IDGL", 0) == 0) controller = c;
  ASSERT_TRUE(controller) << "the C400i of slot 0";
  const struct {
    const char* type;
    std::vector<std::string> records;
    int opcode;  // the controller command the visit sends, -1 for none
  } cases[] = {
      {"ATTR_VALUE_TYPE_ARRAY", {}, -1},
      {"ATTR_VALUE_TYPE_DRIVE_CAGE", {"SENSE_BUS_PARAMETERS"}, 0x65},
      {"ATTR_VALUE_TYPE_EXPANDER", {"PHYSICAL_DRIVE_STATUS"}, 0x15},
  };
  Sim::Counters& counters = m_port->GetCounters();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const Core::DeviceFinder::DeviceList devices = DevicesOfType(controller, c.type);
    ASSERT_FALSE(devices.empty());
    const Handle device = *devices.begin();
    const Common::shared_ptr<Core::DeviceOperation> read = device->GetOperation("OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    ASSERT_TRUE(read) << "offered";
    // What the controller answers now, as the diagnostic tool reads it.
    VLKCOMMON::FlushDeviceCache(root);
    counters.Reset();
    const Core::OperationReturn result = device->Perform(read);
    EXPECT_TRUE(result.IsSuccess());
    std::size_t keyEntries = 0;
    EXPECT_EQ(RecordNames(result, keyEntries), c.records);
    EXPECT_EQ(keyEntries, 2u) << "type and association";
    std::vector<int> opcodes;
    for (const Sim::Counters::SentCdb& sent : counters.SentCdbs())
      if (!sent.toDevice && sent.cdb.size() >= 10 && sent.cdb[0] == 0x26 && sent.cdb[6] != 0x11) opcodes.push_back(sent.cdb[6]);
    EXPECT_EQ(opcodes, c.opcode < 0 ? std::vector<int>{} : std::vector<int>{c.opcode});
  }
}

}  // namespace
