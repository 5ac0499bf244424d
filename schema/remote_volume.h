// RemoteVolume: a volume of an external controller (the controller of a
// remote enclosure) as the local controller reports it.
//
// Discovery of remote volumes makes it below the local controller and
// publishes its VOLUME_UNIQUE_IDENTIFIER, VOLUME_NUMBER and
// REMOTE_ENCLOSURE_BOX_INDEX; an association links it with the external
// controller of the same remote enclosure. It takes no commands. Its
// unique id, "RV:", the identifier and ",V:" with the volume number, does
// not depend on where it hangs, and it is recognised on rediscovery by
// that id.

#ifndef QMVLK_SCHEMA_REMOTE_VOLUME_H_
#define QMVLK_SCHEMA_REMOTE_VOLUME_H_

#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"

namespace Schema {

class RemoteVolume;

class VisitorRemoteVolume {
 public:
  virtual ~VisitorRemoteVolume() = default;
  virtual Core::OperationReturn visit(RemoteVolume& volume) = 0;
};

class RemoteVolume
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      RemoteVolume>,
      public DeviceOperationRegistry<RemoteVolume> {
 public:
  // Publishes TYPE only.
  RemoteVolume();
  RemoteVolume(const RemoteVolume& other) = default;
  ~RemoteVolume() override;

  // Another RemoteVolume with a byte-equal unique id.
  bool IsEqual(Core::Device* other) override;
  // "RV:", then VOLUME_UNIQUE_IDENTIFIER when present, then ",V:" and
  // VOLUME_NUMBER when present.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_REMOTE_VOLUME_H_
