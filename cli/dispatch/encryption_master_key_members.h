// The members of StorageCLI that handle a controller's master key
// (cli/dispatch/encryption_master_key_commands.cpp): "setmasterkey" names
// it, "setmasterkeycache" sets its local cache under a remote key manager,
// "import" hands the controller a foreign controller's key. Included
// inside the class body of StorageCLI (cli/dispatch/storage_cli.h) and
// nowhere else.
//
// A master key name is a key: it is taken out of the parameter list with
// its copy there overwritten and wiped when the handler ends. Only the
// "Master Key Info:" block of a successful local "setmasterkey" shows it,
// as that block is meant to.

 public:
  // "setmasterkey".
  void SetMasterKey();
  // "setmasterkeycache".
  void SetMasterKeyCache();
  // "import".
  void Import();
