// What changed between two layouts, the records of two reads of a schema: records
// compared by name, each record's fields by name, and every change classified as
// breaking what was built on the old layout or compatible with it.
#pragma once

#include "MessageLog.h"
#include "zrapi.h"

#include <ostream>
#include <string>
#include <vector>

struct LayoutChange {
    enum class Kind : unsigned char {
        RecordRemoved,
        RecordAdded,
        FieldRemoved,
        FieldAdded,
        Type, // class, alias or usage
        Length,
        Precision,
        Decimals,
        Nulls,
        Moved,
    };

    Kind kind;
    bool breaking;
    const ZrRecord* record;            // the old one, or the new one when it was added
    const ZrField* oldField = nullptr; // null for record changes and added fields
    const ZrField* newField = nullptr; // null for record changes and removed fields
    long oldValue = 0;                 // length, precision, decimals, nulls (0 or 1), position
    long newValue = 0;
};

struct LayoutDiff {
    // Grouped by record: the records with a breaking change first, then the others,
    // each in the old list's order, added records after the old ones in the new
    // list's order; within a record the breaking changes first, in field order.
    std::vector<LayoutChange> changes;
    size_t oldRecords = 0;
    size_t newRecords = 0;
    size_t recordsRemoved = 0;
    size_t recordsAdded = 0;
    size_t recordsChanged = 0; // on both sides, with a change in their fields
    size_t breaking = 0;
};

// Records (and fields) of the same name are paired in order: the first with the
// first, the second with the second. Length and precision 0 mean no limit, the
// widest; a field moved when the order of the fields both sides have changed, and
// the fields that moved are the fewest that explain the new order.
LayoutDiff diffLayouts(const std::vector<const ZrRecord*>& oldRecords,
                       const std::vector<const ZrRecord*>& newRecords);

// For people: a block per record, a line per change, and a closing summary line.
void printDiffText(std::ostream& out, const LayoutDiff& diff);
// The closing summary line alone, without its newline.
std::string diffSummaryLine(const LayoutDiff& diff);

// One side of a diff as the JSON document names it.
struct DiffSide {
    std::string schema;
    int status; // what ReadDictionary returned
};

// For programs: one document with both sides, the changes, a summary and every
// message with the side whose read logged it (messages before `firstNewMessage`
// are the old side's). A null `diff` (a read failed) prints no changes and a null
// summary, and `error` says which side failed.
void printDiffDocument(std::ostream& out, const LayoutDiff* diff, const DiffSide& oldSide,
                       const DiffSide& newSide, const std::vector<LoggedMessage>& messages,
                       size_t firstNewMessage, const std::string& error);
