#pragma once

#include <string>

// A byte count as "0B", "512.0B", "1.5KB" or "1.0MB" (kibibytes and
// mebibytes rounded half up to one decimal; no larger unit).
std::string mup_fileSizeString(double bytes);
