#pragma once

#include <string>
#include <string_view>

#include "plat/Error.h"

namespace plat::storage_error {

/// Cocoa codes used by the storage layer.
inline constexpr int kFileReadCorruptFile = 259;

/// A POSIX error for an errno value, described as `<action> "<path>": <reason>`,
/// with the path under "NSFilePath".
Error fileError(int errnoValue, std::string_view action, std::string_view path);

/// The data read could not be understood (Cocoa domain, 259); the path, when
/// given, under "NSFilePath".
Error corruptData(std::string description, std::string_view path = {});

/// A refused argument (POSIX domain, EINVAL) with the given description.
Error invalidArgument(std::string description);

}  // namespace plat::storage_error
