/*
 * Reads a schema into records for the host in a fixed order: the catalogs load, the reader fills
 * the model, a graph is laid over the model and the built-in types, and the record builder fills
 * the records. Every message goes to the host's log as it arises. A read that fails, by error or
 * by running out of memory, hands on no records.
 */
#include "ZrXmlSchemaBrowser.h"

#include "ParserConfig.h"
#include "RecordBuilder.h"
#include "SchemaCatalog.h"
#include "SchemaGraph.h"
#include "SchemaReader.h"
#include "zrglob.h"

#include <new>
#include <xercesc/util/OutOfMemoryException.hpp>

namespace {

// A read's messages go to the host's log as they arise, each with the document,
// line and column it concerns where there is one.
class HostLog : public DiagnosticSink {
  public:
    explicit HostLog(const SchemaModel& model) : model_(model) {}

    void report(Diagnostic diagnostic) override {
        ZrLogPlace place;
        // A message concerning no document (document 0) goes out with the place left
        // default-constructed.
        if (diagnostic.where.known()) {
            place.document = model_.documentName(diagnostic.where);
            place.line = long(diagnostic.where.line());
            place.column = long(diagnostic.where.column());
        }
        ZrGlob::LogText(place, diagnostic.severity, diagnostic.code, diagnostic.text);
    }

    using DiagnosticSink::report;

  private:
    const SchemaModel& model_;
};

} // namespace

ZrXmlSchemaBrowser::ZrXmlSchemaBrowser() {
    // A parser library that failed to start is noted once here; every later ReadSchema logs that
    // text and fails without reading.
    if (const std::u16string* error = parserLibraryError()) {
        initialised = false;
        initError = *error;
    }
}

ZrXmlSchemaBrowser::~ZrXmlSchemaBrowser() = default;

bool ZrXmlSchemaBrowser::ReadSchema(const ZrWChar* path, bool qualified) {
    ReadOptions options;
    options.qualifiedRecordNames = qualified;
    return ReadSchema(path, options);
}

bool ZrXmlSchemaBrowser::ReadSchema(const ZrWChar* path, const ReadOptions& options) {
    if (!initialised) {
        ZrGlob::LogMessage(ZR_SEV_ERROR, BE_READ_FAILED,
                           lgettext(u"SchemaBrowser: Initialization error: %s"), initError.c_str());
        return false;
    }
    // Records of an earlier read are dropped first, so a read never adds to them.
    records.Clear();
    if (read(path, options))
        return true;
    // Nothing of a failed read is handed on, the records built before the failure
    // included.
    records.Clear();
    return false;
}

bool ZrXmlSchemaBrowser::read(const ZrWChar* path, const ReadOptions& options) {
    HostLog log(model);
    SchemaCatalog catalog;
    SchemaReader reader(model, log);
    reader.setCatalog(&catalog);
    reader.setOptions(options);
    try {
        if (!catalog.load(options.catalogs, log)) {
            model.clear();
            return false;
        }
        if (!reader.read(path))
            return false;
        const SchemaGraph graph(model, builtins.names());
        RecordBuilder builder(graph, builtins, records, options, log);
        return builder.build();
    } catch (const xercesc::OutOfMemoryException&) {
        reader.reportOutOfMemory();
    } catch (const std::bad_alloc&) {
        reader.reportOutOfMemory();
    }
    return false;
}
