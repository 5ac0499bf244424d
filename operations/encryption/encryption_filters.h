// The availability checks that nearly every encryption operation shares,
// each applied by an operation's own filter to the owning array controller
// (the filters read that device's own attributes and look for no parent):
//
//   FilterEncryptionCheckControllerOneButtonMode  not set up in one-button
//                                                 (express local) mode
//   FilterEncryptionStatus                        encryption supported and
//                                                 its self-test passed
//   FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn
//                                                 the same, a crypto-officer
//                                                 password set, somebody
//                                                 logged in, login valid
//   FilterEncryptionCheckPrivilege                the logged-in role holds a
//                                                 capability
//
// ApplyCryptoOfficerFilters applies the first, the third and the fourth in
// that order, the opening of the operations a crypto officer runs.
//
// The result, with its reason, comment and fix advice, replaces the calling
// filter's result whole. An absent attribute never holds the value it is
// compared with. The login check publishes the timeout on the controller
// when it finds the login expired.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_FILTERS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_FILTERS_H_

#include <cstdint>

#include "core/filter.h"

namespace Operations {

class FilterEncryptionCheckControllerOneButtonMode : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterEncryptionStatus : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

class FilterEncryptionCheckPrivilege : public Core::Filter {
 public:
  // Always available: the capability is the operation's to name.
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
  // Available when the logged-in role (or, with nobody logged in, the
  // controller's not-logged-in role) holds a bit of mask; one role-page
  // read unless mask is 0, and a failed read counts as lacking it.
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device, std::uint32_t mask);
};

// Not a one-button set-up, a crypto officer set up and logged in, and a
// logged-in role that holds a bit of capability: the first of these checks
// that refuses gives the result, else it is available.
Core::FilterReturn ApplyCryptoOfficerFilters(const Common::shared_ptr<Core::Device>& device, std::uint32_t capability);

// A refusal for reason, with its comment and its fix advice where given.
Core::FilterReturn Unavailable(const char* reason, const char* comment = nullptr, const char* advice = nullptr);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_ENCRYPTION_FILTERS_H_
