// What a read has to say: each message as data, with the place in a schema document
// it concerns, handed to whoever reads the schema as the reading goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Where a construct stands: a document of the read (numbered from 1, 0 when none is
// concerned) and the line and column just past its start tag (0 when unknown). Held
// in one word, for every particle of a model has one: beyond 16,383 documents,
// 67,108,863 lines or 16,777,215 columns the count stays at its largest.
class SourcePos {
  public:
    SourcePos() = default;

    SourcePos(uint64_t document, uint64_t line, uint64_t column)
        : bits_((clamp(document, kDocumentBits) << (kLineBits + kColumnBits)) |
                (clamp(line, kLineBits) << kColumnBits) | clamp(column, kColumnBits)) {}

    uint32_t document() const { return uint32_t(bits_ >> (kLineBits + kColumnBits)); }

    uint32_t line() const { return uint32_t((bits_ >> kColumnBits) & mask(kLineBits)); }

    uint32_t column() const { return uint32_t(bits_ & mask(kColumnBits)); }

    bool known() const { return document() != 0; }

  private:
    static constexpr int kDocumentBits = 14;
    static constexpr int kLineBits = 26;
    static constexpr int kColumnBits = 24;

    static constexpr uint64_t mask(int bits) { return (uint64_t(1) << bits) - 1; }

    static constexpr uint64_t clamp(uint64_t value, int bits) {
        return value > mask(bits) ? mask(bits) : value;
    }

    uint64_t bits_ = 0;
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
