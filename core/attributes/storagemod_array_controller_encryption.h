// Interface::StorageMod::ArrayController: the values of the encryption
// flags that the encryption filters and requests compare with (the
// information read derives the same texts from the flag names).

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_ENCRYPTION_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_ENCRYPTION_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_array_controller_settings.h"

namespace Interface {
namespace StorageMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE)

}  // namespace ArrayController
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_ARRAY_CONTROLLER_ENCRYPTION_H_
