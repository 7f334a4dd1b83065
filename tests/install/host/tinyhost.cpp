// tinyhost SCHEMA [PLUGIN]: loads the plug-in as an engine does, reads SCHEMA and
// prints each record's name and field count. Exits 1 when anything fails.
#include "zrapi.h"
#include "zrglob.h"

#include <cstdio>
#include <dlfcn.h>

// Both arguments are file paths: argv[1] the schema to read, argv[2], if given, the plug-in
// library, which overrides the built-in path.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tinyhost SCHEMA [PLUGIN]\n");
        return 1;
    }
#ifndef ZRBXMLS_PLUGIN
// With no path set at build time the default is nullptr, so the plug-in must then be named on the
// command line.
#define ZRBXMLS_PLUGIN nullptr
#endif
    const char* path = argc > 2 ? argv[2] : ZRBXMLS_PLUGIN;
    // RTLD_NOW resolves all of the plug-in's symbols at load, so an unresolved one fails here
    // rather than during the read.
    void* plugin = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!plugin) {
        // With no path there was no dlopen call and dlerror has nothing to report, so an empty
        // reason is printed.
        std::fprintf(stderr, "tinyhost: cannot load the plug-in: %s\n", path ? dlerror() : "");
        return 1;
    }
    auto newBrowser = reinterpret_cast<ZrNewBrowserFn>(dlsym(plugin, "NewBrowser"));
    auto deleteBrowser = reinterpret_cast<ZrDeleteBrowserFn>(dlsym(plugin, "DeleteBrowser"));
    if (!newBrowser || !deleteBrowser)
        return 1;

    // The sink is installed before the browser exists so that messages from reading go to stderr;
    // it is cleared again before returning.
    ZrGlob::SetLogSink([](const ZrLogEntry& entry) {
        std::fprintf(stderr, "%s %d: %s\n", ZrGlob::SeverityWord(entry.severity).c_str(),
                     entry.code, zrUtf16ToUtf8(entry.text).c_str());
    });
    ZrDictBrowser* dict = newBrowser(nullptr);
    const BATCHERR status = dict->ReadDictionary(argv[1]);
    const ZrRecordList& records = dict->RecordList();
    // Records are printed even after a failed read; only the exit status reports the failure.
    for (int i = 0; i < records.Count(); ++i)
        std::printf("%s %d\n", zrUtf16ToUtf8(records[i]->name.view()).c_str(),
                    records[i]->FieldCount());
    deleteBrowser(dict);
    ZrGlob::SetLogSink({});
    return status == BE_OK ? 0 : 1;
}
