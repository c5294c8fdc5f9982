#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "MUPFoundationProfiler/MUPLogger.h"

namespace spdlog::sinks {
class sink;
}

// An output that hands each formatted record to an spdlog sink (the system
// log, the coloured console). The sink gets the line without its final line
// break, at the spdlog level of the record's flag.
class MUPSpdlogOutput : public MUPLogger {
public:
    void logMessage(const MUPLogMessage& logMessage) override;
    void flush() override;
    std::string loggerName() const override { return name_; }

protected:
    MUPSpdlogOutput(std::string name, std::shared_ptr<spdlog::sinks::sink> sink);
    const std::shared_ptr<spdlog::sinks::sink>& sink() const { return sink_; }

private:
    const std::string name_;
    const std::shared_ptr<spdlog::sinks::sink> sink_;
};

// The system log (syslog), shared.
class MUPSystemLogger final : public MUPSpdlogOutput {
public:
    static const std::shared_ptr<MUPSystemLogger>& sharedInstance();

private:
    MUPSystemLogger();
};

// The console (standard error, ANSI colours per level when switched on), shared.
class MUPConsoleLogger final : public MUPSpdlogOutput {
public:
    static const std::shared_ptr<MUPConsoleLogger>& sharedInstance();

    bool colorsEnabled() const { return colorsEnabled_.load(); }
    void setColorsEnabled(bool enabled);

private:
    MUPConsoleLogger();
    std::atomic<bool> colorsEnabled_{false};
};
