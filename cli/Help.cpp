/*
 * Builds the help text that follows the usage lines. Each footer is made of the example schema, a
 * fixed sample of the command's output, and a table of the plug-in's options. The samples are
 * constant strings and are not produced at run time. pluginOptionsHelp loads the plug-in on every
 * call to read its option table, while a MessageLog keeps the plug-in's messages silent. indented
 * shifts the multi-line samples right so they read as quoted terminal output.
 */
#include "Help.h"

#include "MessageLog.h"
#include "PluginLibrary.h"
#include "zrapi.h"
#include "zrstring.h"

#include <algorithm>
#include <string_view>
#include <vector>

// Defined outside the anonymous namespace, so the extern declaration in Help.h links to this
// definition.
const char* const kExampleSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="order">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="id" type="xs:int"/>
        <xs:element name="item" maxOccurs="unbounded">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="sku" type="xs:string"/>
              <xs:element name="quantity" type="xs:positiveInteger"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute name="status" type="xs:string"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

namespace {

// What zrdict prints for the example, kept in step with zrdict by the tests.
constexpr const char* kExampleTree = R"(order (length 0)
├── id: int, length 0
├── item: Record, length 0
│   ├── sku: string, length 0
│   └── quantity: positiveInteger, length 10
└── status: string attribute, length 0
)";

// The default read output: one table per record, the nested item after order, which holds it.
constexpr const char* kExampleTables = R"(order (length 0, 3 fields)
  field   type              usage  length  precision  decimals  nulls
  id      int                  48       0         10         0  yes
  item    Record                2       0          0         0  no
  status  string attribute    272       0          0         0  yes

item (length 0, 2 fields)
  field     type             usage  length  precision  decimals  nulls
  sku       string              16       0          0         0  yes
  quantity  positiveInteger     56      10          0         0  yes
)";

// The group for order comes before item's, and within each group breaking rows come first, both as
// Differ orders them. The last line has the form diffSummaryLine builds.
constexpr const char* kExampleDiff = R"(record order: 1 breaking, 1 compatible
  breaking    type changed  id        int (usage 48), precision 10 -> long (usage 47), precision 10
  compatible  field added   customer  Record (usage 2)

record item: 1 breaking, 2 compatible
  breaking    length narrowed  sku       no limit -> 20
  compatible  moved            quantity  position 2 -> 1
  compatible  field added      price     decimal (usage 20), precision 16, decimals 2

record customer: 1 compatible
  compatible  record added  2 fields

6 changes (2 breaking, 4 compatible) in 3 records: 0 removed, 1 added, 2 changed; 2 records before, 3 after
)";

// Only simple fields become columns: item, a nested record, is missing from order's table and gets
// its own table.
constexpr const char* kExampleSql = R"(-- zrdict: a table per record, for SQLite
BEGIN;

-- records held, tables of their own: "item"
CREATE TABLE "order" (
  "id" INTEGER,
  "status" TEXT
);

CREATE TABLE "item" (
  "sku" TEXT,
  "quantity" NUMERIC
);

COMMIT;
)";

// Puts the indent before each non-empty line and ends every line with '\n', including a last line
// that had none. Empty lines stay bare, so there are no trailing spaces. E.g. "a\n\nb" with "  "
// becomes "  a\n\n  b\n". A text that already ends in '\n' gains no extra empty line, and an empty
// text gives an empty string.
std::string indented(std::string_view text, std::string_view indent) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            out += indent;
        out += text.substr(start, end - start);
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The final "\n" leaves a blank line between the schema and whatever follows it.
std::string exampleSchema() {
    return "Example: order.xsd (examples/ in the sources, share/zrbxmls/examples/ where "
           "installed)\n" +
           indented(kExampleSchema, "  ") + "\n";
}

} // namespace

// Every footer ends with the option table, so each call loads the plug-in once more.
std::string mainHelpFooter(const std::string& pluginPath) {
    return exampleSchema() +
           "How its records nest (a record field opens the record it stands for):\n"
           "  $ zrdict read --format tree order.xsd\n" +
           indented(kExampleTree, "  ") +
           "\nA picture of them: zrdict read --format dot order.xsd | dot -Tsvg > order.svg\n"
           "Each command has its own help, e.g. zrdict read --help.\n\n" +
           pluginOptionsHelp(pluginPath);
}

std::string readHelpFooter(const std::string& pluginPath) {
    return exampleSchema() +
           "One table per record, a nested record after the record it is nested in:\n"
           "  $ zrdict read order.xsd\n" +
           indented(kExampleTables, "  ") +
           "\n--format json prints the same as one document for programs, --format tree how\n"
           "the records nest, --format dot a Graphviz graph of them:\n"
           "  zrdict read --format dot order.xsd | dot -Tsvg > order.svg\n"
           "--format sql writes a table per record with simple fields, for PostgreSQL or,\n"
           "with --dialect sqlite, for SQLite:\n"
           "  $ zrdict read --format sql --dialect sqlite order.xsd\n" +
           indented(kExampleSql, "  ") +
           "  $ zrdict read --format sql --dialect sqlite order.xsd | sqlite3 order.db\n\n" +
           pluginOptionsHelp(pluginPath);
}

std::string diffHelpFooter(const std::string& pluginPath) {
    return exampleSchema() +
           "order-v2.xsd beside it is a later version: order's id is a long, a customer and\n"
           "an item's price are added, and an item's sku has a length of 20 and follows its\n"
           "quantity. Breaking changes come first, then the compatible ones:\n"
           "  $ zrdict diff order.xsd order-v2.xsd\n" +
           indented(kExampleDiff, "  ") +
           "\nThe exit status is 1 when the layouts differ, 0 when they are the same.\n"
           "--format json prints the changes as one document for programs.\n\n" +
           pluginOptionsHelp(pluginPath);
}

// Each failure becomes a single line of help text instead of an error, so --help still works
// without a usable plug-in.
std::string pluginOptionsHelp(const std::string& pluginPath) {
    const std::string path = pluginPath.empty() ? defaultPluginPath() : pluginPath;
    // Anything the plug-in logs while it is asked stays out of the help text.
    MessageLog log(false);
    PluginLibrary plugin;
    std::string error;
    if (!plugin.load(path, error))
        return "Plug-in options: not listed, " + error + "\n";
    // No connector is passed; only the option table is needed here.
    DictionaryHandle dict(plugin.newBrowser()(nullptr), plugin.deleteBrowser());
    if (!dict)
        return "Plug-in options: not listed, the plug-in made no dictionary\n";

    struct Row {
        std::string name, defaultValue, description;
    };

    std::vector<Row> rows;
    const ZrOptionDef** table = dict->GetOptionDefs();
    // Stops at whichever comes first: a null table, OptionDefCount, or a null entry in the table.
    for (int i = 0; table && i < dict->OptionDefCount() && table[i]; ++i)
        rows.push_back({zrUtf16ToUtf8(table[i]->Name().view()), table[i]->DefaultValue().str(),
                        zrUtf16ToUtf8(table[i]->Description().view())});
    // Column widths are byte counts of the longest name and the longest default.
    size_t nameWidth = 0;
    size_t defaultWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        defaultWidth = std::max(defaultWidth, row.defaultValue.size());
    }
    std::string out = "Plug-in options, set with --option NAME=VALUE ('zrdict options' shows "
                      "their values):\n";
    if (rows.empty())
        out += "  (none)\n";
    for (const Row& row : rows) {
        // Pads each name and default to its column's width and adds two spaces, e.g. names "a" and
        // "long" give "a" three spaces of padding before the separator.
        out += "  " + row.name + std::string(nameWidth - row.name.size(), ' ') + "  default " +
               row.defaultValue + std::string(defaultWidth - row.defaultValue.size(), ' ') + "  " +
               row.description + "\n";
    }
    return out;
}
