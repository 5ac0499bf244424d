#include "core/event_delta.h"

#include "common/list.h"
#include "common/map.h"
#include "common/time_stamp.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_event.h"

namespace Core {

namespace {

namespace Event = Interface::NIMBMod::Event;
namespace DeviceNames = Interface::NIMBMod::Device;

typedef Common::list<Common::shared_ptr<Device> > DeviceList;

// Equal only when both hold a value of the same type that compares equal;
// a value holding nothing equals nothing.
bool SameValue(const AttributeValue& a, const AttributeValue& b) {
  const Common::Any::ValueInterface* left = a.GetHolder();
  const Common::Any::ValueInterface* right = b.GetHolder();
  return left != nullptr && right != nullptr && left->equals(right);
}

void SetText(AttributeSource& record, const char* name,
             const std::string& text) {
  if (!text.empty()) record.SetAttribute(Attribute(name, text));
}

void SetValue(AttributeSource& record, const char* name,
              const AttributeValue& value) {
  if (!value.GetText().empty()) record.SetAttribute(Attribute(name, value));
}

}  // namespace

EventDelta::~EventDelta() = default;

void EventDelta::PublishTreeDelta(Common::shared_ptr<EventSubscriber> subscriber,
                                  Common::shared_ptr<Device> earlier,
                                  Common::shared_ptr<Device> current) {
  if (!earlier || !current) {
    PublishDeviceDelta(subscriber, earlier, current);
  } else if (earlier->IsEqual(current.get())) {
    PublishAttributeDelta(subscriber, earlier, current);
  }

  DeviceList unmatched;
  if (current) {
    for (Device::ChildIterator it = current->ChildrenBegin();
         it != current->ChildrenEnd(); ++it) {
      unmatched.push_back(*it);
    }
  }
  if (earlier) {
    for (Device::ChildIterator it = earlier->ChildrenBegin();
         it != earlier->ChildrenEnd(); ++it) {
      Common::shared_ptr<Device> earlierChild = *it;
      Common::shared_ptr<Device> match;
      for (DeviceList::iterator c = unmatched.begin(); c != unmatched.end();
           ++c) {
        if (earlierChild->IsEqual(c->get())) {
          match = *c;
          unmatched.erase(c);
          break;
        }
      }
      PublishTreeDelta(subscriber, earlierChild, match);
    }
  }
  for (DeviceList::iterator c = unmatched.begin(); c != unmatched.end(); ++c)
    PublishTreeDelta(subscriber, Common::shared_ptr<Device>(), *c);
}

void EventDelta::PublishDeviceDelta(
    Common::shared_ptr<EventSubscriber> subscriber,
    Common::shared_ptr<Device> earlier, Common::shared_ptr<Device> current) {
  if (!earlier && current) {
    PublishEvent(subscriber, current,
                 Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE, "",
                 AttributeValue(), AttributeValue());
  } else if (earlier && !current) {
    PublishEvent(subscriber, earlier,
                 Event::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE, "",
                 AttributeValue(), AttributeValue());
  }
}

void EventDelta::PublishAttributeDelta(
    Common::shared_ptr<EventSubscriber> subscriber,
    Common::shared_ptr<Device> earlier, Common::shared_ptr<Device> current) {
  Common::map<std::string, AttributeValue> remaining;
  for (AttributeSource::ConstIterator it =
           static_cast<const AttributeSource&>(*current).Begin();
       it != static_cast<const AttributeSource&>(*current).End(); ++it) {
    remaining[it->first] = it->second;
  }
  const AttributeSource& before = *earlier;
  for (AttributeSource::ConstIterator it = before.Begin(); it != before.End();
       ++it) {
    Common::map<std::string, AttributeValue>::iterator now =
        remaining.find(it->first);
    if (now == remaining.end()) {
      PublishEvent(subscriber, earlier,
                   Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first,
                   it->second, AttributeValue());
      continue;
    }
    if (!SameValue(it->second, now->second)) {
      const AttributeValue newValue = now->second;
      PublishEvent(subscriber, earlier,
                   Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first,
                   it->second, newValue);
    }
    remaining.erase(it->first);
  }
  for (Common::map<std::string, AttributeValue>::iterator it =
           remaining.begin();
       it != remaining.end(); ++it) {
    PublishEvent(subscriber, current,
                 Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first,
                 AttributeValue(), it->second);
  }
}

void EventDelta::PublishEvent(Common::shared_ptr<EventSubscriber> subscriber,
                              Common::shared_ptr<Device> device,
                              const std::string& qualifier,
                              const std::string& name,
                              const AttributeValue& oldValue,
                              const AttributeValue& newValue) {
  if (!subscriber || !device) return;
  AttributeSource record;
  const AttributeSource& attributes = *device;
  if (name.empty()) {
    for (AttributeSource::ConstIterator it = attributes.Begin();
         it != attributes.End(); ++it) {
      if (!it->second.GetText().empty()) record.SetAttribute(*it);
    }
  }
  SetText(record, Event::ATTR_NAME_EVENT_TIME_STAMP,
          Common::time().toString());
  SetText(record, Event::ATTR_NAME_TYPE,
          attributes.GetValueFor(DeviceNames::ATTR_NAME_TYPE));
  SetText(record, Event::ATTR_NAME_EVENT_QUALIFIER, qualifier);
  SetText(record, Event::ATTR_NAME_UNIQUE_ID,
          attributes.GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID));
  SetText(record, Event::ATTR_NAME_ATTR_NAME, name);
  SetValue(record, Event::ATTR_NAME_OLD_VALUE, oldValue);
  SetValue(record, Event::ATTR_NAME_NEW_VALUE, newValue);
  subscriber->OnEvent(record);
}

}  // namespace Core
