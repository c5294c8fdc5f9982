#pragma once

#include <memory>

#include "plat/Bundle.h"

// The empty class whose bundle holds the emoticon panel's resources.
class MUISmileyHelper {};

// The bundle in which the emoticon panel finds its language tables and
// images: "MUISmileyBundle.bundle" inside the application bundle when it is
// there, else the application bundle. Worked out once per application bundle.
std::shared_ptr<plat::Bundle> MUISmileyResourceBundle();
