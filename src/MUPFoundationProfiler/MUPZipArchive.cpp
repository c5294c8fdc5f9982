#include "MUPFoundationProfiler/MUPZipArchive.h"

#include "MUPFoundationProfiler/MUPZipEntryWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

plat::Error zipError(const std::string& what, const std::string& path) {
    return plat::Error::make("MUPZipArchive", -1, what + ": " + path);
}

// Closes the archive if the writer gives up half way.
struct ZipHandle {
    zipFile file = nullptr;
    ~ZipHandle() {
        if (file) zipClose(file, nullptr);
    }
};

}  // namespace

plat::Status MUPZipArchive::createZipFileAtPath(const std::string& zipPath, const std::string& directory) {
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) return zipError("No such folder", directory);
    const auto zipAbsolute = fs::absolute(zipPath, ec);

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(directory, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        if (fs::absolute(it->path(), ec) == zipAbsolute) continue;  // the archive itself
        files.push_back(it->path());
    }
    if (ec) return plat::Error::posix(ec.value(), "list", directory);

    ZipHandle handle;
    handle.file = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!handle.file) return zipError("Could not create", zipPath);

    plat::Status status;
    for (const auto& file : files) {
        const auto entryName = fs::relative(file, directory, ec).generic_string();
        status = ec ? zipError("Could not name entry", file.string())
                    : mup_zipAddEntry(handle.file, file.string(), entryName, false, "MUPZipArchive");
        if (!status) break;
    }
    const int closed = zipClose(handle.file, nullptr);
    handle.file = nullptr;
    if (status && closed != ZIP_OK) status = zipError("Could not finish", zipPath);
    if (!status) fs::remove(zipPath, ec);
    return status;
}
