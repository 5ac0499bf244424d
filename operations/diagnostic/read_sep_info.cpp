#include "operations/diagnostic/read_sep_info.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "command/ses_commands.h"
#include "core/attributes/diagnosticmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_sep.h"
#include "core/filter.h"
#include "core/read_failures.h"
#include "operations/framework/execute_and_record_scsi.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/product_identification.h"

namespace Operations {

namespace {

namespace DSEP = Interface::DiagnosticMod::SEP;
namespace Ret = Interface::NIMBMod::OperationReturn;

// The products the read knows, compared whole (16 characters); the first
// is the expander card, the others keep NVRAM areas.
const char* const kProducts[] = {
    "OMBREL BRIDGE   ", "TAVISK 70       ", "CORLUND 9       ", "FENNORY N       ", "SELVEN T7       ",
    "MORRAST 9       ", "QUILBY 6 BAY    ", "PARDEW LINK 3   ", "DRAVIK 2        ",
};

constexpr std::uint8_t kIoModuleBuffer = 0x20;
constexpr std::uint8_t kBackplaneBuffer = 0x01;
constexpr std::uint32_t kAreaLength = 256;

constexpr std::size_t kDescriptorIdOffset = 12;
constexpr std::uint8_t kRevisionDescriptor = 0x11;
constexpr std::size_t kRevisionOffset = 20;

const SubComponentNames kIoModule = {
    DSEP::ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER,        DSEP::ATTR_NAME_IO_MODULE_SERIAL_NUMBER,
    DSEP::ATTR_NAME_IO_MODULE_PART_NUMBER,                DSEP::ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER,
    DSEP::ATTR_NAME_IO_MODULE_SYSTEM_SKU,                 DSEP::ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION,
    DSEP::ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION,       DSEP::ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION,
    DSEP::ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE, DSEP::ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION,
};

const SubComponentNames kBackplane = {
    DSEP::ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER,
    DSEP::ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER,
    DSEP::ATTR_NAME_BACKPLANE_1_PART_NUMBER,
    DSEP::ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER,
    DSEP::ATTR_NAME_BACKPLANE_1_SYSTEM_SKU,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_SERVICE_INFORMATION,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_POST_INFORMATION,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_RUNTIME_INFORMATION,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_CODE,
    DSEP::ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION,
};

// The failed-read mark of each area and what it tells.
struct AreaMark {
  std::uint8_t bufferId;
  const char* mark;
  const char* what;
};
const AreaMark kAreaMarks[] = {
    {kIoModuleBuffer, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IO_MODULE_AREA,
     "The IO module identity (READ BUFFER 0x20)"},
    {kBackplaneBuffer, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_BACKPLANE_AREA,
     "The backplane 1 identity (READ BUFFER 0x01)"},
};

// The row of the product in kProducts; -1 when it is not there.
int ProductRow(const std::string& product) {
  for (std::size_t i = 0; i < std::size(kProducts); ++i)
    if (product == kProducts[i]) return static_cast<int>(i);
  return -1;
}

class ReadSEPInfoFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device || !device->HasAttribute(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID) ||
        ProductRow(GetProductID(device)) < 0)
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

void Publish(Schema::SEP& sep, const char* name, const std::string& text) {
  PublishAttribute(sep, Core::Attribute(name, Core::AttributeValue(text)));
}

void ReadAsicRevision(Schema::SEP& sep, Core::OperationReturn& result) {
  std::uint8_t reply[ReadExpanderAsicRevision::kLength] = {};
  ReadExpanderAsicRevision command(reply);
  if (!ExecuteAndRecordScsiCommand(command, sep, result)) return;
  if (reply[kDescriptorIdOffset] != kRevisionDescriptor) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    PublishAttribute(result, Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                             Core::AttributeValue(
                                                 DSEP::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID)));
    return;
  }
  std::uint32_t revision = 0;  // in host order after the send
  std::memcpy(&revision, reply + kRevisionOffset, sizeof revision);
  const char letter = static_cast<char>(static_cast<std::uint8_t>(0x41 + (revision & 0xFF)));
  Publish(sep, DSEP::ATTR_NAME_ASIC_REVISION, std::string("Rev ").append(1, letter));
}

}  // namespace

std::string ReadSEPInfo::nameImpl() const { return DSEP::OPERATION_READ_SEP_INFO; }

Common::shared_ptr<Core::Filter> ReadSEPInfo::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadSEPInfoFilter());
}

void ReadSEPInfo::ReadSubComponentNVRAM(Schema::SEP& sep, std::uint8_t bufferId, const SubComponentNames& names) {
  std::vector<std::uint8_t> area(kAreaLength, 0);
  ReadSEPSubComponentNVRAM command(bufferId, area.data(), kAreaLength);
  command.SetNoCacheStore(true);
  SCSIDevice& transport = sep;
  const AreaMark* mark = nullptr;
  for (const AreaMark& m : kAreaMarks)
    if (m.bufferId == bufferId) mark = &m;
  // A refused area marks the SEP's failed read until the area is read
  // again; the operation's result stays a success. Dropped without a word,
  // "ctrl slot=0 enclosure all show detail" on actions-lab.json with the
  // TAVISK 70 SEP refusing buffer 0x20 printed the backplane's lines
  // without the IO module's and ended with exit status 0 (a failure
  // reported as success). The show reports the mark after the SEP's lines
  // and ends with code 1.
  if (!command.Send(transport)) {
    if (mark != nullptr) Core::MarkReadFailure(sep, mark->mark, mark->what);
    return;
  }
  if (mark != nullptr) Core::ClearReadFailure(sep, mark->mark);
  DecodeSubComponentArea(area.data(), kAreaLength, names,
                         [&sep](const char* name, const std::string& text) { Publish(sep, name, text); });
}

Core::OperationReturn ReadSEPInfo::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const int row = ProductRow(GetProductID(sep.GetSelf()));
  if (row == 0) {
    ReadAsicRevision(sep, result);
  } else if (row > 0) {
    ReadSubComponentNVRAM(sep, kIoModuleBuffer, kIoModule);
    ReadSubComponentNVRAM(sep, kBackplaneBuffer, kBackplane);
  }
  return result;
}

}  // namespace Operations
