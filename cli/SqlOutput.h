// Tables for the records of a read or a flattening: CREATE TABLE statements a real
// database accepts, written table by table as they are made.
#pragma once

#include "zrapi.h"

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum class SqlDialect { SQLite, PostgreSQL };

// The longest identifier the dialect keeps whole, in bytes of UTF-8; 0: no limit.
size_t sqlNameLimit(SqlDialect dialect);

// The column types of a dialect. `definitions` are the plug-in's built-in type
// definitions (null-terminated, or null for none): the digits they give a type
// (every integer has ten, long and unsignedLong too) are no schema's and do not
// narrow it.
class SqlTypes {
  public:
    SqlTypes(SqlDialect dialect, const char* const* definitions);

    // The column type of a field of this data type; empty for the record type,
    // which has no column of its own.
    std::string columnType(const ZrDType& type) const;
    void appendColumnType(std::string& out, const ZrDType& type) const;

    SqlDialect dialect() const { return dialect_; }

  private:
    struct Digits {
        long length;
        long precision;
    };

    long schemaDigits(const ZrDType& type) const;
    void appendInteger(std::string& out, const ZrDType& type, int usage) const;

    SqlDialect dialect_;
    std::unordered_map<int, Digits> builtin_; // by usage
};

// Identifiers unique within one scope (the tables of an output, the columns of a
// table), told apart as SQLite tells them: ASCII letters without regard to case.
// A name longer than the limit keeps the longest prefix that leaves room for "_"
// and eight hex digits of a hash of the whole name (FNV-1a, 32 bits, over its
// UTF-8); a name already taken gets "_2", "_3", ... (the first free one), its
// prefix cut to make room. Cuts fall between characters. Control characters become
// "_", and the empty name is "_".
class SqlNameScope {
  public:
    explicit SqlNameScope(size_t limit) : limit_(limit) {}

    // The name `name` (UTF-8) gets in this scope; taken from then on.
    std::string take(std::string_view name);
    // The same, into `out`, whose memory is reused.
    void take(std::string_view name, std::string& out);
    // Forgets every name taken, keeping the memory for the next scope.
    void clear();

  private:
    bool claim(std::string_view name);

    // A few names are compared one by one; past that they go in a table.
    static constexpr size_t kFew = 16;
    size_t limit_;
    std::vector<std::string> few_; // folded to lower case; the first fewCount_ are taken
    size_t fewCount_ = 0;
    std::unordered_set<std::string> many_;
    std::string folded_;
};

// BEGIN, then a CREATE TABLE per record that has a column, parents before the
// records whose keys refer to them, any foreign key of a cycle as an ALTER TABLE
// after all tables (PostgreSQL; SQLite takes them in place), then COMMIT. A key
// refers only to records among `records`. `definitions` as for SqlTypes.
void printRecordTables(std::ostream& out, const std::vector<const ZrRecord*>& records,
                       SqlDialect dialect, const char* const* definitions);
