// A test whose device tree is the small in-memory tree of sal_test_tree.h,
// installed as the application layer's own: the process's one module root,
// emptied for each test, with the controller "c" (unique id "TN:c") below
// it as the master device.
//
//   class MyTest : public SalTest::InstalledTreeTest {
//     void RegisterOperations() override { SalTest::AddOperation(...); }
//   };
//
// Controller locks are files under a directory of the test's own, so tests
// run side by side (each test program at once, each naming its controller
// "TN:c") never find the controller locked by another.
//
// SetUp empties the test operations' registries and the journal, lets the
// test register its operations (the nodes take them in as they are made),
// and empties the device manager, the selection and the operation texts
// before it makes the tree; TearDown empties them again. Nothing is
// registered or selected: each test does what its client would.
//
// Header-only; a header of its own because tests below the application
// layer use sal_test_tree.h too.

#ifndef QMVLK_SAL_TESTS_INSTALLED_TEST_TREE_H_
#define QMVLK_SAL_TESTS_INSTALLED_TEST_TREE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "core/mod_root.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"

namespace SalTest {

typedef Common::shared_ptr<Core::Device> DevicePtr;

// The module root of the in-memory trees: one for the process, as the
// tool has one.
inline DevicePtr TheRoot() {
  static DevicePtr root = (new Schema::ModRoot())->GetSelf();
  return root;
}

class InstalledTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_sal_tree_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    m_lockDirectory = pattern;
    m_savedLockPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_lockDirectory + "/lock.";
    DeviceOperationRegistry<Node>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    Journal().clear();
    RegisterOperations();
    Empty();
    root = TheRoot();
    root->RemoveChildren(root);
    root->Refresh();
    controller = Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager.m_rootDevice = root;
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager.m_masterDevice = controller;
  }
  void TearDown() override {
    Empty();
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKCOMMON::gLockFilePrefix = m_savedLockPrefix;
    std::error_code ignored;
    std::filesystem::remove_all(m_lockDirectory, ignored);
  }

  // The operations of the test's nodes, registered before they are made.
  virtual void RegisterOperations() {}

  // Registers device, as the client's device lists do.
  static void Register(const DevicePtr& device) {
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(device->GetUniqueId(), device);
  }

  DevicePtr root, controller;

 private:
  std::string m_lockDirectory, m_savedLockPrefix;

  static void Empty() {
    VLKSAL_PRIVATE::SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.clear();
    VLKSAL_PRIVATE::SALGlobals.m_operationTexts.clear();
  }
};

}  // namespace SalTest

#endif  // QMVLK_SAL_TESTS_INSTALLED_TEST_TREE_H_
