// What a read has to say: each message as data, with the place in a schema document
// it concerns, handed to whoever reads the schema as the reading goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Where a construct stands: a document of the read (numbered from 1, 0 when none is
// concerned) and the line and column just past its start tag (0 when unknown).
struct SourcePos {
    uint32_t document = 0;
    uint32_t line = 0;
    uint32_t column = 0;

    bool known() const { return document != 0; }
};

// The severities of the host's log, as messages carry them.
namespace Severity {
constexpr int Warning = 2;
constexpr int Error = 4;
constexpr int Fatal = 8;
constexpr int Notice = 512;
} // namespace Severity

struct Diagnostic {
    int severity = Severity::Error;
    int code = 0;
    std::u16string text;
    SourcePos where;
};

// Receives every message of a read, in the order they arise.
class DiagnosticSink {
  public:
    virtual ~DiagnosticSink() = default;
    virtual void report(Diagnostic diagnostic) = 0;

    void report(int severity, int code, std::u16string text, SourcePos where = {}) {
        report(Diagnostic{severity, code, std::move(text), where});
    }
};
