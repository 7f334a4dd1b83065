// The layout diff over records made through the host's API: which fields moved,
// how records and fields of the same name pair up, the order changes come in and
// the text people read. Each kind of change on real schemas is in tests/e2e.
#include "RecordDiff.h"
#include "zrstring.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

const char* const kString = "Text;alias=string;padchar_invalid;usage=16";
const char* const kInt = "Number;alias=int;signed_invalid;display;maxlength=32;precision=10;"
                         "scale_invalid;usage=48";

ZrDType makeType(const char* definition) {
    ZrDType type;
    type.Define(definition);
    return type;
}

// A record whose fields are the letters of `fields`, all text.
ZrRecord* addRecord(ZrRecordList& list, const std::string& name, const std::string& fields) {
    ZrRecord* record = list.AddRecord(nullptr, -1);
    record->name = ZrWString(zrUtf8ToUtf16(name));
    for (char field : fields)
        record->NewField(makeType(kString), ZrWString(zrUtf8ToUtf16(std::string(1, field))));
    return record;
}

std::vector<const ZrRecord*> all(const ZrRecordList& list) {
    std::vector<const ZrRecord*> records;
    for (int i = 0; i < list.Count(); ++i)
        records.push_back(list[i]);
    return records;
}

const char* kindWord(LayoutChange::Kind kind) {
    switch (kind) {
    case LayoutChange::Kind::RecordRemoved:
        return "record-removed";
    case LayoutChange::Kind::RecordAdded:
        return "record-added";
    case LayoutChange::Kind::FieldRemoved:
        return "removed";
    case LayoutChange::Kind::FieldAdded:
        return "added";
    case LayoutChange::Kind::Type:
        return "type";
    case LayoutChange::Kind::Length:
        return "length";
    case LayoutChange::Kind::Precision:
        return "precision";
    case LayoutChange::Kind::Decimals:
        return "decimals";
    case LayoutChange::Kind::Nulls:
        return "nulls";
    case LayoutChange::Kind::Moved:
        return "moved";
    }
    return "?";
}

// One line per change: "record field kind old>new B" (B breaking, C compatible).
std::string lines(const LayoutDiff& diff) {
    std::string out;
    for (const LayoutChange& c : diff.changes) {
        const ZrField* field = c.newField ? c.newField : c.oldField;
        out += zrUtf16ToUtf8(c.record->name.view()) + " " +
               (field ? zrUtf16ToUtf8(field->FieldName().view()) : std::string("-")) + " " +
               kindWord(c.kind) + " " + std::to_string(c.oldValue) + ">" +
               std::to_string(c.newValue) + (c.breaking ? " B\n" : " C\n");
    }
    return out;
}

struct MoveCase {
    const char* before;
    const char* after;
    const char* moved; // "field old>new" for each, in the new order
};

const MoveCase kMoves[] = {
    {"abcde", "abcde", ""},
    {"abcde", "bcdea", "a 0>4"},
    {"abcde", "eabcd", "e 4>0"},
    {"abcd", "dcba", "d 3>0,c 2>1,b 1>2"},
    {"abcd", "badc", "b 1>0,d 3>2"},
    // Fields added or removed shift positions but move nothing.
    {"abc", "xaybzc", ""},
    {"abcd", "ad", ""},
    {"abcd", "xdab", "d 3>1"},
    // The k-th field of a name pairs with the k-th of it on the other side.
    {"aab", "aba", "b 2>1"},
    {"abab", "baba", "b 1>0,b 3>2"},
};

TEST(LayoutDiff, MovedFieldsAreTheFewestThatExplainTheNewOrder) {
    for (const MoveCase& c : kMoves) {
        ZrRecordList before, after;
        addRecord(before, "r", c.before);
        addRecord(after, "r", c.after);
        const LayoutDiff diff = diffLayouts(all(before), all(after));
        std::string moved;
        for (const LayoutChange& change : diff.changes) {
            if (change.kind != LayoutChange::Kind::Moved)
                continue;
            EXPECT_FALSE(change.breaking);
            moved += (moved.empty() ? "" : ",") +
                     zrUtf16ToUtf8(change.newField->FieldName().view()) + " " +
                     std::to_string(change.oldValue) + ">" + std::to_string(change.newValue);
        }
        EXPECT_EQ(moved, c.moved) << c.before << " -> " << c.after;
    }
}

// Records of the same name pair in order; every change of a record stays together,
// records with a breaking change come first and, inside a record, breaking changes.
TEST(LayoutDiff, BreakingRecordsAndChangesComeFirst) {
    ZrRecordList before, after;
    addRecord(before, "gone", "ab");
    addRecord(before, "calm", "ab");
    addRecord(before, "mixed", "abc");
    addRecord(before, "twin", "a");
    addRecord(before, "twin", "a");
    addRecord(before, "same", "xy");
    addRecord(after, "born", "");
    addRecord(after, "same", "xy");
    addRecord(after, "twin", "a");
    addRecord(after, "twin", "ab");
    addRecord(after, "mixed", "cabd");
    addRecord(after, "calm", "abc");
    // mixed: a is narrowed and may no longer be null, b's type changed.
    ZrField* a = after[4]->GetFieldbyPos(1);
    a->DataType().Length(10);
    before[2]->GetFieldbyPos(0)->DataType().Nulls(true);
    after[4]->GetFieldbyPos(2)->DataType() = makeType(kInt);
    // calm: widened and may now be null.
    before[1]->GetFieldbyPos(1)->DataType().Length(5);
    after[5]->GetFieldbyPos(1)->DataType().Nulls(true);

    const LayoutDiff diff = diffLayouts(all(before), all(after));
    EXPECT_EQ(lines(diff), "gone - record-removed 2>0 B\n"
                           "mixed a length 0>10 B\n"
                           "mixed a nulls 1>0 B\n"
                           "mixed b type 0>0 B\n"
                           "mixed c moved 2>0 C\n"
                           "mixed d added 0>0 C\n"
                           "calm b length 5>0 C\n"
                           "calm b nulls 0>1 C\n"
                           "calm c added 0>0 C\n"
                           "twin b added 0>0 C\n"
                           "born - record-added 0>0 C\n");
    EXPECT_EQ(diff.recordsRemoved, 1u);
    EXPECT_EQ(diff.recordsAdded, 1u);
    EXPECT_EQ(diff.recordsChanged, 3u);
    EXPECT_EQ(diff.breaking, 4u);
    EXPECT_EQ(diff.changes[9].record, before[4]) << "the second twin with the second";

    std::ostringstream text;
    printDiffText(text, diff);
    EXPECT_EQ(text.str(),
              "record gone: 1 breaking\n"
              "  breaking    record removed  2 fields\n"
              "\n"
              "record mixed: 3 breaking, 2 compatible\n"
              "  breaking    length narrowed          a  no limit -> 10\n"
              "  breaking    nulls no longer allowed  a  yes -> no\n"
              "  breaking    type changed             b  string (usage 16) -> int (usage 48), "
              "precision 10\n"
              "  compatible  moved                    c  position 3 -> 1\n"
              "  compatible  field added              d  string (usage 16)\n"
              "\n"
              "record calm: 3 compatible\n"
              "  compatible  length widened     b  5 -> no limit\n"
              "  compatible  nulls now allowed  b  no -> yes\n"
              "  compatible  field added        c  string (usage 16)\n"
              "\n"
              "record twin: 1 compatible\n"
              "  compatible  field added  b  string (usage 16)\n"
              "\n"
              "record born: 1 compatible\n"
              "  compatible  record added  0 fields\n"
              "\n"
              "11 changes (4 breaking, 7 compatible) in 5 records: 1 removed, 1 added, 3 "
              "changed; 6 records before, 6 after\n");

    const LayoutDiff none = diffLayouts(all(before), all(before));
    EXPECT_EQ(lines(none), "");
    std::ostringstream same;
    printDiffText(same, none);
    EXPECT_EQ(same.str(), "same layouts: 6 records, no changes\n");
}

// The document is what one dump(2) of it would be, on ill-formed text too, and
// every message carries the side that logged it.
TEST(LayoutDiff, DocumentHasOneDumpsLayout) {
    ZrRecordList before, after;
    addRecord(before, "r\xc3\xa9", "ab");
    addRecord(after, "r\xc3\xa9", "b");
    after[0]->GetFieldbyPos(0)->FieldName(ZrWString(std::u16string{u'b', 0xD800}));
    const LayoutDiff diff = diffLayouts(all(before), all(after));
    const std::vector<LoggedMessage> messages = {{512, 0, "old one"}, {8, 4, "new \xff"}};
    std::ostringstream out;
    printDiffDocument(out, &diff, {"a.xsd", 0}, {"b.xsd", 0}, messages, 1, "");
    const Json doc = Json::parse(out.str());
    EXPECT_EQ(out.str(), doc.dump(2) + "\n");
    EXPECT_EQ(doc["messages"][0]["side"], "old");
    EXPECT_EQ(doc["messages"][1]["side"], "new");
    EXPECT_EQ(doc["messages"][1]["text"], "new \xef\xbf\xbd");
    EXPECT_EQ(doc["changes"].size(), 3u) << doc.dump(2);
    EXPECT_EQ(doc["summary"]["breaking"], 2);

    std::ostringstream failed;
    printDiffDocument(failed, nullptr, {"a.xsd", 0}, {"b.xsd", 19}, messages, 2, "the new one");
    const Json failure = Json::parse(failed.str());
    EXPECT_EQ(failed.str(), failure.dump(2) + "\n");
    EXPECT_EQ(failure["changes"], Json::array());
    EXPECT_TRUE(failure["summary"].is_null());
    EXPECT_EQ(failure["error"], "the new one");
    EXPECT_EQ(failure["messages"][1]["side"], "old");
}

} // namespace
