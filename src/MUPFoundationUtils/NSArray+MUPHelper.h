#pragma once

#include "plat/Value.h"

// Orderings of arrays.

// A copy in random order (plat::Random, so seedable): for i from count − 1
// down to 1, the element at i is swapped with one at a uniformly random
// position from 0 to i.
plat::Array mup_shuffleArray(const plat::Array& array);
// The elements in reverse order (arrays of 0 or 1 elements come back as they are).
plat::Array mup_reverseArray(const plat::Array& array);
