#include "plat/StorageError.h"

#include <cerrno>

namespace plat::storage_error {

Error fileError(int errnoValue, std::string_view action, std::string_view path) {
    return Error::posix(errnoValue, std::string(action) + " \"" + std::string(path) + "\"", path);
}

Error corruptData(std::string description, std::string_view path) {
    Error error = Error::make(kCocoaErrorDomain, kFileReadCorruptFile, description);
    if (!path.empty()) error = error.withUserInfoValue(kFilePathErrorKey, Value(path));
    return error;
}

Error invalidArgument(std::string description) { return Error::make(kPOSIXErrorDomain, EINVAL, description); }

}  // namespace plat::storage_error
