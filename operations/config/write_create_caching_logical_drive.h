// WriteCreateCachingLogicalDrive (OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE):
// makes an SSD caching logical drive and binds it to the drive it caches.
// Started on a cache array, the drive to cache is named by
// ATTR_NAME_PRIMARY_LUN_TO_CACHE; started on a logical drive, that drive
// is cached and the caching drive is made on the controller's cache array.
// The creation itself, with its checks, undo record and description, is
// WriteCreateLogicalDrive's.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_LOGICAL_DRIVE_H_

#include <string>

#include "operations/config/write_create_logical_drive.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteCreateCachingLogicalDrive : public WriteCreateLogicalDrive, public Schema::VisitorLogicalDrive {
 public:
  WriteCreateCachingLogicalDrive() { m_isCaching = true; }

  using WriteCreateLogicalDrive::visit;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  std::string nameImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_LOGICAL_DRIVE_H_
