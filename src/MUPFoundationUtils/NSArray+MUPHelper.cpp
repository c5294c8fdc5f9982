#include "MUPFoundationUtils/NSArray+MUPHelper.h"

#include <algorithm>
#include <utility>

#include "plat/Random.h"

plat::Array mup_shuffleArray(const plat::Array& array) {
    plat::Array shuffled = array;
    for (std::size_t i = shuffled.size(); i-- > 1;) {
        const auto j = static_cast<std::size_t>(plat::Random::uniform(static_cast<std::uint32_t>(i + 1)));
        std::swap(shuffled[i], shuffled[j]);
    }
    return shuffled;
}

plat::Array mup_reverseArray(const plat::Array& array) {
    if (array.size() < 2) return array;
    return plat::Array(array.rbegin(), array.rend());
}
