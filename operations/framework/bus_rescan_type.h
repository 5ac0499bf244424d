// The bus-rescan settings of the process: whether the controller
// information read rescans a controller's SCSI bus at each re-enumeration.
// Both flags are on when the process starts; the bus-rescan-type write
// changes them. Read without a lock, on the command executor thread.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_BUS_RESCAN_TYPE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_BUS_RESCAN_TYPE_H_

namespace Operations {

class WriteBusRescanType {
 public:
  // True for the rescan types "all enabled" and "discovery disabled".
  static bool IsBusRescanEnabled() { return sm_busRescanEnabled; }
  // True only for "all enabled".
  static bool IsDiscoveryRescanEnabled() { return sm_discoveryRescanEnabled; }
  static void SetRescanFlags(bool busRescan, bool discoveryRescan) {
    sm_busRescanEnabled = busRescan;
    sm_discoveryRescanEnabled = discoveryRescan;
  }

 private:
  static inline bool sm_busRescanEnabled = true;
  static inline bool sm_discoveryRescanEnabled = true;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_BUS_RESCAN_TYPE_H_
