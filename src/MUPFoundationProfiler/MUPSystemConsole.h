#pragma once

#include <functional>
#include <string>

// The system console: diagnostics of the logging machinery itself go here,
// straight to standard error, never through the logging framework (so they
// never reach the log files). Texts pass the redaction of MUPLogRedactor,
// as records do.
//
// Thread safety: print() and setHandler() may be called from any thread.
class MUPSystemConsole {
public:
    MUPSystemConsole() = delete;

    static void print(const std::string& text);

    // Replaces the destination (tests capture the console); an empty handler
    // restores standard error.
    static void setHandler(std::function<void(const std::string&)> handler);
};
