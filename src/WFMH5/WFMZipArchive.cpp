#include "WFMH5/WFMZipArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "MUPFoundationProfiler/MUPZipEntryWriter.h"
#include "plat/SafePath.h"
#include "plat/Uuid.h"

namespace fs = std::filesystem;

namespace {

plat::Error zipError(const std::string& what, const std::string& path) {
    return plat::Error::make(WFMZipArchive::kErrorDomain, -1, what + ": " + path);
}

std::string temporarySibling(const std::string& path) { return path + ".tmp-" + plat::Uuid::randomString(); }

struct ZipCloser {
    void operator()(void* file) const { zipClose(file, nullptr); }
};
struct UnzipCloser {
    void operator()(void* file) const { unzClose(file); }
};

struct Entry {
    fs::path path;
    std::string name;
    bool directory;
};

// Writes the entries to a temporary archive and renames it over `zipPath`.
plat::Status writeArchive(const std::string& zipPath, const std::vector<Entry>& entries) {
    const std::string temporary = temporarySibling(zipPath);
    plat::Status status;
    {
        std::unique_ptr<void, ZipCloser> zip(zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE));
        if (!zip) return zipError("Could not create", zipPath);
        for (const auto& entry : entries) {
            status = mup_zipAddEntry(zip.get(), entry.path.string(), entry.name, entry.directory,
                                     WFMZipArchive::kErrorDomain);
            if (!status) break;
        }
        if (zipClose(zip.release(), nullptr) != ZIP_OK && status) status = zipError("Could not finish", zipPath);
    }
    std::error_code ec;
    if (status) {
        fs::rename(temporary, zipPath, ec);
        if (ec) status = plat::Error::posix(ec.value(), "rename", zipPath);
    }
    if (!status) fs::remove(temporary, ec);
    return status;
}

bool isSymbolicLinkEntry(const unz_file_info64& info) {
    const unsigned madeBy = static_cast<unsigned>(info.version >> 8);
    const auto mode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
    // Unix (3) and macOS (19) record the file mode in the high half.
    return (madeBy == 3 || madeBy == 19) && S_ISLNK(mode);
}

// Inflates the current entry to `target`; `budget` is what may still be written (this entry's limit or what
// is left of the total, whichever is smaller).
plat::Status extractCurrent(unzFile zip, const std::string& target, std::uint64_t budget, std::uint64_t& written) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return zipError("Could not open entry", target);
    const std::string temporary = temporarySibling(target);
    plat::Status status;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) status = zipError("Could not write", target);
        std::vector<char> buffer(64 * 1024);
        while (status) {
            const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (n < 0) {
                status = zipError("Damaged entry", target);
            } else if (n == 0) {
                break;
            } else if (static_cast<std::uint64_t>(n) > budget - std::min(budget, written)) {
                status = zipError("Refused archive past the size limits", target);
            } else {
                written += static_cast<std::uint64_t>(n);
                out.write(buffer.data(), n);
                if (!out) status = zipError("Could not write", target);
            }
        }
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK && status) status = zipError("Damaged entry", target);
    std::error_code ec;
    if (status) {
        fs::rename(temporary, target, ec);
        if (ec) status = plat::Error::posix(ec.value(), "rename", target);
    }
    if (!status) fs::remove(temporary, ec);
    return status;
}

}  // namespace

bool WFMZipArchive::isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return false;
    }
    for (const auto& component : fs::path(name)) {
        if (component == "..") return false;
    }
    return true;
}

plat::Status WFMZipArchive::createZipFileAtPath(const std::string& zipPath, const std::vector<std::string>& files) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (const auto& file : files) {
        if (!fs::is_regular_file(fs::symlink_status(file, ec))) return zipError("No such file", file);
        entries.push_back({file, fs::path(file).filename().string(), false});
    }
    return writeArchive(zipPath, entries);
}

plat::Status WFMZipArchive::createZipFileAtPath(const std::string& zipPath, const std::string& directory,
                                                bool keepParentDirectory) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(directory, ec))) return zipError("No such folder", directory);
    fs::path root = fs::path(directory);
    if (!root.has_filename()) root = root.parent_path();
    const std::string prefix = keepParentDirectory ? root.filename().string() + "/" : std::string();

    const fs::path archive = fs::weakly_canonical(zipPath, ec);
    std::vector<Entry> entries;
    if (keepParentDirectory) entries.push_back({root, prefix, true});
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        if (fs::is_symlink(status) || fs::weakly_canonical(it->path(), ec) == archive) continue;
        const std::string relative = fs::relative(it->path(), root, ec).generic_string();
        if (fs::is_directory(status)) {
            entries.push_back({it->path(), prefix + relative + "/", true});
        } else if (fs::is_regular_file(status)) {
            entries.push_back({it->path(), prefix + relative, false});
        }
    }
    if (ec) return plat::Error::posix(ec.value(), "list", directory);
    return writeArchive(zipPath, entries);
}

plat::Status WFMZipArchive::unzipFileAtPath(const std::string& zipPath, const std::string& destination,
                                            const Limits& limits) {
    std::unique_ptr<void, UnzipCloser> zip(unzOpen64(zipPath.c_str()));
    if (!zip) return zipError("Not a zip archive", zipPath);

    // First pass: every entry must be acceptable before anything is written.
    struct Planned {
        std::string name;
        bool directory;
    };
    std::vector<Planned> planned;
    std::uint64_t declared = 0;
    for (int rc = unzGoToFirstFile(zip.get()); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip.get())) {
        if (rc != UNZ_OK) return zipError("Damaged archive", zipPath);
        if (planned.size() >= limits.entries) return zipError("Refused archive past the entry limit", zipPath);
        unz_file_info64 info{};
        char name[4096] = {};
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name - 1) {
            return zipError("Damaged archive", zipPath);
        }
        const std::string entryName(name, info.size_filename);
        if (isSymbolicLinkEntry(info)) return zipError("Refused symbolic link entry", entryName);
        if (!isSafeEntryName(entryName)) return zipError("Refused entry name", entryName);
        declared += std::min<std::uint64_t>(info.uncompressed_size, limits.totalBytes + 1);
        if (info.uncompressed_size > limits.entryBytes || declared > limits.totalBytes) {
            return zipError("Refused archive past the size limits", zipPath);
        }
        planned.push_back({entryName, entryName.back() == '/'});
    }

    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) return plat::Error::posix(ec.value(), "create", destination);
    int index = 0;
    std::uint64_t total = 0;
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get()), ++index) {
        const auto& entry = planned[static_cast<std::size_t>(index)];
        auto target = plat::SafePath::join(destination, entry.name);
        if (!target) return zipError("Refused entry name", entry.name);
        if (entry.directory) {
            fs::create_directories(*target, ec);
            if (ec) return plat::Error::posix(ec.value(), "create", *target);
            continue;
        }
        fs::create_directories(fs::path(*target).parent_path(), ec);
        if (ec) return plat::Error::posix(ec.value(), "create", *target);
        // A folder created on the way must not have become a link out.
        if (!plat::SafePath::isWithin(destination, fs::path(*target).parent_path().string())) {
            return zipError("Refused entry name", entry.name);
        }
        // The declared sizes may lie: the bytes inflated are counted too.
        std::uint64_t written = 0;
        const std::uint64_t budget = std::min(limits.entryBytes, limits.totalBytes - total);
        if (auto status = extractCurrent(zip.get(), *target, budget, written); !status) return status;
        total += written;
    }
    return {};
}
