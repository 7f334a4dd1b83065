// One read of a schema, in three passes: the reader fills a component model from the
// schema and the documents it includes, redefines and imports; the resolver links
// the model's names; the builder walks the links and makes host records.
#pragma once

#include "BuiltinTypes.h"
#include "ReadOptions.h"
#include "SchemaModel.h"
#include "zrapi.h"
#include "zrbxmls_export.h"
#include "zrdtype.h"
#include "zrstring.h"

class ZRBXMLS_API ZrXmlSchemaBrowser {
  public:
    ZrXmlSchemaBrowser();
    ZrXmlSchemaBrowser(const ZrXmlSchemaBrowser&) = delete;
    ZrXmlSchemaBrowser& operator=(const ZrXmlSchemaBrowser&) = delete;
    ~ZrXmlSchemaBrowser();

    // Parses the schema at `path` and the documents it includes, then builds one
    // record per top-level declaration of complex type. The catalogs of `options`
    // are read first; one that cannot be read fails the read. False when the read
    // failed, with no records; the cause has been logged, each message with the place
    // it concerns.
    bool ReadSchema(const ZrWChar* path, const ReadOptions& options);
    bool ReadSchema(const ZrWChar* path, bool qualified);

    // Records of the latest read, in building order; they live as long as the browser.
    const ZrRecordList& Records() const { return records; }

    // Moves the records of the latest read to the end of `target`; the browser keeps
    // none. Throws bad_alloc, nothing moved, when memory runs out.
    void TakeRecords(ZrRecordList& target) { target.TakeAll(records); }

    // The component model of the latest read.
    const SchemaModel& Model() const { return model; }

  private:
    bool read(const ZrWChar* path, const ReadOptions& options);

    bool initialised = true;
    ZrWString initError;
    BuiltinTypes builtins;
    SchemaModel model;
    ZrRecordList records;
};
