// containers: the whole container library of the foundation layer at once.

#ifndef QMVLK_COMMON_CONTAINERS_H_
#define QMVLK_COMMON_CONTAINERS_H_

#include "common/copy_ptr.h"
#include "common/less.h"
#include "common/list.h"
#include "common/map.h"
#include "common/pair.h"
#include "common/set.h"
#include "common/shared_ptr.h"
#include "common/sort.h"
#include "common/vector.h"

#endif  // QMVLK_COMMON_CONTAINERS_H_
