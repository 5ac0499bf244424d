// "modify portmode" on a controller target held in memory: the device's
// own port mode is tested first, for a controller too, and a controller
// already in the mode asked for says so; each is then sent the change
// without a question. No bundled topology gives a controller a port mode
// of its own.
#include <gtest/gtest.h>

#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/fake_operations.h"
#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "cli/targets/target.h"
#include "common/output_stream.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Attributes;
using DeviceTree::Handle;
using FakeOperations::FakeRead;

TEST(PortModeTargetsTest, AControllerTargetSaysWhatStaysAndIsStillSentTheChange) {
  const struct {
    const char* value;
    Attributes controller;
    const char* said;
  } cases[] = {
      {"hba",
       {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}},
       "Port : The port will remain in HBA mode. No reboot is required for changes to take effect.\n"},
      {"raid",
       {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX"}},
       "Port : The port will remain in RAID mode. No reboot is requried for the change to take effect.\n"},
      {"mixed",
       {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}},
       "Port : The port will remain in Mixed mode. No reboot is requried for the change to take effect.\n"},
      // Without a port mode of its own, the controller's mode is compared.
      {"hba", {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, "No reboot is required for changes to take effect.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    Handle root(new TestSchema::Root());
    root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    const Handle controller =
        DeviceTree::Add(root, DeviceTree::Make("ctrl", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", c.controller));
    // Held here: the refresh after the change lets the controller's copy go.
    FakeRead* change =
        new FakeRead("OPERATION_WRITE_SET_PORT_MODE", true, {}, Core::DeviceOperation::KIND_WRITE);
    const Common::shared_ptr<Core::DeviceOperation> held(change);
    FakeOperations::Offer(controller, held);
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    StorageUTILS utils(printer, false);
    StorageCLI cli(printer, &utils);
    utils.m_selectedDevices.push_back(TargetEntry(controller, false));
    utils.m_parameters.push_back(ParameterList::value_type("portmode", c.value));
    CError::m_nErrorCode = 0;
    cli.Modify();
    const std::string text(output.size() ? output.getData() : "", output.size());
    EXPECT_EQ(text, std::string(c.said) + "Setting all ports to portmode=" + c.value + "\n");
    EXPECT_EQ(change->runs, 1);
    EXPECT_EQ(CError::m_nErrorCode, 0);
  }
}

}  // namespace
