#include "plat/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>

#include "plat/StorageError.h"
#include "plat/UniqueFd.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

Result<void> writeAll(int fd, std::string_view bytes, const std::string& path) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return storage_error::fileError(errno, "write", path);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return {};
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string lastComponentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool lexists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Result<void> fromErrorCode(const std::error_code& ec, std::string_view action, const std::string& path) {
    if (!ec) return {};
    return storage_error::fileError(ec.value(), action, path);
}

Result<void> writeAtomically(const std::string& path, std::string_view bytes, mode_t permissions) {
    std::string temp = parentOf(path) + "/." + lastComponentOf(path) + ".tmp-XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return storage_error::fileError(errno, "create a temporary file for", path);
    auto fail = [&](Error error) -> Result<void> {
        ::unlink(temp.c_str());
        return error;
    };
    if (::fchmod(fd.get(), permissions) != 0) return fail(storage_error::fileError(errno, "set permissions of", path));
    if (auto r = writeAll(fd.get(), bytes, path); !r) return fail(r.error());
    if (::fsync(fd.get()) != 0) return fail(storage_error::fileError(errno, "flush", path));
    if (::close(fd.release()) != 0) return fail(storage_error::fileError(errno, "close", path));
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(storage_error::fileError(errno, "replace", path));
    return {};
}

}  // namespace

bool FileManager::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileManager::isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<void> FileManager::createDirectory(const std::string& path, bool withIntermediates) {
    if (path.empty()) return storage_error::fileError(ENOENT, "create the folder", path);
    if (!withIntermediates) {
        if (::mkdir(path.c_str(), 0755) != 0) return storage_error::fileError(errno, "create the folder", path);
        return {};
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return fromErrorCode(ec, "create the folder", path);
    if (!isDirectory(path)) return storage_error::fileError(ENOTDIR, "create the folder", path);
    return {};
}

Result<void> FileManager::remove(const std::string& path) {
    if (!lexists(path)) return storage_error::fileError(ENOENT, "remove", path);
    std::error_code ec;
    fs::remove_all(path, ec);
    return fromErrorCode(ec, "remove", path);
}

Result<void> FileManager::move(const std::string& from, const std::string& to) {
    if (!lexists(from)) return storage_error::fileError(ENOENT, "move", from);
    if (lexists(to)) return storage_error::fileError(EEXIST, "move an item to", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    if (errno != EXDEV) return storage_error::fileError(errno, "move", from);
    if (auto r = copy(from, to); !r) return r;
    return remove(from);
}

Result<void> FileManager::copy(const std::string& from, const std::string& to) {
    if (!lexists(from)) return storage_error::fileError(ENOENT, "copy", from);
    if (lexists(to)) return storage_error::fileError(EEXIST, "copy an item to", to);
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return fromErrorCode(ec, "copy", from);
}

Result<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return storage_error::fileError(errno, "list the folder", path);
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    if (errno != 0) return storage_error::fileError(errno, "list the folder", path);
    std::sort(names.begin(), names.end());
    return names;
}

Result<FileAttributes> FileManager::attributes(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return storage_error::fileError(errno, "read the attributes of", path);
    FileAttributes a;
    a.type = S_ISREG(st.st_mode)   ? FileAttributes::Type::Regular
             : S_ISDIR(st.st_mode) ? FileAttributes::Type::Directory
             : S_ISLNK(st.st_mode) ? FileAttributes::Type::SymbolicLink
                                   : FileAttributes::Type::Other;
    a.size = static_cast<std::uint64_t>(st.st_size);
    a.modificationDate = Date(static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
    a.permissions = st.st_mode & 07777;
    return a;
}

Result<void> FileManager::setModificationDate(const std::string& path, Date date) {
    double seconds = date.timeIntervalSince1970();
    double whole = std::floor(seconds);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((seconds - whole) * 1e9);
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return storage_error::fileError(errno, "set the modification date of", path);
    return {};
}

Result<Data> FileManager::readFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return storage_error::fileError(errno, "read", path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return storage_error::fileError(errno, "read", path);
    if (S_ISDIR(st.st_mode)) return storage_error::fileError(EISDIR, "read", path);
    Data data;
    data.reserve(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return storage_error::fileError(errno, "read", path);
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return data;
}

Result<std::string> FileManager::readTextFile(const std::string& path) {
    auto data = readFile(path);
    if (!data) return data.error();
    return stringFromData(*data);
}

Result<void> FileManager::writeFile(const std::string& path, std::string_view bytes, WriteOptions options) {
    if (options.atomic) return writeAtomically(path, bytes, options.permissions);
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, options.permissions));
    if (!fd) return storage_error::fileError(errno, "write", path);
    if (auto r = writeAll(fd.get(), bytes, path); !r) return r;
    if (::close(fd.release()) != 0) return storage_error::fileError(errno, "close", path);
    return {};
}

Result<void> FileManager::writeFile(const std::string& path, const Data& bytes, WriteOptions options) {
    return writeFile(path, stringViewOfData(bytes), options);
}

Result<void> FileManager::appendToFile(const std::string& path, std::string_view bytes) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd) return storage_error::fileError(errno, "append to", path);
    if (auto r = writeAll(fd.get(), bytes, path); !r) return r;
    if (::close(fd.release()) != 0) return storage_error::fileError(errno, "close", path);
    return {};
}

}  // namespace plat
