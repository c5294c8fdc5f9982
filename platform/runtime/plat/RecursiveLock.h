#pragma once

#include "plat/Lock.h"

namespace plat {

// A named lock that the thread holding it may take again; each lock() is
// paired with one unlock().
using RecursiveLock = NamedLock<std::recursive_mutex>;

}  // namespace plat
