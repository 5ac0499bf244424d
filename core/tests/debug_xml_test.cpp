/*
 * Checks the XML that VisitorDebugXML writes for a device tree, and the factory and module state
 * around it. A test builds a tree, registers operations on a device type's static sm_operations
 * list, reenumerates so that those operations run or get listed, and then lets Dump send the
 * visitor through the tree and return the text for comparison. The last test takes the longer way,
 * through the file that a reenumeration writes while the debug flag is on. The operation lists,
 * the factory's root and the module flags outlive a single test, so the factory test runs in its
 * own process and the file test puts back what it changed.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/output_stream.h"
#include "common/tests/fresh_process.h"
#include "core/debug_xml_visitor.h"
#include "core/device_factory.h"
#include "core/module.h"
#include "core/tests/reenum_schema.h"

namespace {

using namespace ReenumSchema;
using Core::DeviceOperation;

// Collects what the visitor writes.
class TextStream : public Common::OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override {
    text.append(static_cast<const char*>(data), count);
  }
  std::string text;
};

std::string Dump(Core::Device& device) {
  // The handle owns the stream and the raw pointer only serves to reach text. The return copies
  // the text before the handle goes out of scope.
  TextStream* stream = new TextStream();
  Common::shared_ptr<Common::OutputStream> handle(stream);
  VisitorDebugXML visitor(handle);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns a string.
  EXPECT_TRUE(visitor.visit(device).IsSuccess());
  return stream->text;
}

// A read of the module root that counts its runs.
class CountRootReads : public DeviceOperation, public Schema::VisitorModRoot {
 public:
  CountRootReads() : DeviceOperation(kMaskDefault) {}
  std::string nameImpl() const override { return "READ_ROOT"; }
  unsigned int typeImpl() const override { return KIND_READ; }
  Core::OperationReturn visit(Schema::ModRoot&) override {
    ++runs;
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;
  int runs = 0;
};

// In a process of its own: nothing has asked the factory yet.
TEST(DeviceFactoryTest, FirstCallBuildsAndRefreshesTheOneRoot) {
  qmvlk_test::InFreshProcess([] {
    // The plain pointer stays good while the handle in sm_operations owns the operation, so the
    // last look at runs comes before the list is cleared.
    CountRootReads* read = new CountRootReads();
    Schema::ModRoot::sm_operations.push_back(
        Common::shared_ptr<DeviceOperation>(read));
    Add<Schema::ModRoot>("DISCOVER_BELOW_ROOT", DeviceOperation::KIND_DISCOVER,
                         DeviceOperation::kMaskDefault);

    Common::shared_ptr<Core::Device> root = Core::DeviceFactory().GetRootDevice();
    ASSERT_TRUE(root);
    EXPECT_EQ("MR:0", root->GetUniqueId());
    EXPECT_EQ(1, read->runs);  // the refresh's top-down pass
    EXPECT_TRUE(root->HasOperation("DISCOVER_BELOW_ROOT"));  // listed, not run
    EXPECT_TRUE(Journal().empty());

    // The second call hands out the same root and does not refresh it again: runs stays at 1.
    EXPECT_EQ(root.get(), Core::DeviceFactory().GetRootDevice().get());
    EXPECT_EQ(1, read->runs);
    Schema::ModRoot::sm_operations.clear();
  });
}

TEST(ModuleTest, FirstInitializeWinsAndVersionIs841300) {
  bool off = false;
  bool on = true;
  Interface::NIMBMod::Initialize(off, off);
  // Both flags differ from the first call, so a second call that took effect would turn at least
  // one of the checks below.
  Interface::NIMBMod::Initialize(on, on);
  EXPECT_FALSE(Interface::NIMBMod::IsDebugXMLFileEnabled());
  EXPECT_FALSE(Interface::NIMBMod::IsProfilingEnabled());
  EXPECT_EQ(13u, Interface::NIMBMod::GetVersionRevision());
  EXPECT_EQ(Interface::NIMBMod::GetVersionRevision(),
            Interface::NIMBMod::GetRevision());
  EXPECT_EQ("8.4.13.0", Schema::ModRoot::VersionText());
}

TEST(VisitorDebugXMLTest, BareRootIsItsAttributesInNameOrder) {
  Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  // The id is read back instead of spelled out, since only the test in a fresh process can count
  // on MR:0.
  const std::string id = root->GetUniqueId();
  EXPECT_EQ(
      "<ATTR_VALUE_TYPE_MOD_ROOT>"
      "<Attribute ATTR_NAME_NIMBMOD_VERSION=\"8.4.13.0\" />"
      "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_MOD_ROOT\" />"
      "<Attribute ATTR_NAME_UNIQUE_ID=\"" + id + "\" />"
      "</ATTR_VALUE_TYPE_MOD_ROOT>",
      Dump(*root));
}

// Makes the label write applicable to a Box by adding the Box visitor. The using line keeps the
// inherited visit overloads from being hidden by the new one.
class LabelWrite : public TestSchema::WriteDriveLabel, public VisitorBox {
 public:
  Core::OperationReturn visit(Box&) override { return Core::OperationReturn(); }
  using TestSchema::WriteDriveLabel::visit;
};

class DebugXMLTest : public ReenumFixture {};

TEST_F(DebugXMLTest, DeviceElementHoldsOperationsRefusalsAssociationsChildren) {
  Add<Box>("READ_BOX", DeviceOperation::KIND_READ, DeviceOperation::kMaskPerformOnly);
  Add<Box>("REFUSED_BOX", DeviceOperation::KIND_READ,
           DeviceOperation::kMaskPerformOnly)
      ->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
  // Registered before the discovery, yet expected after it in the XML: the write operations come
  // last in the device's list.
  Box::sm_operations.push_back(
      Common::shared_ptr<DeviceOperation>(new LabelWrite()));
  Add<Box>("DISCOVER_SHELVES", DeviceOperation::KIND_DISCOVER,
           DeviceOperation::kMaskDefault, DiscoverShelves(hardware));
  hardware.AddController("1");
  Core::Device::ReenumeratePredicate all;
  box->Reenumerate(all);
  // The shelf exists only once Reenumerate has run the discovery, so the association has to be
  // made after it.
  Common::shared_ptr<Core::Device> shelf = TestSchema::ChildById(box, "SH:1");
  Common::shared_ptr<Core::DeviceAssociation> link(
      new Core::DeviceAssociation("ASSOCIATION_SHELF"));
  link->AddDevice(shelf);
  box->AddAssociation(link);

  const std::string xml = Dump(*box);
  // The prefix stops at the opening of the write's capability tree. That tree is only searched for
  // its two labels, and the text after it is compared from the end.
  const std::string expected =
      "<ATTR_VALUE_TYPE_BOX>"
      "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_BOX\" />"
      "<Attribute ATTR_NAME_UNIQUE_ID=\"BX\" />"
      "<Operation Name=\"READ_BOX\"></Operation>"
      "<Operation Name=\"DISCOVER_SHELVES\"></Operation>"
      "<Operation Name=\"OPERATION_WRITE_DRIVE_LABEL\"><";
  ASSERT_EQ(expected, xml.substr(0, expected.size()));
  // The capability tree: the root node, its parameter class, two instances.
  EXPECT_NE(std::string::npos, xml.find("ATTR_NAME_LABEL=\"alpha\""));
  EXPECT_NE(std::string::npos, xml.find("ATTR_NAME_LABEL=\"beta\""));
  const std::string rest =
      "</Operation>"
      "<UnavailableOperation  ATTR_NAME_OPERATION_NAME=\"REFUSED_BOX\""
      " ATTR_NAME_UNAVAILABLE_REASON=\"ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED\"/>"
      "<Association name=\"ASSOCIATION_SHELF\">"
      "<device ATTR_NAME_UNIQUE_ID=\"SH:1\" /></Association>"
      "<ATTR_VALUE_TYPE_SHELF>"
      "<Attribute ATTR_NAME_SLOT=\"1\" />"
      "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_SHELF\" />"
      "<Attribute ATTR_NAME_UNIQUE_ID=\"SH:1\" />"
      "</ATTR_VALUE_TYPE_SHELF>"
      "</ATTR_VALUE_TYPE_BOX>";
  // Without this guard a short text would make the unsigned subtraction below wrap, and substr
  // would throw instead of the test failing.
  ASSERT_GE(xml.size(), rest.size());
  EXPECT_EQ(rest, xml.substr(xml.size() - rest.size()));
}

TEST(VisitorDebugXMLTest, EmptyUnavailableEntryHasNoAttributes) {
  // Never linked into a tree, this device has no unique id attribute, so its type is the only one
  // expected.
  TestSchema::Root device;
  device.ListUnavailable(
      Common::shared_ptr<Core::AttributeSource>(new Core::AttributeSource()));
  EXPECT_EQ(
      "<ATTR_VALUE_TYPE_TEST_ROOT>"
      "<Attribute ATTR_NAME_TYPE=\"ATTR_VALUE_TYPE_TEST_ROOT\" />"
      "<UnavailableOperation />"
      "</ATTR_VALUE_TYPE_TEST_ROOT>",
      Dump(device));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that cannot be opened yields an empty string, which then fails the caller's checks on
  // the content.
  text << in.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Moves on by one character, not by the length of the match, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The factory's root holds the tree here, so the file shows all of it.
TEST(DebugXMLFileTest, RewrittenWithTheWholeTreeAfterEachReenumeration) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/qmvlk_xml_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  char previous[4096];
  ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
  // The XML file's path is relative, so the working directory decides where it lands.
  ASSERT_EQ(0, chdir(dir));

  Common::shared_ptr<Core::Device> root = Core::DeviceFactory().GetRootDevice();
  Common::shared_ptr<Core::Device> box(new Box());
  root->AddChild(box);
  FakeHardware hardware;
  hardware.AddController("1");
  Add<Box>("DISCOVER_SHELVES", DeviceOperation::KIND_DISCOVER,
           DeviceOperation::kMaskDefault, DiscoverShelves(hardware));

  // Set directly, since Initialize has no effect after its first call.
  Interface::NIMBMod::m_enableDebugXMLFile = true;
  Core::Device::ReenumeratePredicate all;
  box->Reenumerate(all);
  const std::string path = Common::GetApplicationName() + ".xml";
  const std::string first = ReadFile(path);
  hardware.AddController("2");
  box->Reenumerate(all);
  const std::string second = ReadFile(path);
  Interface::NIMBMod::m_enableDebugXMLFile = false;

  EXPECT_EQ(0u, first.find("<ATTR_VALUE_TYPE_MOD_ROOT>"));
  EXPECT_EQ(1u, Count(first, "<ATTR_VALUE_TYPE_SHELF>"));
  // One root element and two shelves show that the file was replaced. Appending would have left
  // two roots and three shelves.
  EXPECT_EQ(1u, Count(second, "<ATTR_VALUE_TYPE_MOD_ROOT>"));
  EXPECT_EQ(2u, Count(second, "<ATTR_VALUE_TYPE_SHELF>"));

  root->RemoveChild(box);
  Box::sm_operations.clear();
  // The path is relative and rmdir needs an empty directory, so the file goes first, then the
  // working directory changes back, then the directory goes.
  unlink(path.c_str());
  EXPECT_EQ(0, chdir(previous));
  EXPECT_EQ(0, rmdir(dir));
}

}  // namespace
