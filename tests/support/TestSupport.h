// Shared helpers of the unit tests: a log capture, temporary schema files.
#pragma once

#include "Diagnostics.h"
#include "Names.h"
#include "zrglob.h"
#include "zrstring.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zrtest {

inline std::string utf8(const ZrWString& s) { return zrUtf16ToUtf8(s.view()); }

inline std::string utf8(std::u16string_view s) { return zrUtf16ToUtf8(s); }

inline ZrWString wide(std::string_view s) { return ZrWString(zrUtf8ToUtf16(s)); }

struct LoggedMessage {
    int severity;
    int code;
    std::string text;
    // The document (its file name only), line and column the message concerns.
    std::string place = {};

    bool operator==(const LoggedMessage& o) const {
        return severity == o.severity && code == o.code && text == o.text;
    }
};

inline std::ostream& operator<<(std::ostream& os, const LoggedMessage& m) {
    return os << "{" << m.severity << ", " << m.code << ", \"" << m.text << "\"}";
}

// Collects every message logged while it lives.
class LogCapture {
  public:
    LogCapture() {
        previous_ = ZrGlob::SetLogSink([this](const ZrLogEntry& entry) {
            std::string place;
            if (entry.place.known())
                place =
                    std::filesystem::path(zrUtf16ToUtf8(entry.place.document)).filename().string() +
                    ":" + std::to_string(entry.place.line) + ":" +
                    std::to_string(entry.place.column);
            messages.push_back({entry.severity, entry.code, zrUtf16ToUtf8(entry.text), place});
        });
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    ~LogCapture() { ZrGlob::SetLogSink(previous_); }

    // All messages as "severity code text" lines, for compact expectations.
    std::string lines() const {
        std::string out;
        for (const auto& m : messages)
            out += std::to_string(m.severity) + " " + std::to_string(m.code) + " " + m.text + "\n";
        return out;
    }

    // The places of all messages, one a line: "file:line:column", or "-" for none.
    std::string places() const {
        std::string out;
        for (const auto& m : messages)
            out += (m.place.empty() ? std::string("-") : m.place) + "\n";
        return out;
    }

    std::vector<LoggedMessage> messages;

  private:
    ZrLogSink previous_;
};

// Keeps the messages handed to it as "severity code text" lines.
struct DiagnosticText : DiagnosticSink {
    void report(Diagnostic d) override {
        lines += std::to_string(d.severity) + " " + std::to_string(d.code) + " " +
                 zrUtf16ToUtf8(d.text) + "\n";
    }

    using DiagnosticSink::report;

    std::string lines;
};

// A fresh directory under the system's temporary folder, removed with its content.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrtest-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const { return path_; }

    // Writes `content` to `name` (sub-folders are created) and returns its full path.
    std::string write(const std::string& name, const std::string& content) const {
        auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";

// A schema document with the prefix xs bound to the XML Schema namespace, the given
// extra attributes on the schema element, and `body` as its content.
inline std::string schemaDoc(const std::string& body, const std::string& schemaAttrs = "") {
    return std::string("<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"") + kXsdNs + "\"" +
           (schemaAttrs.empty() ? "" : " " + schemaAttrs) + ">\n" + body + "\n</xs:schema>\n";
}

} // namespace zrtest
