// The members of StorageCLI that encrypt existing logical drives in place
// and regenerate their keys (cli/dispatch/volume_encryption_commands.cpp).
// Included inside the class body of StorageCLI (cli/dispatch/storage_cli.h)
// and nowhere else.
//
// Both run over every selected device in order, after the implicit login
// of "user=" and "password=" on the command line; the secrets of the
// command are overwritten when the handler ends. Neither prints anything
// on success.

 public:
  // "encode": encrypts the selected logical drives, or the plaintext
  // logical drives of the selected arrays, keeping their data
  // ("preservedata=yes", the default) or discarding it ("no", asked first
  // unless "forced", naming the drives of an array).
  void Encode();
  // "rekey": new data encryption keys for the selected controllers,
  // arrays or logical drives (asked first unless "forced"). A command that
  // rekeyed nothing fails.
  void Rekey();
