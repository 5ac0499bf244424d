// The one way to declare an attribute-name constant.
//
// Every attribute name, attribute value, operation name, association name
// and display-text key of the system is a `char const*` whose text is its
// own identifier, so a value read back from a device, a log or a report
// names the constant that produced it. The macro takes the identifier once
// and derives the text from it, so the two cannot drift apart:
//
//   namespace Interface::NIMBMod::Device {
//   QMVLK_NAME_CONSTANT(ATTR_NAME_TYPE)  // "ATTR_NAME_TYPE"
//   }
//
// The constants are inline variables: one definition per scope for the
// whole program, initialised as static data before any code runs. Many
// scopes declare the same text; compare constants by text
// (Core::AttributeSource::HasAttributeAndIs, std::string ==), never by
// address.
//
// Each module and class keeps its constants in a header of its own under
// core/attributes/ (<module>_<class>.h), so new constants go into the
// header of their scope without touching the others.

#ifndef QMVLK_CORE_ATTRIBUTES_NAME_CONSTANT_H_
#define QMVLK_CORE_ATTRIBUTES_NAME_CONSTANT_H_

#define QMVLK_NAME_CONSTANT(identifier) \
  inline char const* const identifier = #identifier;

#endif  // QMVLK_CORE_ATTRIBUTES_NAME_CONSTANT_H_
