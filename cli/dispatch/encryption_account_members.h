// The members of StorageCLI that log a controller's encryption accounts in
// and out, set their passwords and the boot-time controller password, and
// print the master key block (cli/dispatch/encryption_account_commands.cpp).
// Included inside the class body of StorageCLI (cli/dispatch/storage_cli.h)
// and nowhere else, so that the encryption handlers keep their declarations
// together.
//
// Each handler acts on every controller the command named, one after the
// other, each with the command's own parameters. Secrets given or typed
// (the "password" and "spassword" values) are overwritten when the handler
// ends, in the parameter list, the command text and its words, and are
// never printed, not even in an error.

 public:
  // The password of the account: the value from the command line, or, when
  // it was not given, typed at "Enter Password: " (newPassword: "Enter New
  // Password: " and "Re-enter New Password: ", up to three pairs). With
  // check, a new password is held to the account password rules. True
  // when the caller may go on with the text password now holds; every
  // refusal has printed one error (code 1).
  bool GetPassword(std::string& password, bool newPassword, bool check);
  // The login of the command's controller. implicit: the login an
  // encryption handler makes with "user=" and "password=" given on its own
  // command line (nothing is printed when neither is given); otherwise the
  // "login" command. handled is set when an error or a "?" answer has been
  // printed. True when an account is logged in afterwards or no login was
  // asked for.
  bool Login(bool implicit, bool* handled);
  // The implicit login of an encryption handler that runs outside the
  // "login" command (the encryption keywords of "modify"), for the
  // controller of target.
  bool ImplicitLoginFor(const Common::shared_ptr<Core::Device>& target, bool* handled);
  // "logout".
  void Logout();
  // "Master Key Info:", the host and controller lines and "Master Key: "
  // with masterKey; one text through PrintLine.
  void PrintMasterKeyInfo(const Common::shared_ptr<Core::Device>& target, const std::string& masterKey);
  // "setpasswd"; skipLeftOverReport leaves the left-over parameter report
  // out. True when the password was set.
  bool SetPasswd(bool skipLeftOverReport);
  // "setctrlpasswd" and "removectrlpasswd".
  void SetCtrlPasswd();
  void RemoveCtrlPasswd();
  // "enableencryption" (cli/dispatch/enable_encryption.cpp).
  void EnableEncryption();
  // "expresslocalencryption" (cli/dispatch/express_local_encryption.cpp).
  void ExpressLocalEncryption();

 private:
  // A handler that acts on the encryption of m_encryptionTarget's
  // controller.
  using AccountHandler = void (StorageCLI::*)();
  // The handler of an encryption account word ("login", "setpasswd",
  // "setmasterkey" ...); null for any other word. RunChangingHandler runs
  // it once per selected device, that device the encryption target, with
  // the command's parameters put back for each; the command's secrets are
  // wiped at the end.
  static AccountHandler AccountHandlerOf(const std::string& word);
  void LoginCommand();
  void SetPasswdCommand();
  // Overwrites every secret the command carried (see above).
  void WipeCommandSecrets();

  Common::shared_ptr<Core::Device> m_encryptionTarget;
