#include "MUPFoundationProfiler/MUPLogFileInfo+Compressor.h"

#include <filesystem>

bool isCompressed(const MUPLogFileInfo& info) { return info.pathExtension() == "gz"; }

std::string tempFilePathByAppendingPathExtension(const MUPLogFileInfo& info, std::string_view extension) {
    const auto folder = std::filesystem::path(info.filePath()).parent_path();
    std::string name = "temp-" + info.fileName();
    if (!extension.empty()) name += "." + std::string(extension);
    return (folder / name).string();
}

std::string fileNameByAppendingPathExtension(const MUPLogFileInfo& info, std::string_view extension) {
    if (info.pathExtension() == extension) return info.fileName();
    return info.fileName() + "." + std::string(extension);
}
