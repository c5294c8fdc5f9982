#pragma once

#include <string>
#include <string_view>

#include "MUPFoundationProfiler/MUPLogFileInfo.h"

// Helpers of the compressing log-file manager on log-file information.

// True when the file name's extension is "gz".
bool isCompressed(const MUPLogFileInfo& info);

// The path in the file's folder named "temp-<file name>.<extension>".
std::string tempFilePathByAppendingPathExtension(const MUPLogFileInfo& info, std::string_view extension);

// The file name unchanged when its extension already is `extension`, else the
// name with "." and the extension appended.
std::string fileNameByAppendingPathExtension(const MUPLogFileInfo& info, std::string_view extension);
