#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "MUPFoundationProfiler/MUPLogFormatter.h"
#include "MUPFoundationProfiler/MUPLogMessage.h"

// An output of the logging framework (system log, console, file ...).
//
// The framework calls logMessage() and flush() on its logging queue only, one
// call at a time. The formatter may be exchanged from any thread.
class MUPLogger : public std::enable_shared_from_this<MUPLogger> {
public:
    virtual ~MUPLogger();

    MUPLogger(const MUPLogger&) = delete;
    MUPLogger& operator=(const MUPLogger&) = delete;

    // Writes one record (logging queue).
    virtual void logMessage(const MUPLogMessage& logMessage) = 0;
    // Pushes buffered output to its destination (logging queue).
    virtual void flush() {}
    // Told when the logging queue has no more records waiting (logging
    // queue): the moment for a buffering output to write what it holds.
    virtual void logQueueDidBecomeIdle() {}

    // Hooks called by the framework when the output is registered and removed.
    virtual void didAddLogger() {}
    virtual void willRemoveLogger() {}

    virtual std::string loggerName() const = 0;

    std::shared_ptr<MUPLogFormatter> logFormatter() const;
    // Detaches the previous formatter (willRemoveFromLogger) and attaches the
    // new one (didAddToLogger).
    void setLogFormatter(std::shared_ptr<MUPLogFormatter> formatter);

protected:
    MUPLogger() = default;

    // The formatter's text for the record; without a formatter the message
    // itself. Nothing when the formatter drops the record.
    std::optional<std::string> formattedText(const MUPLogMessage& logMessage) const;

private:
    mutable std::mutex formatterMutex_;
    std::shared_ptr<MUPLogFormatter> formatter_;
};
