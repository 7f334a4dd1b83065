// zrdict's tables in real databases: the tables of every end-to-end schema, of the
// examples and of a large generated set are loaded into SQLite and into a
// PostgreSQL server of the test's own, and each database's catalog must hold what
// the layout (zrdict's JSON of the same read) says: a table per record with simple
// fields, a column per simple field in order, of the field's type, null where the
// field may be null, and the keys the fields have.
#include "SqlDatabases.h"
#include "SqlOutput.h"
#include "ZrdictRunner.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kCaseDir = fs::path(ZR_TEST_DATA_DIR) / "e2e";

struct Case {
    std::string label;
    std::string dir;
    std::vector<std::string> args; // after "read" or "flatten" and the format
    std::string command = "read";
};

// The end-to-end cases as data_cases_test runs them, and the examples.
std::vector<Case> cases() {
    std::vector<Case> all;
    std::vector<fs::path> schemas;
    for (const fs::directory_entry& entry : fs::directory_iterator(kCaseDir))
        if (entry.path().extension() == ".xsd" &&
            fs::exists(fs::path(entry.path()).replace_extension(".expected.json")))
            schemas.push_back(entry.path());
    std::sort(schemas.begin(), schemas.end());
    for (const fs::path& schema : schemas) {
        Case c{schema.stem().string(), kCaseDir.string(), {schema.filename().string()}};
        std::istringstream lines(readFile(fs::path(schema).replace_extension(".args")));
        for (std::string line; std::getline(lines, line);) {
            if (line == "flatten" && c.args.size() == 1)
                c.command = line;
            else
                c.args.push_back(line);
        }
        all.push_back(c);
    }
    for (const char* example : {"order.xsd", "order-v2.xsd", "purchase-order.xsd", "invoice.xsd"})
        all.push_back({std::string("examples/") + example, ZR_EXAMPLES_DIR, {example}});
    // The README's worked example of loading.
    all.push_back(
        {"examples/invoice.xsd keyed",
         ZR_EXAMPLES_DIR,
         {"--option", "RepeatedRecords=True", "--option", "RecordKeys=True", "invoice.xsd"}});
    return all;
}

// The plug-in's built-in definitions, as zrdict lists them: by usage, to make each
// field's data type again, and in order, for the types of the tables.
struct Definitions {
    std::vector<std::string> texts;
    std::vector<const char*> list; // null-terminated
    std::map<int, std::string> byUsage;
};

const Definitions& definitions() {
    static const Definitions loaded = [] {
        Definitions d;
        const RunResult run = runZrdict({"types", "--format", "json"});
        const Json types = Json::parse(run.out);
        for (const Json& type : types["types"]) {
            d.texts.push_back(type["definition"].get<std::string>());
            d.byUsage.emplace(type["usage"].get<int>(), d.texts.back());
        }
        for (const std::string& text : d.texts)
            d.list.push_back(text.c_str());
        d.list.push_back(nullptr);
        return d;
    }();
    return loaded;
}

ZrDType typeOf(const Json& field) {
    const Json& t = field["type"];
    ZrDType type;
    const auto found = definitions().byUsage.find(t["usage"].get<int>());
    if (found != definitions().byUsage.end())
        type.Define(found->second.c_str());
    EXPECT_EQ(type.TypeClass(), t["class"].get<std::string>()) << field.dump();
    type.Length(t["length"].get<long>());
    type.Precision(t["precision"].get<long>());
    type.DecimalPlaces(t["decimals"].get<short>());
    type.Nulls(t["nulls"].get<bool>());
    return type;
}

std::string keyRole(const Json& field) {
    return field.contains("key") ? field["key"]["role"].get<std::string>() : std::string();
}

// What the layout says the database holds. Names follow SqlNameScope's rule and
// types sqlColumnType's table, each tested on its own; what is checked here is that
// the databases make of the tables what the layout says.
Catalog expectedCatalog(const Json& records, SqlDialect dialect) {
    struct Table {
        std::string name;
        std::vector<std::string> columns; // by field, empty: none
        std::vector<std::string> keys;
    };

    const size_t limit = sqlNameLimit(dialect);
    const SqlTypes types(dialect, definitions().list.data());
    SqlNameScope tableNames(limit);
    std::vector<Table> tables;
    std::map<std::string, size_t> byName;
    Catalog catalog;
    for (const Json& record : records) {
        byName.emplace(record["name"].get<std::string>(), tables.size());
        Table table;
        SqlNameScope columnNames(limit);
        CatalogTable made;
        for (const Json& field : record["fields"]) {
            const std::string type = types.columnType(typeOf(field));
            table.columns.push_back(
                type.empty() ? std::string() : columnNames.take(field["name"].get<std::string>()));
            if (type.empty())
                continue;
            const bool own = keyRole(field) == "own";
            made.columns.push_back(
                {table.columns.back(), type, field["type"]["nulls"].get<bool>() && !own});
            if (own)
                table.keys.push_back(table.columns.back());
        }
        if (!made.columns.empty()) {
            table.name = tableNames.take(record["name"].get<std::string>());
            made.primaryKey = table.keys;
            catalog[table.name] = made;
        }
        tables.push_back(table);
    }
    for (size_t r = 0; r < tables.size(); ++r) {
        if (tables[r].name.empty())
            continue;
        std::vector<std::pair<std::string, std::vector<std::string>>> groups;
        const Json& fields = records[r]["fields"];
        for (size_t f = 0; f < fields.size(); ++f) {
            if (keyRole(fields[f]) != "parent" || tables[r].columns[f].empty())
                continue;
            const std::string parent = fields[f]["key"]["record"].get<std::string>();
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const auto& g) { return g.first == parent; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {parent, {}});
            group->second.push_back(tables[r].columns[f]);
        }
        for (const auto& [parent, columns] : groups) {
            const auto target = byName.find(parent);
            if (target == byName.end() || tables[target->second].name.empty() ||
                tables[target->second].keys.size() != columns.size())
                continue;
            catalog[tables[r].name].foreignKeys.push_back(
                {columns, tables[target->second].name, tables[target->second].keys});
        }
        std::sort(catalog[tables[r].name].foreignKeys.begin(),
                  catalog[tables[r].name].foreignKeys.end());
    }
    return catalog;
}

SqlDialect dialectOf(const SqlDatabase& db) {
    return db.name() == std::string("SQLite") ? SqlDialect::SQLite : SqlDialect::PostgreSQL;
}

const char* dialectWord(SqlDialect dialect) {
    return dialect == SqlDialect::SQLite ? "sqlite" : "postgresql";
}

// Reads the case as JSON and as tables, loads the tables and compares the catalog;
// counts the columns made.
void checkCase(SqlDatabase& db, const Case& c, size_t* columns = nullptr) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> json = {c.command, "--format", "json"};
    json.insert(json.end(), c.args.begin(), c.args.end());
    const RunResult layout = runZrdict(json, c.dir);
    const Json doc = Json::parse(layout.out);
    std::vector<std::string> sql = {c.command, "--format", "sql", "--dialect",
                                    dialectWord(dialectOf(db))};
    sql.insert(sql.end(), c.args.begin(), c.args.end());
    const RunResult tables = runZrdict(sql, c.dir);
    ASSERT_EQ(tables.exitStatus, layout.exitStatus) << tables.err;
    if (layout.exitStatus != 0) {
        EXPECT_EQ(tables.out, "") << "a failed read prints no tables";
        EXPECT_NE(tables.err, "") << "and says why";
        return;
    }
    for (const Json& message : doc["messages"])
        EXPECT_NE(tables.err.find(message["text"].get<std::string>()), std::string::npos)
            << tables.err;
    std::string errors;
    ASSERT_TRUE(db.load(tables.out, errors)) << errors << "\nfor:\n" << tables.out;
    const Catalog got = db.catalog(errors);
    EXPECT_EQ(errors, "");
    const Catalog expected = expectedCatalog(doc["records"], dialectOf(db));
    EXPECT_EQ(describe(got), describe(expected)) << tables.out;
    if (columns)
        for (const auto& [name, table] : got)
            *columns += table.columns.size();
}

// Without the database the test is skipped, saying why.
std::string why(const SqlDatabase& db) { return std::string(db.name()) + ": " + db.unavailable(); }

void everyCase(SqlDatabase& db) {
    for (const Case& c : cases())
        checkCase(db, c);
}

TEST(SqlTables, EveryCaseLoadsIntoSQLiteAsItsLayoutSays) {
    const std::unique_ptr<SqlDatabase> db = openSqlite();
    if (!db->unavailable().empty())
        GTEST_SKIP() << why(*db);
    everyCase(*db);
}

TEST(SqlTables, EveryCaseLoadsIntoPostgreSQLAsItsLayoutSays) {
    const std::unique_ptr<SqlDatabase> db = startPostgres();
    if (!db->unavailable().empty())
        GTEST_SKIP() << why(*db);
    everyCase(*db);
}

// A generated set of 2,000 complex types: about a thousand tables, names and types
// of every kind the generator makes, in one load; then with records of repeated
// values and keys, every table keyed and every nested one referring to its holders.
void generatedSet(SqlDatabase& db) {
    if (std::string(ZRGEN_PATH).empty())
        GTEST_SKIP() << "built without the benchmarks' schema generator (ZR_BENCH=OFF)";
    std::string pattern = (fs::temp_directory_path() / "zre2e-gen-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const RunResult generated = runZrdict({"2000", dir.string()}, {}, ZRGEN_PATH);
    ASSERT_EQ(generated.exitStatus, 0) << generated.err;
    const Case plain{"generated 2,000", dir.string(), {"main.xsd"}};
    const Case keyed{
        "generated 2,000, repeated records and keys",
        dir.string(),
        {"--option", "RepeatedRecords=True", "--option", "RecordKeys=True", "main.xsd"}};
    for (const Case& c : {plain, keyed}) {
        size_t columns = 0;
        checkCase(db, c, &columns);
        EXPECT_GT(columns, 5000u) << c.label;
    }
    fs::remove_all(dir);
}

TEST(SqlTables, AGeneratedSetLoadsIntoSQLiteAsItsLayoutSays) {
    const std::unique_ptr<SqlDatabase> db = openSqlite();
    if (!db->unavailable().empty())
        GTEST_SKIP() << why(*db);
    generatedSet(*db);
}

TEST(SqlTables, AGeneratedSetLoadsIntoPostgreSQLAsItsLayoutSays) {
    const std::unique_ptr<SqlDatabase> db = startPostgres();
    if (!db->unavailable().empty())
        GTEST_SKIP() << why(*db);
    generatedSet(*db);
}

} // namespace
