/*
 * Passes log lines to one process-wide, replaceable sink that starts out as stderr.
 */
#include "conditions/ConditionLog.h"

#include <cstdio>
#include <utility>

namespace Quillfen::Conditions {
namespace {

void WriteToStderr(std::string_view line) {
    // The explicit length is needed because a string_view need not be null-terminated.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

ConditionLog::Sink& CurrentSink() {
    static ConditionLog::Sink sink = WriteToStderr;
    return sink;
}

}  // namespace

void ConditionLog::Info(std::string_view line) {
    CurrentSink()(line);
}

ConditionLog::Sink ConditionLog::SetSink(Sink sink) {
    // The moved-from sink is unspecified, so it must be reassigned next.
    Sink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : Sink(WriteToStderr);
    return previous;
}

}  // namespace Quillfen::Conditions
