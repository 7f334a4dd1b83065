#include "MessageLog.h"

#include "zrglob.h"
#include "zrstring.h"

#include <algorithm>
#include <cstdio>
#include <utility>

MessageLog::MessageLog(bool echoToStderr) : echo_(echoToStderr) {
    previous_ = ZrGlob::SetLogSink([this](const ZrLogEntry& entry) {
        LoggedMessage message{entry.severity,
                              entry.code,
                              zrUtf16ToUtf8(entry.text),
                              zrUtf16ToUtf8(entry.place.document),
                              entry.place.line,
                              entry.place.column};
        if (echo_) {
            // Same line shape as the host's own logger, so text output reads the
            // same whether or not a program installs a sink; one message, one line,
            // after the place it concerns as compilers write it.
            std::string line = message.text;
            std::replace_if(
                line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
            std::fputs(prefix_.c_str(), stderr);
            if (!message.document.empty() && message.line > 0)
                std::fprintf(stderr, "%s:%ld: ", message.document.c_str(), message.line);
            else if (!message.document.empty())
                std::fprintf(stderr, "%s: ", message.document.c_str());
            std::fprintf(stderr, "%s %d: %s\n", ZrGlob::SeverityWord(entry.severity).c_str(),
                         entry.code, line.c_str());
            std::fflush(stderr);
        }
        messages_.push_back(std::move(message));
    });
}

MessageLog::~MessageLog() { ZrGlob::SetLogSink(std::move(previous_)); }
