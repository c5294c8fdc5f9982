#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/View.h"

// String tags of views, kept on the view under "UIView.tagString". Main thread.

std::optional<std::string> tagString(const plat::View& view);
void setTagString(plat::View& view, const std::optional<std::string>& tag);
// The first direct subview whose tag is `tag`; the view itself and deeper views are not searched.
std::shared_ptr<plat::View> viewWithTagString(const plat::View& view, const std::optional<std::string>& tag);
