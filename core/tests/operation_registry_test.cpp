#include <gtest/gtest.h>

#include "common/tests/fresh_process.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/mod_root.h"
#include "core/operation_registration.h"
#include "core/tests/reenum_schema.h"

namespace {

using Core::DeviceOperation;
using ReenumSchema::ScriptOp;

namespace DeviceNames = Interface::NIMBMod::Device;
namespace Result = Interface::NIMBMod::OperationReturn;

// Types of this file only: the registration tables are process-wide.
class Alpha : public DeviceOperationRegistry<Alpha> {};
class Beta : public DeviceOperationRegistry<Beta> {};

// Creates ScriptOps of one name, counting the objects it made.
class CountingCreator : public DeviceOperationCreatorBase {
 public:
  explicit CountingCreator(const std::string& name) : m_name(name) {}
  Common::shared_ptr<Core::DeviceOperation> Create() override {
    ++created;
    return Common::shared_ptr<Core::DeviceOperation>(new ScriptOp(
        m_name, DeviceOperation::KIND_READ, DeviceOperation::kMaskDefault));
  }
  int created = 0;

 private:
  std::string m_name;
};

std::string Names(Core::OperationRegistry& registry) {
  std::string names;
  for (auto it = registry.RegistryBegin(); it != registry.RegistryEnd(); ++it) {
    if (!names.empty()) names += ' ';
    names += (*it)->name();
  }
  return names;
}

TEST(OperationRegistrationTest, RegisterEnableAndTheirRepeats) {
  Alpha alpha;
  Core::RegisterDeviceType("ALPHA", &Alpha::sm_operations);
  // A second type of the same name keeps the first list.
  Core::RegisterDeviceType("ALPHA", &Beta::sm_operations);

  Common::shared_ptr<CountingCreator> read(new CountingCreator("READ"));
  Core::RegisterDeviceOperation("ALPHA", read, true);
  EXPECT_EQ("READ", Names(alpha));
  EXPECT_EQ(2, read->created);  // once for the name, once for the list
  EXPECT_TRUE(Beta::sm_operations.empty());
  // Listed as made: no context until a re-enumeration gives it one.
  EXPECT_FALSE((*alpha.RegistryBegin())->pContext());

  // The same pair again changes nothing, even with enable set.
  Core::RegisterDeviceOperation("ALPHA", read, true);
  EXPECT_EQ("READ", Names(alpha));

  Common::shared_ptr<CountingCreator> write(new CountingCreator("WRITE"));
  Core::RegisterDeviceOperation("ALPHA", write, false);
  EXPECT_EQ("READ", Names(alpha));
  Core::EnableDeviceOperation("ALPHA", "WRITE");
  EXPECT_EQ("READ WRITE", Names(alpha));
  EXPECT_FALSE((*++alpha.RegistryBegin())->pContext());
  Core::EnableDeviceOperation("ALPHA", "WRITE");
  EXPECT_EQ("READ WRITE", Names(alpha));

  // Never registered for the type, or an unknown type: ignored.
  Core::EnableDeviceOperation("ALPHA", "OTHER");
  Core::RegisterDeviceOperation("UNKNOWN", write, true);
  Core::EnableDeviceOperation("UNKNOWN", "WRITE");
  EXPECT_EQ("READ WRITE", Names(alpha));

  // The pool keeps the first creator of a name; enabling for another type
  // asks the pool, not the creator given with this registration.
  Beta beta;
  Core::RegisterDeviceType("BETA", &Beta::sm_operations);
  Common::shared_ptr<CountingCreator> writeAgain(new CountingCreator("WRITE"));
  Core::RegisterDeviceOperation("BETA", writeAgain, false);
  const int before = write->created;
  Core::EnableDeviceOperation("BETA", "WRITE");
  EXPECT_EQ("WRITE", Names(beta));
  EXPECT_EQ(before + 1, write->created);
}

TEST(OperationRegistrationTest, NamedRegistrationMakesOperationsOnlyForTheList) {
  class Gamma : public DeviceOperationRegistry<Gamma> {};
  Gamma gamma;
  Core::RegisterDeviceType("GAMMA", &Gamma::sm_operations);

  Common::shared_ptr<CountingCreator> read(new CountingCreator("READ_G"));
  Core::RegisterDeviceOperation("GAMMA", "READ_G", read, true);
  EXPECT_EQ("READ_G", Names(gamma));
  EXPECT_EQ(1, read->created);

  Common::shared_ptr<CountingCreator> write(new CountingCreator("WRITE_G"));
  Core::RegisterDeviceOperation("GAMMA", "WRITE_G", write, false);
  EXPECT_EQ(0, write->created);
  // The pair is recorded under the given name: the unnamed form sees it,
  // and an enable by that name lists the operation once.
  Core::RegisterDeviceOperation("GAMMA", write, true);
  EXPECT_EQ("READ_G", Names(gamma));
  Core::EnableDeviceOperation("GAMMA", "WRITE_G");
  Core::EnableDeviceOperation("GAMMA", "WRITE_G");
  EXPECT_EQ("READ_G WRITE_G", Names(gamma));
}

TEST(ModRootTest, IdentityVersionAndClones) {
  qmvlk_test::InFreshProcess([] {
    Common::shared_ptr<Core::Device> first = (new Schema::ModRoot())->GetSelf();
    Common::shared_ptr<Core::Device> second = (new Schema::ModRoot())->GetSelf();
    EXPECT_EQ("MR:0", first->GetUniqueId());
    EXPECT_EQ("MR:1", second->GetUniqueId());
    EXPECT_EQ("MR:0", first->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT,
              first->GetValueFor(DeviceNames::ATTR_NAME_TYPE));
    EXPECT_EQ("8.4.13.0", first->GetValueFor(
                              Interface::NIMBMod::ModRoot::ATTR_NAME_NIMBMOD_VERSION));

    Common::shared_ptr<Core::Device> copy = first->Clone();
    EXPECT_NE(first.get(), copy.get());
    EXPECT_EQ("MR:0", copy->GetUniqueId());
    EXPECT_TRUE(first->IsEqual(copy.get()));
    EXPECT_TRUE(copy->IsEqual(first.get()));
    EXPECT_FALSE(first->IsEqual(second.get()));
    EXPECT_EQ(1u, copy.use_count());
  });
}

TEST(ModRootTest, HandlesShareOneCountAndTheLastDestroysTheRoot) {
  Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  EXPECT_EQ(1u, root.use_count());
  {
    Common::shared_ptr<Core::Device> again = root->GetSelf();
    EXPECT_EQ(root.get(), again.get());
    EXPECT_EQ(2u, root.use_count());
  }
  EXPECT_EQ(1u, root.use_count());
  // A child's parent is the root's own handle.
  Common::shared_ptr<Core::Device> child(new ReenumSchema::Box());
  root->AddChild(child);
  EXPECT_EQ(root.get(), child->GetParent().get());
  root = Common::shared_ptr<Core::Device>();
  EXPECT_FALSE(child->HasParent());  // the sanitizers check the rest
}

class RootVisitor : public Core::DeviceOperation, public Schema::VisitorModRoot {
 public:
  RootVisitor() : Core::DeviceOperation(kMaskOnDemand) {}
  std::string nameImpl() const override { return "ROOT_VISITOR"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Core::OperationReturn visit(Schema::ModRoot& root) override {
    Core::OperationReturn result;
    result.SetAttribute(Core::Attribute("ATTR_NAME_SEEN", root.GetUniqueId()));
    return result;
  }
  using Core::VisitorDevice::visit;
};

TEST(ModRootTest, TypedAcceptReachesOnlyRootVisitors) {
  Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  Core::OperationSource& source = *root;
  ScriptOp other("OTHER", DeviceOperation::KIND_READ,
                 DeviceOperation::kMaskDefault);
  RootVisitor visitor;
  struct Case {
    Core::VisitorDevice* visitor;
    bool reaches;
  } cases[] = {{nullptr, false}, {&other, false}, {&visitor, true}};
  for (const Case& c : cases) {
    Core::OperationReturn result = source.Accept(c.visitor);
    if (c.reaches) {
      EXPECT_TRUE(result.IsSuccess());
      EXPECT_EQ(root->GetUniqueId(), result.GetValueFor("ATTR_NAME_SEEN"));
    } else {
      EXPECT_EQ(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE,
                result.GetValueFor(Result::ATTR_NAME_STATUS));
    }
  }
}

}  // namespace
