#include "MUPFoundationProfiler/MUPSpdlogOutput.h"

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/syslog_sink.h>
#include <syslog.h>

#include "MUPFoundationProfiler/MUPProcessIdentity.h"

namespace {

spdlog::level::level_enum spdlogLevel(std::uint64_t flag) {
    switch (flag) {
        case MUPLogFlagError: return spdlog::level::err;
        case MUPLogFlagWarning: return spdlog::level::warn;
        case MUPLogFlagInfo: return spdlog::level::info;
        case MUPLogFlagDebug: return spdlog::level::debug;
        default: return spdlog::level::trace;
    }
}

using ConsoleSink = spdlog::sinks::ansicolor_stderr_sink_mt;

std::shared_ptr<ConsoleSink> makeConsoleSink() {
    auto sink = std::make_shared<ConsoleSink>(spdlog::color_mode::never);
    // The whole line is coloured; the formatter already made the line.
    sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%^%v%$"));
    sink->set_color(spdlog::level::err, sink->red);
    sink->set_color(spdlog::level::warn, sink->yellow);
    sink->set_color(spdlog::level::info, sink->reset);
    sink->set_color(spdlog::level::debug, sink->cyan);
    sink->set_color(spdlog::level::trace, sink->white);
    return sink;
}

}  // namespace

MUPSpdlogOutput::MUPSpdlogOutput(std::string name, std::shared_ptr<spdlog::sinks::sink> sink)
    : name_(std::move(name)), sink_(std::move(sink)) {}

void MUPSpdlogOutput::logMessage(const MUPLogMessage& logMessage) {
    auto text = formattedText(logMessage);
    if (!text) return;
    std::string_view line(*text);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    spdlog::details::log_msg msg(spdlog::source_loc{}, name_, spdlogLevel(logMessage.flag()),
                                 spdlog::string_view_t(line.data(), line.size()));
    sink_->log(msg);
}

void MUPSpdlogOutput::flush() { sink_->flush(); }

MUPSystemLogger::MUPSystemLogger()
    : MUPSpdlogOutput("mup.systemLogger", std::make_shared<spdlog::sinks::syslog_sink_mt>(
                                              MUPProcessIdentity::processName(), LOG_PID, LOG_USER, false)) {}

const std::shared_ptr<MUPSystemLogger>& MUPSystemLogger::sharedInstance() {
    static const std::shared_ptr<MUPSystemLogger> instance(new MUPSystemLogger());
    return instance;
}

MUPConsoleLogger::MUPConsoleLogger() : MUPSpdlogOutput("mup.consoleLogger", makeConsoleSink()) {}

const std::shared_ptr<MUPConsoleLogger>& MUPConsoleLogger::sharedInstance() {
    static const std::shared_ptr<MUPConsoleLogger> instance(new MUPConsoleLogger());
    return instance;
}

void MUPConsoleLogger::setColorsEnabled(bool enabled) {
    colorsEnabled_.store(enabled);
    std::static_pointer_cast<ConsoleSink>(sink())->set_color_mode(enabled ? spdlog::color_mode::automatic
                                                                          : spdlog::color_mode::never);
}
