// The dictionary object a host gets from NewBrowser: reads a schema into its record
// list, carries the plug-in's options, and flattens records.
#pragma once

#include "ReadOptions.h"
#include "zrapi.h"
#include "zrbxmls_export.h"
#include "zrstring.h"

#include <string>

class ZRBXMLS_API ZrXmlSchemaDict : public ZrDictBrowser {
  public:
    explicit ZrXmlSchemaDict(ZrSpoke* spoke);
    ZrXmlSchemaDict(const ZrXmlSchemaDict& other);
    ZrXmlSchemaDict& operator=(const ZrXmlSchemaDict& other);
    ~ZrXmlSchemaDict() override;

    // Replaces the record list by the records of the schema at `path`. 0, or 19 when
    // the read failed (the list is then empty; the cause has been logged).
    BATCHERR ReadDictionary(const char* path) override;
    int OptionDefCount() const override;
    const ZrOptionDef** GetOptionDefs() const override;
    // Appends one field per field of `source` to `target`, translating data types
    // through `spoke` when one is given. 0, or 5 when a field cannot be made: memory
    // ran out or the connector threw; the fields appended before stay.
    BATCHERR FlattenDictRecord(const ZrRecord* source, ZrRecord* target, ZrSpoke* spoke) override;

    bool QualifiedRecords() const { return options.qualifiedRecordNames; }

    void QualifiedRecords(bool on) { options.qualifiedRecordNames = on; }

    // What the next read is asked for: every option's value.
    const ReadOptions& Options() const { return options; }

    ReadOptions& Options() { return options; }

    // False when the parser library failed to initialise; every read then fails,
    // reporting InitError().
    bool Initialised() const { return initialised; }

    const ZrWString& InitError() const { return initError; }

  protected:
    // A dictionary whose parser library failed with `initFailure`, or is ready when
    // that is null.
    ZrXmlSchemaDict(ZrSpoke* spoke, const std::u16string* initFailure);

  private:
    bool initialised = true;
    ZrWString initError;
    ReadOptions options;
};

// A complex number; exported for hosts, unused by the plug-in itself.
class ZRBXMLS_API zrcomplex {
  public:
    double re;
    double im;

    zrcomplex() : re(0.0), im(0.0) {}

    zrcomplex(double real, double imaginary) : re(real), im(imaginary) {}
};

extern "C" {
// A new dictionary for `spoke`, owned by the caller; null when memory runs out.
ZRBXMLS_API ZrDictBrowser* NewBrowser(ZrSpoke* spoke);
// Destroys a dictionary made by NewBrowser; null is ignored.
ZRBXMLS_API void DeleteBrowser(ZrDictBrowser* browser);
}
