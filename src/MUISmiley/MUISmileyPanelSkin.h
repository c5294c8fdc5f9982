#pragma once
// Skin colours and fonts of the emoticon panel by key, with the panel's own
// look where the application's skin does not define the key.

#include <string_view>

#include "plat/Color.h"
#include "plat/Font.h"
#include "ui-kit/Categories/UIColor+MUIHexColors.h"

plat::Color mui_smileySkinColor(std::string_view key);
plat::Font mui_smileySkinFont(std::string_view key);
