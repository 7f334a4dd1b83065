/*
 * Turns a parsed Invocation into one run of a plug-in. runCommand sets up a MessageLog, loads the
 * plug-in library and builds the optional connector. It then either hands off to runDiff, which
 * makes two dictionary browsers, or makes one browser, applies the --option settings and runs
 * read, flatten, options or types against it. Each run function maps the plug-in's BATCHERR
 * results onto ExitStatus values and prints through the shared printers in the requested format.
 * In JSON mode, usage and read errors become documents on stdout; otherwise they become "zrdict:
 * ..." lines on stderr.
 */
#include "Commands.h"

#include "MessageLog.h"
#include "PluginLibrary.h"
#include "RecordDiff.h"
#include "RecordOutput.h"
#include "Render.h"
#include "zrapi.h"
#include "zrstring.h"

#include <iostream>
#include <memory>

namespace {

// A connector that stores everything as text: each type becomes the general text
// type, keeping its length, as a flat-file target would.
class TextSpoke : public ZrSpoke {
  public:
    // Builds a fresh type from one fixed definition string and takes only Length from the source
    // type, so a field of length 10 maps to the text type with length 10.
    ZrDType MapDataType(const ZrDType& type) override {
        ZrDType text;
        text.Define("Text;alias=Character;padchar_invalid;usage=0");
        text.Length(type.Length());
        return text;
    }
};

// Only "text" yields a connector. Any other name, the empty one included, gives null, and null is
// what the browser factory then receives. The names accepted here must match spokeNames below.
std::unique_ptr<ZrSpoke> makeSpoke(const std::string& name) {
    if (name == "text")
        return std::make_unique<TextSpoke>();
    return nullptr;
}

// Puts the logged messages next to the error text, so a program reading the document sees the
// plug-in's own complaints beside the CLI's.
Json usageErrorDocument(const std::string& text, const std::vector<LoggedMessage>& messages) {
    Json doc;
    doc["error"] = text;
    doc["messages"] = messagesToJson(messages);
    return doc;
}

// For errors found once a log exists, so its messages reach the JSON document; reportUsageError is
// the form for errors found before any log.
int usageError(const Invocation& inv, const MessageLog& log, const std::string& text) {
    if (inv.format == OutputFormat::Json)
        printJson(std::cout, usageErrorDocument(text, log.messages()));
    else
        std::cerr << "zrdict: " << text << '\n';
    return ExitStatus::Usage;
}

// Applies each NAME=VALUE through the base class's option machinery, in order.
// Returns false after reporting the first one the dictionary does not accept.
bool applyOptions(const Invocation& inv, const MessageLog& log, ZrDictBrowser& dict, int& status) {
    for (const std::string& option : inv.options) {
        // Splits at the first '=' only: "a=b=c" sets a to "b=c", and a bare "a" gets an empty
        // value.
        size_t equals = option.find('=');
        std::string name = option.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
        std::u16string wideName = zrUtf8ToUtf16(name);
        std::u16string wideValue = zrUtf8ToUtf16(value);
        // Checking the definition first reports an unknown name as such, rather than as a value
        // SetOption refused.
        if (!dict.FindOptionDef(wideName.c_str())) {
            status = usageError(inv, log, "unknown option '" + name + "'");
            return false;
        }
        BATCHERR rc = dict.SetOption(wideName.c_str(), wideValue.c_str());
        if (rc != BE_OK) {
            status = usageError(inv, log,
                                "option '" + name + "' refused the value '" + value + "' (status " +
                                    std::to_string(static_cast<int>(rc)) + ")");
            return false;
        }
    }
    return true;
}

void printRecordResult(const Invocation& inv, const MessageLog& log, BATCHERR status,
                       const std::vector<const ZrRecord*>& records, const ZrDictBrowser& dict) {
    // On failure only JSON prints anything here: a document carrying the status and the messages.
    // The other formats print records only for BE_OK and leave the error line to the caller.
    switch (inv.format) {
    case OutputFormat::Json:
        printRecordDocument(std::cout, static_cast<int>(status), records, log.messages());
        return;
    case OutputFormat::Text:
        if (status == BE_OK)
            printRecordsText(std::cout, records);
        return;
    case OutputFormat::Tree:
        if (status == BE_OK)
            printRecordTree(std::cout, records, dict.RecordList());
        return;
    case OutputFormat::Dot:
        if (status == BE_OK)
            printRecordGraph(std::cout, records, dict.RecordList());
        return;
    case OutputFormat::Sql:
        if (status == BE_OK)
            printRecordTables(std::cout, records, inv.dialect, dict.TypeDefinitions());
        return;
    }
}

// The dictionary's records, or none after a failed read whatever the list holds.
std::vector<const ZrRecord*> listedRecords(const ZrDictBrowser& dict, BATCHERR status = BE_OK) {
    // Null entries in the list are skipped, so the result can be shorter than Count(). The default
    // status lets runDiff take every record after reads it has already checked.
    std::vector<const ZrRecord*> records;
    if (status != BE_OK)
        return records;
    const ZrRecordList& list = dict.RecordList();
    for (int i = 0; i < list.Count(); ++i)
        if (const ZrRecord* record = list[i])
            records.push_back(record);
    return records;
}

// Passes no records, so JSON still gets a document with the failing status. The stderr line is
// added only for the formats whose printer stays silent on failure.
int readFailed(const Invocation& inv, const MessageLog& log, BATCHERR status,
               const ZrDictBrowser& dict) {
    printRecordResult(inv, log, status, {}, dict);
    if (inv.format != OutputFormat::Json)
        std::cerr << "zrdict: reading '" << inv.schema << "' failed (status "
                  << static_cast<int>(status) << ")\n";
    return ExitStatus::ReadFailed;
}

int runRead(const Invocation& inv, const MessageLog& log, ZrDictBrowser& dict) {
    BATCHERR status = dict.ReadDictionary(inv.schema.c_str());
    if (status != BE_OK)
        return readFailed(inv, log, status, dict);
    // status is BE_OK at this point, so every listed record is printed.
    printRecordResult(inv, log, status, listedRecords(dict, status), dict);
    return ExitStatus::Success;
}

// Flattens one named record into a local ZrRecord, passing the plug-in the same connector the
// browser was created with.
int runFlatten(const Invocation& inv, const MessageLog& log, ZrDictBrowser& dict, ZrSpoke* spoke) {
    BATCHERR status = dict.ReadDictionary(inv.schema.c_str());
    if (status != BE_OK)
        return readFailed(inv, log, status, dict);
    // The UTF-8 --record name is converted to UTF-16 for the name lookup. A missing name gives
    // null and ends as a usage error (exit 2), not as a flatten failure.
    const ZrRecord* source = dict.RecordList()[ZrWString(zrUtf8ToUtf16(inv.record))];
    if (!source)
        return usageError(inv, log, "no record named '" + inv.record + "' in '" + inv.schema + "'");

    // The plug-in leaves the target's name alone; naming it after its source keeps
    // the output readable.
    ZrRecord target;
    target.name = source->name;
    BATCHERR flattened = dict.FlattenDictRecord(source, &target, spoke);
    // Printed before the status is checked, so JSON gets a document holding the flatten status
    // even when flattening fails. target lives until this function returns, which outlasts its use
    // here.
    printRecordResult(inv, log, flattened, {&target}, dict);
    if (flattened != BE_OK) {
        if (inv.format != OutputFormat::Json)
            std::cerr << "zrdict: flattening '" << inv.record << "' failed (status "
                      << static_cast<int>(flattened) << ")\n";
        return ExitStatus::FlattenFailed;
    }
    return ExitStatus::Success;
}

// Runs after runCommand has applied every --option setting to dict.
int runOptions(const Invocation& inv, const MessageLog& log, const ZrDictBrowser& dict) {
    if (inv.format == OutputFormat::Json) {
        Json doc;
        doc["options"] = optionsToJson(dict);
        doc["messages"] = messagesToJson(log.messages());
        printJson(std::cout, doc);
    } else {
        printOptionsText(std::cout, dict);
    }
    return ExitStatus::Success;
}

// No schema is read first; the type definitions are whatever the browser holds once it is made and
// its options are set.
int runTypes(const Invocation& inv, const MessageLog& log, const ZrDictBrowser& dict) {
    if (inv.format == OutputFormat::Json) {
        Json doc;
        doc["types"] = typeDefinitionsToJson(dict.TypeDefinitions());
        doc["messages"] = messagesToJson(log.messages());
        printJson(std::cout, doc);
    } else {
        printTypesText(std::cout, dict.TypeDefinitions());
    }
    return ExitStatus::Success;
}

// E.g. "reading the old schema 'a.xsd' failed (status 3)".
std::string sideFailed(const char* side, const std::string& schema, BATCHERR status) {
    return std::string("reading the ") + side + " schema '" + schema + "' failed (status " +
           std::to_string(static_cast<int>(status)) + ")";
}

// Both sides are read with the same options, one after the other, each into a
// dictionary of its own, and both are read even when the first fails, so that every
// message of either side is shown.
int runDiff(const Invocation& inv, MessageLog& log, const PluginLibrary& plugin, ZrSpoke* spoke) {
    // Both browsers come from the same factory and connector, and each handle frees its browser
    // through the plug-in's delete function. A null from either ends the run before any option is
    // set.
    DictionaryHandle oldDict(plugin.newBrowser()(spoke), plugin.deleteBrowser());
    DictionaryHandle newDict(plugin.newBrowser()(spoke), plugin.deleteBrowser());
    if (!oldDict || !newDict) {
        std::cerr << "zrdict: the plug-in made no dictionary (NewBrowser returned null)\n";
        return ExitStatus::PluginLoad;
    }
    int status = ExitStatus::Success;
    // status is set only by a failing applyOptions. The || stops at the first failure, so a bad
    // option is reported once.
    if (!applyOptions(inv, log, *oldDict.get(), status) ||
        !applyOptions(inv, log, *newDict.get(), status))
        return status;

    log.echoPrefix("old: ");
    const BATCHERR oldStatus = oldDict->ReadDictionary(inv.schema.c_str());
    // Messages are stored untagged; this index marks where the new side's messages begin, and
    // printDiffDocument uses it to label each message "old" or "new".
    const size_t firstNewMessage = log.messages().size();
    log.echoPrefix("new: ");
    const BATCHERR newStatus = newDict->ReadDictionary(inv.newSchema.c_str());
    // Cleared so that nothing logged later is echoed under a side's prefix.
    log.echoPrefix("");

    const DiffSide oldSide{inv.schema, static_cast<int>(oldStatus)};
    const DiffSide newSide{inv.newSchema, static_cast<int>(newStatus)};
    // When both reads fail, the two texts are joined with "; " into one error.
    if (oldStatus != BE_OK || newStatus != BE_OK) {
        std::string error;
        if (oldStatus != BE_OK)
            error = sideFailed("old", inv.schema, oldStatus);
        if (newStatus != BE_OK)
            error += (error.empty() ? "" : "; ") + sideFailed("new", inv.newSchema, newStatus);
        // The null diff makes the document carry an empty change list and a null summary beside
        // the error.
        if (inv.format == OutputFormat::Json)
            printDiffDocument(std::cout, nullptr, oldSide, newSide, log.messages(), firstNewMessage,
                              error);
        else
            std::cerr << "zrdict: " << error << '\n';
        return ExitStatus::ReadFailed;
    }

    const LayoutDiff diff =
        diffLayouts(listedRecords(*oldDict.get()), listedRecords(*newDict.get()));
    if (inv.format == OutputFormat::Json)
        printDiffDocument(std::cout, &diff, oldSide, newSide, log.messages(), firstNewMessage,
                          std::string());
    else
        printDiffText(std::cout, diff);
    // Any change, compatible ones included, gives exit status 1.
    return diff.changes.empty() ? ExitStatus::Success : ExitStatus::Differ;
}

} // namespace

const std::vector<std::string>& spokeNames() {
    static const std::vector<std::string> kNames = {"text"};
    return kNames;
}

// Called before any log exists, so a JSON document here always has an empty messages list.
int reportUsageError(OutputFormat format, const std::string& text) {
    if (format == OutputFormat::Json)
        printJson(std::cout, usageErrorDocument(text, {}));
    else
        std::cerr << "zrdict: " << text << '\n';
    return ExitStatus::Usage;
}

int runCommand(const Invocation& inv) {
    // Installed before the plug-in is loaded, so nothing it logs goes astray. In JSON
    // mode messages are only collected: stderr stays silent.
    MessageLog log(inv.format != OutputFormat::Json);

    // An empty --plugin path falls back to defaultPluginPath().
    std::string path = inv.pluginPath.empty() ? defaultPluginPath() : inv.pluginPath;
    PluginLibrary plugin;
    std::string error;
    if (!plugin.load(path, error)) {
        std::cerr << "zrdict: " << error << '\n';
        return ExitStatus::PluginLoad;
    }

    // The connector outlives the dictionary that may keep a pointer to it.
    std::unique_ptr<ZrSpoke> spoke = makeSpoke(inv.spoke);
    // diff makes its own two browsers, so it branches off before the single browser is made.
    if (inv.command == "diff")
        return runDiff(inv, log, plugin, spoke.get());
    DictionaryHandle dict(plugin.newBrowser()(spoke.get()), plugin.deleteBrowser());
    if (!dict) {
        std::cerr << "zrdict: plug-in '" << path
                  << "' made no dictionary (NewBrowser returned null)\n";
        return ExitStatus::PluginLoad;
    }

    int status = ExitStatus::Success;
    if (!applyOptions(inv, log, *dict.get(), status))
        return status;

    // Any command name other than diff, read, flatten and options runs types.
    if (inv.command == "read")
        return runRead(inv, log, *dict.get());
    if (inv.command == "flatten")
        return runFlatten(inv, log, *dict.get(), spoke.get());
    if (inv.command == "options")
        return runOptions(inv, log, *dict.get());
    return runTypes(inv, log, *dict.get());
}
