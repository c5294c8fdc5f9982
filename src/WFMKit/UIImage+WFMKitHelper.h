#pragma once

#include <memory>
#include <string_view>

namespace plat {
class Bundle;
class Image;
}  // namespace plat

// An image of the configuration folders: the language folder first, then
// the "weft_mill" folder; null for an empty name or when neither has it.
std::shared_ptr<plat::Image> wfm_imageNamed(std::string_view name);

// A skin image file of a bundle (scale variants looked up); without a
// bundle, the named image of the application bundle.
std::shared_ptr<plat::Image> wfm_imageNamed(std::string_view name, const std::shared_ptr<plat::Bundle>& bundle);
