// Real databases for the tests that feed them zrdict's tables: SQLite through its
// command-line program on a database file, and a PostgreSQL server of the test's
// own, made in a temporary folder and listening only on a Unix socket there. What
// the tests compare is each database's own catalog of the tables it made.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct CatalogColumn {
    std::string name;
    std::string type; // as zrdict writes it: VARCHAR(60), NUMERIC(16,2), BIGINT, ...
    bool nullable = true;

    bool operator==(const CatalogColumn& o) const {
        return name == o.name && type == o.type && nullable == o.nullable;
    }
};

struct CatalogForeignKey {
    std::vector<std::string> columns;
    std::string table;
    std::vector<std::string> references;

    bool operator<(const CatalogForeignKey& o) const {
        return std::tie(columns, table, references) < std::tie(o.columns, o.table, o.references);
    }

    bool operator==(const CatalogForeignKey& o) const {
        return columns == o.columns && table == o.table && references == o.references;
    }
};

struct CatalogTable {
    std::vector<CatalogColumn> columns; // in column order
    std::vector<std::string> primaryKey;
    std::vector<CatalogForeignKey> foreignKeys; // sorted

    bool operator==(const CatalogTable& o) const {
        return columns == o.columns && primaryKey == o.primaryKey && foreignKeys == o.foreignKeys;
    }
};

using Catalog = std::map<std::string, CatalogTable>;

// Readable form of a catalog, for failure messages and comparisons.
std::string describe(const Catalog& catalog);

// A database to load SQL into and read the catalog of. Each load goes into a new,
// empty database.
class SqlDatabase {
  public:
    virtual ~SqlDatabase() = default;
    // Why the database cannot be used here (its programs are not installed, the
    // server did not start); empty when it can.
    virtual const std::string& unavailable() const = 0;
    // Runs `sql` in a new database, stopping at the first error; false with the
    // database's own messages in `errors` when it failed.
    virtual bool load(const std::string& sql, std::string& errors) = 0;
    // The tables of the database the last load made.
    virtual Catalog catalog(std::string& errors) = 0;
    virtual const char* name() const = 0;
};

std::unique_ptr<SqlDatabase> openSqlite();
// Starts the server; it stops, and its folder goes, when the object is destroyed.
std::unique_ptr<SqlDatabase> startPostgres();
