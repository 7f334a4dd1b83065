// zrdict diff on pairs of small schemas, through the real plug-in: each kind of
// change and how it is classified, the exit status, a read that fails on either
// side, and output that is the same bytes every time.
#include "ZrdictRunner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kExamples = ZR_EXAMPLES_DIR;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A folder of schema files for one test, removed with them.
class Schemas {
  public:
    // mkdtemp replaces the trailing XXXXXX in place and creates the directory. If it fails, dir_
    // stays an empty path.
    Schemas() {
        std::string pattern = (fs::temp_directory_path() / "zre2e-diff-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
    }

    // The error_code overload of remove_all keeps a failed removal from throwing out of the
    // destructor.
    ~Schemas() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Copying is deleted because each copy's destructor would remove the same directory.
    Schemas(const Schemas&) = delete;
    Schemas& operator=(const Schemas&) = delete;

    // A schema document of `body` (its top-level declarations) named `name`.
    std::string write(const std::string& name, const std::string& body) const {
        const fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary)
            << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
            << body << "\n</xs:schema>\n";
        return file.string();
    }

  private:
    fs::path dir_;
};

// The record r with these particles in its sequence and these attributes.
std::string record(const std::string& sequence, const std::string& attributes = "") {
    // The record is always named r, and the attributes follow the sequence inside the complexType.
    // For example, record(element("a", "int")) is an element r whose sequence holds one element a
    // of xs:int.
    return "<xs:element name=\"r\"><xs:complexType><xs:sequence>" + sequence + "</xs:sequence>" +
           attributes + "</xs:complexType></xs:element>";
}

std::string element(const std::string& name, const std::string& type,
                    const std::string& extra = "") {
    // `extra` lands inside the tag as written, so it must bring its own leading blank, as "
    // minOccurs=\"0\"" does.
    return "<xs:element name=\"" + name + "\" type=\"xs:" + type + "\"" + extra + "/>";
}

// An element of a restriction of `base` by `facets`.
std::string restricted(const std::string& name, const std::string& base,
                       const std::string& facets) {
    return "<xs:element name=\"" + name + "\"><xs:simpleType><xs:restriction base=\"xs:" + base +
           "\">" + facets + "</xs:restriction></xs:simpleType></xs:element>";
}

// facet("maxLength", 20) gives <xs:maxLength value="20"/>.
std::string facet(const std::string& name, int value) {
    return "<xs:" + name + " value=\"" + std::to_string(value) + "\"/>";
}

// A second record s with one string field x. Adding or removing it produces the record-level
// changes.
const std::string kOther = "<xs:element name=\"s\"><xs:complexType><xs:sequence>" +
                           element("x", "string") + "</xs:sequence></xs:complexType></xs:element>";

// A change as one line: kind record field old new, then B (breaking) or C.
std::string changeLine(const Json& change) {
    // A data type is shortened to alias/usage, such as int/48. Anything else is dumped as JSON, so
    // null prints as null, numbers as digits and booleans as true or false.
    const auto value = [](const Json& v) {
        if (v.is_object())
            return v["alias"].get<std::string>() + "/" + std::to_string(v["usage"].get<int>());
        return v.dump();
    };
    // Record-level changes have a null field, shown as "-".
    return change["kind"].get<std::string>() + " " + change["record"].get<std::string>() + " " +
           (change["field"].is_null() ? "-" : change["field"].get<std::string>()) + " " +
           value(change["old"]) + " " + value(change["new"]) +
           (change["breaking"].get<bool>() ? " B" : " C");
}

// One diff case: the bodies of the old and new schemas, the --option values for both reads, and
// the expected changeLine output with a newline after each change.
struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<std::string> options;
    std::string changes; // a line each
};

// Passed as --option by the cases whose change concerns digits or nulls.
const std::string kDigits = "DecimalDigits=True";
const std::string kNulls = "OccurrenceNulls=True";

// Each expected line follows changeLine's format. In Moved, for instance, a goes from position 0
// to position 2, which is compatible.
const DiffCase kDiffs[] = {
    {"Same",
     record(element("a", "int") + element("b", "string")),
     record(element("a", "int") + element("b", "string")),
     {},
     ""},
    {"RecordRemoved",
     record(element("a", "int")) + kOther,
     record(element("a", "int")),
     {},
     "record-removed s - null null B\n"},
    {"RecordAdded",
     record(element("a", "int")),
     record(element("a", "int")) + kOther,
     {},
     "record-added s - null null C\n"},
    {"FieldRemoved",
     record(element("a", "int") + element("b", "string")),
     record(element("a", "int")),
     {},
     "field-removed r b string/16 null B\n"},
    {"FieldAdded",
     record(element("a", "int")),
     record(element("a", "int") + element("b", "string")),
     {},
     "field-added r b null string/16 C\n"},
    {"TypeChanged",
     record(element("a", "int")),
     record(element("a", "string")),
     {},
     "type r a int/48 string/16 B\n"},
    {"WiderTypeIsStillAnotherType",
     record(element("a", "int")),
     record(element("a", "long")),
     {},
     "type r a int/48 long/47 B\n"},
    {"AttributeBecameElement",
     record("", "<xs:attribute name=\"a\" type=\"xs:string\"/>"),
     record(element("a", "string")),
     {},
     "type r a string attribute/272 string/16 B\n"},
    {"LengthNarrowed",
     record(restricted("a", "string", facet("maxLength", 20))),
     record(restricted("a", "string", facet("maxLength", 10))),
     {},
     "length r a 20 10 B\n"},
    {"LengthWidened",
     record(restricted("a", "string", facet("maxLength", 10))),
     record(restricted("a", "string", facet("maxLength", 20))),
     {},
     "length r a 10 20 C\n"},
    {"LengthLimited",
     record(element("a", "string")),
     record(restricted("a", "string", facet("maxLength", 20))),
     {},
     "length r a 0 20 B\n"},
    {"LengthUnlimited",
     record(restricted("a", "string", facet("maxLength", 20))),
     record(element("a", "string")),
     {},
     "length r a 20 0 C\n"},
    {"PrecisionNarrowed",
     record(restricted("a", "decimal", facet("totalDigits", 10))),
     record(restricted("a", "decimal", facet("totalDigits", 8))),
     {kDigits},
     "precision r a 10 8 B\n"},
    {"PrecisionWidened",
     record(restricted("a", "decimal", facet("totalDigits", 8))),
     record(restricted("a", "decimal", facet("totalDigits", 10))),
     {kDigits},
     "precision r a 8 10 C\n"},
    {"DecimalsNarrowed",
     record(restricted("a", "decimal", facet("fractionDigits", 4))),
     record(restricted("a", "decimal", facet("fractionDigits", 2))),
     {kDigits},
     "decimals r a 4 2 B\n"},
    {"DecimalsWidened",
     record(restricted("a", "decimal", facet("fractionDigits", 2))),
     record(restricted("a", "decimal", facet("fractionDigits", 4))),
     {kDigits},
     "decimals r a 2 4 C\n"},
    {"NullsNoLongerAllowed",
     record(element("a", "int", " minOccurs=\"0\"")),
     record(element("a", "int")),
     {kNulls},
     "nulls r a true false B\n"},
    {"NullsNowAllowed",
     record(element("a", "int")),
     record(element("a", "int", " minOccurs=\"0\"")),
     {kNulls},
     "nulls r a false true C\n"},
    {"Moved",
     record(element("a", "int") + element("b", "int") + element("c", "int")),
     record(element("b", "int") + element("c", "int") + element("a", "int")),
     {},
     "moved r a 0 2 C\n"},
    // One record's changes together, the breaking ones first.
    {"SeveralAtOnce",
     record(element("a", "int") + restricted("b", "string", facet("maxLength", 5)) +
            element("c", "int")) +
         kOther,
     record(restricted("b", "string", facet("maxLength", 9)) + element("a", "short") +
            element("d", "date")),
     {},
     "field-removed r c int/48 null B\ntype r a int/48 short/49 B\nlength r b 5 9 C\nmoved r b 1 "
     "0 C\nfield-added r d null date/57 C\nrecord-removed s - null null B\n"},
};

// Google Test calls this to name a parameter in failure output, so a case shows as its name rather
// than as raw bytes.
void PrintTo(const DiffCase& c, std::ostream* out) { *out << c.name; }

class Diffs : public ::testing::TestWithParam<DiffCase> {};

// Writes both schemas into a fresh folder, then runs diff in JSON with the options placed before
// the two paths. The exit status must be 0 when no change is expected and 1 otherwise.
TEST_P(Diffs, ClassifiedAsPromised) {
    const DiffCase& c = GetParam();
    Schemas schemas;
    const std::string before = schemas.write("old.xsd", c.before);
    const std::string after = schemas.write("new.xsd", c.after);
    std::vector<std::string> args = {"diff", "--format", "json"};
    for (const std::string& option : c.options)
        args.insert(args.end(), {"--option", option});
    args.insert(args.end(), {before, after});
    const RunResult run = runZrdict(args);
    SCOPED_TRACE(run.out + run.err);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, c.changes.empty() ? 0 : 1);
    const Json doc = Json::parse(run.out);
    std::string lines;
    for (const Json& change : doc["changes"])
        lines += changeLine(change) + "\n";
    EXPECT_EQ(lines, c.changes);
    const Json& summary = doc["summary"];
    // The summary must agree with the list: its total matches the list's size, breaking plus
    // compatible make that total, and breaking equals the count of B marks. Counting 'B' works
    // while no name or alias in these cases holds a capital B.
    EXPECT_EQ(summary["changes"], doc["changes"].size());
    EXPECT_EQ(summary["breaking"].get<size_t>() + summary["compatible"].get<size_t>(),
              doc["changes"].size());
    EXPECT_EQ(summary["breaking"], std::count(lines.begin(), lines.end(), 'B'));

    // The text for people says the same: a line per change, the summary last.
    args[2] = "text";
    const RunResult text = runZrdict(args);
    EXPECT_EQ(text.exitStatus, run.exitStatus);
    size_t breaking = 0, compatible = 0;
    // Change lines in the text start with two blanks after a newline. Those that go on with
    // "breaking " count as breaking, and all others as compatible. The 12 is the length of "\n
    // breaking ". The ++at steps past each match so the next search moves on.
    for (size_t at = 0; (at = text.out.find("\n  ", at)) != std::string::npos; ++at)
        (text.out.compare(at, 12, "\n  breaking ") == 0 ? breaking : compatible)++;
    EXPECT_EQ(breaking, summary["breaking"].get<size_t>()) << text.out;
    EXPECT_EQ(compatible, summary["compatible"].get<size_t>()) << text.out;
    // Searching back from size() - 2 skips the final newline and finds the one before the last
    // line. If there is none, npos + 1 wraps to 0 and the whole text is taken.
    const std::string last = text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1);
    EXPECT_TRUE(contains(last, c.changes.empty() ? "same layouts: " : " compatible) in ")) << last;
}

INSTANTIATE_TEST_SUITE_P(Diff, Diffs, ::testing::ValuesIn(kDiffs),
                         [](const auto& row) { return std::string(row.param.name); });

// The examples' versions, as the help and the README show them: the same bytes on
// every run, a document laid out as one dump, and nothing between a schema and
// itself.
TEST(Diff, ExamplesAreStableAndASchemaEqualsItself) {
    // The examples are named without a path, relative to kExamples, as the help shows them.
    const std::vector<std::string> args = {"diff", "order.xsd", "order-v2.xsd"};
    const RunResult first = runZrdict(args, kExamples);
    const RunResult second = runZrdict(args, kExamples);
    EXPECT_EQ(first.exitStatus, 1);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(contains(first.out, "\n6 changes (2 breaking, 4 compatible) in 3 records: 0 "
                                    "removed, 1 added, 2 changed; 2 records before, 3 after\n"))
        << first.out;

    const std::vector<std::string> json = {"diff", "--format", "json", "order.xsd", "order-v2.xsd"};
    const RunResult doc = runZrdict(json, kExamples);
    EXPECT_EQ(doc.out, runZrdict(json, kExamples).out);
    // The JSON must be byte for byte what parsing it and dumping it again with an indent of two
    // gives, plus a newline.
    EXPECT_EQ(doc.out, Json::parse(doc.out).dump(2) + "\n");
    // The old side's entry names the schema as it was given, relative, with status 0.
    EXPECT_EQ(Json::parse(doc.out)["old"], Json::parse(R"({"schema": "order.xsd", "status": 0})"));

    // A schema diffed with itself prints a single line and an empty list of changes.
    for (const char* schema : {"order.xsd", "purchase-order.xsd"}) {
        const RunResult same = runZrdict({"diff", schema, schema}, kExamples);
        EXPECT_EQ(same.exitStatus, 0) << same.out << same.err;
        EXPECT_TRUE(contains(same.out, "same layouts: ")) << same.out;
        EXPECT_EQ(std::count(same.out.begin(), same.out.end(), '\n'), 1) << same.out;
        const RunResult sameJson =
            runZrdict({"diff", "--format", "json", schema, schema}, kExamples);
        EXPECT_EQ(sameJson.exitStatus, 0);
        EXPECT_EQ(Json::parse(sameJson.out)["changes"], Json::array());
    }
}

// A read that fails fails the command, naming its side, with every message of both
// sides marked with the side that logged it; the other side is still read.
TEST(Diff, AFailedReadNamesItsSide) {
    Schemas schemas;
    const std::string good = schemas.write("good.xsd", record(element("a", "int")));
    const std::string bad = schemas.write("bad.xsd", "<xs:element name=");

    struct Row {
        std::string before, after;
        std::vector<std::string> sides; // of the fatal messages, in order
        const char* error;
    };

    // When both sides are bad, the error names the old side, yet the fatal messages of both sides
    // must still appear, in old-then-new order.
    const Row rows[] = {
        {bad, good, {"old"}, "reading the old schema"},
        {good, bad, {"new"}, "reading the new schema"},
        {bad, bad, {"old", "new"}, "reading the old schema"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before + " " + row.after);
        const RunResult text = runZrdict({"diff", row.before, row.after});
        EXPECT_EQ(text.exitStatus, 19);
        // A failed read prints nothing on stdout in text. The reasons go to stderr, each prefixed
        // with its side and the file's path.
        EXPECT_EQ(text.out, "");
        for (const std::string& side : row.sides)
            EXPECT_TRUE(contains(text.err, side + ": " + bad + ":3: fatal 4: ")) << text.err;
        EXPECT_TRUE(contains(text.err, std::string("zrdict: ") + row.error)) << text.err;

        const RunResult json = runZrdict({"diff", "--format", "json", row.before, row.after});
        EXPECT_EQ(json.exitStatus, 19);
        // In JSON a failure prints nothing on stderr. The document carries the error, an empty
        // list of changes and a null summary.
        EXPECT_EQ(json.err, "");
        const Json doc = Json::parse(json.out);
        EXPECT_TRUE(contains(doc["error"].get<std::string>(), row.error)) << doc.dump(2);
        EXPECT_EQ(doc["changes"], Json::array());
        EXPECT_TRUE(doc["summary"].is_null());
        std::vector<std::string> sides;
        // Collects the side of each message of severity 8, in document order, to compare with
        // row.sides.
        for (const Json& message : doc["messages"])
            if (message["severity"] == 8)
                sides.push_back(message["side"]);
        EXPECT_EQ(sides, row.sides);
    }
}

} // namespace
