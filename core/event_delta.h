// EventDelta: the differences between two versions of one device subtree,
// told to a subscriber as events.
//
// Each event is a fresh attribute set (names of Interface::NIMBMod::Event)
// handed to the subscriber's OnEvent on the calling thread:
//   - a new device: every non-empty attribute of the current device, then
//     the time stamp, type, qualifier NEW_DEVICE and unique id;
//   - a deleted device: the same of the earlier device, qualifier
//     DELETED_DEVICE;
//   - a changed device: one event per attribute added, removed or changed,
//     holding the time stamp, type, qualifier CHANGED_DEVICE, unique id,
//     the attribute's name and its old and new values (an added attribute
//     has no old value, a removed one no new value).
// An entry whose text is empty is left out. A device's events come before
// those of its children; children are matched by IsEqual in the earlier
// child order, new children last.

#ifndef QMVLK_CORE_EVENT_DELTA_H_
#define QMVLK_CORE_EVENT_DELTA_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/attribute_source.h"
#include "core/attribute_value.h"
#include "core/device.h"
#include "core/event_source.h"

namespace Core {

class EventDelta : public AttributePublisher, public EventPublisher {
 public:
  ~EventDelta() override;

  // Every difference between the subtrees of earlier and current; either
  // may be empty.
  void PublishTreeDelta(Common::shared_ptr<EventSubscriber> subscriber,
                        Common::shared_ptr<Device> earlier,
                        Common::shared_ptr<Device> current);
  // A new-device event (earlier empty) or a deleted-device event (current
  // empty).
  void PublishDeviceDelta(Common::shared_ptr<EventSubscriber> subscriber,
                          Common::shared_ptr<Device> earlier,
                          Common::shared_ptr<Device> current);
  // The changed-device events of one device present in both versions.
  void PublishAttributeDelta(Common::shared_ptr<EventSubscriber> subscriber,
                             Common::shared_ptr<Device> earlier,
                             Common::shared_ptr<Device> current);
  // Builds one event record and hands it to subscriber. An empty name makes
  // a device event, which carries the device's own attributes too.
  void PublishEvent(Common::shared_ptr<EventSubscriber> subscriber,
                    Common::shared_ptr<Device> device,
                    const std::string& qualifier, const std::string& name,
                    const AttributeValue& oldValue,
                    const AttributeValue& newValue);
};

}  // namespace Core

#endif  // QMVLK_CORE_EVENT_DELTA_H_
