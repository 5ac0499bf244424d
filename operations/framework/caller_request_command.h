// The frame of the command a raw pass-through operation builds around a
// request block handed in by the caller: Base is the command class of the
// protocol (BMIC, SCSI, ATA, SMP), Request its request block, const when
// nothing goes back into it. The command keeps its own request block, so
// that what the driver writes there (statuses, sense pointers) never
// reaches the caller's by itself; each protocol's command takes from and
// gives back to the caller through the three steps below.
//
//   class PrivateSMPCommand : public CallerRequestCommand<SMPCommand, const SMPRequest> {
//    public:
//     explicit PrivateSMPCommand(const SMPRequest& request) : CallerRequestCommand(request) { TakeWholeRequest(); }
//   };

#ifndef QMVLK_OPERATIONS_FRAMEWORK_CALLER_REQUEST_COMMAND_H_
#define QMVLK_OPERATIONS_FRAMEWORK_CALLER_REQUEST_COMMAND_H_

#include <algorithm>
#include <cstring>

namespace Operations {

template <typename Base, typename Request>
class CallerRequestCommand : public Base {
 protected:
  explicit CallerRequestCommand(Request& caller) : m_caller(caller) {}

  // The caller's whole block becomes the command's request.
  void TakeWholeRequest() { std::memcpy(this->GetRequest(), &m_caller, sizeof m_caller); }
  // The command's whole request, returned registers and statuses included,
  // goes back into the caller's block.
  void ReturnWholeRequest() { std::memcpy(&m_caller, this->GetRequest(), sizeof m_caller); }
  // The sense data of the last try goes back into the caller's sense
  // buffer, as far as both hold.
  void ReturnSense() {
    const auto& own = *this->GetRequest();
    if (m_caller.sense != nullptr && own.sense != nullptr)
      std::memcpy(m_caller.sense, own.sense, std::min(m_caller.senseLength, own.senseLength));
  }

  Request& m_caller;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_CALLER_REQUEST_COMMAND_H_
