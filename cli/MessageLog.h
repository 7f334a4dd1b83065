// The messages a command logs: either echoed to stderr as they arrive (text output)
// or kept, in logging order, for the JSON document.
#pragma once

#include "zrglob.h"

#include <string>
#include <utility>
#include <vector>

struct LoggedMessage {
    int severity;
    int code;
    std::string text; // UTF-8
    // The schema document, line and column it concerns; empty and 0 when none.
    std::string document = {};
    long line = 0;
    long column = 0;
};

// Installs itself as the process-wide log sink for its lifetime and restores the
// previous sink when destroyed, so it must outlive every call into the plug-in.
class MessageLog {
  public:
    explicit MessageLog(bool echoToStderr);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    const std::vector<LoggedMessage>& messages() const { return messages_; }

    // Put before each message echoed from now on, e.g. "old: " while one side of a
    // diff is read.
    void echoPrefix(std::string prefix) { prefix_ = std::move(prefix); }

  private:
    bool echo_;
    std::string prefix_;
    ZrLogSink previous_;
    std::vector<LoggedMessage> messages_;
};
