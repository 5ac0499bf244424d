// Operations::ReadSEPInfo: what an enclosure processor of a known product
// keeps about its enclosure, left on the SEP as attributes. For the
// expander card ("OMBREL BRIDGE") the hardware revision of its ASIC
// (READ BUFFER 0xD0, "Rev " and a letter); for the eight enclosures of the
// table the board identities and log records of the IO module (buffer
// 0x20) and of backplane 1 (buffer 0x01), decoded by
// operations/diagnostic/sep_nvram_records.h. The result fails only when
// the revision read fails or its reply is not a revision descriptor; an
// NVRAM area that cannot be read leaves the SEP's values as they were and
// marks the SEP's failed read (core/read_failures.h) until it is read.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_SEP_INFO_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_SEP_INFO_H_

#include <cstdint>
#include <string>

#include "core/device_operation.h"
#include "operations/diagnostic/sep_nvram_records.h"
#include "schema/sep.h"

namespace Operations {

class ReadSEPInfo : public Schema::VisitorSEP, public Core::DeviceOperation {
 public:
  ReadSEPInfo() : Core::DeviceOperation(kMaskDefault) {}
  ~ReadSEPInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // Reads one 256-byte area past the command read cache and publishes
  // what it decodes on the SEP; a failed read publishes nothing and marks
  // the area's failed read on the SEP.
  static void ReadSubComponentNVRAM(Schema::SEP& sep, std::uint8_t bufferId, const SubComponentNames& names);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_SEP_INFO_H_
