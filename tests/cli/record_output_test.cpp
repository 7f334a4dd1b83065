// The record views of zrdict over records made through the host's API: the JSON
// document against the document the library built before, the tables, the tree and
// the graph.
#include "RecordOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

// Each call defines a new type from a ';'-separated definition, so a test can change one field's
// type without touching another's.
ZrDType makeType(const char* definition) {
    ZrDType type;
    type.Define(definition);
    return type;
}

// Tables and the tree show a field of this definition by its alias, string, with usage 16, as the
// expected outputs below show.
const char* const kString = "Text;alias=string;padchar_invalid;usage=16";
// Given to record fields. The tree and graph follow such a field to the record whose name is the
// field's name, and the tables show it as Record with usage 2.
const char* const kRecord = "Structure;alias=Record;usage=2";

// A record with fields given as (name, definition); a definition of null makes a
// field of the record type.
ZrRecord* addRecord(ZrRecordList& list, const std::u16string& name,
                    std::vector<std::pair<std::u16string, const char*>> fields) {
    // Records are appended, so the printers see them in the order the test adds them, and list[i]
    // is the i-th record added.
    ZrRecord* record = list.AddRecord(nullptr, -1);
    record->name = ZrWString(name);
    // Fields are made in the given order, so position i is the i-th pair. A null definition falls
    // back to kRecord.
    for (const auto& [field, definition] : fields)
        record->NewField(makeType(definition ? definition : kRecord), ZrWString(field));
    return record;
}

// The printers take a vector of records; this one holds the whole list in list order.
std::vector<const ZrRecord*> all(const ZrRecordList& list) {
    std::vector<const ZrRecord*> records;
    for (int i = 0; i < list.Count(); ++i)
        records.push_back(list[i]);
    return records;
}

// The document as zrdict built it with the document library.
Json referenceRecord(const ZrRecord& record) {
    // The array stays empty, not null, for a record without fields, as the second record below
    // needs.
    Json fields = Json::array();
    for (int i = 0; i < record.FieldCount(); ++i) {
        const ZrField* field = record.GetFieldbyPos(i);
        const ZrDType& type = field->DataType();
        // ordered_json keeps insertion order, so these keys come out in exactly this order; the
        // streamed document has to match that order byte for byte.
        Json t = {{"class", type.TypeClass()},     {"alias", type.Alias()},
                  {"usage", type.Usage()},         {"length", type.Length()},
                  {"precision", type.Precision()}, {"decimals", type.DecimalPlaces()},
                  {"nulls", type.Nulls()}};
        // maxlength becomes a JSON number only when strtol used up the whole text without a range
        // error. Because strtol skips leading spaces, ' 7' still counts as 7. "12x" stops at x,
        // and twenty nines overflow long with ERANGE, so both stay strings.
        if (const char* maxLength = type.Item("maxlength")) {
            char* end = nullptr;
            // strtol sets errno only on failure, so errno is cleared first. Otherwise a stale
            // ERANGE would turn a good number into a string.
            errno = 0;
            long value = std::strtol(maxLength, &end, 10);
            if (end != maxLength && *end == '\0' && errno == 0)
                t["maxlength"] = value;
            else
                t["maxlength"] = maxLength;
        }
        // Optional items appear only when the type has them, so an absent item means an absent
        // key, never a null one.
        if (const char* picture = type.Item("picture"))
            t["picture"] = picture;
        // Only the exact text "true" gives true; any other value, "false" included, gives false.
        if (const char* isSigned = type.Item("signed"))
            t["signed"] = std::string(isSigned) == "true";
        // Names and alias are converted as they are, ill-formed or not. Invalid UTF-8 is dealt
        // with only when the document is dumped with the replace handler.
        Json entry = {{"name", zrUtf16ToUtf8(field->FieldName().view())},
                      {"alias", zrUtf16ToUtf8(field->Alias().view())},
                      {"description", field->Description()},
                      {"type", t}};
        // occurs appears only when set. An unbounded maximum is written as JSON null, any other
        // maximum as its number.
        if (field->OccursSet())
            entry["occurs"] = {{"min", field->MinOccurs()},
                               {"max", field->MaxOccurs() == ZrField::kUnbounded
                                           ? Json(nullptr)
                                           : Json(field->MaxOccurs())}};
        // An own key has only its role. A parent key also names the record it refers to. A field
        // without a key gets no key entry at all.
        if (field->Key() == ZrField::KeyRole::Own)
            entry["key"] = {{"role", "own"}};
        else if (field->Key() == ZrField::KeyRole::Parent)
            entry["key"] = {{"role", "parent"},
                            {"record", zrUtf16ToUtf8(field->KeyRecord().view())}};
        fields.push_back(entry);
    }
    // The record length is written as it stands, so a value at either end of long must come out
    // unchanged.
    return {{"name", zrUtf16ToUtf8(record.name.view())},
            {"length", record.RecordLength()},
            {"fields", fields}};
}

TEST(RecordDocument, SameBytesAsTheDocumentLibrary) {
    ZrRecordList list;
    ZrRecord* order = addRecord(list, u"order", {});
    // The most negative long: the printer must write it the same way the library writes the
    // number.
    order->RecordLength(std::numeric_limits<long>::min());
    const char* const definitions[] = {
        "Number;alias=int;signed;display;maxlength=11;precision=10;usage=48",
        "Number;alias=uint;signed=false;maxlength=' 7';usage=49",
        "Text;alias='odd max';maxlength=12x;usage=16",
        "Text;alias=huge;maxlength=99999999999999999999;signed=true;usage=16",
        "DateTime;alias='date\tattribute';picture='yyyy-mm-dd';picture=second;usage=313",
    };
    // Five fields, fa to fe, one per definition. Nulls alternate, so fa, fc and fe allow them.
    // Precision runs 0, 1000 … 4000 and decimals 0, -1 … -4, so negative and large values both
    // reach the document.
    for (int n = 0; n < 5; ++n) {
        ZrField* field = order->NewField(makeType(definitions[n]),
                                         ZrWString(u"f" + std::u16string(1, u'a' + n)));
        field->DataType().Nulls(n % 2 == 0);
        field->DataType().Precision(n * 1000);
        field->DataType().DecimalPlaces(static_cast<short>(-n));
    }
    // Ill-formed text from the plug-in: a lone surrogate in a name, bytes that are
    // not UTF-8 and control characters in a description.
    order->GetFieldbyPos(0)->FieldName(ZrWString(std::u16string{u'x', 0xD800, 0xD83D, 0xDE00}));
    // A lone low surrogate as the whole alias, alongside the lone high one in fa's name.
    order->GetFieldbyPos(1)->Alias(ZrWString(std::u16string{0xDC00}));
    // The description is raw bytes. The reference and the printer must agree both on the invalid
    // bytes and on escaping the control characters and quotes.
    order->GetFieldbyPos(2)->Description("bad \xff\xfe and \x01\n\"quoted\"");
    // Occurrence and keys appear only on the fields that have them.
    order->GetFieldbyPos(0)->OwnKey();
    // The parent's name holds a letter beyond ASCII, so the key's record name goes through the
    // same conversion as field names.
    order->GetFieldbyPos(1)->ParentKey(ZrWString(u"p\u00e4rent"));
    // fd repeats without bound and fe between 2 and 7. fa and fb carry keys, and fc has neither
    // occurs nor key.
    order->GetFieldbyPos(3)->Occurs(0, ZrField::kUnbounded);
    order->GetFieldbyPos(4)->Occurs(2, 7);
    // A second record with an ill-formed name and no fields, so its fields array is empty.
    addRecord(list, std::u16string{u'e', 0xDFFF}, {});

    // The first message text is not valid UTF-8, so message texts go through the same replacement
    // as names.
    const std::vector<LoggedMessage> messages = {{512, 0, "note \xe2\x82"}, {4, 19, "x"}};
    std::ostringstream streamed;
    printRecordDocument(streamed, 0, all(list), messages);

    // Keys in the order the printer writes them: status, records, then messages.
    Json doc = {{"status", 0}, {"records", Json::array()}, {"messages", Json::array()}};
    for (const ZrRecord* record : all(list))
        doc["records"].push_back(referenceRecord(*record));
    for (const LoggedMessage& message : messages)
        doc["messages"].push_back(
            {{"severity", message.severity}, {"code", message.code}, {"text", message.text}});
    EXPECT_EQ(streamed.str(), doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");

    std::ostringstream failed;
    // A failure status with nothing to show still writes all three keys, with empty arrays.
    printRecordDocument(failed, 19, {}, {});
    EXPECT_EQ(failed.str(), "{\n  \"status\": 19,\n  \"records\": [],\n  \"messages\": []\n}\n");
}

// Columns fit the widest cell in code points; only a record with a described field
// gets that column, and its other fields end at their nulls cell.
TEST(RecordTables, ColumnsFitTheWidestCellInCodePoints) {
    ZrRecordList list;
    // The second name has letters beyond ASCII, so its byte count exceeds its code points. The
    // field column is sized by code points.
    ZrRecord* order = addRecord(list, u"order", {{u"id", kString}, {u"r\u00e9sum\u00e9", kString}});
    order->GetFieldbyPos(0)->DataType().Nulls(true);
    // A six-digit length and a negative usage both widen their columns, and numbers are
    // right-aligned in them.
    order->GetFieldbyPos(1)->DataType().Length(123456);
    order->GetFieldbyPos(1)->DataType().Usage(-3);
    // Only order has a described field, so only its header gets a description column. id, having
    // no description, ends at its nulls cell.
    order->GetFieldbyPos(1)->Description("Free text, \xc3\xa9t\xc3\xa9");
    // The alias has two-byte letters. Counted in code points it is narrower than the header
    // "type", so the type column keeps the header's width of four.
    addRecord(list, u"item", {{u"sku", "Text;alias=\xc3\xa9t\xc3\xa9;usage=16"}});
    // A record with no fields still prints its header row.
    addRecord(list, u"empty", {});
    std::ostringstream out;
    printRecordsText(out, all(list));
    EXPECT_EQ(out.str(),
              "order (length 0, 2 fields)\n"
              "  field   type    usage  length  precision  decimals  nulls  description\n"
              "  id      string     16       0          0         0  yes\n"
              "  r\u00e9sum\u00e9  string     -3  123456          0         0  no     Free text, "
              "\xc3\xa9t\xc3\xa9\n"
              "\n"
              "item (length 0, 1 field)\n"
              "  field  type  usage  length  precision  decimals  nulls\n"
              "  sku    \xc3\xa9t\xc3\xa9      16       0          0         0  no\n"
              "\n"
              "empty (length 0, 0 fields)\n"
              "  field  type  usage  length  precision  decimals  nulls\n");

    std::ostringstream none;
    // With no records the output is one placeholder line.
    printRecordsText(none, {});
    EXPECT_EQ(none.str(), "(no records)\n");
}

// Occurrence and key columns come only with a field that has one, before the
// descriptions; a field with neither ends where its cells do.
TEST(RecordTables, OccurrenceAndKeyColumnsOnlyWhereSet) {
    ZrRecordList list;
    // item has both key roles and one occurs, so it gets occurs then key. sku has neither and ends
    // at its nulls cell; item_Id's empty occurs cell is padded so its key lines up.
    ZrRecord* item = addRecord(list, u"item",
                               {{u"item_Id", kString},
                                {u"\u00e9t\u00e9_Id", kString},
                                {u"note", nullptr},
                                {u"sku", kString}});
    item->GetFieldbyPos(0)->OwnKey();
    item->GetFieldbyPos(1)->ParentKey(ZrWString(u"\u00e9t\u00e9"));
    item->GetFieldbyPos(2)->Occurs(0, ZrField::kUnbounded);
    // order has an occurs and a description but no key, so its header runs occurs then
    // description.
    ZrRecord* order = addRecord(list, u"order", {{u"id", kString}, {u"item", nullptr}});
    order->GetFieldbyPos(1)->Occurs(12, 345);
    order->GetFieldbyPos(1)->Description("Lines");
    // plain has only a key, so key follows nulls directly.
    addRecord(list, u"plain", {{u"x", kString}})->GetFieldbyPos(0)->OwnKey();
    std::ostringstream out;
    printRecordsText(out, all(list));
    EXPECT_EQ(out.str(),
              "item (length 0, 4 fields)\n"
              "  field    type    usage  length  precision  decimals  nulls  occurs  key\n"
              "  item_Id  string     16       0          0         0  no             own\n"
              "  \u00e9t\u00e9_Id   string     16       0          0         0  no             of "
              "\u00e9t\u00e9\n"
              "  note     Record      2       0          0         0  no     0..n\n"
              "  sku      string     16       0          0         0  no\n"
              "\n"
              "order (length 0, 2 fields)\n"
              "  field  type    usage  length  precision  decimals  nulls  occurs   description\n"
              "  id     string     16       0          0         0  no\n"
              "  item   Record      2       0          0         0  no     12..345  Lines\n"
              "\n"
              "plain (length 0, 1 field)\n"
              "  field  type    usage  length  precision  decimals  nulls  key\n"
              "  x      string     16       0          0         0  no     own\n");
}

// Record fields are resolved by name against list, which may hold records other than the roots.
std::string tree(const ZrRecordList& list, std::vector<const ZrRecord*> roots) {
    std::ostringstream out;
    printRecordTree(out, roots, list);
    return out.str();
}

TEST(RecordTree, OpensEachRecordOnceAtAnyDepth) {
    ZrRecordList list;
    // a reaches b and c, b reaches d and back to a, c reaches d again plus a name that has no
    // record, and d holds itself. Only e reaches d without passing a.
    addRecord(list, u"a", {{u"b", nullptr}, {u"c", nullptr}, {u"x", kString}});
    addRecord(list, u"b", {{u"d", nullptr}, {u"a", nullptr}});
    addRecord(list, u"c", {{u"d", nullptr}, {u"missing", nullptr}});
    addRecord(list, u"d", {{u"d", nullptr}, {u"y", kString}});
    addRecord(list, u"e", {{u"d", nullptr}});
    // Of five roots only a and e print, since b, c and d were opened under a. A record already on
    // the current path is marked recursive, one opened earlier is marked shown above, and an
    // unknown name is marked no such record.
    EXPECT_EQ(tree(list, all(list)), "a (length 0)\n"
                                     "├── b: Record, length 0\n"
                                     "│   ├── d: Record, length 0\n"
                                     "│   │   ├── d: Record, length 0 (recursive)\n"
                                     "│   │   └── y: string, length 0\n"
                                     "│   └── a: Record, length 0 (recursive)\n"
                                     "├── c: Record, length 0\n"
                                     "│   ├── d: Record, length 0 (shown above)\n"
                                     "│   └── missing: Record, length 0 (no such record)\n"
                                     "└── x: string, length 0\n"
                                     "e (length 0)\n"
                                     "└── d: Record, length 0 (shown above)\n");

    // A flattening's target stands for the dictionary's record of its name.
    ZrRecord target;
    // A record outside the list that shares b's name. Its field b is marked recursive because the
    // target counts as the list's b, while d opens fully in this fresh call.
    target.name = u"b";
    target.NewField(makeType(kRecord), u"b");
    target.NewField(makeType(kRecord), u"d");
    EXPECT_EQ(tree(list, {&target}), "b (length 0)\n"
                                     "├── b: Record, length 0 (recursive)\n"
                                     "└── d: Record, length 0\n"
                                     "    ├── d: Record, length 0 (recursive)\n"
                                     "    └── y: string, length 0\n");
    // No roots print a single placeholder line.
    EXPECT_EQ(tree(list, {}), "(no records)\n");

    // Nesting as deep as a schema makes it: no recursion in the printer, and lines
    // stop growing past a fixed depth, where they carry their level instead.
    const int depth = 20000;
    ZrRecordList deep;
    // Record ri holds a text field v and, except the last, a record field naming r(i+1).
    for (int i = 0; i < depth; ++i) {
        std::vector<std::pair<std::u16string, const char*>> fields = {{u"v", kString}};
        if (i + 1 < depth)
            fields.emplace_back(zrUtf8ToUtf16("r" + std::to_string(i + 1)), nullptr);
        addRecord(deep, zrUtf8ToUtf16("r" + std::to_string(i)), fields);
    }
    // All records are roots, but only r0 prints, since each other record is opened under it.
    const std::string out = tree(deep, all(deep));
    size_t longest = 0;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        longest = std::max(longest, end - start);
    // One root line, two lines for each of r0 to r19998, and one for r19999's v: 1 + 39998 + 1 =
    // 40000, equal to 2 * depth. Any root printed a second time would add lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 * depth);
    EXPECT_LT(longest, 300u);
    // r19999's v sits at level 20000 and is written with that level in brackets.
    EXPECT_NE(out.find("[20000] v: string"), std::string::npos);
}

// A record that may occur more than once in its parent shows its bounds, in the
// tree and on the graph's edge; one occurring once at most does not.
TEST(RecordTree, RepeatingRecordsShowTheirBounds) {
    ZrRecordList list;
    ZrRecord* order =
        addRecord(list, u"order",
                  {{u"item", nullptr}, {u"note", nullptr}, {u"one", nullptr}, {u"id", kString}});
    // item is unbounded and note allows 2 to 5. one allows at most one, so it shows no bounds.
    order->GetFieldbyPos(0)->Occurs(0, ZrField::kUnbounded);
    order->GetFieldbyPos(1)->Occurs(2, 5);
    order->GetFieldbyPos(2)->Occurs(0, 1);
    // item refers to itself with 1..n; the bounds still show on the line marked recursive.
    addRecord(list, u"item", {{u"item", nullptr}})
        ->GetFieldbyPos(0)
        ->Occurs(1, ZrField::kUnbounded);
    addRecord(list, u"note", {});
    addRecord(list, u"one", {});
    // Only order is a root. note and one have no fields, so they print as single lines.
    EXPECT_EQ(tree(list, {list[0]}), "order (length 0)\n"
                                     "├── item: Record, length 0 [0..n]\n"
                                     "│   └── item: Record, length 0 [1..n] (recursive)\n"
                                     "├── note: Record, length 0 [2..5]\n"
                                     "├── one: Record, length 0\n"
                                     "└── id: string, length 0\n");
    std::ostringstream out;
    // Nodes are numbered in the order they are reached from the root: order r0, item r1, note r2,
    // one r3. Bounds follow the field name in the edge label.
    printRecordGraph(out, {list[0]}, list);
    for (const char* edge :
         {"  r0 -> r1 [label=\"item [0..n]\"];\n", "  r0 -> r2 [label=\"note [2..5]\"];\n",
          "  r0 -> r3 [label=\"one\"];\n", "  r1 -> r1 [label=\"item [1..n]\"];\n"})
        EXPECT_NE(out.str().find(edge), std::string::npos) << edge << "in:\n" << out.str();
}

TEST(RecordGraph, NodesListSimpleFieldsAndEdgesNameTheRecordFields) {
    ZrRecordList list;
    // Names with <, &, > and a quote. Node labels use HTML entities, edge labels escape only the
    // quote with a backslash, and the field gone names no record.
    addRecord(list, u"a<&>",
              {{u"b\"q", nullptr}, {u"x", "Text;alias='s\x01\xff';usage=16"}, {u"gone", nullptr}});
    addRecord(list, u"b\"q", {{u"a<&>", nullptr}});
    list[1]->GetFieldbyPos(0)->DataType().Length(5);
    std::ostringstream out;
    printRecordGraph(out, all(list), list);
    const std::string graph = out.str();
    // The alias holds a control byte and an invalid byte, and each becomes one replacement
    // character. A record field whose name matches no record gets a dashed edge to a node named
    // after the missing field.
    const char* const expected[] = {
        "digraph records {\n",
        "<b>a&lt;&amp;&gt;</b>",
        "<td align=\"left\">x</td><td align=\"left\">s\xef\xbf\xbd\xef\xbf\xbd</td>",
        "  r0 -> r1 [label=\"b\\\"q\"];\n",
        "  r0 -> \"missing gone\" [style=dashed, label=\"gone\"];\n",
        "<b>b&quot;q</b></td></tr></table>>];\n",
        "  r1 -> r0 [label=\"a<&>\"];\n",
    };
    // Each part is searched on its own, so the order of lines is not pinned.
    for (const char* part : expected)
        EXPECT_NE(graph.find(part), std::string::npos) << part << "\nin:\n" << graph;

    // Only the records a flattening's target leads to join it.
    ZrRecord target;
    // t is not in the list. Its field leads to b"q (r1), whose field leads to a<&> (r2). a<&>'s
    // gone field has no record, so no r3 appears.
    target.name = u"t";
    target.NewField(makeType(kRecord), u"b\"q");
    std::ostringstream flattened;
    printRecordGraph(flattened, {&target}, list);
    EXPECT_NE(flattened.str().find("r0 -> r1"), std::string::npos) << flattened.str();
    EXPECT_NE(flattened.str().find("r1 -> r2"), std::string::npos) << flattened.str();
    EXPECT_EQ(flattened.str().find("r3"), std::string::npos) << flattened.str();
}

} // namespace
