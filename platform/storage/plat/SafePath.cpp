#include "plat/SafePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "plat/StorageError.h"

namespace plat {
namespace {

constexpr int kMaxSymbolicLinks = 40;

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) out.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string joinComponents(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        out += '/';
        out += p;
    }
    return out.empty() ? "/" : out;
}

std::string makeAbsolute(std::string_view path) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return (ec ? std::string("/") : cwd.string()) + "/" + std::string(path);
}

/// Follows every symbolic link of an absolute path, dangling ones included,
/// and folds "." and ".." as the kernel would. No answer for a link loop.
std::optional<std::string> resolve(std::string_view absolutePath) {
    auto parts = components(absolutePath);
    std::vector<std::string> pending(parts.rbegin(), parts.rend());
    std::vector<std::string> resolved;
    int links = 0;
    while (!pending.empty()) {
        std::string part;
        part.swap(pending.back());
        pending.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
        std::string candidate = joinComponents(resolved);
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        if (++links > kMaxSymbolicLinks) return std::nullopt;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n = ::readlink(candidate.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        target.resize(static_cast<size_t>(n));
        resolved.pop_back();
        if (!target.empty() && target.front() == '/') resolved.clear();
        auto targetParts = components(target);
        pending.insert(pending.end(), targetParts.rbegin(), targetParts.rend());
    }
    return joinComponents(resolved);
}

bool isUnder(const std::string& root, const std::string& path) {
    if (root == "/") return true;
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool SafePath::isSafeFileName(std::string_view name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes || name == "." || name == "..") return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

bool SafePath::isDigestName(std::string_view name) {
    if (name.size() != 32) return false;
    for (char c : name)
        if (!isHexDigit(c)) return false;
    return true;
}

bool SafePath::isSafeExtension(std::string_view extension) {
    if (extension.empty() || extension.size() > 10) return false;
    for (char c : extension)
        if (!isAsciiAlnum(c)) return false;
    return true;
}

Result<std::string> SafePath::join(std::string_view root, std::string_view relative) {
    auto refuse = [&](const char* why) {
        return storage_error::invalidArgument("Refused to join \"" + std::string(relative) + "\" to \"" +
                                              std::string(root) + "\": " + why + ".");
    };
    if (root.empty()) return refuse("no root folder");
    if (root.find('\0') != std::string_view::npos || relative.find('\0') != std::string_view::npos)
        return refuse("the path contains NUL");
    if (!relative.empty() && relative.front() == '/') return refuse("the path is absolute");
    if (relative.find('\\') != std::string_view::npos) return refuse("the path contains a backslash");

    std::vector<std::string> kept;
    for (auto& part : components(relative)) {
        if (part == ".") continue;
        if (part == "..") return refuse("the path contains a \"..\" component");
        kept.push_back(std::move(part));
    }
    std::string base = std::filesystem::path(makeAbsolute(root)).lexically_normal().string();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string joined = base;
    for (const auto& part : kept) {
        if (joined.back() != '/') joined += '/';
        joined += part;
    }
    if (!isWithin(base, joined)) return refuse("the path leaves the root folder");
    return joined;
}

bool SafePath::isWithin(std::string_view root, std::string_view path) {
    if (root.empty() || path.empty() || path.front() != '/') return false;
    if (root.find('\0') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    auto resolvedRoot = resolve(makeAbsolute(root));
    auto resolvedPath = resolve(path);
    return resolvedRoot && resolvedPath && isUnder(*resolvedRoot, *resolvedPath);
}

}  // namespace plat
