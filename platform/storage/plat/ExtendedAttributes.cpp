#include "plat/ExtendedAttributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "plat/StorageError.h"

namespace plat {
namespace {

constexpr std::string_view kUserPrefix = "user.";

std::string qualified(std::string_view name) { return std::string(kUserPrefix) + std::string(name); }

Error failure(int err, std::string_view action, std::string_view name, const std::string& path) {
    if (err == ENOTSUP)
        return storage_error::fileError(err, "use extended attributes (not supported by this file system) on", path);
    return storage_error::fileError(
        err, std::string(action) + " the extended attribute \"" + std::string(name) + "\" of", path);
}

std::optional<Error> checkName(std::string_view name, const std::string& path) {
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return storage_error::invalidArgument("Invalid extended attribute name for " + path + ".");
    return std::nullopt;
}

}  // namespace

Result<Data> ExtendedAttributes::get(const std::string& path, std::string_view name) {
    if (auto e = checkName(name, path)) return *e;
    std::string key = qualified(name);
    for (;;) {
        ssize_t size = ::getxattr(path.c_str(), key.c_str(), nullptr, 0);
        if (size < 0) return failure(errno, "read", name, path);
        Data value(static_cast<size_t>(size));
        ssize_t got = ::getxattr(path.c_str(), key.c_str(), value.data(), value.size());
        if (got < 0) {
            if (errno == ERANGE) continue;  // grew between the two calls
            return failure(errno, "read", name, path);
        }
        value.resize(static_cast<size_t>(got));
        return value;
    }
}

Result<void> ExtendedAttributes::set(const std::string& path, std::string_view name, const Data& value) {
    if (auto e = checkName(name, path)) return *e;
    if (::setxattr(path.c_str(), qualified(name).c_str(), value.data(), value.size(), 0) != 0)
        return failure(errno, "write", name, path);
    return {};
}

Result<void> ExtendedAttributes::remove(const std::string& path, std::string_view name) {
    if (auto e = checkName(name, path)) return *e;
    if (::removexattr(path.c_str(), qualified(name).c_str()) != 0) return failure(errno, "remove", name, path);
    return {};
}

Result<std::vector<std::string>> ExtendedAttributes::list(const std::string& path) {
    for (;;) {
        ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0) return failure(errno, "list", "*", path);
        std::string buffer(static_cast<size_t>(size), '\0');
        ssize_t got = ::listxattr(path.c_str(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == ERANGE) continue;
            return failure(errno, "list", "*", path);
        }
        buffer.resize(static_cast<size_t>(got));
        std::vector<std::string> names;
        size_t start = 0;
        while (start < buffer.size()) {
            size_t end = buffer.find('\0', start);
            if (end == std::string::npos) end = buffer.size();
            std::string_view entry(buffer.data() + start, end - start);
            if (entry.starts_with(kUserPrefix)) names.emplace_back(entry.substr(kUserPrefix.size()));
            start = end + 1;
        }
        std::sort(names.begin(), names.end());
        return names;
    }
}

}  // namespace plat
