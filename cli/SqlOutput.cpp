#include "SqlOutput.h"

#include "TextOutput.h"
#include "zrstring.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

// PostgreSQL's NAMEDATALEN less its terminator; it would cut longer names itself,
// silently, and two names cut alike would then collide.
constexpr size_t kPostgresNameLimit = 63;
// The widest character varying PostgreSQL declares; longer text is TEXT.
constexpr long kLongestVarchar = 10485760;
// NUMERIC's largest declared precision in PostgreSQL.
constexpr long kLongestNumeric = 1000;
// "_" and eight hex digits.
constexpr size_t kHashLength = 9;

bool isRecordField(const ZrField& field) {
    return std::strcmp(field.DataType().TypeClass(), "Structure") == 0;
}

// The longest prefix of `text` of at most `bytes` bytes that ends between characters.
std::string_view prefix(std::string_view text, size_t bytes) {
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

uint32_t fnv1a(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

void fold(std::string& out, std::string_view text) {
    out.assign(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

// The name as an identifier's text, into `out`: well-formed UTF-8 without control
// characters.
void identifierText(std::string& out, std::string_view name) {
    // Printable ASCII, as most names of most schemas are, stands for itself.
    if (!name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        out.assign(name);
        return;
    }
    out.clear();
    appendValidUtf8(out, name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    if (out.empty())
        out = "_";
}

std::string identifierText(std::string_view name) {
    std::string out;
    identifierText(out, name);
    return out;
}

void appendQuoted(std::string& out, std::string_view identifier) {
    out += '"';
    for (size_t quote; (quote = identifier.find('"')) != std::string_view::npos;) {
        out.append(identifier.substr(0, quote + 1));
        out += '"';
        identifier.remove_prefix(quote + 1);
    }
    out.append(identifier);
    out += '"';
}

std::string utf8(const ZrWString& text) {
    std::string out;
    zrAppendUtf8(out, text.view());
    return out;
}

// --- types ----------------------------------------------------------------------------

long definitionNumber(const ZrDType& type, const char* item) {
    const char* text = type.Item(item);
    return text ? std::strtol(text, nullptr, 10) : 0;
}

const char* rankType(int rank) {
    static const char* const kTypes[] = {"SMALLINT", "INTEGER", "BIGINT"};
    return kTypes[rank];
}

// Integers from the narrowest type their values fit: SMALLINT, INTEGER, BIGINT,
// NUMERIC(digits), or NUMERIC of any size.
struct IntegerRange {
    int rank; // 0 SMALLINT, 1 INTEGER, 2 BIGINT, 3 NUMERIC(digits), 4 NUMERIC
    long digits;
};

IntegerRange rangeOfDigits(long digits) {
    if (digits <= 0 || digits > kLongestNumeric)
        return {4, 0};
    if (digits <= 4)
        return {0, digits};
    if (digits <= 9)
        return {1, digits};
    if (digits <= 18)
        return {2, digits};
    return {3, digits};
}

// What the built-in type itself holds, by usage; the unbounded integers (integer,
// the positive and negative ones) hold any size.
IntegerRange rangeOfUsage(int usage) {
    switch (usage) {
    case 49: // short
    case 50: // byte
    case 55: // unsignedByte
        return {0, 0};
    case 48: // int
    case 54: // unsignedShort
        return {1, 0};
    case 47: // long
    case 53: // unsignedInt
        return {2, 0};
    case 52: // unsignedLong
        return {3, 20};
    default:
        return {4, 0};
    }
}

void appendNumber(std::string& out, long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void appendSized(std::string& out, const char* type, long size) {
    out += type;
    out += '(';
    appendNumber(out, size);
    out += ')';
}

void appendNumeric(std::string& out, long precision, long decimals) {
    if (decimals < 0)
        decimals = 0;
    if (precision < decimals)
        precision = decimals;
    if (precision <= 0 || precision > kLongestNumeric) {
        out += "NUMERIC";
        return;
    }
    if (decimals == 0) {
        appendSized(out, "NUMERIC", precision);
        return;
    }
    out += "NUMERIC(";
    appendNumber(out, precision);
    out += ',';
    appendNumber(out, decimals);
    out += ')';
}

bool isIntegerUsage(int usage) { return usage >= 44 && usage <= 56; }

// --- tables ---------------------------------------------------------------------------

// A foreign key: the parent-key fields of one record that name the same record.
struct Reference {
    std::u16string_view record;
    std::vector<int> fields; // positions in the referring record
    size_t target = npos;    // the referred record's place in the output's list
};

struct Table {
    std::string name; // empty: no table (no simple field)
    std::vector<std::string> keyColumns;
    std::vector<Reference> references;
};

// Column names of a record, by field position, into `names`; empty for fields
// without a column. The scope and the names' memory are reused record after record.
void columnNames(const ZrRecord& record, SqlNameScope& scope, std::string& text,
                 std::vector<std::string>& names) {
    scope.clear();
    names.resize(static_cast<size_t>(record.FieldCount()));
    for (int i = 0; i < record.FieldCount(); ++i) {
        const ZrField* field = record.GetFieldbyPos(i);
        names[size_t(i)].clear();
        if (!field || isRecordField(*field))
            continue;
        text.clear();
        zrAppendUtf8(text, field->FieldName().view());
        scope.take(text, names[size_t(i)]);
    }
}

class TableWriter {
  public:
    TableWriter(OutputBuffer& out, const std::vector<const ZrRecord*>& records, SqlTypes types)
        : out_(out), records_(records), types_(std::move(types)), dialect_(types_.dialect()),
          limit_(sqlNameLimit(dialect_)), tables_(records.size()) {}

    void print() {
        describe();
        out_.write(dialect_ == SqlDialect::PostgreSQL ? "-- zrdict: a table per record, for "
                                                        "PostgreSQL\nBEGIN;\n"
                                                      : "-- zrdict: a table per record, for "
                                                        "SQLite\nBEGIN;\n");
        order();
        for (size_t at : order_)
            printTable(at);
        for (const auto& [at, reference] : deferred_) {
            text_ = "\nALTER TABLE ";
            appendQuoted(text_, tables_[at].name);
            text_ += " ADD ";
            appendForeignKey(tables_[at].references[reference], deferredNames_[at]);
            text_ += ";\n";
            out_.write(text_);
        }
        out_.write("\nCOMMIT;\n");
    }

  private:
    // Table names, key columns and references, before any table is written: a table
    // refers to others by their names and key columns, and comes after them.
    void describe() {
        SqlNameScope tableNames(limit_);
        std::unordered_map<std::u16string_view, size_t> byName;
        byName.reserve(records_.size());
        for (size_t at = 0; at < records_.size(); ++at)
            byName.emplace(records_[at]->name.view(), at);
        for (size_t at = 0; at < records_.size(); ++at) {
            const ZrRecord& record = *records_[at];
            Table& table = tables_[at];
            bool columns = false;
            bool ownKey = false;
            for (int i = 0; i < record.FieldCount(); ++i) {
                const ZrField* field = record.GetFieldbyPos(i);
                if (!field || isRecordField(*field))
                    continue;
                columns = true;
                ownKey = ownKey || field->Key() == ZrField::KeyRole::Own;
                if (field->Key() == ZrField::KeyRole::Parent)
                    addReference(table, field->KeyRecord().view(), i, byName);
            }
            if (!columns)
                continue;
            name_.clear();
            zrAppendUtf8(name_, record.name.view());
            table.name = tableNames.take(name_);
            if (!ownKey)
                continue;
            columnNames(record, columnScope_, name_, names_);
            for (int i = 0; i < record.FieldCount(); ++i) {
                const ZrField* field = record.GetFieldbyPos(i);
                if (field && !names_[size_t(i)].empty() && field->Key() == ZrField::KeyRole::Own)
                    table.keyColumns.push_back(names_[size_t(i)]);
            }
        }
    }

    void addReference(Table& table, std::u16string_view record, int field,
                      const std::unordered_map<std::u16string_view, size_t>& byName) {
        for (Reference& reference : table.references)
            if (reference.record == record) {
                reference.fields.push_back(field);
                return;
            }
        Reference reference;
        reference.record = record;
        reference.fields.push_back(field);
        const auto found = byName.find(record);
        if (found != byName.end())
            reference.target = found->second;
        table.references.push_back(std::move(reference));
        anyReference_ = true;
    }

    // A reference makes a foreign key when the record it names has a table whose
    // key has as many columns as the reference has fields.
    bool usable(const Reference& reference) const {
        return reference.target != npos && !tables_[reference.target].name.empty() &&
               tables_[reference.target].keyColumns.size() == reference.fields.size();
    }

    // The list's order, but each table after the tables it refers to: depth first,
    // with a stack of its own so that chains as long as the schema cost no call
    // stack. A reference back to a table still waiting for its parents closes a
    // cycle.
    void order() {
        order_.reserve(records_.size());
        if (!anyReference_) {
            for (size_t at = 0; at < records_.size(); ++at)
                order_.push_back(at);
            return;
        }

        enum : unsigned char { kNew, kWaiting, kDone };

        std::vector<unsigned char> state(records_.size(), kNew);
        std::vector<std::pair<size_t, size_t>> stack; // record, next reference
        for (size_t root = 0; root < records_.size(); ++root) {
            if (state[root] != kNew)
                continue;
            state[root] = kWaiting;
            stack.emplace_back(root, 0);
            while (!stack.empty()) {
                auto& [at, next] = stack.back();
                const std::vector<Reference>& references = tables_[at].references;
                if (next < references.size()) {
                    const Reference& reference = references[next++];
                    if (usable(reference) && state[reference.target] == kNew) {
                        state[reference.target] = kWaiting;
                        stack.emplace_back(reference.target, 0);
                    }
                    continue;
                }
                state[at] = kDone;
                order_.push_back(at);
                stack.pop_back();
            }
        }
        placed_.assign(records_.size(), npos);
        for (size_t i = 0; i < order_.size(); ++i)
            placed_[order_[i]] = i;
    }

    // A foreign key goes in its table unless the table it refers to comes later, which
    // only a cycle makes; PostgreSQL then takes it once both exist. SQLite resolves
    // foreign keys only when rows are written, and has no ALTER TABLE for them.
    bool inPlace(size_t at, const Reference& reference) const {
        return dialect_ == SqlDialect::SQLite || reference.target == at ||
               placed_[reference.target] < placed_[at];
    }

    static void appendColumns(std::string& out, const Reference& reference,
                              const std::vector<std::string>& names) {
        out += '(';
        for (size_t i = 0; i < reference.fields.size(); ++i) {
            if (i > 0)
                out += ", ";
            appendQuoted(out, names[size_t(reference.fields[i])]);
        }
        out += ')';
    }

    void appendForeignKey(const Reference& reference, const std::vector<std::string>& names) {
        text_ += "FOREIGN KEY ";
        appendColumns(text_, reference, names);
        text_ += " REFERENCES ";
        const Table& target = tables_[reference.target];
        appendQuoted(text_, target.name);
        text_ += " (";
        for (size_t i = 0; i < target.keyColumns.size(); ++i) {
            if (i > 0)
                text_ += ", ";
            appendQuoted(text_, target.keyColumns[i]);
        }
        text_ += ')';
    }

    // The record fields of a record have no column; a comment names them.
    void appendNestedRecords(const ZrRecord& record, const char* lead) {
        bool any = false;
        for (int i = 0; i < record.FieldCount(); ++i) {
            const ZrField* field = record.GetFieldbyPos(i);
            if (!field || !isRecordField(*field))
                continue;
            text_ += any ? ", " : lead;
            any = true;
            name_.clear();
            zrAppendUtf8(name_, field->FieldName().view());
            identifierText(identifier_, name_);
            appendQuoted(text_, identifier_);
        }
        if (any)
            text_ += '\n';
    }

    void printTable(size_t at) {
        const ZrRecord& record = *records_[at];
        const Table& table = tables_[at];
        text_ = "\n";
        if (table.name.empty()) {
            text_ += "-- no table for ";
            appendQuoted(text_, identifierText(utf8(record.name)));
            text_ += ": no simple fields\n";
            appendNestedRecords(record, "-- it holds the records ");
            out_.write(text_);
            return;
        }
        appendNestedRecords(record, "-- records held, tables of their own: ");
        text_ += "CREATE TABLE ";
        appendQuoted(text_, table.name);
        text_ += " (";
        columnNames(record, columnScope_, name_, names_);
        const std::vector<std::string>& names = names_;
        bool first = true;
        for (int i = 0; i < record.FieldCount(); ++i) {
            const ZrField* field = record.GetFieldbyPos(i);
            if (!field || names[size_t(i)].empty())
                continue;
            text_ += first ? "\n  " : ",\n  ";
            first = false;
            appendQuoted(text_, names[size_t(i)]);
            text_ += ' ';
            types_.appendColumnType(text_, field->DataType());
            // A key is never null, whatever the field says.
            if (!field->DataType().Nulls() || field->Key() == ZrField::KeyRole::Own)
                text_ += " NOT NULL";
            // A record of many fields goes out in pieces, not held whole.
            if (text_.size() >= (1 << 16)) {
                out_.write(text_);
                text_.clear();
            }
        }
        if (!table.keyColumns.empty()) {
            text_ += ",\n  PRIMARY KEY (";
            for (size_t i = 0; i < table.keyColumns.size(); ++i) {
                if (i > 0)
                    text_ += ", ";
                appendQuoted(text_, table.keyColumns[i]);
            }
            text_ += ')';
        }
        std::string unusable;
        for (size_t r = 0; r < table.references.size(); ++r) {
            const Reference& reference = table.references[r];
            if (!usable(reference)) {
                unusable += "-- no foreign key ";
                appendColumns(unusable, reference, names);
                unusable += " to ";
                appendQuoted(unusable, identifierText(zrUtf16ToUtf8(reference.record)));
                unusable += ": no table of that record with a key of ";
                unusable += std::to_string(reference.fields.size());
                unusable += reference.fields.size() == 1 ? " column\n" : " columns\n";
            } else if (inPlace(at, reference)) {
                text_ += ",\n  ";
                appendForeignKey(reference, names);
            } else {
                deferred_.emplace_back(at, r);
            }
        }
        text_ += "\n);\n";
        text_ += unusable;
        out_.write(text_);
        if (!deferred_.empty() && deferred_.back().first == at)
            deferredNames_[at] = names;
    }

    OutputBuffer& out_;
    const std::vector<const ZrRecord*>& records_;
    SqlTypes types_;
    SqlDialect dialect_;
    size_t limit_;
    std::vector<Table> tables_;
    bool anyReference_ = false;
    std::vector<size_t> order_;
    std::vector<size_t> placed_;
    // Foreign keys left for after the tables: (table, reference), with the column
    // names of the tables that have one.
    std::vector<std::pair<size_t, size_t>> deferred_;
    std::unordered_map<size_t, std::vector<std::string>> deferredNames_;
    SqlNameScope columnScope_{limit_};
    std::vector<std::string> names_;
    std::string name_;
    std::string identifier_;
    std::string text_;
};

} // namespace

size_t sqlNameLimit(SqlDialect dialect) {
    return dialect == SqlDialect::PostgreSQL ? kPostgresNameLimit : 0;
}

SqlTypes::SqlTypes(SqlDialect dialect, const char* const* definitions) : dialect_(dialect) {
    for (int i = 0; definitions && definitions[i]; ++i) {
        ZrDType type;
        if (type.Define(definitions[i]))
            builtin_.try_emplace(type.Usage() & ~256, Digits{definitionNumber(type, "length"),
                                                             definitionNumber(type, "precision")});
    }
}

// Digits the schema gave (limits, totalDigits, a pattern) narrow an integer; the
// built-in type's own say nothing, in either place: an attribute's type may carry
// its element type's length where its own definition gives the same as precision.
long SqlTypes::schemaDigits(const ZrDType& type) const {
    Digits builtin{0, 0};
    const auto found = builtin_.find(type.Usage() & ~256);
    if (found != builtin_.end())
        builtin = found->second;
    if (type.Length() > 0 && type.Length() != builtin.length && type.Length() != builtin.precision)
        return type.Length();
    if (type.Precision() > 0 && type.Precision() != builtin.precision &&
        type.Precision() != builtin.length)
        return type.Precision();
    return 0;
}

void SqlTypes::appendInteger(std::string& out, const ZrDType& type, int usage) const {
    IntegerRange range = rangeOfUsage(usage);
    const IntegerRange digits = rangeOfDigits(schemaDigits(type));
    if (digits.rank < range.rank ||
        (digits.rank == 3 && range.rank == 3 && digits.digits < range.digits))
        range = digits;
    if (range.rank < 3)
        out += rankType(range.rank);
    else if (range.rank == 3)
        appendSized(out, "NUMERIC", range.digits);
    else
        out += "NUMERIC";
}

std::string SqlNameScope::take(std::string_view name) {
    std::string out;
    take(name, out);
    return out;
}

void SqlNameScope::take(std::string_view name, std::string& out) {
    identifierText(out, name);
    if (limit_ > kHashLength && out.size() > limit_) {
        static const char kHex[] = "0123456789abcdef";
        const uint32_t hash = fnv1a(out);
        out.resize(prefix(out, limit_ - kHashLength).size());
        out += '_';
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHex[(hash >> shift) & 0xF];
    }
    if (claim(out))
        return;
    const std::string base = out;
    for (unsigned long n = 2;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        out.assign(limit_ > suffix.size() ? prefix(base, limit_ - suffix.size())
                                          : std::string_view(base));
        out += suffix;
        if (claim(out))
            return;
    }
}

void SqlNameScope::clear() {
    fewCount_ = 0;
    many_.clear();
}

bool SqlNameScope::claim(std::string_view name) {
    fold(folded_, name);
    if (many_.empty()) {
        for (size_t i = 0; i < fewCount_; ++i)
            if (few_[i] == folded_)
                return false;
        if (fewCount_ < kFew) {
            if (few_.size() == fewCount_)
                few_.emplace_back();
            few_[fewCount_++].assign(folded_);
            return true;
        }
        for (size_t i = 0; i < fewCount_; ++i)
            many_.insert(few_[i]);
    }
    return many_.insert(folded_).second;
}

std::string SqlTypes::columnType(const ZrDType& type) const {
    std::string out;
    appendColumnType(out, type);
    return out;
}

void SqlTypes::appendColumnType(std::string& out, const ZrDType& type) const {
    const std::string_view typeClass = type.TypeClass();
    // Attribute variants carry the usage of their element type plus 256; the usage,
    // not the alias, says which type it is.
    const int usage = type.Usage() & ~256;
    const bool postgres = dialect_ == SqlDialect::PostgreSQL;
    if (typeClass == "Structure")
        return;
    if (typeClass == "Boolean") {
        out += "BOOLEAN";
    } else if (typeClass == "Date") {
        out += "DATE";
    } else if (typeClass == "Time") {
        out += "TIME";
    } else if (typeClass == "DateTime") {
        // The partial dates (gYear, gMonthDay, ...) keep their text.
        out += usage == 21 ? "TIMESTAMP" : usage == 22 && postgres ? "INTERVAL" : "TEXT";
    } else if (typeClass == "Decimal") {
        appendNumeric(out, type.Precision(), type.DecimalPlaces());
    } else if (typeClass == "Number") {
        if (usage == 18)
            out += "REAL";
        else if (usage == 19)
            out += "DOUBLE PRECISION";
        else if (!isIntegerUsage(usage) && type.DecimalPlaces() > 0)
            appendNumeric(out, type.Precision(), type.DecimalPlaces());
        else
            appendInteger(out, type, usage);
    } else if (typeClass == "Text" && (usage == 30 || usage == 64 || usage == 65)) {
        out += postgres ? "BYTEA" : "BLOB";
    } else if (type.Length() > 0 && type.Length() <= kLongestVarchar) {
        appendSized(out, "VARCHAR", type.Length());
    } else {
        out += "TEXT";
    }
}

void printRecordTables(std::ostream& out, const std::vector<const ZrRecord*>& records,
                       SqlDialect dialect, const char* const* definitions) {
    OutputBuffer buffer(out);
    TableWriter(buffer, records, SqlTypes(dialect, definitions)).print();
}
