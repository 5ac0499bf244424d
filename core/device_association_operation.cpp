#include "core/device_association_operation.h"

#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/mod_root.h"
#include "core/pass_memo.h"

namespace Core {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;

}  // namespace

DeviceAssociationPublisher::~DeviceAssociationPublisher() = default;

DeviceAssociationOperation::AssociationPredicate::~AssociationPredicate() =
    default;

DeviceAssociationOperation::DeviceAssociationOperation(
    const std::string& targetType)
    : DeviceOperation(kMaskDefault), m_targetType(targetType) {}

DeviceAssociationOperation::~DeviceAssociationOperation() = default;

unsigned int DeviceAssociationOperation::typeImpl() const {
  return KIND_ASSOCIATION;
}

const DeviceFinder::DeviceList& DeviceAssociationOperation::Candidates(
    const Common::shared_ptr<Device>& source, const std::string& targetType,
    Common::shared_ptr<Device> root, DeviceFinder::DeviceList& scratch) {
  if (!root) root = FindModRootAbove(source);
  if (!root) return scratch;
  // Within the association pass every device of one controller is offered
  // the same candidates: the walk is made once for all of them.
  if (PassMemo* memo = PassMemo::Current()) return memo->DevicesOfType(root, targetType);
  DeviceFinder finder(root);
  finder.AddCriterion(Attribute(DeviceNames::ATTR_NAME_TYPE, targetType));
  finder.Find(scratch, DeviceFinder::kDepthFirst);
  return scratch;
}

DeviceFinder::DeviceList DeviceAssociationOperation::CandidatesOf(
    Common::shared_ptr<Device> source, const std::string& targetType,
    Common::shared_ptr<Device> root) {
  DeviceFinder::DeviceList candidates;
  return Candidates(source, targetType, root, candidates);
}

unsigned int DeviceAssociationOperation::AssociateAmong(
    Common::shared_ptr<Device> source, AssociationPredicate& predicate,
    const DeviceFinder::DeviceList& candidates) {
  unsigned int count = 0;
  for (DeviceFinder::DeviceList::const_iterator it = candidates.begin();
       it != candidates.end(); ++it) {
    if (!predicate.Test(source, *it)) continue;
    if ((predicate.m_direction & AssociationPredicate::SOURCE_LISTS_TARGET) !=
        0) {
      AddToAssociation(predicate.m_associationName, source, *it);
      ++count;
    }
    if ((predicate.m_direction & AssociationPredicate::TARGET_LISTS_SOURCE) !=
        0) {
      AddToAssociation(predicate.m_associationName, *it, source);
      ++count;
    }
  }
  return count;
}

unsigned int DeviceAssociationOperation::Associate(
    Common::shared_ptr<Device> source, AssociationPredicate& predicate,
    const std::string& targetType, Common::shared_ptr<Device> root) {
  // Gathered before the first test, so the links made below cannot change
  // which devices are offered.
  DeviceFinder::DeviceList scratch;
  return AssociateAmong(source, predicate,
                        Candidates(source, targetType, root, scratch));
}

unsigned int DeviceAssociationOperation::Associate(
    Common::shared_ptr<Device> source, AssociationPredicate& predicate,
    Common::shared_ptr<Device> root) {
  return Associate(source, predicate, m_targetType, root);
}

unsigned int DeviceAssociationOperation::AssociateFromRoot(
    Common::shared_ptr<Device> source, PredicateList& predicates,
    Common::shared_ptr<Device>& root) {
  if (!root) root = FindModRootAbove(source);
  unsigned int count = 0;
  for (PredicateList::iterator it = predicates.begin(); it != predicates.end();
       ++it) {
    if (*it != nullptr) count += Associate(source, **it, m_targetType, root);
  }
  return count;
}

void DeviceAssociationOperation::AddToAssociation(
    const std::string& name, Common::shared_ptr<Device> device,
    Common::shared_ptr<Device> other) {
  if (!device) return;
  if (device->HasAssociation(name)) {
    Common::shared_ptr<DeviceAssociation> association =
        device->GetAssociation(name);
    for (DeviceSubscriber::DeviceIterator it = association->Begin();
         it != association->End(); ++it) {
      if (it->get() == other.get()) return;
    }
    association->AddDevice(other);
    return;
  }
  Common::shared_ptr<DeviceAssociation> association(
      new DeviceAssociation(name));
  association->AddDevice(other);
  static_cast<DeviceAssociationSubscriber&>(*device).AddAssociation(
      association);
}

}  // namespace Core
