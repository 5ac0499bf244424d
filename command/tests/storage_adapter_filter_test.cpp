#include <gtest/gtest.h>

#include "command/storage_adapter_iterator.h"
#include "sysmod/controller_discovery_mask.h"

namespace {

namespace Discovery = Interface::SysMod::Discovery;
using Core::SysMod::AddressFields;

TEST(StorageAdapterFilter, WhiteListIdentityMaskAndBlackList) {
  auto& white = Discovery::StorageAdapterDriverWhiteList;
  white.clear();
  white["zrdrv"] = Discovery::kStorageAdapterFamily;
  white["qmra"] = Discovery::kStorageAdapterFamily;
  white["mpt2sas"] = Discovery::kStorageAdapterCsmi;
  white["nvme"] = Discovery::kStorageAdapterNvme;

  struct Case {
    const char* what;
    const char* board;
    const char* pci;
    const char* driver;
    bool accepted;
    Discovery::EnStorageAdapterType type;
  };
  const Case cases[] = {
      {"known family controller", "1E5C4001", "1E5C0400", "qmra", true, Discovery::kStorageAdapterFamily},
      {"unknown board of a family driver", "12345678", "1E5C0400", "qmra", true, Discovery::kStorageAdapterOther},
      {"NVMe without identity check", "12345678", "87654321", "nvme", true, Discovery::kStorageAdapterNvme},
      {"driver not white-listed", "1E5C4001", "1E5C0400", "other", true, Discovery::kStorageAdapterOther},
      {"ids not hexadecimal", "1E5C40G1", "1E5C0400", "qmra", true, Discovery::kStorageAdapterOther},
      {"empty ids", "", "", "nvme", true, Discovery::kStorageAdapterOther},
      {"id longer than eight digits", "1E5C40011", "1E5C0400", "qmra", true, Discovery::kStorageAdapterOther},
  };
  StorageAdapterIterator::IteratorDiscoveryPredicate filter;
  for (const Case& c : cases) {
    AddressFields fields;
    fields[Core::SysMod::kFieldBoardId] = c.board;
    fields[Core::SysMod::kFieldPciId] = c.pci;
    fields[Core::SysMod::kFieldDriverName] = c.driver;
    Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterCsmi;
    EXPECT_EQ(filter.Accept(fields, type), c.accepted) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
  }

  // A model the mask leaves out is no family controller any more.
  AddressFields known;
  known[Core::SysMod::kFieldBoardId] = "1E5C4001";
  known[Core::SysMod::kFieldPciId] = "1E5C0400";
  known[Core::SysMod::kFieldDriverName] = "qmra";
  Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterFamily;
  Core::SysMod::SetControllerDiscoveryMask(Core::SysMod::kMaskTypeEnabled, {});
  EXPECT_TRUE(filter.Accept(known, type));
  EXPECT_EQ(type, Discovery::kStorageAdapterOther);
  Core::SysMod::SetControllerDiscoveryMask(Core::SysMod::kMaskTypeDisabled, {});

  // The black list refuses and leaves the white list's type.
  Discovery::StorageAdapterDriverBlackList["qmra"] = Discovery::kStorageAdapterFamily;
  known[Core::SysMod::kFieldBoardId] = "12345678";
  EXPECT_FALSE(filter.Accept(known, type));
  EXPECT_EQ(type, Discovery::kStorageAdapterFamily);
  Discovery::StorageAdapterDriverBlackList.clear();
  white.clear();
}

}  // namespace
