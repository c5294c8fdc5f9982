#pragma once

#include <optional>
#include <string>

#include "MUPFoundationProfiler/MUPLogMessage.h"

class MUPLogger;

// Turns a record into the text an output writes. Each output owns its own
// formatter instance and calls it only from the logging queue, so a formatter
// needs no locking of its own.
class MUPLogFormatter {
public:
    virtual ~MUPLogFormatter() = default;

    // The text to write, or nothing: the output then drops the record.
    virtual std::optional<std::string> formatLogMessage(const MUPLogMessage& logMessage) = 0;

    // Told when the formatter is attached to an output and detached from it.
    virtual void didAddToLogger(MUPLogger& logger) {}
    virtual void willRemoveFromLogger(MUPLogger& logger) {}
};
