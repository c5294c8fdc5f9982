#include "WFMH5/WFMFileManagerBridge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WFMH5/WFMZipArchive.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/URLCharacterSet.h"
#include "plat/Uuid.h"

namespace fs = std::filesystem;
using plat::Value;

namespace {

using Context = WFMFileManagerBridge::Context;

void failWith(const Context& context, const std::string& message) {
    context->handleFailWithMessage(message, std::string());
}
// A failure whose recovery suggestion is missing: the page gets an empty failure.
void failWithoutSuggestion(const Context& context, const std::string& message) {
    if (context->handleFailWithMessage(message, std::nullopt).isNil()) context->fail(Value());
}

std::string describe(const std::error_code& ec, const std::string& path) {
    return plat::Error::posix(ec.value(), {}, path).localizedDescription();
}

const std::string* stringParam(const Value& param, const char* name) { return param[name].getString(); }

bool endsWithSlash(const std::string& text) { return !text.empty() && text.back() == '/'; }

std::string temporarySibling(const std::string& path) { return path + ".tmp-" + plat::Uuid::randomString(); }

// Writes `content` to a temporary file beside `path` and renames it over.
std::error_code writeAtomically(const std::string& path, const std::string& content) {
    const std::string temporary = temporarySibling(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.flush();
        if (!out) {
            const std::error_code failure(errno ? errno : EIO, std::generic_category());
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return failure;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return ec;
}

// Copies `from` to a temporary name beside `to`, then puts it in place of `to`.
std::error_code copyReplacing(const std::string& from, const std::string& to) {
    std::error_code ec;
    const std::string temporary = temporarySibling(to);
    fs::copy(from, temporary, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        return ec;
    }
    const auto existing = fs::symlink_status(to, ec);
    if (fs::is_directory(existing)) {
        // A folder cannot be renamed over a non-empty one: move it aside first.
        const std::string aside = temporarySibling(to);
        fs::rename(to, aside, ec);
        if (!ec) fs::rename(temporary, to, ec);
        std::error_code ignored;
        if (ec) {
            fs::rename(aside, to, ignored);
            fs::remove_all(temporary, ignored);
        } else {
            fs::remove_all(aside, ignored);
        }
        return ec;
    }
    fs::rename(temporary, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
    }
    return ec;
}

void createDirectoryWithPath(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) fs::create_directories(path, ec);
}

std::string lastPathComponent(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const auto slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

WFMFileManagerBridge::WFMFileManagerBridge() {
    auto bind = [this](void (WFMFileManagerBridge::*operation)(const Context&, const Value&)) {
        return [this, operation](const Context& context, const Value& param) {
            (this->*operation)(context, param);
            return Value();
        };
    };
    exportAsynchronous("readFile", bind(&WFMFileManagerBridge::readFile));
    exportAsynchronous("writeFile", bind(&WFMFileManagerBridge::writeFile));
    exportAsynchronous("create", bind(&WFMFileManagerBridge::create));
    exportAsynchronous("copy", bind(&WFMFileManagerBridge::copy));
    exportAsynchronous("getFileInfo", bind(&WFMFileManagerBridge::getFileInfo));
    exportAsynchronous("compress", bind(&WFMFileManagerBridge::compress));
    exportAsynchronous("decompress", bind(&WFMFileManagerBridge::decompress));
    exportAsynchronous("delete", bind(&WFMFileManagerBridge::deleteItem));
}

std::string WFMFileManagerBridge::removeLeadingSlash(const std::string& path) {
    return !path.empty() && path.front() == '/' ? path.substr(1) : path;
}

Value WFMFileManagerBridge::fileInfoWithPath(const std::string& relativePath) {
    return Value::dictionary({{"name", lastPathComponent(relativePath)},
                              {"path", relativePath},
                              {"type", endsWithSlash(relativePath) ? "dir" : "file"}});
}

std::optional<std::string> WFMFileManagerBridge::basePathWithContext(const Context& context) {
    const Value dataPath = context->getContextObjectWithKey(kDataPathKey);
    if (!dataPath.isString() || dataPath.asString().empty()) {
        failWith(context, "data path is Null");
        return std::nullopt;
    }
    const std::string documents = plat::Sandbox::documentsDirectory();
    const std::string dataRoot = documents + "/" + kDataRoot;
    auto base = plat::SafePath::join(documents, dataPath.asString());
    if (!base || *base == dataRoot || !plat::SafePath::isWithin(dataRoot, *base)) {
        failWith(context, kParentNotSupported);
        return std::nullopt;
    }
    createDirectoryWithPath(*base);
    return *base;
}

std::optional<WFMFileManagerBridge::Resolved> WFMFileManagerBridge::checkPath(const Context& context,
                                                                              const Value& param, const char* name,
                                                                              const std::string& base) {
    const std::string* given = stringParam(param, name);
    if (!given) {
        failWith(context, std::string(name) + " path is Null");
        return std::nullopt;
    }
    Resolved resolved;
    resolved.base = base;
    resolved.relative = removeLeadingSlash(*given);
    std::stringstream components(resolved.relative);
    for (std::string component; std::getline(components, component, '/');) {
        if (component == "..") {
            failWith(context, kParentNotSupported);
            return std::nullopt;
        }
    }
    auto joined = plat::SafePath::join(base, resolved.relative);
    if (!joined) {
        failWith(context, kParentNotSupported);
        return std::nullopt;
    }
    resolved.absolute = *joined;
    std::error_code ec;
    resolved.namesFolder = endsWithSlash(resolved.relative) || fs::is_directory(resolved.absolute, ec);
    return resolved;
}

std::optional<WFMFileManagerBridge::Resolved> WFMFileManagerBridge::checkPathInBase(const Context& context,
                                                                                    const Value& param,
                                                                                    const char* name) {
    auto base = basePathWithContext(context);
    if (!base) return std::nullopt;
    return checkPath(context, param, name, *base);
}

void WFMFileManagerBridge::readFile(const Context& context, const Value& param) {
    auto path = checkPathInBase(context, param, "path");
    if (!path) return;
    if (path->namesFolder) return failWith(context, kOnlyReadFile);
    std::ifstream in(path->absolute, std::ios::binary);
    if (!in) {
        return failWithoutSuggestion(
            context, describe(std::error_code(errno ? errno : ENOENT, std::generic_category()), path->absolute));
    }
    std::stringstream text;
    text << in.rdbuf();
    context->handleSuccessResult(Value(text.str()));
}

void WFMFileManagerBridge::writeFile(const Context& context, const Value& param) {
    auto path = checkPathInBase(context, param, "path");
    if (!path) return;
    if (path->namesFolder) return failWith(context, kOnlyWriteFile);
    std::error_code ec;
    fs::create_directories(fs::path(path->absolute).parent_path(), ec);
    if (!ec) ec = writeAtomically(path->absolute, param["content"].asString());
    if (ec) return failWithoutSuggestion(context, describe(ec, path->absolute));
    context->handleSuccessResult(plat::Dictionary{});
}

void WFMFileManagerBridge::create(const Context& context, const Value& param) {
    auto path = checkPathInBase(context, param, "path");
    if (!path) return;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path->absolute, ec))) return failWith(context, kFileExists);
    if (endsWithSlash(path->relative)) {
        fs::create_directories(path->absolute, ec);
    } else {
        fs::create_directories(fs::path(path->absolute).parent_path(), ec);
        if (!ec) {
            const int fd = ::open(path->absolute.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                ec = std::error_code(errno, std::generic_category());
            } else {
                ::close(fd);
            }
        }
    }
    if (ec) return failWith(context, describe(ec, path->absolute));
    context->handleSuccessResult(plat::Dictionary{});
}

void WFMFileManagerBridge::copy(const Context& context, const Value& param) {
    auto from = checkPathInBase(context, param, "from");
    if (!from) return;
    auto to = checkPath(context, param, "to", from->base);
    if (!to) return;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from->absolute, ec))) {
        return failWith(context, describe(std::error_code(ENOENT, std::generic_category()), from->absolute));
    }
    if (plat::SafePath::isWithin(from->absolute, to->absolute)) {
        return failWith(context, describe(std::error_code(EINVAL, std::generic_category()), to->absolute));
    }
    fs::create_directories(fs::path(to->absolute).parent_path(), ec);
    if (!ec) ec = copyReplacing(from->absolute, to->absolute);
    if (ec) return failWith(context, describe(ec, to->absolute));
    context->handleSuccessResult(plat::Dictionary{});
}

void WFMFileManagerBridge::getFileInfo(const Context& context, const Value& param) {
    auto path = checkPathInBase(context, param, "path");
    if (!path) return;
    std::error_code ec;
    const auto status = fs::symlink_status(path->absolute, ec);
    if (!fs::exists(status)) return failWith(context, kInfoNotExists);
    plat::Array infos;
    if (fs::is_directory(status) && param["showChildFile"].asBool()) {
        for (auto it = fs::directory_iterator(path->absolute, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::string relative = plat::stringByAddingPercentEncoding(
                fs::relative(it->path(), path->base).generic_string(), plat::URLCharacterSet::pathAllowed());
            if (it->is_directory(ec) && !it->is_symlink(ec)) relative += "/";
            infos.push_back(fileInfoWithPath(relative));
        }
        if (ec) return failWith(context, describe(ec, path->absolute));
    } else {
        infos.push_back(fileInfoWithPath(path->relative));
    }
    context->handleSuccessResult(Value(std::move(infos)));
}

void WFMFileManagerBridge::compress(const Context& context, const Value& param) {
    if (const std::string* to = stringParam(param, "to"); to && endsWithSlash(*to)) {
        return failWith(context, kCompressIntoDir);
    }
    auto from = checkPathInBase(context, param, "from");
    if (!from) return;
    Value target = param;
    if (const std::string* to = stringParam(param, "to"); to && !to->ends_with(".zip")) {
        target = Value::dictionary({{"to", *to + ".zip"}});
    }
    auto to = checkPath(context, target, "to", from->base);
    if (!to) return;
    std::error_code ec;
    const auto status = fs::symlink_status(from->absolute, ec);
    if (!fs::exists(status)) return failWith(context, kCompressNotExists);
    createDirectoryWithPath(fs::path(to->absolute).parent_path().string());
    const auto packed = fs::is_directory(status)
                            ? WFMZipArchive::createZipFileAtPath(to->absolute, from->absolute, true)
                            : WFMZipArchive::createZipFileAtPath(to->absolute, std::vector{from->absolute});
    if (!packed) return failWith(context, kCompressFailed);
    context->handleSuccessResult(Value(kCompressSuccess));
}

void WFMFileManagerBridge::decompress(const Context& context, const Value& param) {
    auto from = checkPathInBase(context, param, "from");
    if (!from) return;
    auto to = checkPath(context, param, "to", from->base);
    if (!to) return;
    if (!to->namesFolder) return failWith(context, kDecompressIntoFile);
    if (from->namesFolder) return failWith(context, kDecompressDir);
    const auto unpacked = WFMZipArchive::unzipFileAtPath(from->absolute, to->absolute);
    if (!unpacked) return failWith(context, kDecompressFailedPrefix + unpacked.error().localizedDescription());
    context->handleSuccessResult(Value(kDecompressSuccess));
}

void WFMFileManagerBridge::deleteItem(const Context& context, const Value& param) {
    auto path = checkPathInBase(context, param, "path");
    if (!path) return;
    std::error_code ec;
    const auto status = fs::symlink_status(path->absolute, ec);
    if (!fs::exists(status)) {
        return context->fail(
            Value(kDeleteFailedPrefix + describe(std::error_code(ENOENT, std::generic_category()), path->absolute)));
    }
    if (fs::is_directory(status) && !fs::is_empty(path->absolute, ec) && !param["deleteChildFile"].asBool()) {
        return context->fail(Value(kDeleteNeedsFlag));
    }
    fs::remove_all(path->absolute, ec);
    if (ec) return context->fail(Value(kDeleteFailedPrefix + describe(ec, path->absolute)));
    context->handleSuccessResult(Value(""));
}
