#pragma once

#include <optional>
#include <string>

// File helpers: backup exclusion, existence with content, and the paths of
// image resources with high-resolution ("@2x") variants in the main bundle.

// The platform's resource flag that keeps an item out of backups (an
// extended attribute; see kMUPExcludedFromBackupAttribute). A failure is
// logged (debug) with the error.
void mup_addDoNotBackupAttribute(const std::string& path);
// The extended attribute "com.apple.MobileBackup" with one byte 1, when an
// item exists at the path; answers whether it was set.
bool mup_addSkipBackupAttributeToItemAtURL(const std::string& path);
// 0 without an item; 1 when the attribute holds one byte; −1 when it is absent or longer.
int mup_getSkipBackupAttributeToItemAtURL(const std::string& path);
bool mup_isItemSkipBackup(const std::string& path);
// True when a file of more than 10 bytes exists at the path.
bool mup_isFileExistInPath(const std::string& path);
// True when the last path component contains "@2x" in any case.
bool mup_isRetinaFilePath(const std::string& path);
// <main bundle resources>/<name without its first "@2x">[@2x].<extension>;
// none when the name or the extension is empty.
std::optional<std::string> mup_imageFilePathByFileName(const std::string& name, const std::string& extension,
                                                       bool isRetina);
// The same with a file name split into name and extension.
std::optional<std::string> mup_imageFilePathByName(const std::string& fileName, bool isRetina);
// True when only the "@2x" file of the name exists.
bool mup_isRetinaImageFileOnly(const std::string& fileName);

// The scale-type forms answer no and none.
bool mup_isImageFilePath(const std::string& path, int scaleType);
bool mup_isImageFileOnly(const std::string& fileName, int scaleType);
std::optional<std::string> mup_imageFilePathByFileName(const std::string& name, const std::string& extension,
                                                       int scaleType);
std::optional<std::string> mup_imageFilePathByName(const std::string& fileName, int scaleType);

// Extended attributes (without the "user." prefix the platform adds).
inline constexpr const char* kMUPExcludedFromBackupAttribute = "com.apple.metadata:com_apple_backup_excludeItem";
inline constexpr const char* kMUPSkipBackupAttribute = "com.apple.MobileBackup";
