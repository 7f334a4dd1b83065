// zrdict's tables over records made through the host's API: the column type of each
// kind of field, the names a database keeps apart, and keys, whose records a read
// cannot give yet: the tables are loaded into SQLite and PostgreSQL, and what their
// catalogs say is what the records say.
#include "SqlDatabases.h"
#include "SqlOutput.h"
#include "zrstring.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Each call defines a new type, which the cases then adjust through the setters.
ZrDType makeType(const char* definition) {
    ZrDType type;
    type.Define(definition);
    return type;
}

// One column-type case: the definition, optional overrides and the type each dialect expects. The
// empty string is what a record field gets.
struct TypeCase {
    const char* definition;
    long length, precision, decimals; // -1: as the definition gives it
    const char* postgres;
    const char* sqlite;
};

const char* const kInt = "Number;alias=int;signed_invalid;display;maxlength=32;precision=10;"
                         "scale_invalid;usage=48";
const char* const kLong = "Number;alias=long;signed_invalid;display;maxlength=32;precision=10;"
                          "scale_invalid;usage=47";
const char* const kUnsignedLong = "Number;alias=unsignedLong;signed=false;signed_invalid;display;"
                                  "maxlength=32;precision=10;scale_invalid;usage=52";
const char* const kInteger = "Number;alias=integer;signed_invalid;display;maxlength=32;"
                             "precision=10;scale_invalid;usage=44";
// Unlike the other integers, this definition gives length=10 rather than precision=10.
const char* const kPositive = "Number;alias=positiveInteger;signed=false;signed_invalid;display;"
                              "maxlength=32;length=10;scale_invalid;usage=56";
// With no overrides, precision 16 and decimal 2 give NUMERIC(16,2).
const char* const kDecimal = "Decimal;alias=decimal;display;precision=16;decimal=2;"
                             "scale_invalid;usage=20";
const char* const kString = "Text;alias=string;padchar_invalid;usage=16";

// Text: no length gives TEXT, 60 gives VARCHAR(60), and 10485760 still gives VARCHAR while one
// more falls back to TEXT. Decimals: precision 0 with scale 2 becomes NUMERIC(2,2), precision
// below scale (3,5) is raised to NUMERIC(5,5), a negative scale is dropped as in NUMERIC(12), and
// precision 1001 or 0 with 0 gives plain NUMERIC. SQLite differs only in binaries (BLOB) and in
// the one INTERVAL case (TEXT).
const TypeCase kTypes[] = {
    {kString, -1, -1, -1, "TEXT", "TEXT"},
    {kString, 60, -1, -1, "VARCHAR(60)", "VARCHAR(60)"},
    {kString, 10485760, -1, -1, "VARCHAR(10485760)", "VARCHAR(10485760)"},
    {kString, 10485761, -1, -1, "TEXT", "TEXT"},
    // A pattern's longest match is no declared length.
    {kString, 0, 10, -1, "TEXT", "TEXT"},
    {"Text;alias='string attribute';padchar_invalid;usage=272", 9, -1, -1, "VARCHAR(9)",
     "VARCHAR(9)"},
    {"Text;alias=anyURI;padchar_invalid;usage=31", 5, -1, -1, "VARCHAR(5)", "VARCHAR(5)"},
    {"Text;alias=base64Binary;padchar_invalid;usage=65", 8, -1, -1, "BYTEA", "BLOB"},
    {"Text;alias='hexBinary attribute';padchar_invalid;usage=320", -1, -1, -1, "BYTEA", "BLOB"},
    {"Text;alias=binary;padchar_invalid;usage=30", -1, -1, -1, "BYTEA", "BLOB"},
    {"Boolean;alias='boolean attribute';picture='true.false.1.0';usage=273", -1, -1, -1, "BOOLEAN",
     "BOOLEAN"},
    {"Number;alias=float;display;maxlength=32;precision=16;decimal=2;scale_invalid;usage=18", -1,
     -1, -1, "REAL", "REAL"},
    {"Number;alias='double attribute';display;maxlength=32;precision=16;decimal=2;scale_invalid;"
     "usage=275",
     -1, -1, -1, "DOUBLE PRECISION", "DOUBLE PRECISION"},
    {kDecimal, -1, -1, -1, "NUMERIC(16,2)", "NUMERIC(16,2)"},
    {kDecimal, -1, 7, 0, "NUMERIC(7)", "NUMERIC(7)"},
    {kDecimal, -1, 0, 2, "NUMERIC(2,2)", "NUMERIC(2,2)"},
    {kDecimal, -1, 0, 0, "NUMERIC", "NUMERIC"},
    {kDecimal, -1, 3, 5, "NUMERIC(5,5)", "NUMERIC(5,5)"},
    {kDecimal, -1, 12, -3, "NUMERIC(12)", "NUMERIC(12)"},
    {kDecimal, -1, 1001, 2, "NUMERIC", "NUMERIC"},
    // Usage, not the alias, tells the attribute variants apart (277 is dateTime's).
    {"DateTime;alias=dateTime;picture='yyyy-mm-ddTH24:MM:SS';length_invalid;precision_invalid;"
     "usage=21",
     -1, -1, -1, "TIMESTAMP", "TIMESTAMP"},
    {"DateTime;alias='duration attribute';length_invalid;precision_invalid;"
     "picture='yyyy-mm-ddTH24:MM:SS';usage=277",
     -1, -1, -1, "TIMESTAMP", "TIMESTAMP"},
    {"DateTime;alias='dateTime attribute';picture='yyyy-mm-ddTH24:MM';length_invalid;"
     "precision_invalid;usage=278",
     -1, -1, -1, "INTERVAL", "TEXT"},
    {"DateTime;alias=gYear;picture='yyyy';length_invalid;precision_invalid;usage=24", -1, -1, -1,
     "TEXT", "TEXT"},
    {"Date;alias=date;picture='yyyy-mm-dd';picture_settable=false;length_invalid;"
     "precision_invalid;usage=57",
     -1, -1, -1, "DATE", "DATE"},
    {"Time;alias='time attribute';picture='HH:MM:SS.TTT';length_invalid;precision_invalid;"
     "picture_settable=false;usage=314",
     -1, -1, -1, "TIME", "TIME"},
    // Integers by their range: the type's own, narrowed by digits the schema gave.
    {kInt, -1, -1, -1, "INTEGER", "INTEGER"},
    {kInt, 2, 2, -1, "SMALLINT", "SMALLINT"},
    {kInt, 12, 12, -1, "INTEGER", "INTEGER"},
    {kLong, -1, -1, -1, "BIGINT", "BIGINT"},
    {kLong, 9, 9, -1, "INTEGER", "INTEGER"},
    {kLong, 5, 5, -1, "INTEGER", "INTEGER"},
    {kLong, 4, 4, -1, "SMALLINT", "SMALLINT"},
    {kUnsignedLong, -1, -1, -1, "NUMERIC(20)", "NUMERIC(20)"},
    {kUnsignedLong, 19, 19, -1, "NUMERIC(19)", "NUMERIC(19)"},
    {kUnsignedLong, 18, 18, -1, "BIGINT", "BIGINT"},
    {kInteger, -1, -1, -1, "NUMERIC", "NUMERIC"},
    {kInteger, 30, 30, -1, "NUMERIC(30)", "NUMERIC(30)"},
    {kInteger, 0, 3, -1, "SMALLINT", "SMALLINT"},        // a pattern's digits
    {kInteger, 30, 30, 2, "NUMERIC(30)", "NUMERIC(30)"}, // an integer has no decimals
    {kPositive, -1, -1, -1, "NUMERIC", "NUMERIC"},
    {kPositive, 2, 2, -1, "SMALLINT", "SMALLINT"},
    // An attribute's type that kept its element type's length.
    {"Number;alias='positiveInteger attribute';signed=false;scale_invalid;maxlength=32;"
     "signed_invalid;display;precision=10;usage=312",
     10, 0, -1, "NUMERIC", "NUMERIC"},
    {"Number;alias=unsignedInt;signed=false;signed_invalid;display;maxlength=32;precision=10;"
     "scale_invalid;usage=53",
     -1, -1, -1, "BIGINT", "BIGINT"},
    {"Number;alias='unsignedShort attribute';signed=false;scale_invalid;maxlength=32;"
     "signed_invalid;display;precision=5;usage=310",
     -1, -1, -1, "INTEGER", "INTEGER"},
    {"Number;alias='byte attribute';signed_invalid;display;precision=3;maxlength=32;"
     "scale_invalid;usage=306",
     -1, -1, -1, "SMALLINT", "SMALLINT"},
    {"Structure;alias=Record;usage=2", -1, -1, -1, "", ""},
    {"Opaque;alias=thing;usage=99", 4, -1, -1, "VARCHAR(4)", "VARCHAR(4)"},
};

TEST(SqlTypes, EachKindOfFieldInBothDialects) {
    // The built-in definitions of the integers, whose own digits say nothing.
    const char* const builtins[] = {kInt,
                                    kLong,
                                    kUnsignedLong,
                                    kInteger,
                                    kPositive,
                                    "Number;alias='positiveInteger attribute';signed=false;"
                                    "scale_invalid;maxlength=32;signed_invalid;display;"
                                    "precision=10;usage=312",
                                    nullptr};
    // The list ends in a null pointer. Integers named here take their range from their own type
    // rather than from their definition's precision.
    const SqlTypes postgres(SqlDialect::PostgreSQL, builtins);
    const SqlTypes sqlite(SqlDialect::SQLite, builtins);
    // Integers by digits: up to 4 give SMALLINT, up to 9 INTEGER, up to 18 BIGINT, and more give
    // NUMERIC(n). Digits never widen a type past its own range, so kInt with 12 stays INTEGER, and
    // kUnsignedLong with 19 gives NUMERIC(19), narrower than its own NUMERIC(20).
    for (const TypeCase& c : kTypes) {
        ZrDType type = makeType(c.definition);
        // -1 leaves the definition's value as it is.
        if (c.length >= 0)
            type.Length(c.length);
        if (c.precision >= 0)
            type.Precision(c.precision);
        // Only exactly -1 is skipped, so a case's -3 is applied and tests a negative scale.
        if (c.decimals != -1)
            type.DecimalPlaces(static_cast<short>(c.decimals));
        // The trace shows the values actually in effect after the overrides, not the raw case
        // numbers.
        SCOPED_TRACE(std::string(c.definition) + " length " + std::to_string(type.Length()) +
                     " precision " + std::to_string(type.Precision()) + " decimals " +
                     std::to_string(type.DecimalPlaces()));
        EXPECT_EQ(postgres.columnType(type), c.postgres);
        EXPECT_EQ(sqlite.columnType(type), c.sqlite);
    }
}

// Names are taken in order within one scope; what each gets.
TEST(SqlNames, ShortenedStablyAndUniqueInTheirScope) {
    // 70 bytes exceed the 63-byte limit, and 54 is how many bytes survive before the suffix.
    const std::string x70(70, 'x');
    const std::string x54(54, 'x');
    // A letter, then two-byte letters: byte 54 is inside one, so the cut comes before it.
    std::string accents = "a";
    // One byte plus 40 two-byte letters gives 81 bytes; every letter starts at an odd byte offset.
    for (int i = 0; i < 40; ++i)
        accents += "\xc3\xa9";

    // The 63-byte limit, matching sqlNameLimit's value for PostgreSQL as the later tests use it.
    SqlNameScope scope(63);
    // Names equal when case is ignored collide and get _2, then _3, in the order taken. order_2
    // collides with the Order_2 already given out, so it becomes order_2_2.
    EXPECT_EQ(scope.take("order"), "order");
    EXPECT_EQ(scope.take("Order"), "Order_2") << "SQLite does not tell them apart";
    EXPECT_EQ(scope.take("ORDER"), "ORDER_3");
    EXPECT_EQ(scope.take("order_2"), "order_2_2");
    // An empty name becomes a single underscore.
    EXPECT_EQ(scope.take(""), "_");
    // The newline and the DEL byte each become an underscore.
    EXPECT_EQ(scope.take("a\nb\x7f"), "a_b_");
    // Quotes are left in the name as they are.
    EXPECT_EQ(scope.take("say \"hi\""), "say \"hi\"");
    // A byte that is not UTF-8 becomes the replacement character.
    EXPECT_EQ(scope.take("bad \xff"), "bad \xef\xbf\xbd");
    // The hash is FNV-1a of the whole name: pinned, since tables are made once and
    // found again by name.
    const std::string shortened = scope.take(x70);
    EXPECT_EQ(shortened, x54 + "_77f3c97d");
    // On a clash the hash is cut to 6 digits to make room for the counter: 54 + 1 + 6 + 2 = 63.
    EXPECT_EQ(scope.take(x70), x54 + "_77f3c9_2");
    EXPECT_EQ(scope.take(x70), x54 + "_77f3c9_3");
    // A different 75-byte name with the same first 54 bytes keeps that prefix but gets a different
    // hash.
    const std::string other = scope.take(x54 + "y" + std::string(20, 'x'));
    EXPECT_EQ(other.substr(0, 55), x54 + "_");
    EXPECT_NE(other, shortened);
    // Cutting at byte 54 would keep only the first byte of the letter at offsets 53–54, so the cut
    // moves back to 53. Then 53 + 1 + 8 = 62 bytes.
    const std::string cut = scope.take(accents);
    EXPECT_EQ(cut.substr(0, 53), accents.substr(0, 53));
    EXPECT_EQ(cut.size(), 62u) << cut;
    EXPECT_EQ(cut[53], '_');

    // The same names in a new scope get the same results.
    SqlNameScope again(63);
    // The result depends only on the name and the names taken before it in the scope.
    EXPECT_EQ(again.take(x70), shortened);
    // SQLite keeps any length.
    SqlNameScope unlimited(0);
    EXPECT_EQ(unlimited.take(x70), x70);
    EXPECT_EQ(unlimited.take(x70), x70 + "_2");
}

// --- tables ----------------------------------------------------------------------------

const char* const kRecord = "Structure;alias=Record;usage=2";

// One field of a test record. Nulls default to allowed; parent sets a parent key and own sets an
// own key.
struct FieldSpec {
    const char16_t* name;
    const char* definition; // null: a record field
    bool nulls = true;
    const char16_t* parent = nullptr; // the record a parent key names
    bool own = false;
};

// Fields are made in the given order; each gets its nulls setting, then any keys.
ZrRecord* addRecord(ZrRecordList& list, const char16_t* name, std::vector<FieldSpec> fields) {
    ZrRecord* record = list.AddRecord(nullptr, -1);
    record->name = ZrWString(name);
    for (const FieldSpec& given : fields) {
        ZrField* field =
            record->NewField(makeType(given.definition ? given.definition : kRecord), given.name);
        field->DataType().Nulls(given.nulls);
        if (given.own)
            field->OwnKey();
        if (given.parent)
            field->ParentKey(ZrWString(given.parent));
    }
    return record;
}

// The list's records in list order, the form printRecordTables takes.
std::vector<const ZrRecord*> all(const ZrRecordList& list) {
    std::vector<const ZrRecord*> records;
    for (int i = 0; i < list.Count(); ++i)
        records.push_back(list[i]);
    return records;
}

// The whole script for every record in the list, in one dialect.
std::string tables(const ZrRecordList& list, SqlDialect dialect) {
    std::ostringstream out;
    printRecordTables(out, all(list), dialect, nullptr);
    return out.str();
}

// Children listed before their parents, a cycle of two, a record that is its own
// parent, a key of two columns, a reference to no record and one to a record
// without a key, and a record of record fields only.
void keyedRecords(ZrRecordList& list) {
    // line comes first but refers to order, which refers to customer, so the script must reverse
    // them as customer, order, line.
    addRecord(list, u"line",
              {{u"order", kInt, true, u"order"},
               {u"no", kInt, false, nullptr, true},
               {u"sku", kString, false}});
    // order's record field line makes no column; the script names it as a record held.
    addRecord(list, u"order",
              {{u"id", kInt, true, nullptr, true},
               {u"customer", kLong, false, u"customer"},
               {u"line", nullptr}});
    addRecord(list, u"customer", {{u"id", kLong, true, nullptr, true}, {u"name", kString}});
    // a and b refer to each other. PostgreSQL creates b without its foreign key and adds that key
    // with ALTER after all the tables.
    addRecord(list, u"a", {{u"id", kInt, false, nullptr, true}, {u"b", kInt, true, u"b"}});
    addRecord(list, u"b", {{u"id", kInt, false, nullptr, true}, {u"a", kInt, true, u"a"}});
    // A key that refers to its own table stays in place.
    addRecord(list, u"node", {{u"id", kInt, false, nullptr, true}, {u"up", kInt, true, u"node"}});
    // A key of two columns, referred to by pairref's two parent-key fields in field order.
    addRecord(list, u"pair",
              {{u"k1", kInt, false, nullptr, true}, {u"k2", kString, false, nullptr, true}});
    addRecord(list, u"pairref",
              {{u"p1", kInt, true, u"pair"}, {u"p2", kString, true, u"pair"}, {u"x", kDecimal}});
    // nosuch is not a record, and customer2 has no key, so neither reference makes a foreign key.
    // That is why orphan may stay ahead of customer2.
    addRecord(list, u"orphan", {{u"x", kInt, true, u"nosuch"}, {u"y", kInt, true, u"customer2"}});
    addRecord(list, u"customer2", {{u"name", kString}});
    // Only record fields, so holder gets no table, just a note of what it holds.
    addRecord(list, u"holder", {{u"order", nullptr}, {u"customer", nullptr}});
}

TEST(SqlTables, KeysComeAfterTheirParentsAndCyclesAfterAllTables) {
    ZrRecordList list;
    keyedRecords(list);
    const std::string postgres = tables(list, SqlDialect::PostgreSQL);
    EXPECT_EQ(postgres, R"(-- zrdict: a table per record, for PostgreSQL
BEGIN;

CREATE TABLE "customer" (
  "id" BIGINT NOT NULL,
  "name" TEXT,
  PRIMARY KEY ("id")
);

-- records held, tables of their own: "line"
CREATE TABLE "order" (
  "id" INTEGER NOT NULL,
  "customer" BIGINT NOT NULL,
  PRIMARY KEY ("id"),
  FOREIGN KEY ("customer") REFERENCES "customer" ("id")
);

CREATE TABLE "line" (
  "order" INTEGER,
  "no" INTEGER NOT NULL,
  "sku" TEXT NOT NULL,
  PRIMARY KEY ("no"),
  FOREIGN KEY ("order") REFERENCES "order" ("id")
);

CREATE TABLE "b" (
  "id" INTEGER NOT NULL,
  "a" INTEGER,
  PRIMARY KEY ("id")
);

CREATE TABLE "a" (
  "id" INTEGER NOT NULL,
  "b" INTEGER,
  PRIMARY KEY ("id"),
  FOREIGN KEY ("b") REFERENCES "b" ("id")
);

CREATE TABLE "node" (
  "id" INTEGER NOT NULL,
  "up" INTEGER,
  PRIMARY KEY ("id"),
  FOREIGN KEY ("up") REFERENCES "node" ("id")
);

CREATE TABLE "pair" (
  "k1" INTEGER NOT NULL,
  "k2" TEXT NOT NULL,
  PRIMARY KEY ("k1", "k2")
);

CREATE TABLE "pairref" (
  "p1" INTEGER,
  "p2" TEXT,
  "x" NUMERIC(16,2),
  FOREIGN KEY ("p1", "p2") REFERENCES "pair" ("k1", "k2")
);

CREATE TABLE "orphan" (
  "x" INTEGER,
  "y" INTEGER
);
-- no foreign key ("x") to "nosuch": no table of that record with a key of 1 column
-- no foreign key ("y") to "customer2": no table of that record with a key of 1 column

CREATE TABLE "customer2" (
  "name" TEXT
);

-- no table for "holder": no simple fields
-- it holds the records "order", "customer"

ALTER TABLE "b" ADD FOREIGN KEY ("a") REFERENCES "a" ("id");

COMMIT;
)") << postgres;
    // SQLite resolves foreign keys when rows come, so the cycle's goes in place.
    const std::string sqlite = tables(list, SqlDialect::SQLite);
    // In SQLite, b carries its foreign key to a in its own CREATE TABLE.
    EXPECT_NE(sqlite.find("CREATE TABLE \"b\" (\n  \"id\" INTEGER NOT NULL,\n  \"a\" INTEGER,\n  "
                          "PRIMARY KEY (\"id\"),\n  FOREIGN KEY (\"a\") REFERENCES \"a\" "
                          "(\"id\")\n);"),
              std::string::npos)
        << sqlite;
    EXPECT_EQ(sqlite.find("ALTER"), std::string::npos) << sqlite;
}

// What each database made of the tables, read back from its own catalog.
TEST(SqlTables, BothDatabasesMakeTheKeysTheRecordsHave) {
    ZrRecordList list;
    keyedRecords(list);
    // Per table: columns as name, type and whether nulls are allowed, then the key columns, then
    // foreign keys as their columns, the table and its columns. holder is absent since it gets no
    // table, and b's key to a is listed because the ALTER must have taken effect.
    const Catalog expected = {
        {"customer", {{{"id", "BIGINT", false}, {"name", "TEXT", true}}, {"id"}, {}}},
        {"order",
         {{{"id", "INTEGER", false}, {"customer", "BIGINT", false}},
          {"id"},
          {{{"customer"}, "customer", {"id"}}}}},
        {"line",
         {{{"order", "INTEGER", true}, {"no", "INTEGER", false}, {"sku", "TEXT", false}},
          {"no"},
          {{{"order"}, "order", {"id"}}}}},
        {"a", {{{"id", "INTEGER", false}, {"b", "INTEGER", true}}, {"id"}, {{{"b"}, "b", {"id"}}}}},
        {"b", {{{"id", "INTEGER", false}, {"a", "INTEGER", true}}, {"id"}, {{{"a"}, "a", {"id"}}}}},
        {"node",
         {{{"id", "INTEGER", false}, {"up", "INTEGER", true}}, {"id"}, {{{"up"}, "node", {"id"}}}}},
        {"pair", {{{"k1", "INTEGER", false}, {"k2", "TEXT", false}}, {"k1", "k2"}, {}}},
        {"pairref",
         {{{"p1", "INTEGER", true}, {"p2", "TEXT", true}, {"x", "NUMERIC(16,2)", true}},
          {},
          {{{"p1", "p2"}, "pair", {"k1", "k2"}}}}},
        {"customer2", {{{"name", "TEXT", true}}, {}, {}}},
        {"orphan", {{{"x", "INTEGER", true}, {"y", "INTEGER", true}}, {}, {}}},
    };
    // A database that cannot be opened or started says why through unavailable(); it is reported
    // and skipped, so the test still passes without it.
    for (auto open : {openSqlite, startPostgres}) {
        const std::unique_ptr<SqlDatabase> db = open();
        if (!db->unavailable().empty()) {
            std::cout << "[ SKIPPED  ] " << db->name() << ": " << db->unavailable() << '\n';
            continue;
        }
        SCOPED_TRACE(db->name());
        // The dialect follows the database's name, so each one loads the script written for it.
        const std::string sql =
            tables(list, db->name() == std::string("SQLite") ? SqlDialect::SQLite
                                                             : SqlDialect::PostgreSQL);
        std::string errors;
        // ASSERT ends this test when loading fails, since the catalog would then mean nothing.
        ASSERT_TRUE(db->load(sql, errors)) << errors << "\nfor:\n" << sql;
        const Catalog got = db->catalog(errors);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(describe(got), describe(expected));
    }
}

// Names a database could misread or cut: quotes, case, length past PostgreSQL's 63
// bytes, letters beyond ASCII. Each database must name its tables and columns as
// the scope's rule does, and say nothing while loading them (PostgreSQL would say
// it cut a name).
TEST(SqlTables, NamesReachTheDatabasesAsTheRuleMakesThem) {
    // 77 ASCII letters, beyond PostgreSQL's 63 bytes. The accents run is 41 code points in 81
    // bytes.
    const std::u16string longName = u"Invoice" + std::u16string(70, u'x');
    const std::u16string accents = u"r" + std::u16string(40, u'\u00e9');
    ZrRecordList list;
    // Quotes inside both table and column names.
    addRecord(list, u"say \"hi\"", {{u"a \"quoted\" field", kString}, {u"\"", kInt}});
    // Three columns equal when case is ignored; the scope makes them id, ID_2 and Id_3.
    addRecord(list, u"Order", {{u"id", kInt}, {u"ID", kInt}, {u"Id", kLong}});
    // order clashes with Order across records, and the two long column names share their first 63
    // bytes.
    addRecord(list, u"order", {{longName.c_str(), kString}, {(longName + u"y").c_str(), kString}});
    addRecord(list, longName.c_str(), {{accents.c_str(), kString}});
    // An empty column name, which the scope turns into an underscore.
    addRecord(list, (longName + u"y").c_str(), {{u"", kString}});
    for (auto open : {openSqlite, startPostgres}) {
        const std::unique_ptr<SqlDatabase> db = open();
        if (!db->unavailable().empty()) {
            std::cout << "[ SKIPPED  ] " << db->name() << ": " << db->unavailable() << '\n';
            continue;
        }
        SCOPED_TRACE(db->name());
        const SqlDialect dialect =
            db->name() == std::string("SQLite") ? SqlDialect::SQLite : SqlDialect::PostgreSQL;
        Catalog expected;
        // The expected names come from the same rule: one scope for every table, a fresh one for
        // each record's columns. Every column allows nulls, as addRecord's default gives.
        SqlNameScope tableNames(sqlNameLimit(dialect));
        for (const ZrRecord* record : all(list)) {
            SqlNameScope columns(sqlNameLimit(dialect));
            CatalogTable& table = expected[tableNames.take(zrUtf16ToUtf8(record->name.view()))];
            for (int i = 0; i < record->FieldCount(); ++i) {
                const ZrField* field = record->GetFieldbyPos(i);
                table.columns.push_back({columns.take(zrUtf16ToUtf8(field->FieldName().view())),
                                         SqlTypes(dialect, nullptr).columnType(field->DataType()),
                                         true});
            }
        }
        // For SQLite the left side is 0, so only PostgreSQL's names are held to 63 bytes.
        for (const auto& [name, table] : expected)
            for (const CatalogColumn& column : table.columns)
                EXPECT_LE(dialect == SqlDialect::SQLite ? 0 : column.name.size(), 63u);
        const std::string sql = tables(list, dialect);
        std::string errors;
        ASSERT_TRUE(db->load(sql, errors)) << errors << "\nfor:\n" << sql;
        const Catalog got = db->catalog(errors);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(describe(got), describe(expected)) << sql;
    }
}

// A chain of references as long as a schema makes it: each record refers to the
// next, so the last must come first; nothing in the ordering recurses.
TEST(SqlTables, LongChainsOfParentsComeOutParentsFirst) {
    ZrRecordList list;
    const int count = 20000;
    // r0 refers to r1, and so on up to r19998, which refers to r19999, so parents first means
    // r19999 down to r0.
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(zrUtf8ToUtf16("r" + std::to_string(i)));
    for (int i = 0; i < count; ++i) {
        std::vector<FieldSpec> fields = {{u"id", kInt, false, nullptr, true}};
        if (i + 1 < count)
            fields.push_back({u"next", kInt, true, names[size_t(i + 1)].c_str()});
        addRecord(list, names[size_t(i)].c_str(), fields);
    }
    const std::string sql = tables(list, SqlDialect::PostgreSQL);
    const std::string create = "CREATE TABLE \"r";
    int expected = count - 1;
    // atoi reads the digits after each CREATE TABLE "r and stops at the closing quote. The numbers
    // must count down from 19999.
    for (size_t at = sql.find(create); at != std::string::npos; at = sql.find(create, at + 1)) {
        ASSERT_EQ(std::atoi(sql.c_str() + at + create.size()), expected)
            << "a table before its parent";
        --expected;
    }
    // Ending at -1 means all 20000 tables came out, each in its place.
    EXPECT_EQ(expected, -1);
    // A chain has no cycle, so no foreign key is left to add afterwards.
    EXPECT_EQ(sql.find("ALTER"), std::string::npos);
}

} // namespace
