// The member of StorageCLI that has a controller under a remote key manager
// fetch its keys again (cli/dispatch/rescan_keys_commands.cpp). Included
// inside the class body of StorageCLI (cli/dispatch/storage_cli.h) and
// nowhere else.

 public:
  // "rescankeys".
  void RescanKeys();
