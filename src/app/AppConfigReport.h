#pragma once

#include <string>
#include <vector>

// What the shell checks of the bundle's configuration before the framework
// starts, so that a broken bundle says what is wrong rather than only the
// framework's generic line:
//
// - "weft_mill/app/config.json", "weft_mill/app/service.json",
//   "weft_mill/app/announce.json" and the language folder's
//   "pages/pages.json" that cannot be read or parsed: one record each,
//   naming the file, the reason and (for a parse error) the parser's line,
//   column and offset; a top level of the wrong kind is named too.
// - An announced host written as a "${key}" placeholder that service.json
//   does not resolve: one record naming the placeholder and the component.
// - An announced "file://" host whose file lies outside the bundle and the
//   Documents folder: refused (the component is left without a host) with a
//   record.
//
// Records go through the logging facade (error level), whose redaction masks
// passwords in host addresses. The framework's own readers stay as they are:
// they read the same files and keep their own behaviour and texts.
//
// Main thread, once, after the main bundle and the home are set and the
// logging facade is loaded.
class AppConfigReport {
public:
    AppConfigReport() = delete;

    // Runs every check; answers the texts it recorded, in order.
    static std::vector<std::string> run();

    // "cannot read <path>: <reason>", "cannot parse <path>: <reason>" or
    // "<path>: the top level is not <kind>"; empty when the file is sound.
    // `kind` is "an object" or "an array".
    static std::string problemOfFile(const std::string& path, const char* kind);
};
