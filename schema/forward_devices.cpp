#include "schema/forward_devices.h"

#include <cstddef>
#include <typeinfo>

#include "command/bmic_command.h"
#include "core/device.h"

namespace {

// A call may climb through several devices, and a cross-cast costs far more
// than the call it serves. Where a cross-cast leads depends only on the
// dynamic type of the object it starts from (the layout of a complete
// object of a class is fixed), so each cast is made once per class and
// then replayed as the distance it moved the pointer. The distances are
// kept per thread, by the address of the class's type information: no
// lock and no hash of the class name on the way of every command. A class
// whose type information has more than one address is only cast once per
// address.
template <typename From, typename To>
class CrossCast {
 public:
  To* operator()(From* from) {
    if (from == nullptr) return nullptr;
    const std::type_info* type = &typeid(*from);
    for (std::size_t i = 0; i < m_count; ++i)
      if (m_known[i].type == type) return Apply(from, m_known[i]);
    To* to = dynamic_cast<To*>(from);
    Known known;
    known.type = type;
    known.reached = to != nullptr;
    known.distance = to == nullptr ? 0 : reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from);
    if (m_count < kKept) {
      m_known[m_count++] = known;
    } else {
      m_known[m_next] = known;
      m_next = (m_next + 1) % kKept;
    }
    return to;
  }

 private:
  struct Known {
    const std::type_info* type = nullptr;
    bool reached = false;
    std::ptrdiff_t distance = 0;
  };
  static To* Apply(From* from, const Known& known) {
    if (!known.reached) return nullptr;
    return reinterpret_cast<To*>(reinterpret_cast<char*>(from) + known.distance);
  }
  // More than the device classes a tree holds; past it the oldest goes.
  static constexpr std::size_t kKept = 32;
  Known m_known[kKept];
  std::size_t m_count = 0;
  std::size_t m_next = 0;
};

CrossCast<BMICForwardDevice, Core::Device>& ToDevice() {
  thread_local CrossCast<BMICForwardDevice, Core::Device> cast;
  return cast;
}

CrossCast<Core::Device, BMICDevice>& ToBMICDevice() {
  thread_local CrossCast<Core::Device, BMICDevice> cast;
  return cast;
}

}  // namespace

BMICForwardDevice::Target BMICForwardDevice::ParentTarget() {
  Core::Device* self = ToDevice()(this);
  // The holder is the parent's handle from the start: an empty handle made
  // first would get a count cell of its own, only to drop it again, on
  // every command a drive forwards.
  Target target{self != nullptr ? self->GetParent() : Common::shared_ptr<Core::Device>()};
  if (target.holder) target.device = ToBMICDevice()(target.holder.get());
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

bool BMICForwardDevice::Carry(BmicCommand& command) {
  Target target = ParentTarget();
  return target.device != nullptr ? target.device->Carry(command) : command.ExecuteOn(this);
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
