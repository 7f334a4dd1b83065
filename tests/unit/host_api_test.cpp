// Host dictionary interface: record and record-list copies and lookups, and the
// option machinery of the browser base class.
#include "zrapi.h"
#include "zrglob.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Builds a text type from its definition string and gives it the requested length; that length is
// how dump tells fields apart.
ZrDType textType(long length) {
    ZrDType type;
    type.Define("Text;alias=string;padchar_invalid;usage=16");
    type.Length(length);
    return type;
}

// Each field gets the next length, starting at 1, and the description "desc". So {u"id", u"item"}
// dumps as "id=1;item=2;", and each field keeps that number through later copies and inserts.
ZrRecord makeRecord(const char16_t* name, std::initializer_list<const char16_t*> fields) {
    ZrRecord record;
    record.name = name;
    long length = 1;
    for (const char16_t* field : fields)
        record.NewField(textType(length++), field)->Description("desc");
    return record;
}

// Each field as name=length.
std::string dump(const ZrRecord& record) {
    std::string out;
    for (int i = 0; i < record.FieldCount(); ++i) {
        const ZrField* field = record.GetFieldbyPos(i);
        out += zrUtf16ToUtf8(field->FieldName().view()) + "=" +
               std::to_string(field->DataType().Length()) + ";";
    }
    return out;
}

TEST(HostRecord, CopiesLookupsAndPlacesInRecordsAndLists) {
    ZrRecord original = makeRecord(u"order", {u"id", u"item"});
    original.RecordLength(7);
    original.GetFieldbyPos(0)->Alias(u"alias");
    original.GetFieldbyPos(0)->EditPicture("999");

    // Edits to the copy's first field below (description cleared, renamed, length 50) leave the
    // original at "id=1" with "desc". The copy therefore holds fields of its own rather than
    // sharing the original's.
    ZrRecord copy(original);
    EXPECT_EQ(copy.name.str(), u"order");
    EXPECT_EQ(copy.RecordLength(), 7);
    ZrField* field = copy.GetFieldbyPos(0);
    EXPECT_EQ(field->Alias().str(), u"alias");
    EXPECT_STREQ(field->EditPicture(), "999");
    field->Description(nullptr);
    // A null description reads back as an empty string, not as null.
    EXPECT_STREQ(field->Description(), "");
    field->FieldName(u"changed");
    field->DataType().Length(50);
    EXPECT_EQ(dump(copy), "changed=50;item=2;");
    EXPECT_EQ(dump(original), "id=1;item=2;");
    EXPECT_STREQ(original.GetFieldbyPos(0)->Description(), "desc");

    ZrRecord assigned;
    assigned = original;
    // A const reference to the same object makes the next line an assignment to itself.
    const ZrRecord& same = assigned;
    assigned = same; // self-assignment keeps the fields
    EXPECT_EQ(dump(assigned), "id=1;item=2;");

    // The name "a" is used twice; lookup by name returns the first one, at position 0.
    ZrRecord record = makeRecord(u"r", {u"a", u"b", u"a"});
    EXPECT_EQ(record.GetFieldbyName(u"a"), record.GetFieldbyPos(0));
    EXPECT_EQ(record.GetFieldbyName(u"missing"), nullptr);
    // With three fields, -1 and 3 are the nearest positions outside the range on each side; both
    // give null.
    EXPECT_EQ(record.GetFieldbyPos(-1), nullptr);
    EXPECT_EQ(record.GetFieldbyPos(3), nullptr);
    // A null field is refused with false; the accepted field has no name, so it dumps as "=9".
    EXPECT_FALSE(record.AppendField(nullptr));
    EXPECT_TRUE(record.AppendField(new ZrField(textType(9))));
    EXPECT_EQ(dump(record), "a=1;b=2;a=3;=9;");
    const ZrField* first = record.InsertField(0, textType(4), u"k");
    EXPECT_EQ(first, record.GetFieldbyPos(0));
    const ZrField* third = record.InsertField(2, textType(5), u"p");
    EXPECT_EQ(third, record.GetFieldbyPos(2));
    // The record holds six fields here, so position 6 is one past the end and appends; -1 appends
    // as well, as the expected dump shows.
    record.InsertField(6, textType(6), u"end");
    record.InsertField(-1, textType(7), u"last");
    EXPECT_EQ(dump(record), "k=4;a=1;p=5;b=2;a=3;=9;end=6;last=7;");

    ZrRecordList list;
    // A null source adds a record with no name and no fields; -1 appends.
    ZrRecord* empty = list.AddRecord(nullptr, -1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(zrUtf16ToUtf8(empty->name.view()) + dump(*empty), "");
    {
        const ZrRecord source = makeRecord(u"b", {u"x"});
        EXPECT_NE(list.AddRecord(&source, -1), &source);
    }
    EXPECT_EQ(dump(*list[u"b"]), "x=1;") << "the copy outlives its source";

    const ZrRecord front = makeRecord(u"a", {});
    const ZrRecord back = makeRecord(u"c", {});
    // Position 0 puts "a" first; 99, past the end, appends "c". The order becomes "a", the
    // nameless record, "b", "c".
    list.AddRecord(&front, 0);
    list.AddRecord(&back, 99);
    std::u16string order;
    for (int i = 0; i < list.Count(); ++i)
        order += list[i]->name.str() + u";";
    EXPECT_EQ(order, u"a;;b;c;");

    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(list[list.Count()], nullptr);
    EXPECT_EQ(list[u"B"], nullptr) << "names compare exactly";
    // A second "c" goes to the end at index 4; lookup by name still returns index 3.
    list.AddRecord(&back, -1);
    EXPECT_EQ(list[u"c"], list[3]) << "the first of two records with one name";

    // The copied list holds five records of its own. Clearing the source leaves them whole, and
    // renaming a record in the copy leaves the assigned list's "b" findable.
    ZrRecordList listCopy(list);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(listCopy.Count(), 5);
    EXPECT_EQ(dump(*listCopy[u"b"]), "x=1;");
    ZrRecordList listAssigned;
    listAssigned = listCopy;
    listCopy[u"b"]->name = u"renamed";
    EXPECT_NE(listAssigned[u"b"], nullptr);
}

// A browser with two options: one set by a narrow callback, one by a wide one;
// neither can be read back (the plug-in's options are, through both kinds).
class OptionBrowser : public ZrDictBrowser {
  public:
    // The base takes two nulls here. InitOptions then sends each definition's default through its
    // setter, which gives "Start" and "Grüße".
    OptionBrowser() : ZrDictBrowser(nullptr, nullptr) { InitOptions(); }

    BATCHERR ReadDictionary(const char*) override { return BE_OK; }

    // Must equal the number of non-null entries in defs.
    int OptionDefCount() const override { return 2; }

    const ZrOptionDef** GetOptionDefs() const override { return defs; }

    std::string narrow;
    std::u16string wide;

  private:
    // owner must point at the ZrDictBrowser base. Casting to the base before casting down to
    // OptionBrowser keeps the address right even where the base does not sit at the start of the
    // object.
    static OptionBrowser& self(void* owner) {
        return *static_cast<OptionBrowser*>(static_cast<ZrDictBrowser*>(owner));
    }

    // The narrow setter receives the value as UTF-8 bytes; the flag and the last argument go
    // unused.
    static BATCHERR setNarrow(void* owner, const char* value, bool&, const ZrWChar*) {
        self(owner).narrow = value;
        return BE_OK;
    }

    static BATCHERR setWide(void* owner, const ZrWChar* value, bool&, const ZrWChar*) {
        self(owner).wide = value;
        return BE_OK;
    }

    // FindOptionDef matches the first two names regardless of case but not the third, "narrow".
    // "Start" is the default. With the other callback slots null, the option cannot be read back.
    const ZrOptionDef narrowDef{
        u"narrowoption", u"NarrowOption", u"narrow", 0, "Start", nullptr, nullptr, setNarrow,
        nullptr,         nullptr,         nullptr,   0, nullptr, nullptr, 0,       0};
    const ZrOptionDef wideDef{u"wideoption", u"WideOption", u"wide", 0,       "Grüße", nullptr,
                              nullptr,       nullptr,       nullptr, setWide, nullptr, 0,
                              nullptr,       nullptr,       0,       0};
    // The list is null-terminated after the two definitions. It is mutable because GetOptionDefs
    // is const and returns const ZrOptionDef**, which a const member array of pointers would not
    // convert to.
    mutable const ZrOptionDef* defs[3] = {&narrowDef, &wideDef, nullptr};
};

TEST(HostOptions, DefaultsLookupsAndCallbacks) {
    OptionBrowser browser;
    EXPECT_EQ(browser.narrow, "Start");
    EXPECT_EQ(browser.wide, u"Grüße");

    const ZrOptionDef* narrow = browser.GetOptionDefs()[0];
    for (const char16_t* name : {u"narrowoption", u"NarrowOption", u"nArRoWoPtIoN"})
        EXPECT_EQ(browser.FindOptionDef(name), narrow) << zrUtf16ToUtf8(name);
    EXPECT_EQ(browser.FindOptionDef(u"WIDEOPTION"), browser.GetOptionDefs()[1]);
    // The short name, an empty name and a null pointer all find nothing.
    for (const char16_t* name : {u"narrow", u"", static_cast<const char16_t*>(nullptr)})
        EXPECT_EQ(browser.FindOptionDef(name), nullptr);

    EXPECT_EQ(browser.SetOption(u"NARROWOPTION", u"caf\u00E9"), BE_OK);
    EXPECT_EQ(browser.narrow, "café") << "the narrow setter gets UTF-8";
    EXPECT_EQ(browser.SetOption(u"wideoption", u"\U0001F600"), BE_OK);
    EXPECT_EQ(browser.wide, u"\U0001F600");
    ZrWString value;
    // Neither definition can be read back, so a known name still fails with BE_INVALID_ARGUMENT,
    // while an unknown one fails with BE_UNKNOWN_OPTION.
    EXPECT_EQ(browser.GetOption(u"narrowOption", value), BE_INVALID_ARGUMENT);

    EXPECT_EQ(browser.SetOption(u"unknown", u"x"), BE_UNKNOWN_OPTION);
    EXPECT_EQ(browser.GetOption(u"unknown", value), BE_UNKNOWN_OPTION);

    // The value is split at the first '=' and trimmed along with its name, so "  narrowoption =
    // a=b  " sets "a=b". CRLF endings and a last line with no line end are both read. Comment-like
    // lines, blank lines, unknown names and lines without '=' do not stop the load.
    ZrString text("# comment\r\n"
                  "; NarrowOption=ignored\n"
                  "\n"
                  "Unknown=skipped\n"
                  "no equals sign\n"
                  "  narrowoption =  a=b  \r\n"
                  "WideOption=w");
    browser.LoadOptions(text);
    EXPECT_EQ(browser.narrow, "a=b");
    EXPECT_EQ(browser.wide, u"w");

    // The base class neither flattens nor translates types.
    ZrRecord record = makeRecord(u"r", {u"f"});
    // The base class reports BE_INVALID_ARGUMENT and leaves the record as it was.
    EXPECT_EQ(browser.FlattenDictRecord(&record, &record, nullptr), BE_INVALID_ARGUMENT);
    EXPECT_EQ(dump(record), "f=1;");
    // MapDataType gives back the type with its length unchanged.
    EXPECT_EQ(ZrSpoke().MapDataType(textType(4)).Length(), 4);
}

} // namespace
