#include "schema/forward_devices.h"

#include "core/device.h"

BMICForwardDevice::Target BMICForwardDevice::ParentTarget() {
  Target target;
  Core::Device* self = dynamic_cast<Core::Device*>(this);
  if (self == nullptr || !self->HasParent()) return target;
  target.holder = self->GetParent();
  if (target.holder) target.device = dynamic_cast<BMICDevice*>(target.holder.get());
  return target;
}

std::uint16_t BMICForwardDevice::GetMaxLogicalDrivesSupported() {
  Target target = ParentTarget();
  return target.device != nullptr ? target.device->GetMaxLogicalDrivesSupported()
                                  : 0;
}

std::uint16_t BMICForwardDevice::GetMaxPhysicalDrivesSupported() {
  Target target = ParentTarget();
  return target.device != nullptr
             ? target.device->GetMaxPhysicalDrivesSupported()
             : 0;
}

bool BMICForwardDevice::Send(BmicCommand& command) {
  Target target = ParentTarget();
  return target.device != nullptr && target.device->Send(command);
}

std::uint32_t BMICForwardDevice::GetTransferSize(const unsigned char& opcode) {
  Target target = ParentTarget();
  return target.device != nullptr ? target.device->GetTransferSize(opcode) : 0;
}

void BMICForwardDevice::SetTransferSize(const unsigned char& opcode,
                                        const unsigned int& size) {
  Target target = ParentTarget();
  if (target.device != nullptr) target.device->SetTransferSize(opcode, size);
}
