// What the request methods of Encryption share: the request buffer of one
// encryption command, zero-filled when made and overwritten with zeros on
// every way out, its little-endian field writers, the text fields (a
// secret longer than its field is refused, a plain text is cut to it), and
// the send of one command.
// Internal to operations/encryption.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_REQUEST_H_
#define QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_REQUEST_H_

#include <cstdint>
#include <cstring>
#include <string>

#include "command/encryption_commands.h"
#include "common/secure_zero.h"
#include "core/operation_return.h"
#include "operations/framework/execute_and_record.h"
#include "schema/array_controller.h"

namespace Operations::EncryptionDetail {

template <typename Command>
class RequestBuffer {
 public:
  RequestBuffer() = default;
  ~RequestBuffer() { Common::SecureZero(Bytes(), Size()); }
  RequestBuffer(const RequestBuffer&) = delete;
  RequestBuffer& operator=(const RequestBuffer&) = delete;

  unsigned char* Bytes() const { return m_buffer.bytes(); }
  std::size_t Size() const { return m_buffer.size(); }
  const typename Command::Request& Get() const { return m_buffer; }

  void Put8(std::size_t offset, std::uint8_t value) { Bytes()[offset] = value; }
  void Put16(std::size_t offset, std::uint16_t value) {
    for (int i = 0; i < 2; ++i) Bytes()[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  void Put32(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) Bytes()[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  // The text's bytes at offset, without terminator; the caller has checked
  // that it fits (FitsField).
  void PutText(std::size_t offset, const std::string& text) {
    if (!text.empty()) std::memcpy(Bytes() + offset, text.data(), text.size());
  }
  // The first min(text length, width) bytes of a plain text (a question, a
  // server name) at offset, without terminator: a longer text is cut.
  void PutFirst(std::size_t offset, const std::string& text, std::size_t width) {
    const std::size_t length = text.size() < width ? text.size() : width;
    if (length != 0) std::memcpy(Bytes() + offset, text.data(), length);
  }

 private:
  typename Command::Request m_buffer;
};

// Builds the command over the request (a deep copy that the command wipes
// when it goes), wipes the request at once and sends the command with
// result. False when it was not sent or failed; the reason is in result.
template <typename Command>
bool SendRequest(Schema::ArrayController& controller, RequestBuffer<Command>& request,
                 Core::OperationReturn& result) {
  Command command(request.Get());
  Common::SecureZero(request.Bytes(), request.Size());
  return ExecuteAndRecordCommand(command, controller, result) && result.IsSuccess();
}

// For secrets (passwords, answers, keys): true when the text fits its
// field. Cut, a longer wrong secret would pass on its first bytes, so a
// longer one is refused. Otherwise result becomes a bare
// failure with ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT (when
// it had not failed already) and nothing may be sent.
bool FitsField(const std::string& text, std::size_t width, Core::OperationReturn& result);

// False, with result failed (when it had not failed already), for an
// Encryption built without a controller.
bool HasController(Schema::ArrayController* controller, Core::OperationReturn& result);

// The caller's result replaced by a bare failure with the given reason.
void FailWithReason(Core::OperationReturn& result, const char* reason);

}  // namespace Operations::EncryptionDetail

#endif  // QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_REQUEST_H_
