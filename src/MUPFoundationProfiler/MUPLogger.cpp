#include "MUPFoundationProfiler/MUPLogger.h"

#include <utility>

MUPLogger::~MUPLogger() {
    // No shared_from_this() here: the formatter is told with the dying object.
    if (formatter_) formatter_->willRemoveFromLogger(*this);
}

std::shared_ptr<MUPLogFormatter> MUPLogger::logFormatter() const {
    std::lock_guard lock(formatterMutex_);
    return formatter_;
}

void MUPLogger::setLogFormatter(std::shared_ptr<MUPLogFormatter> formatter) {
    std::shared_ptr<MUPLogFormatter> previous;
    {
        std::lock_guard lock(formatterMutex_);
        if (formatter_ == formatter) return;
        previous = std::exchange(formatter_, formatter);
    }
    if (previous) previous->willRemoveFromLogger(*this);
    if (formatter) formatter->didAddToLogger(*this);
}

std::optional<std::string> MUPLogger::formattedText(const MUPLogMessage& logMessage) const {
    std::shared_ptr<MUPLogFormatter> formatter;
    {
        std::lock_guard lock(formatterMutex_);
        formatter = formatter_;
    }
    if (!formatter) return std::string(logMessage.message());
    return formatter->formatLogMessage(logMessage);
}
