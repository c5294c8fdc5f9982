#include "MUPFoundationProfiler/MUPZipEntryWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <ctime>
#include <fstream>
#include <vector>

namespace {

zip_fileinfo fileInfoFor(const std::string& path) {
    zip_fileinfo info{};
    struct stat st {};
    std::time_t mtime = ::lstat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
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

}  // namespace

plat::Status mup_zipAddEntry(void* zip, const std::string& path, const std::string& entryName, bool directory,
                             std::string_view errorDomain) {
    const auto fail = [&](const std::string& what, const std::string& subject) {
        return plat::Status(plat::Error::make(std::string(errorDomain), -1, what + ": " + subject));
    };
    std::ifstream in;
    if (!directory) {
        in.open(path, std::ios::binary);
        if (!in) return fail("Could not read", path);
    }
    const auto info = fileInfoFor(path);
    if (zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              directory ? 0 : Z_DEFLATED, directory ? 0 : Z_DEFAULT_COMPRESSION, 1) != ZIP_OK) {
        return fail("Could not add entry", entryName);
    }
    if (!directory) {
        std::vector<char> buffer(64 * 1024);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto n = in.gcount();
            if (n > 0 && zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) {
                zipCloseFileInZip(zip);
                return fail("Could not write entry", entryName);
            }
        }
        if (in.bad()) {
            zipCloseFileInZip(zip);
            return fail("Could not read", path);
        }
    }
    if (zipCloseFileInZip(zip) != ZIP_OK) return fail("Could not finish entry", entryName);
    return {};
}
