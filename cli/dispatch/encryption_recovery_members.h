// The members of StorageCLI that store a controller's password-recovery
// question and answer, replace a forgotten crypto-officer password with
// that answer (cli/dispatch/encryption_recovery_commands.cpp) and return a
// controller's encryption to its factory state
// (cli/dispatch/encryption_factory_commands.cpp). Included
// inside the class body of StorageCLI (cli/dispatch/storage_cli.h) and
// nowhere else.
//
// The answer, given or typed, is a secret like a password: typed without
// echo, never printed, overwritten when the handler ends.

 public:
  // "setrecoveryparams".
  void SetRecoveryParams();
  // "recoverpassword".
  void RecoverPassword();
  // "clearencryptionconfig".
  void ClearEncryptionConfig();
