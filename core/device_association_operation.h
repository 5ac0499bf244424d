// DeviceAssociationOperation: the base of the association operations and
// the engine that links devices across the tree.
//
// An association operation runs in the association pass of a
// re-enumeration, once per device of its type. Its visit builds one or
// more AssociationPredicates and hands them to Associate: the engine looks
// for candidates (devices of a given type below a root, depth first,
// deleted ones skipped), asks each predicate's Test about every pair
// (visited device, candidate), and records each accepted pair under the
// predicate's association name:
//   SOURCE_LISTS_TARGET (2)  the visited device's association lists the
//                           candidate;
//   TARGET_LISTS_SOURCE (1)  the candidate's association lists the visited
//                           device.
// The source side is linked first. A device holds at most one association
// of a name, and an association lists one device object at most once.
// Nothing is removed here; re-enumeration clears the associations of its
// subtree before the pass.
//
// An empty root means the module root above the visited device.

#ifndef QMVLK_CORE_DEVICE_ASSOCIATION_OPERATION_H_
#define QMVLK_CORE_DEVICE_ASSOCIATION_OPERATION_H_

#include <cstdint>
#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_operation.h"

namespace Core {

// The marker base of everything that hands associations to a device.
class DeviceAssociationPublisher {
 public:
  virtual ~DeviceAssociationPublisher();
};

class DeviceAssociationOperation : public DeviceOperation,
                                   public DeviceAssociationPublisher {
 public:
  // One kind of link; the operation's visit owns its predicates.
  class AssociationPredicate {
   public:
    static constexpr uint32_t TARGET_LISTS_SOURCE = 0x1;
    static constexpr uint32_t SOURCE_LISTS_TARGET = 0x2;

    AssociationPredicate(const std::string& associationName,
                         uint32_t direction)
        : m_associationName(associationName), m_direction(direction) {}
    virtual ~AssociationPredicate();

    // True when candidate is to be linked with source.
    virtual bool Test(Common::shared_ptr<Device> source,
                      Common::shared_ptr<Device> candidate) = 0;

    std::string m_associationName;
    uint32_t m_direction;
  };
  typedef Common::list<AssociationPredicate*> PredicateList;

  // Candidates have ATTR_NAME_TYPE equal to targetType unless a call
  // names a type of its own. Pass mask 7, so the association pass runs it.
  explicit DeviceAssociationOperation(const std::string& targetType);
  ~DeviceAssociationOperation() override;

  // KIND_ASSOCIATION.
  unsigned int typeImpl() const override;

  // The number of link steps taken (one per direction per accepted pair,
  // whether or not the link was there already).
  unsigned int Associate(Common::shared_ptr<Device> source,
                         AssociationPredicate& predicate,
                         const std::string& targetType,
                         Common::shared_ptr<Device> root);
  unsigned int Associate(Common::shared_ptr<Device> source,
                         AssociationPredicate& predicate,
                         Common::shared_ptr<Device> root);
  // The devices of targetType below root (an empty root: the module root
  // above source), in walk order: the candidates that Associate tests.
  static Common::list<Common::shared_ptr<Device> > CandidatesOf(
      Common::shared_ptr<Device> source, const std::string& targetType,
      Common::shared_ptr<Device> root);
  // The same candidates, as a list that lives at least as long as scratch:
  // the association pass's memo (core/pass_memo.h) when one is open, so the
  // walk is made once per root and type; scratch, filled, otherwise.
  static const Common::list<Common::shared_ptr<Device> >& Candidates(
      const Common::shared_ptr<Device>& source, const std::string& targetType,
      Common::shared_ptr<Device> root,
      Common::list<Common::shared_ptr<Device> >& scratch);
  // Associate over candidates gathered before: callers that test several
  // predicates over one target type walk the tree once. Links made do not
  // change which devices are candidates.
  unsigned int AssociateAmong(
      Common::shared_ptr<Device> source, AssociationPredicate& predicate,
      const Common::list<Common::shared_ptr<Device> >& candidates);
  // Each predicate in turn over the target type's candidates; an empty
  // root is replaced, in the caller's handle too, by the module root above
  // source.
  unsigned int AssociateFromRoot(Common::shared_ptr<Device> source,
                                 PredicateList& predicates,
                                 Common::shared_ptr<Device>& root);

  // Makes device's association name list other.
  static void AddToAssociation(const std::string& name,
                               Common::shared_ptr<Device> device,
                               Common::shared_ptr<Device> other);

 protected:
  std::string m_targetType;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_ASSOCIATION_OPERATION_H_
