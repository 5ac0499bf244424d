/*
 * Takes one performance sample from a controller and publishes it decoded as a record tree. The
 * visit turns two required arguments into the flags of a command word, collects the numbers of the
 * drives known below the controller, sends the command and hands everything to DecodePMSSample in
 * one input structure. The decoder is thus given the reply, its layout, the controller's limits
 * and the known drives together. Arguments are checked before the command goes out, and the data
 * is published only if the command succeeds.
 */
#include "operations/diagnostic/read_pms_data.h"

#include "command/diagnostic_commands.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/diagnostic/diagnostic_capabilities.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/pms_sample_decoder.h"
#include "operations/diagnostic/write_set_pms_state.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Pms = Interface::DiagnosticMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Leaves the decision to the shared configured-controller test and adds no condition of its own.
class ReadPMSDataFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    return ApplyConfiguredControllerTest(device);
  }
};

// The texts of attribute number of every device of type below (and at)
// root, each once: the duplicate-refusing `Common::CompoundList` of the
// drive numbers, of which the decode asks only whether it holds a number.
std::set<std::string> NumbersOf(const Common::shared_ptr<Core::Device>& root, const char* type, const char* number) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList found;
  // The finder needs no particular order here, since the set sorts the texts and drops repeats.
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  std::set<std::string> numbers;
  for (const auto& device : found) numbers.insert(device->GetValueFor(number));
  return numbers;
}

}  // namespace

std::string ReadPMSData::nameImpl() const { return Pms::OPERATION_READ_PMS_DATA; }

Common::shared_ptr<Core::Filter> ReadPMSData::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadPMSDataFilter());
}

// Both parameters sit directly below the root because neither depends on the other's value; the
// visit requires both. A value added here also needs a branch in the visit, or it would be refused
// as invalid.
Common::shared_ptr<Core::Capability> ReadPMSData::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  CapabilityHandle root(new Core::Capability());
  CapabilityHandle reset = TextListParameter(Pms::ATTR_NAME_RESET_PMS_COUNTERS);
  AddParameterValue(reset, Pms::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, false);
  AddParameterValue(reset, Pms::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, true);
  root->AddChild(reset);
  CapabilityHandle type = TextListParameter(Pms::ATTR_NAME_PMS_DATA_TYPE);
  AddParameterValue(type, Pms::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, true);
  AddParameterValue(type, Pms::ATTR_VALUE_PMS_DATA_TYPE_RAW, false);
  root->AddChild(type);
  return root;
}

Core::OperationReturn ReadPMSData::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Pms::ATTR_NAME_RESET_PMS_COUNTERS)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Pms::ATTR_NAME_RESET_PMS_COUNTERS, result);
    return result;
  }
  if (!HasArgument(Pms::ATTR_NAME_PMS_DATA_TYPE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Pms::ATTR_NAME_PMS_DATA_TYPE, result);
    return result;
  }
  // The word starts from the base and gains a flag for each choice that differs from it. No reset
  // with averages sends the base word unchanged; a reset with raw data sends the base with both
  // flags set.
  std::uint32_t word = SamplePMSData::kBaseWord;
  const std::string reset = GetArgument(Pms::ATTR_NAME_RESET_PMS_COUNTERS);
  if (reset == Pms::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE) {
    // This changes the local word alone. The data type is still to be checked, and sending earlier
    // would let an invalid type cost the controller its counters.
    word |= SamplePMSData::kResetCounters;
  } else if (reset != Pms::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Pms::ATTR_NAME_RESET_PMS_COUNTERS, result);
    return result;
  }
  const std::string type = GetArgument(Pms::ATTR_NAME_PMS_DATA_TYPE);
  if (type == Pms::ATTR_VALUE_PMS_DATA_TYPE_RAW) {
    word |= SamplePMSData::kRawCounts;
  } else if (type != Pms::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Pms::ATTR_NAME_PMS_DATA_TYPE, result);
    return result;
  }

  // The search needs a shared pointer to start from, while the visit is given a reference, so the
  // controller is asked for its own handle.
  const Common::shared_ptr<Core::Device> self = controller.GetSelf();
  PMSSampleInput input;
  // Logical drives are gathered by drive number and physical ones by device number. The two sets
  // stay apart because the same number can occur in both.
  input.logicalDrives = NumbersOf(self, Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                  Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
  input.physicalDrives = NumbersOf(self, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                   Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER);
  SamplePMSData sample(word);
  // A failed command returns what was recorded in the result, without a data attribute.
  if (!ExecuteAndRecordCommand(sample, controller, result)) return result;

  // A reference to the controller's command side, used for the two limits below; nothing is
  // copied.
  BMICDevice& transport = controller;
  input.bytes = sample.GetBytes();
  // The size goes along with the bytes, so the decoder can tell where the reply ends.
  input.size = sample.GetBufferSize();
  input.maxLogical = transport.GetMaxLogicalDrivesSupported();
  input.maxPhysical = transport.GetMaxPhysicalDrivesSupported();
  input.controllerKey = MakeUniqueIdKey(controller);
  // Volumes and physical drives have their own offset, stride and length. The stride is the
  // distance from one record to the next and the length is the extent of one record, so they must
  // not be interchanged even where they happen to be equal.
  input.layout.volumeOffset = sample.GetVolumeDataOffset();
  input.layout.physicalOffset = sample.GetPhysicalDataOffset();
  input.layout.volumeStride = sample.GetVolumeRecordStride();
  input.layout.physicalStride = sample.GetPhysicalRecordStride();
  input.layout.volumeLength = sample.GetVolumeRecordLength();
  input.layout.physicalLength = sample.GetPhysicalRecordLength();
  // Decoding comes last because it needs the whole input: a field filled in after this call would
  // have no effect on the published tree.
  PublishAttribute(result, Core::Attribute(Pms::ATTR_NAME_PMS_DATA, ShareRecordNode(DecodePMSSample(input))));
  return result;
}

}  // namespace Operations
