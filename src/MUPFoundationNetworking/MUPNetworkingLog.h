#pragma once
// The networking classes' way into the log: records of the logging layer's
// debug flag (8). Header field values that carry credentials and the values
// of secret query keys are masked before a line is written.

#include <functional>
#include <string>
#include <string_view>

namespace mupnet {

inline constexpr int kLogFlagDebug = 8;
inline constexpr std::string_view kLogMask = "***";

/// True when a record of `flag` would be written.
bool logEnabled(int flag);
/// Writes one record (masked).
void log(int flag, const std::string& text);

/// Routes records to `sink` (for the application's logger and for tests);
/// an empty sink restores the default (standard error, debug off).
void setLogSink(std::function<void(int flag, const std::string& text)> sink, int enabledFlags = 0x1f);

/// The text with the values of secret header fields ("Authorization",
/// "Cookie", ...) and secret query keys (session, access_token, token, sign,
/// ...) replaced by kLogMask.
std::string maskSecrets(std::string_view text);

}  // namespace mupnet
