// What a read is asked for: the dictionary's option values, as every layer of the
// read takes them.
#pragma once

#include <string>

struct ReadOptions {
    // "QualifiedRecordNames": nested records carry the names of those around them.
    bool qualifiedRecordNames = false;
    // "SchemaCatalog": catalog files separated by ";"; empty for none.
    std::u16string catalogs;
    // "DecimalDigits": totalDigits and fractionDigits give precision and decimal places.
    bool decimalDigits = false;
    // "OccurrenceNulls": a field may be null as its occurrence says.
    bool occurrenceNulls = false;
    // "FieldDescriptions": fields carry their declaration's or type's documentation.
    bool fieldDescriptions = false;
};
