#include "schema/forward_devices.h"

#include <cstddef>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "core/device.h"

namespace {

// A call may climb through several devices, and a cross-cast costs far more
// than the call it serves. Where a cross-cast leads depends only on the
// dynamic type of the object it starts from (the layout of a complete
// object of a class is fixed), so each cast is made once per class and
// then replayed as the distance it moved the pointer.
template <typename From, typename To>
class CrossCast {
 public:
  To* operator()(From* from) {
    if (from == nullptr) return nullptr;
    const std::type_index type(typeid(*from));
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      const auto found = m_distances.find(type);
      if (found != m_distances.end()) {
        if (!found->second.reached) return nullptr;
        return reinterpret_cast<To*>(reinterpret_cast<char*>(from) + found->second.distance);
      }
    }
    To* to = dynamic_cast<To*>(from);
    Distance distance;
    distance.reached = to != nullptr;
    distance.distance = to == nullptr ? 0 : reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_distances.emplace(type, distance);
    return to;
  }

 private:
  struct Distance {
    bool reached;
    std::ptrdiff_t distance;
  };
  std::mutex m_mutex;
  std::unordered_map<std::type_index, Distance> m_distances;
};

CrossCast<BMICForwardDevice, Core::Device>& ToDevice() {
  static CrossCast<BMICForwardDevice, Core::Device> cast;
  return cast;
}

CrossCast<Core::Device, BMICDevice>& ToBMICDevice() {
  static CrossCast<Core::Device, BMICDevice> cast;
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

std::uint32_t BMICForwardDevice::GetTransferSize(const unsigned char& opcode) {
  Target target = ParentTarget();
  return target.device != nullptr ? target.device->GetTransferSize(opcode) : 0;
}

void BMICForwardDevice::SetTransferSize(const unsigned char& opcode,
                                        const unsigned int& size) {
  Target target = ParentTarget();
  if (target.device != nullptr) target.device->SetTransferSize(opcode, size);
}
