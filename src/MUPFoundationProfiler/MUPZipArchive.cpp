#include "MUPFoundationProfiler/MUPZipArchive.h"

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

zip_fileinfo fileInfoFor(const fs::path& path) {
    zip_fileinfo info{};
    struct stat st {};
    std::time_t mtime = ::stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&mtime, &tm);
    info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
    info.external_fa = (static_cast<uLong>(st.st_mode) & 0xFFFF) << 16;
    return info;
}

// Closes the archive if the writer gives up half way.
struct ZipHandle {
    zipFile file = nullptr;
    ~ZipHandle() {
        if (file) zipClose(file, nullptr);
    }
};

plat::Status addFile(zipFile zip, const fs::path& path, const std::string& entryName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return zipError("Could not read", path.string());
    const auto info = fileInfoFor(path);
    if (zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1) != ZIP_OK) {
        return zipError("Could not add entry", entryName);
    }
    std::vector<char> buffer(64 * 1024);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto n = in.gcount();
        if (n > 0 && zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) {
            zipCloseFileInZip(zip);
            return zipError("Could not write entry", entryName);
        }
    }
    if (in.bad()) {
        zipCloseFileInZip(zip);
        return zipError("Could not read", path.string());
    }
    if (zipCloseFileInZip(zip) != ZIP_OK) return zipError("Could not finish entry", entryName);
    return {};
}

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
        status = ec ? zipError("Could not name entry", file.string()) : addFile(handle.file, file, entryName);
        if (!status) break;
    }
    const int closed = zipClose(handle.file, nullptr);
    handle.file = nullptr;
    if (status && closed != ZIP_OK) status = zipError("Could not finish", zipPath);
    if (!status) fs::remove(zipPath, ec);
    return status;
}
