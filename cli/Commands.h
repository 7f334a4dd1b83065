// The subcommands of zrdict, run against a plug-in loaded for the purpose.
#pragma once

#include "SqlOutput.h"

#include <string>
#include <vector>

// Exit statuses, as programs that run zrdict rely on them.
namespace ExitStatus {
constexpr int Success = 0;
constexpr int Differ = 1; // diff: the layouts differ
constexpr int Usage = 2;
constexpr int PluginLoad = 3;
constexpr int FlattenFailed = 5;
constexpr int ReadFailed = 19;
} // namespace ExitStatus

// text and json for every command; tree, dot and sql for the records of read and
// flatten.
enum class OutputFormat { Text, Json, Tree, Dot, Sql };

// What the command line asked for, once parsed.
struct Invocation {
    std::string command; // "read", "options", "types", "flatten" or "diff"
    OutputFormat format = OutputFormat::Text;
    SqlDialect dialect = SqlDialect::PostgreSQL;
    std::string pluginPath;           // empty: look in the usual places
    std::vector<std::string> options; // "NAME=VALUE", applied in order
    std::string schema;               // diff: the old one
    std::string newSchema;
    std::string record;
    std::string spoke; // empty: no connector
};

// Names of the sample connectors --spoke accepts.
const std::vector<std::string>& spokeNames();

// Runs the command and returns the exit status.
int runCommand(const Invocation& invocation);

// Reports a usage error in the requested format (on stdout as a JSON document,
// else on stderr) and returns ExitStatus::Usage.
int reportUsageError(OutputFormat format, const std::string& text);
