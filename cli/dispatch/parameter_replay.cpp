/*
 * Copies a parameter list and wipes values before they are replaced or destroyed.
 */
#include "cli/dispatch/parameter_replay.h"

#include "common/secure_zero.h"

ParameterReplay::ParameterReplay(const ParameterList& parameters) : m_kept(parameters) {}

ParameterReplay::~ParameterReplay() { Forget(); }

// The entries stay, so a later Restore brings back the names with wiped values.
void ParameterReplay::Forget() {
  for (auto& parameter : m_kept) Common::SecureClear(parameter.second);
}

void ParameterReplay::Restore(ParameterList& parameters) const {
  for (auto& parameter : parameters) Common::SecureClear(parameter.second);
  parameters = m_kept;
}
