// The account and password requests of Encryption: password set, role
// capabilities, recovery question and answer, boot password, return to
// factory state and firmware lock.
#include <algorithm>

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_request.h"

using Operations::EncryptionDetail::HasController;
using Operations::EncryptionDetail::FitsField;
using Operations::EncryptionDetail::RequestBuffer;
using Operations::EncryptionDetail::SendRequest;

void Encryption::SetPassword(std::uint32_t myRole, std::uint32_t roleToChange, std::string& newPassword, bool logIn,
                             Core::OperationReturn& result) {
  if (HasController(m_controller, result) && FitsField(newPassword, kPasswordWidth, result)) {
    {
      RequestBuffer<SetControllerEncryptionPassword> request;
      request.Put32(0, myRole);
      CopyLoggedInPassword(request.Bytes() + 4);
      request.Put32(20, roleToChange);
      request.PutText(24, newPassword);
      SendRequest(*m_controller, request, result);
    }
    if (result.IsSuccess() && logIn) VerifyPassword(static_cast<int>(roleToChange), newPassword);
  }
  TouchLogin();
}

void Encryption::SetRoleServices(std::uint32_t newCapabilities, std::uint32_t roleToModify,
                                 Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionRoleServices> request;
    FillCredential(request.Bytes(), 4, 0);
    request.Put32(20, roleToModify);
    request.Put32(24, newCapabilities);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::ResetRoleServices(Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionRoleServicesReset> request;
    FillCredential(request.Bytes(), 4, 0);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::SetRecoveryParams(const std::string& question, const std::string& answer,
                                   Core::OperationReturn& result) {
  // The question is a plain text and is cut to its field; the answer is a
  // secret and must fit (FitsField).
  if (HasController(m_controller, result) && FitsField(answer, kAnswerWidth, result)) {
    RequestBuffer<SetControllerEncryptionRecoveryParams> request;
    FillCredential(request.Bytes(), 0, 16);
    request.PutFirst(20, question, kQuestionWidth);
    request.PutText(276, answer);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

bool Encryption::RecoverPassword(std::string& newPassword, const std::string& answer, Core::OperationReturn& result) {
  if (!HasController(m_controller, result) || !FitsField(answer, kAnswerWidth, result) ||
      !FitsField(newPassword, kPasswordWidth, result)) {
    return true;
  }
  {
    RequestBuffer<SetControllerEncryptionRecoveryCheck> request;
    request.PutText(0, answer);
    request.PutText(64, newPassword);
    SendRequest(*m_controller, request, result);
  }
  return !result.IsSuccess() || VerifyPassword(kRoleCrypto, newPassword);
}

std::string Encryption::GetRecoveryQuestion() {
  if (m_controller == nullptr) return std::string();
  Core::OperationReturn result;
  SenseEncryptionRecoveryParams command;
  if (!Operations::ExecuteAndRecordCommand(command, *m_controller, result) || !result.IsSuccess())
    return std::string();
  const unsigned char* text = command.GetBytes();
  const std::size_t limit = std::min<std::size_t>(kQuestionWidth, command.GetBufferSize());
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(std::find(text, text + limit, 0) - text));
}

void Encryption::SetBootPassword(const std::string& bootPassword, Core::OperationReturn& result) {
  // A boot password over its 32 bytes is refused, never cut: cut, any text
  // sharing the first 32 bytes of a 40-byte boot password would unlock.
  if (HasController(m_controller, result) && FitsField(bootPassword, kBootPasswordWidth, result)) {
    RequestBuffer<SetControllerEncryptionSetBootPassword> request;
    FillCredential(request.Bytes(), 0, 16);
    request.PutText(20, bootPassword);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::SetBootPasswordState(int state, Core::OperationReturn& result) {
  // The three states share one request and differ by function code.
  if (state == 0 && HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionBootPasswordRemove> request;
    FillCredential(request.Bytes(), 0, 16);
    SendRequest(*m_controller, request, result);
  } else if (state == 1 && HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionBootPasswordSuspend> request;
    FillCredential(request.Bytes(), 0, 16);
    SendRequest(*m_controller, request, result);
  } else if (state == 2 && HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionBootPasswordResume> request;
    FillCredential(request.Bytes(), 0, 16);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}

void Encryption::ReturnToFactory(const std::string& masterKey, Core::OperationReturn& result) {
  // A key over its 64 bytes is refused, never cut: a 65-byte text whose first 64 are the master key would clear it.
  if (!HasController(m_controller, result) || !FitsField(masterKey, kFactoryKeyWidth, result)) return;
  {
    RequestBuffer<SetControllerEncryptionReturnToFactory> request;
    request.Put32(0, 1);
    request.PutText(4, masterKey);
    request.Put32(84, 0);
    SendRequest(*m_controller, request, result);
  }
  if (result.IsSuccess()) {
    ForgetAllLogins();
    // Then `Encryption::Logout`, for every controller of the tree.
    RemoveEveryLoginStatus();
  }
}

void Encryption::LockFirmware(bool lock, Core::OperationReturn& result) {
  if (HasController(m_controller, result)) {
    RequestBuffer<SetControllerEncryptionLockFirmware> request;
    FillCredential(request.Bytes(), 0, 16);
    request.Put32(20, lock ? 0u : 1u);
    SendRequest(*m_controller, request, result);
  }
  TouchLogin();
}
