// ParameterReplay: the parameters of one command, kept so that the command
// can run again on another device with the very parameters it was given.
// A handler takes the values it knows out of the list; before the next run
// Restore puts the whole list back, the old values overwritten first. The
// kept copy is overwritten when the replay goes, since it may hold secrets.
// Internal to cli/dispatch.

#ifndef QMVLK_CLI_DISPATCH_PARAMETER_REPLAY_H_
#define QMVLK_CLI_DISPATCH_PARAMETER_REPLAY_H_

#include "cli/words/command_words.h"

class ParameterReplay {
 public:
  // Keeps a copy of parameters as they are now.
  explicit ParameterReplay(const ParameterList& parameters);
  ~ParameterReplay();
  ParameterReplay(const ParameterReplay&) = delete;
  ParameterReplay& operator=(const ParameterReplay&) = delete;

  // Overwrites every value parameters holds and makes it the kept copy.
  void Restore(ParameterList& parameters) const;
  // Overwrites the kept values: nothing is replayed any more.
  void Forget();

 private:
  ParameterList m_kept;
};

#endif  // QMVLK_CLI_DISPATCH_PARAMETER_REPLAY_H_
