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
    // "RepeatedRecords": a simple element that may occur more than once is a record of
    // its own, and every record field carries how often its record may occur.
    bool repeatedRecords = false;
    // "RecordKeys": every record has a key, and a nested record the keys of the records
    // holding it.
    bool recordKeys = false;
};
