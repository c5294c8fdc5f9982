// Zip extraction into a scratch folder (small limits so bombs stop quickly).
#include <filesystem>

#include "FuzzSupport.h"
#include "WFMH5/WFMZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string archive = fuzz::inputFile(data, size, "input.zip");
    const auto destination = fuzz::scratchFolder() / "unpacked";
    std::error_code ec;
    std::filesystem::remove_all(destination, ec);
    (void)WFMZipArchive::unzipFileAtPath(archive, destination.string(), WFMZipLimits{64, 1u << 20, 4u << 20});
    // Nothing may land outside the destination.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder())) {
        const auto name = entry.path().filename().string();
        if (name != "unpacked" && name != "input.zip") fuzz::broken("extraction wrote outside its folder");
    }
    return 0;
}
