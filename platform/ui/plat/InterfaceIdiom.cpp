#include "plat/InterfaceIdiom.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<UserInterfaceIdiom> currentIdiom{UserInterfaceIdiom::Phone};
}

UserInterfaceIdiom userInterfaceIdiom() { return currentIdiom.load(); }

void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { currentIdiom.store(idiom); }

}  // namespace plat
