// DeviceOperation: the base of every operation, one named unit of work that
// visits one device (read information, discover children, link
// associations, write a setting).
//
// A concrete operation derives from DeviceOperation and from the typed
// visitor interface of each device type it handles (optionally also from
// CapabilityPublisher and ConfigMod::Command), passes its pass mask to the
// constructor, and overrides nameImpl, typeImpl and, where it needs them,
// pFilterImpl (availability) and pCapabilitiesImpl (parameters).
//
// The operation objects of a device type are created once and listed on
// every device of that type, so the arguments and the context belong to
// whoever runs the operation at the moment: set the arguments just before
// Device::Perform, which clears them after the run.
//
// Arguments are (action tag, name, value) triples in insertion order; a
// multi-valued parameter is a run of arguments with one name.

#ifndef QMVLK_CORE_DEVICE_OPERATION_H_
#define QMVLK_CORE_DEVICE_OPERATION_H_

#include <cstdint>
#include <string>

#include "common/list.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "core/attribute_source.h"
#include "core/attribute_value.h"
#include "core/capability.h"
#include "core/filter.h"
#include "core/operation_context.h"
#include "core/visitor_device.h"

namespace Core {

class Device;

// The marker base of everything that hands devices to a DeviceSubscriber;
// every operation is one.
class DevicePublisher {
 public:
  virtual ~DevicePublisher();
};

class DeviceOperation : public VisitorDevice,
                        public AttributePublisher,
                        public DevicePublisher {
 public:
  // The action tag of an argument.
  enum EnAction {
    // Completion: the default instance of a relative parameter not given.
    ACTION_RELATIVE_DEFAULT = 1,
    // Set by one client of the graphical operation model.
    ACTION_CLIENT = 2,
    // Completion: every other instance of a relative parameter not given.
    ACTION_RELATIVE_OTHER = 4,
    // Set explicitly by callers; also a required parameter's default.
    ACTION_EXPLICIT = 8,
  };

  // What an operation does (typeImpl).
  enum Kind : unsigned int {
    KIND_READ = 0,         // Read...: refreshes the device's attributes
    KIND_WRITE = 1,        // Write..., Send...: runs only when asked for
    KIND_DISCOVER = 2,     // Discover...: finds and adds children
    KIND_ASSOCIATION = 3,  // Association...: links devices
  };

  // Which re-enumeration passes run the operation.
  static constexpr uint32_t kPassTopDown = 0x1;
  static constexpr uint32_t kPassTopDownAlso = 0x2;
  static constexpr uint32_t kPassAssociation = 0x4;
  static constexpr uint32_t kPassBottomUp = 0x8;
  // The masks that operations hand to the constructor: kMaskDefault for
  // discover, association and most read operations, and for every
  // on-demand (write) operation, which re-enumeration lists but never runs
  // whatever its mask; kMaskWithBottomUp for the reads that also run in
  // the bottom-up pass; kMaskPerformOnly for the reads that run only when
  // performed.
  static constexpr uint32_t kMaskDefault = 0x7;
  static constexpr uint32_t kMaskOnDemand = kMaskDefault;
  static constexpr uint32_t kMaskWithBottomUp = 0xF;
  static constexpr uint32_t kMaskPerformOnly = 0x0;

  typedef Common::pair<EnAction, Attribute> Argument;
  typedef Common::list<Argument> Arguments;
  typedef Arguments::iterator ArgumentIterator;

  // Validation results.
  static constexpr int kArgumentsValid = 0;
  static constexpr int kArgumentMissing = 1;
  static constexpr int kArgumentInvalid = 2;

  explicit DeviceOperation(uint32_t passMask);
  virtual ~DeviceOperation() = 0;

  DeviceOperation(const DeviceOperation&) = delete;
  DeviceOperation& operator=(const DeviceOperation&) = delete;

  std::string name() const { return nameImpl(); }
  unsigned int type() const { return typeImpl(); }
  Common::shared_ptr<Filter> pFilter() const { return pFilterImpl(); }
  // The operation's parameters on device; a new tree on every call.
  Common::shared_ptr<Capability> pCapabilities(
      Common::shared_ptr<Device> device) {
    return pCapabilitiesImpl(device);
  }
  Common::shared_ptr<Capability> GetCapabilities(
      Common::shared_ptr<Device> device) {
    return pCapabilitiesImpl(device);
  }

  uint32_t GetPassMask() const { return m_passMask; }

  Common::shared_ptr<OperationContext> pContext() const { return m_context; }
  void SetContext(const Common::shared_ptr<OperationContext>& context) {
    m_context = context;
  }

  // Same name and same kind.
  bool operator==(const DeviceOperation& other) const;

  // Drops the first argument equal to argument (same tag, same name, both
  // holding equal values of one type), then appends a copy. Exact
  // duplicates never pile up; an argument holding nothing equals nothing.
  void SetArgument(const Argument& argument);
  bool HasArgument(const std::string& name) const;
  // The text of the first argument of that name; "" when none.
  std::string GetArgument(const std::string& name) const;
  bool HasArgumentAndIs(const std::string& name, const std::string& text) const;
  // A copy of the first argument's value; a value of "" when none.
  AttributeValue GetArgumentValue(const std::string& name) const;
  ArgumentIterator ArgumentsBegin() { return m_arguments.begin(); }
  ArgumentIterator ArgumentsEnd() { return m_arguments.end(); }
  void ClearArguments() { m_arguments.clear(); }

  // Completes the arguments from the capability tree for device (required
  // defaults, relative instances) and checks the given values: 0 when all
  // is well, 1 when a required parameter is missing and has no default, 2
  // when a given value is not allowed (2 wins over 1). The completion
  // happens whatever the result.
  int ValidateArguments(Common::shared_ptr<Device> device);

  // One run of the operation, held by Device::Perform. The outermost run
  // clears the arguments at its end. A run of the same object nested inside
  // it (an operation performing itself on another device) gets the
  // arguments as they are, and puts them back as they were at its start,
  // so the outer run keeps its own.
  class RunScope {
   public:
    explicit RunScope(DeviceOperation& operation);
    ~RunScope();

    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

   private:
    DeviceOperation& m_operation;
    bool m_nested;
    Arguments m_saved;
  };

  virtual Common::shared_ptr<Capability> pCapabilitiesImpl(
      Common::shared_ptr<Device> device);
  virtual std::string nameImpl() const = 0;
  virtual unsigned int typeImpl() const = 0;
  // A NullFilter unless replaced (one that every operation shares).
  virtual Common::shared_ptr<Filter> pFilterImpl() const;

 private:
  void Complete(Capability& node, int& result);

  uint32_t m_passMask;
  Arguments m_arguments;
  Common::shared_ptr<OperationContext> m_context;
  int m_runDepth;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_OPERATION_H_
