/*
 * Sends each log line to one process-wide sink, which starts as stderr and can be swapped. A
 * capture installs a sink that stores lines in the capture itself, and its destructor reinstates
 * the sink it replaced, so nested captures must end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {
namespace {

void WriteToStderr(LogLevel level, std::string_view message) {
    // The view need not end in a null character, so its length goes in as the precision.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "[warning] " : "", static_cast<int>(message.size()),
                 message.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = WriteToStderr;
    return sink;
}

}  // namespace

void Log::Info(std::string_view message) { CurrentSink()(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { CurrentSink()(LogLevel::Warning, message); }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    // Calling an empty std::function throws, so stderr takes its place and the next log line still
    // has a target.
    CurrentSink() = sink ? std::move(sink) : Sink(WriteToStderr);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::Warnings() const {
    std::vector<std::string> out;
    for (const auto& line : lines_)
        if (line.level == LogLevel::Warning) out.push_back(line.text);
    return out;
}

std::vector<std::string> LogCapture::Infos() const {
    std::vector<std::string> out;
    for (const auto& line : lines_)
        if (line.level == LogLevel::Info) out.push_back(line.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
