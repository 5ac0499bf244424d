// "ssdinfo summary" on the tree of a bundled topology as the start-up finds
// it and the "ssdinfo" form reads it: the per-controller listing adds its
// counts to the summary counters, and the summary prints the totals the
// topology holds, then starts again from zero.
#include <gtest/gtest.h>

#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/show/show_op.h"
#include "cli/words/cli_printer.h"
#include "command/read_cache.h"
#include "common/output_stream.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/tests/port_fixture.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

class ShowSSDSummaryTopologyTest : public Sim::Testing::InstalledPortFixture {};

TEST_F(ShowSSDSummaryTopologyTest, CountsOfTheDrivesOfEachKind) {
  std::string error;
  ASSERT_NE(nullptr, InstallTopology(BundledTopology("physical-drive-states.json"), error)) << error;
  VLKSAL::Initialize("qmvlkcli", false, false, false);
  Handle root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  ASSERT_TRUE(root);
  Interface::CommandMod::SetCommandCacheEnabled(false);
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  const Handle controller = finder.FindFirst(2);
  ASSERT_TRUE(controller);

  Common::OutputStreamToBuffer buffer;
  CLIPrinter printer(&buffer);
  // The controller read as the "ssdinfo" form reads it.
  TargetEntry entry(controller, false);
  ReadSelectedDeviceOnce(entry, printer);
  ASSERT_EQ(buffer.getBuffer(), "");
  // "ssdinfo summary": ssdinfo and summary set, nothing printed per controller.
  CShowOp show(false, printer, false, false, false, true, false, true, true, false);
  show.ShowSSDInfo(controller, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  show.ShowSSDInfo(controller, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
  EXPECT_EQ(buffer.getBuffer(), "");
  show.PrintSSDInfoSummary();
  // Two SAS SSDs (one of them being erased) and a SATA SSD spare; none has
  // tripped its wear-out gauge.
  EXPECT_EQ(buffer.getBuffer(),
            "   Total Solid State Drives with Wearout Status: 0\n"
            "   Total Corvex Solid State Drives: 3\n"
            "   Total Solid State SATA Drives: 1\n"
            "   Total Solid State SAS Drives: 2\n"
            "   Total Solid State Drives: 3\n"
            "\n");
  SalTest::ShutdownAndForget();
}

}  // namespace
