#include "CommonFileTransmission/CFTFileHelper.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Hex.h"

namespace {

plat::Error fileError(const char* description) { return plat::Error::make(CFTFileHelperDomain, 0, description); }

plat::Error posixError(int code) { return plat::Error::make("NSPOSIXErrorDomain", code, std::strerror(code)); }

// Copies into a file that did not exist before (O_EXCL). EEXIST tells the
// caller to take the next name.
int copyExclusive(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    char buffer[1 << 16];
    int result = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result = errno;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                result = errno;
                break;
            }
            done += w;
        }
        if (result != 0) break;
    }
    ::close(in);
    if (::close(out) != 0 && result == 0) result = errno;
    if (result != 0) ::unlink(to.c_str());
    return result;
}

// Moves without replacing: a no-replace rename, or across file systems an
// exclusive copy and the removal of the source.
int moveExclusive(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int code = errno;
    if (code != EXDEV && code != EINVAL && code != ENOSYS) return code;
    const int copied = copyExclusive(from, to);
    if (copied == 0) ::unlink(from.c_str());
    return copied;
}

}  // namespace

void CFTFileHelper::moveFileFrom(const std::string& sourcePath, const std::string& targetPath,
                                 const Completion& completion) {
    handleFileFrom(sourcePath, targetPath, false, completion);
}

void CFTFileHelper::copyFileFrom(const std::string& sourcePath, const std::string& targetPath,
                                 const Completion& completion) {
    handleFileFrom(sourcePath, targetPath, true, completion);
}

void CFTFileHelper::handleFileFrom(const std::string& sourcePath, const std::string& targetPath, bool isCopy,
                                   const Completion& completion) {
    if (sourcePath.empty() || targetPath.empty()) {
        MUPSystemConsole::print(plat::format("sourcePath:%@ or targetPath:%@ empty.", sourcePath, targetPath));
        if (completion) completion(std::nullopt, fileError("参数非法!"));
        return;
    }
    if (!plat::FileManager::exists(sourcePath)) {
        if (completion) completion(std::nullopt, fileError("源文件不存在"));
        return;
    }
    std::string path = targetPath;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const int code = isCopy ? copyExclusive(sourcePath, path) : moveExclusive(sourcePath, path);
        if (code == 0) {
            if (completion) completion(path, std::nullopt);
            return;
        }
        if (code != EEXIST) {
            if (completion) completion(std::nullopt, posixError(code));
            return;
        }
        path = getRenamePathForPath(path);
    }
    if (completion) completion(std::nullopt, posixError(EEXIST));
}

std::string CFTFileHelper::getRenamePathForPath(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    std::string stem = path;
    std::string extension;
    if (dot != std::string::npos && dot > nameStart && dot + 1 < path.size()) {
        stem = path.substr(0, dot);
        extension = path.substr(dot + 1);
    }
    // A stem ending in "(<decimal digits>)" counts on; any other gets "(1)".
    std::size_t open = std::string::npos;
    if (stem.size() >= 3 && stem.back() == ')') {
        std::size_t i = stem.size() - 1;
        while (i > 0 && stem[i - 1] >= '0' && stem[i - 1] <= '9') --i;
        if (i < stem.size() - 1 && i > 0 && stem[i - 1] == '(') open = i - 1;
    }
    const std::string digits =
        open == std::string::npos ? std::string() : stem.substr(open + 1, stem.size() - open - 2);
    if (!digits.empty() && digits.size() <= 18) {
        stem = stem.substr(0, open) + "(" + std::to_string(std::stoll(digits) + 1) + ")";
    } else {
        stem += "(1)";
    }
    return extension.empty() ? stem : stem + "." + extension;
}

std::uint64_t CFTFileHelper::fileSizeForPath(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> CFTFileHelper::fileMd5WithPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto digest = plat::Digest::ofFile(plat::DigestAlgorithm::MD5, path);
    if (!digest) return std::nullopt;
    return plat::hexEncode(*digest);
}
