/*
 * Compares two record lists field by field and renders the result as text or JSON. Differ pairs
 * records by name, then pairs the fields of each matched record by name. Unmatched fields count as
 * removed or added, and matched fields are compared by type and checked for moves with a
 * longest-increasing-run pass. Each record's changes form a group, and groups holding any breaking
 * change are placed before the rest. printDiffText walks the list in runs of the same record,
 * while printDiffDocument builds the JSON by hand from pieces dumped at matching depth, so it can
 * write in chunks.
 */
#include "RecordDiff.h"

#include "Render.h"
#include "TextOutput.h"
#include "zrstring.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// Marks an entry left without a partner on the other side.
constexpr size_t npos = static_cast<size_t>(-1);

using Kind = LayoutChange::Kind;

// Pairs two lists by name, the k-th of a name on one side with the k-th of it on
// the other. The table and chain are kept between calls so that a diff of many
// records allocates them once.
class NamePairing {
  public:
    // heads_ maps each name to its first unused new index, and next_[j] links to the next new
    // index with that name. Old entries then take the head of their name's chain in turn. E.g. new
    // [a, b, a] and old [a, a, a] pair 0↔0 and 1↔2, and the third old a finds npos and stays
    // unpaired. heads_ keeps views into the names, so the names must stay alive during the call.
    template <class OldName, class NewName>
    void pair(size_t oldCount, OldName oldName, size_t newCount, NewName newName) {
        heads_.clear();
        next_.assign(newCount, npos);
        // From the back, so that each name's chain runs in list order.
        for (size_t j = newCount; j-- > 0;) {
            const auto [it, added] = heads_.try_emplace(newName(j), j);
            if (!added) {
                next_[j] = it->second;
                it->second = j;
            }
        }
        oldToNew.assign(oldCount, npos);
        newToOld.assign(newCount, npos);
        for (size_t i = 0; i < oldCount; ++i) {
            const auto it = heads_.find(oldName(i));
            if (it == heads_.end() || it->second == npos)
                continue;
            const size_t j = it->second;
            oldToNew[i] = j;
            newToOld[j] = i;
            it->second = next_[j];
        }
    }

    // Filled by pair: the partner index on the other side, or npos.
    std::vector<size_t> oldToNew;
    std::vector<size_t> newToOld;

  private:
    std::unordered_map<std::u16string_view, size_t> heads_;
    std::vector<size_t> next_;
};

// Length and precision 0 say there is no limit.
bool limitNarrowed(long before, long after) {
    // E.g. 0→20 and 20→10 are narrowed (breaking); 20→0 and 10→20 are not.
    return after != 0 && (before == 0 || after < before);
}

// Length, precision, decimals and nulls are left out here; compareFields compares them only when
// this returns true.
bool sameType(const ZrDType& a, const ZrDType& b) {
    return a.Usage() == b.Usage() && std::strcmp(a.Alias(), b.Alias()) == 0 &&
           std::strcmp(a.TypeClass(), b.TypeClass()) == 0;
}

// diffLayouts makes a fresh Differ for each diff. Its member buffers are reused from record to
// record within that run.
class Differ {
  public:
    LayoutDiff run(const std::vector<const ZrRecord*>& oldRecords,
                   const std::vector<const ZrRecord*>& newRecords) {
        LayoutDiff diff;
        diff.oldRecords = oldRecords.size();
        diff.newRecords = newRecords.size();
        NamePairing records;
        records.pair(
            oldRecords.size(), [&](size_t i) { return oldRecords[i]->name.view(); },
            newRecords.size(), [&](size_t j) { return newRecords[j]->name.view(); });
        // Old order drives the output: each old record yields a removed group or the group its
        // comparison produced. Added records follow in new order.
        for (size_t i = 0; i < oldRecords.size(); ++i) {
            group_.clear();
            const size_t j = records.oldToNew[i];
            if (j == npos) {
                ++diff.recordsRemoved;
                // A removed record is breaking. oldValue carries its field count for the "N
                // fields" detail.
                group_.push_back({Kind::RecordRemoved, true, oldRecords[i]});
                group_.back().oldValue = oldRecords[i]->FieldCount();
            } else {
                compare(*oldRecords[i], *newRecords[j]);
                // A record counts as changed if its comparison produced anything, a move alone
                // included.
                diff.recordsChanged += !group_.empty();
            }
            finishGroup();
        }
        for (size_t j = 0; j < newRecords.size(); ++j) {
            if (records.newToOld[j] != npos)
                continue;
            ++diff.recordsAdded;
            group_.clear();
            // An added record is compatible. newValue carries its field count.
            group_.push_back({Kind::RecordAdded, false, newRecords[j]});
            group_.back().newValue = newRecords[j]->FieldCount();
            finishGroup();
        }
        // Breaking groups first, then the rest, each set kept in the order its groups were
        // finished.
        diff.changes = std::move(breakingGroups_);
        diff.changes.insert(diff.changes.end(), otherGroups_.begin(), otherGroups_.end());
        for (const LayoutChange& change : diff.changes)
            diff.breaking += change.breaking;
        return diff;
    }

  private:
    // stable_partition puts breaking changes first and keeps their order of detection. It returns
    // the first compatible change, which equals begin only when the group has no breaking change.
    // E.g. [field added, type changed] becomes [type changed, field added] and goes to
    // breakingGroups_.
    void finishGroup() {
        if (group_.empty())
            return;
        const auto compatible = std::stable_partition(
            group_.begin(), group_.end(), [](const LayoutChange& c) { return c.breaking; });
        std::vector<LayoutChange>& target =
            compatible != group_.begin() ? breakingGroups_ : otherGroups_;
        target.insert(target.end(), group_.begin(), group_.end());
    }

    static void collect(const ZrRecord& record, std::vector<const ZrField*>& fields) {
        fields.clear();
        for (int i = 0; i < record.FieldCount(); ++i)
            fields.push_back(record.GetFieldbyPos(i));
    }

    // Each group lists removed fields in old order, then, for each new field in order, its
    // addition or its type changes followed by its move.
    void compare(const ZrRecord& oldRecord, const ZrRecord& newRecord) {
        collect(oldRecord, oldFields_);
        collect(newRecord, newFields_);
        fields_.pair(
            oldFields_.size(), [&](size_t i) { return oldFields_[i]->FieldName().view(); },
            newFields_.size(), [&](size_t j) { return newFields_[j]->FieldName().view(); });
        for (size_t i = 0; i < oldFields_.size(); ++i)
            if (fields_.oldToNew[i] == npos)
                group_.push_back({Kind::FieldRemoved, true, &oldRecord, oldFields_[i], nullptr});
        findMoves();
        for (size_t j = 0; j < newFields_.size(); ++j) {
            const size_t i = fields_.newToOld[j];
            if (i == npos) {
                // Every change carries &oldRecord, so all changes of a group share one record
                // pointer; printDiffText relies on this to find where groups end.
                group_.push_back({Kind::FieldAdded, false, &oldRecord, nullptr, newFields_[j]});
                continue;
            }
            compareFields(oldRecord, *oldFields_[i], *newFields_[j]);
            if (moved_[j]) {
                // Positions are zero-based here; the text detail adds 1 to each.
                group_.push_back({Kind::Moved, false, &oldRecord, oldFields_[i], newFields_[j],
                                  static_cast<long>(i), static_cast<long>(j)});
            }
        }
    }

    void compareFields(const ZrRecord& record, const ZrField& before, const ZrField& after) {
        const ZrDType& a = before.DataType();
        const ZrDType& b = after.DataType();
        auto change = [&](Kind kind, bool breaking, long from, long to) {
            group_.push_back({kind, breaking, &record, &before, &after, from, to});
        };
        // A type that changed is breaking even where it widens (int to long): the
        // conversions built on the old one are another type's.
        if (!sameType(a, b)) {
            change(Kind::Type, true, 0, 0);
            return;
        }
        if (a.Length() != b.Length())
            change(Kind::Length, limitNarrowed(a.Length(), b.Length()), a.Length(), b.Length());
        if (a.Precision() != b.Precision())
            change(Kind::Precision, limitNarrowed(a.Precision(), b.Precision()), a.Precision(),
                   b.Precision());
        if (a.DecimalPlaces() != b.DecimalPlaces())
            change(Kind::Decimals, b.DecimalPlaces() < a.DecimalPlaces(), a.DecimalPlaces(),
                   b.DecimalPlaces());
        if (a.Nulls() != b.Nulls())
            change(Kind::Nulls, a.Nulls(), a.Nulls(), b.Nulls());
    }

    // The fields both sides have, in the new order, keep their places when they are
    // in the longest run whose old positions increase; the others moved.
    void findMoves() {
        // Every paired field starts out as moved, and the longest run found is then cleared.
        // tails_[k] holds the new index that ends the best increasing run of length k+1 at the
        // smallest old position, and previous_ links each entry back along its run. E.g. old [sku,
        // quantity] and new [quantity, sku] give newToOld [1, 0]. sku then replaces quantity as
        // tails_[0], so only quantity stays moved, "position 2 -> 1".
        moved_.assign(newFields_.size(), false);
        tails_.clear();
        previous_.assign(newFields_.size(), npos);
        const auto oldAt = [&](size_t j) { return fields_.newToOld[j]; };
        for (size_t j = 0; j < newFields_.size(); ++j) {
            if (oldAt(j) == npos)
                continue;
            moved_[j] = true;
            const auto place =
                std::lower_bound(tails_.begin(), tails_.end(), oldAt(j),
                                 [&](size_t tail, size_t at) { return oldAt(tail) < at; });
            if (place != tails_.begin())
                previous_[j] = *(place - 1);
            if (place == tails_.end())
                tails_.push_back(j);
            else
                *place = j;
        }
        // Walks back from the end of the longest run. When tails_ is empty, no field is paired and
        // nothing is cleared.
        for (size_t j = tails_.empty() ? npos : tails_.back(); j != npos; j = previous_[j])
            moved_[j] = false;
    }

    NamePairing fields_;
    std::vector<const ZrField*> oldFields_;
    std::vector<const ZrField*> newFields_;
    std::vector<bool> moved_;
    std::vector<size_t> tails_;
    std::vector<size_t> previous_;
    // group_ holds the current record's changes; breakingGroups_ and otherGroups_ collect finished
    // groups across the whole run.
    std::vector<LayoutChange> group_;
    std::vector<LayoutChange> breakingGroups_;
    std::vector<LayoutChange> otherGroups_;
};

// --- text -----------------------------------------------------------------------------

std::string limitText(long value) { return value == 0 ? "no limit" : std::to_string(value); }

// Zero length, precision and decimals are left out, e.g. "decimal (usage 20), precision 16,
// decimals 2".
std::string typeText(const ZrDType& type) {
    std::string text = std::string(type.Alias()) + " (usage " + std::to_string(type.Usage()) + ")";
    if (type.Length() != 0)
        text += ", length " + std::to_string(type.Length());
    if (type.Precision() != 0)
        text += ", precision " + std::to_string(type.Precision());
    if (type.DecimalPlaces() != 0)
        text += ", decimals " + std::to_string(type.DecimalPlaces());
    return text;
}

// For the limits, decimals and nulls, the breaking flag set in compareFields picks the wording.
const char* what(const LayoutChange& change) {
    switch (change.kind) {
    case Kind::RecordRemoved:
        return "record removed";
    case Kind::RecordAdded:
        return "record added";
    case Kind::FieldRemoved:
        return "field removed";
    case Kind::FieldAdded:
        return "field added";
    case Kind::Type:
        return "type changed";
    case Kind::Length:
        return change.breaking ? "length narrowed" : "length widened";
    case Kind::Precision:
        return change.breaking ? "precision narrowed" : "precision widened";
    case Kind::Decimals:
        return change.breaking ? "decimals narrowed" : "decimals widened";
    case Kind::Nulls:
        return change.breaking ? "nulls no longer allowed" : "nulls now allowed";
    case Kind::Moved:
        return "moved";
    }
    return "";
}

std::string detail(const LayoutChange& change) {
    const auto yesNo = [](long value) { return value ? "yes" : "no"; };
    switch (change.kind) {
    case Kind::RecordRemoved:
    case Kind::RecordAdded: {
        const long count = change.kind == Kind::RecordRemoved ? change.oldValue : change.newValue;
        return std::to_string(count) + (count == 1 ? " field" : " fields");
    }
    case Kind::FieldRemoved:
        return typeText(change.oldField->DataType());
    case Kind::FieldAdded:
        return typeText(change.newField->DataType());
    case Kind::Type:
        return typeText(change.oldField->DataType()) + " -> " +
               typeText(change.newField->DataType());
    case Kind::Length:
    case Kind::Precision:
        return limitText(change.oldValue) + " -> " + limitText(change.newValue);
    case Kind::Decimals:
        return std::to_string(change.oldValue) + " -> " + std::to_string(change.newValue);
    case Kind::Nulls:
        return std::string(yesNo(change.oldValue)) + " -> " + yesNo(change.newValue);
    case Kind::Moved:
        return "position " + std::to_string(change.oldValue + 1) + " -> " +
               std::to_string(change.newValue + 1);
    }
    return std::string();
}

// Prefers the new field; record-level changes have neither field and get an empty name.
std::string fieldName(const LayoutChange& change) {
    const ZrField* field = change.newField ? change.newField : change.oldField;
    return field ? zrUtf16ToUtf8(field->FieldName().view()) : std::string();
}

// Counts the bytes that are not UTF-8 continuation bytes, i.e. code points, so "é" counts as 1 and
// names with accents stay aligned.
size_t width(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The caller passes a non-empty range whose entries share one record, so begin->record names the
// group.
void printGroup(OutputBuffer& out, const LayoutChange* begin, const LayoutChange* end) {
    struct Row {
        std::string what, field, detail;
        bool breaking;
    };

    std::vector<Row> rows;
    size_t breaking = 0;
    size_t whatWidth = 0;
    size_t fieldWidth = 0;
    for (const LayoutChange* change = begin; change != end; ++change) {
        rows.push_back({what(*change), fieldName(*change), detail(*change), change->breaking});
        breaking += change->breaking;
        whatWidth = std::max(whatWidth, width(rows.back().what));
        fieldWidth = std::max(fieldWidth, width(rows.back().field));
    }
    const size_t compatible = rows.size() - breaking;
    std::string text = "record " + zrUtf16ToUtf8(begin->record->name.view()) + ":";
    // E.g. "record item: 1 breaking, 2 compatible"; a count of zero is left out together with its
    // comma.
    if (breaking)
        text += " " + std::to_string(breaking) + " breaking";
    if (breaking && compatible)
        text += ",";
    if (compatible)
        text += " " + std::to_string(compatible) + " compatible";
    text += '\n';
    for (const Row& row : rows) {
        text += row.breaking ? "  breaking    " : "  compatible  ";
        // Each column is padded to its widest entry plus a two-space gap.
        text += row.what + std::string(whatWidth - width(row.what) + 2, ' ');
        // A group of record-level changes has no field names, so the field column is dropped, e.g.
        // "compatible  record added  2 fields".
        if (fieldWidth > 0)
            text += row.field + std::string(fieldWidth - width(row.field) + 2, ' ');
        text += row.detail + '\n';
    }
    out.write(text);
}

// --- JSON -----------------------------------------------------------------------------

const char* kindName(Kind kind) {
    // Fixed identifiers for programs, apart from the text wording, which also depends on the
    // breaking flag.
    switch (kind) {
    case Kind::RecordRemoved:
        return "record-removed";
    case Kind::RecordAdded:
        return "record-added";
    case Kind::FieldRemoved:
        return "field-removed";
    case Kind::FieldAdded:
        return "field-added";
    case Kind::Type:
        return "type";
    case Kind::Length:
        return "length";
    case Kind::Precision:
        return "precision";
    case Kind::Decimals:
        return "decimals";
    case Kind::Nulls:
        return "nulls";
    case Kind::Moved:
        return "moved";
    }
    return "";
}

// Unlike typeText, every attribute is included, zeros as well.
Json typeJson(const ZrDType& type) {
    Json t;
    t["class"] = type.TypeClass();
    t["alias"] = type.Alias();
    t["usage"] = type.Usage();
    t["length"] = type.Length();
    t["precision"] = type.Precision();
    t["decimals"] = type.DecimalPlaces();
    t["nulls"] = type.Nulls();
    return t;
}

// What "old" and "new" hold depends on the kind: null for record changes, type objects for field
// additions, removals and type changes, booleans for nulls, and numbers otherwise. Moved positions
// stay zero-based here, unlike the text.
Json changeJson(const LayoutChange& change) {
    Json c;
    c["kind"] = kindName(change.kind);
    c["record"] = zrUtf16ToUtf8(change.record->name.view());
    const bool recordChange =
        change.kind == Kind::RecordRemoved || change.kind == Kind::RecordAdded;
    c["field"] = recordChange ? Json(nullptr) : Json(fieldName(change));
    switch (change.kind) {
    case Kind::RecordRemoved:
    case Kind::RecordAdded:
        c["old"] = nullptr;
        c["new"] = nullptr;
        break;
    case Kind::FieldRemoved:
        c["old"] = typeJson(change.oldField->DataType());
        c["new"] = nullptr;
        break;
    case Kind::FieldAdded:
        c["old"] = nullptr;
        c["new"] = typeJson(change.newField->DataType());
        break;
    case Kind::Type:
        c["old"] = typeJson(change.oldField->DataType());
        c["new"] = typeJson(change.newField->DataType());
        break;
    case Kind::Nulls:
        c["old"] = change.oldValue != 0;
        c["new"] = change.newValue != 0;
        break;
    case Kind::Length:
    case Kind::Precision:
    case Kind::Decimals:
    case Kind::Moved:
        c["old"] = change.oldValue;
        c["new"] = change.newValue;
        break;
    }
    c["breaking"] = change.breaking;
    return c;
}

// `value` as dump(2) lays it out at `depth` levels in: the whole document then has
// the layout of one dump(2), however it was put together.
void appendDumped(std::string& out, const Json& value, size_t depth) {
    // With the replace handler, invalid UTF-8 in a name is replaced instead of making dump throw.
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    const std::string indent(2 * depth, ' ');
    // Each newline is followed by the outer indent, so a nested object's inner lines sit 2*depth
    // spaces further in.
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += indent;
    }
}

Json sideJson(const DiffSide& side) {
    Json s;
    s["schema"] = side.schema;
    s["status"] = side.status;
    return s;
}

Json summaryJson(const LayoutDiff& diff) {
    Json s;
    // compatible is derived rather than stored: changes minus breaking.
    s["changes"] = diff.changes.size();
    s["breaking"] = diff.breaking;
    s["compatible"] = diff.changes.size() - diff.breaking;
    Json records;
    records["old"] = diff.oldRecords;
    records["new"] = diff.newRecords;
    records["removed"] = diff.recordsRemoved;
    records["added"] = diff.recordsAdded;
    records["changed"] = diff.recordsChanged;
    s["records"] = std::move(records);
    return s;
}

} // namespace

LayoutDiff diffLayouts(const std::vector<const ZrRecord*>& oldRecords,
                       const std::vector<const ZrRecord*>& newRecords) {
    // Takes records in list order; duplicate names pair k-th with k-th.
    return Differ().run(oldRecords, newRecords);
}

std::string diffSummaryLine(const LayoutDiff& diff) {
    if (diff.changes.empty())
        return "same layouts: " + std::to_string(diff.oldRecords) +
               (diff.oldRecords == 1 ? " record" : " records") + ", no changes";
    // Counts the records touched, e.g. the example's 0 removed + 1 added + 2 changed = 3.
    const size_t records = diff.recordsRemoved + diff.recordsAdded + diff.recordsChanged;
    return std::to_string(diff.changes.size()) +
           (diff.changes.size() == 1 ? " change (" : " changes (") + std::to_string(diff.breaking) +
           " breaking, " + std::to_string(diff.changes.size() - diff.breaking) +
           " compatible) in " + std::to_string(records) +
           (records == 1 ? " record: " : " records: ") + std::to_string(diff.recordsRemoved) +
           " removed, " + std::to_string(diff.recordsAdded) + " added, " +
           std::to_string(diff.recordsChanged) + " changed; " + std::to_string(diff.oldRecords) +
           " records before, " + std::to_string(diff.newRecords) + " after";
}

// Each run of changes with the same record pointer is one group, followed by a blank line. With no
// changes, only the "same layouts" line is printed.
void printDiffText(std::ostream& out, const LayoutDiff& diff) {
    OutputBuffer buffer(out);
    const LayoutChange* changes = diff.changes.data();
    const size_t count = diff.changes.size();
    for (size_t start = 0; start < count;) {
        size_t end = start + 1;
        while (end < count && changes[end].record == changes[start].record)
            ++end;
        printGroup(buffer, changes + start, changes + end);
        buffer.put('\n');
        start = end;
    }
    buffer.write(diffSummaryLine(diff));
    buffer.put('\n');
}

// Keys are written in a fixed order: old, new, error when present, changes, summary, messages. A
// null diff, used after a failed read, gives an empty change list and a null summary.
void printDiffDocument(std::ostream& out, const LayoutDiff* diff, const DiffSide& oldSide,
                       const DiffSide& newSide, const std::vector<LoggedMessage>& messages,
                       size_t firstNewMessage, const std::string& error) {
    OutputBuffer buffer(out);
    std::string text = "{\n  \"old\": ";
    appendDumped(text, sideJson(oldSide), 1);
    text += ",\n  \"new\": ";
    appendDumped(text, sideJson(newSide), 1);
    if (!error.empty()) {
        text += ",\n  \"error\": ";
        appendDumped(text, Json(error), 1);
    }
    text += ",\n  \"changes\": [";
    // Decides whether "]" goes on its own line; an empty list is written as "[]".
    const bool anyChange = diff && !diff->changes.empty();
    if (diff) {
        for (size_t i = 0; i < diff->changes.size(); ++i) {
            text += i == 0 ? "\n    " : ",\n    ";
            appendDumped(text, changeJson(diff->changes[i]), 2);
            // Writes out whatever has built up once it reaches 64 KiB, so a large diff is not held
            // as one string.
            if (text.size() >= (1 << 16)) {
                buffer.write(text);
                text.clear();
            }
        }
    }
    text += anyChange ? "\n  ],\n  \"summary\": " : "],\n  \"summary\": ";
    appendDumped(text, diff ? summaryJson(*diff) : Json(nullptr), 1);
    Json list = Json::array();
    for (size_t i = 0; i < messages.size(); ++i) {
        Json entry;
        // Messages logged before firstNewMessage came from reading the old schema. Only severity,
        // code and text are written for each.
        entry["side"] = i < firstNewMessage ? "old" : "new";
        entry["severity"] = messages[i].severity;
        entry["code"] = messages[i].code;
        entry["text"] = messages[i].text;
        list.push_back(std::move(entry));
    }
    text += ",\n  \"messages\": ";
    appendDumped(text, list, 1);
    text += "\n}\n";
    buffer.write(text);
}
