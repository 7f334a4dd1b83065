// Layouts a host loads documents into: simple elements that repeat become records of
// their own, record fields say how often their records occur, and records carry
// keys that join each nested row to the row holding it. Each schema is read with
// those options off, which must give what it always gave, and with them on.
#include "dictionary_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

using zrtest::readInline;
using zrtest::SchemaRead;

enum Loading { kRepeated = 1, kKeys = 2, kQualified = 4, kNulls = 8 };

struct LoadingCase {
    const char* label;
    int options;
    const char* body;
    const char* off; // the case's options without RepeatedRecords and RecordKeys
    const char* on;
};

void PrintTo(const LoadingCase& row, std::ostream* os) { *os << row.label; }

ReadOptions optionsOf(int options) {
    ReadOptions read;
    read.repeatedRecords = (options & kRepeated) != 0;
    read.recordKeys = (options & kKeys) != 0;
    read.qualifiedRecordNames = (options & kQualified) != 0;
    read.occurrenceNulls = (options & kNulls) != 0;
    return read;
}

const LoadingCase kCases[] = {
    // ISO 20022's unstructured remittance, a count between two and three, an untyped
    // element twice at most; what may occur once stays a field, attributes too.
    {"RepeatedByItsOwnMaxOccurs", kRepeated,
     R"(<xs:simpleType name="Max140Text"><xs:restriction base="xs:string">
          <xs:maxLength value="140"/></xs:restriction></xs:simpleType>
        <xs:element name="RmtInf"><xs:complexType><xs:sequence>
          <xs:element name="Ustrd" type="Max140Text" minOccurs="0" maxOccurs="unbounded"/>
          <xs:element name="Once" type="xs:int" minOccurs="0" maxOccurs="1"/>
          <xs:element name="Three" type="xs:int" minOccurs="2" maxOccurs="3"/>
          <xs:element name="Note" maxOccurs="2"/>
        </xs:sequence><xs:attribute name="lang" type="xs:language"/></xs:complexType>
        </xs:element>)",
     "RmtInf(0): Ustrd string(16) 140/0/0, Once int(48) 0/10/0, Three int(48) 0/10/0, "
     "Note string(16), lang language attribute(292)\n",
     "RmtInf(0): Ustrd Record(2) notnull [0..n], Once int(48) 0/10/0, "
     "Three Record(2) notnull [2..3], Note Record(2) notnull [1..2], "
     "lang language attribute(292)\n"
     "Ustrd(0): Ustrd string(16) 140/0/0\n"
     "Three(0): Three int(48) 0/10/0\n"
     "Note(0): Note string(16)\n"},

    // Sequences, choices and alls around multiply their counts into it; a choice of
    // several branches makes none the least, one of a single branch does not.
    {"RepeatedByEnclosingCompositors", kRepeated,
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:sequence maxOccurs="unbounded"><xs:element name="a" type="xs:int"/></xs:sequence>
          <xs:choice maxOccurs="2"><xs:element name="b" type="xs:int"/>
            <xs:element name="c" type="xs:int"/></xs:choice>
          <xs:choice><xs:element name="d" type="xs:int"/>
            <xs:element name="e" type="xs:int" maxOccurs="4"/></xs:choice>
          <xs:choice minOccurs="3" maxOccurs="3"><xs:element name="f" type="xs:int"/></xs:choice>
          <xs:sequence minOccurs="0" maxOccurs="2"><xs:sequence maxOccurs="3">
            <xs:element name="g" type="xs:int" maxOccurs="2"/></xs:sequence></xs:sequence>
          <xs:element name="h" type="xs:int"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:element name="s"><xs:complexType><xs:all maxOccurs="2">
          <xs:element name="i" type="xs:int"/></xs:all></xs:complexType></xs:element>
        <xs:element name="t"><xs:complexType><xs:all>
          <xs:element name="j" type="xs:int"/></xs:all></xs:complexType></xs:element>)",
     "r(0): a int(48) 0/10/0, b int(48) 0/10/0, c int(48) 0/10/0, d int(48) 0/10/0, "
     "e int(48) 0/10/0, f int(48) 0/10/0, g int(48) 0/10/0, h int(48) 0/10/0\n"
     "s(0): i int(48) 0/10/0\n"
     "t(0): j int(48) 0/10/0\n",
     "r(0): a Record(2) notnull [1..n], b Record(2) notnull [0..2], "
     "c Record(2) notnull [0..2], d int(48) 0/10/0, e Record(2) notnull [0..4], "
     "f Record(2) notnull [3..3], g Record(2) notnull [0..12], h int(48) 0/10/0\n"
     "a(0): a int(48) 0/10/0\n"
     "b(0): b int(48) 0/10/0\n"
     "c(0): c int(48) 0/10/0\n"
     "e(0): e int(48) 0/10/0\n"
     "f(0): f int(48) 0/10/0\n"
     "g(0): g int(48) 0/10/0\n"
     "s(0): i Record(2) notnull [1..2]\n"
     "i(0): i int(48) 0/10/0\n"
     "t(0): j int(48) 0/10/0\n"},

    // Group references and element references along the way count too, the
    // reference's place and not its declaration; a record met again in one parent
    // occurs as often as all its declarations together. The same group drawn in once
    // gives fields, and a field of the name no record field.
    {"RepeatedByGroupAndElementReferences", kRepeated,
     R"(<xs:group name="Notes"><xs:sequence><xs:element name="Note" type="xs:string"/>
          <xs:group ref="Inner" maxOccurs="2"/></xs:sequence></xs:group>
        <xs:group name="Inner"><xs:choice><xs:element name="x" type="xs:int"/>
          <xs:element ref="Nt"/></xs:choice></xs:group>
        <xs:element name="Nt" type="xs:token"/>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:group ref="Notes" maxOccurs="unbounded"/>
          <xs:element ref="Nt" minOccurs="2" maxOccurs="3"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:element name="s"><xs:complexType><xs:sequence><xs:group ref="Inner"/>
          <xs:element ref="Nt" maxOccurs="5"/></xs:sequence></xs:complexType></xs:element>)",
     "r(0): Note string(16), x int(48) 0/10/0, Nt token(63), Nt token(63)\n"
     "s(0): x int(48) 0/10/0, Nt token(63), Nt token(63)\n",
     "r(0): Note Record(2) notnull [1..n], x Record(2) notnull [0..n], "
     "Nt Record(2) notnull [2..n]\n"
     "Note(0): Note string(16)\n"
     "x(0): x int(48) 0/10/0\n"
     "Nt(0): Nt token(63)\n"
     "s(0): x int(48) 0/10/0, Nt token(63), Nt Record(2) notnull [1..5]\n"},

    // Simple content is a record already: its field says how often it occurs, and
    // its value and attributes stay together in it.
    {"RepeatedSimpleContentWithAnAttribute", kRepeated,
     R"(<xs:complexType name="Amt"><xs:simpleContent><xs:extension base="xs:decimal">
          <xs:attribute name="Ccy" type="xs:string" use="required"/>
        </xs:extension></xs:simpleContent></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="Chrgs" type="Amt" maxOccurs="unbounded"/>
          <xs:element name="Tot" type="Amt"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): Chrgs Record(2) notnull, Tot Record(2) notnull\n"
     "Chrgs(0): Chrgs decimal(20) 0/16/2, Ccy string attribute(272)\n"
     "Tot(0): Tot decimal(20) 0/16/2, Ccy string attribute(272)\n",
     "r(0): Chrgs Record(2) notnull [1..n], Tot Record(2) notnull [1..1]\n"
     "Chrgs(0): Chrgs decimal(20) 0/16/2, Ccy string attribute(272)\n"
     "Tot(0): Tot decimal(20) 0/16/2, Ccy string attribute(272)\n"},

    // A nested record that repeats, one that may be absent, and one declared twice.
    {"RepeatedComplexElements", kRepeated,
     R"(<xs:complexType name="Adr"><xs:sequence><xs:element name="city" type="xs:string"/>
        </xs:sequence></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="Pty" maxOccurs="unbounded"><xs:complexType><xs:sequence>
            <xs:element name="partyId" type="xs:string" maxOccurs="unbounded"/>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="Opt" type="Adr" minOccurs="0"/>
          <xs:element name="Adr" type="Adr"/><xs:element name="Adr" type="Adr" maxOccurs="2"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): Pty Record(2) notnull, Opt Record(2) notnull, Adr Record(2) notnull\n"
     "Pty(0): partyId string(16)\n"
     "Opt(0): city string(16)\n"
     "Adr(0): city string(16)\n",
     "r(0): Pty Record(2) notnull [1..n], Opt Record(2) notnull [0..1], "
     "Adr Record(2) notnull [2..3]\n"
     "Pty(0): partyId Record(2) notnull [1..n]\n"
     "partyId(0): partyId string(16)\n"
     "Opt(0): city string(16)\n"
     "Adr(0): city string(16)\n"},

    // Repeated values of one name and several types: a record per type, named as
    // nested records are; the same name and type share one.
    {"RepeatedValuesOfOneNameAndSeveralTypes", kRepeated,
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="a"><xs:complexType><xs:sequence>
            <xs:element name="Note" type="xs:string" maxOccurs="unbounded"/>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="b"><xs:complexType><xs:sequence>
            <xs:element name="Note" type="xs:int" maxOccurs="unbounded"/>
            <xs:element name="c"><xs:complexType><xs:sequence>
              <xs:element name="Note" type="xs:string" maxOccurs="2"/>
            </xs:sequence></xs:complexType></xs:element>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): a Record(2) notnull, b Record(2) notnull\n"
     "a(0): Note string(16)\n"
     "b(0): Note int(48) 0/10/0, c Record(2) notnull\n"
     "c(0): Note string(16)\n",
     "r(0): a Record(2) notnull [1..1], b Record(2) notnull [1..1]\n"
     "a(0): Note Record(2) notnull [1..n]\n"
     "Note(0): Note string(16)\n"
     "b(0): Note~int Record(2) notnull [1..n], c Record(2) notnull [1..1]\n"
     "Note~int(0): Note~int int(48) 0/10/0\n"
     "c(0): Note Record(2) notnull [1..2]\n"},

    // Records of values are named last: a record of complex type keeps the name it
    // has without them, and a value of a type without a name is named after the
    // element holding it.
    {"RecordsOfValuesGiveWay", kRepeated,
     R"(<xs:complexType name="T"><xs:sequence><xs:element name="c" type="xs:int"/>
        </xs:sequence></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="a"><xs:complexType><xs:sequence>
            <xs:element name="Clssfctn" type="xs:string" maxOccurs="unbounded"/>
            <xs:element name="Cd" maxOccurs="2"><xs:simpleType>
              <xs:restriction base="xs:string"><xs:maxLength value="4"/></xs:restriction>
            </xs:simpleType></xs:element>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="b"><xs:complexType><xs:sequence>
            <xs:element name="Clssfctn" type="T"/><xs:element name="Cd" type="T"/>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): a Record(2) notnull, b Record(2) notnull\n"
     "a(0): Clssfctn string(16), Cd string(16) 4/0/0\n"
     "b(0): Clssfctn Record(2) notnull, Cd Record(2) notnull\n"
     "Clssfctn(0): c int(48) 0/10/0\n"
     "Cd(0): c int(48) 0/10/0\n",
     "r(0): a Record(2) notnull [1..1], b Record(2) notnull [1..1]\n"
     "a(0): Clssfctn~string Record(2) notnull [1..n], Cd~a Record(2) notnull [1..2]\n"
     "Clssfctn~string(0): Clssfctn~string string(16)\n"
     "Cd~a(0): Cd~a string(16) 4/0/0\n"
     "b(0): Clssfctn Record(2) notnull [1..1], Cd Record(2) notnull [1..1]\n"
     "Clssfctn(0): c int(48) 0/10/0\n"
     "Cd(0): c int(48) 0/10/0\n"},

    // It gives its name up in the record under construction too, whose later
    // values of that name and type still meet its field. (Without repeated records
    // a field of the name keeps the record's field out, as it always has.)
    {"RecordsOfValuesGiveWayWhereTheyAreHeld", kRepeated,
     R"(<xs:complexType name="T"><xs:sequence><xs:element name="c" type="xs:int"/>
        </xs:sequence></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="N" type="xs:string" maxOccurs="2"/>
          <xs:element name="N" type="T"/>
          <xs:element name="N" type="xs:string" maxOccurs="3"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): N string(16), N string(16)\n"
     "N(0): c int(48) 0/10/0\n",
     "r(0): N~string Record(2) notnull [2..5], N Record(2) notnull [1..1]\n"
     "N~string(0): N~string string(16)\n"
     "N(0): c int(48) 0/10/0\n"},

    // Under qualified record names the records of repeated values carry their
    // paths, and the value keeps the field's own nulls.
    {"RepeatedValuesUnderQualifiedNamesAndOccurrenceNulls", kRepeated | kQualified | kNulls,
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="a"><xs:complexType><xs:sequence>
            <xs:element name="b"><xs:complexType><xs:sequence>
              <xs:element name="v" type="xs:int" minOccurs="0" maxOccurs="unbounded"/>
              <xs:element name="w" type="xs:int" maxOccurs="unbounded"/>
            </xs:sequence></xs:complexType></xs:element>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): a Record(2) notnull\n"
     "a(0): [a]b Record(2) notnull\n"
     "[a]b(0): v int(48) 0/10/0, w int(48) 0/10/0 notnull\n",
     "r(0): a Record(2) notnull [1..1]\n"
     "a(0): [a]b Record(2) notnull [1..1]\n"
     "[a]b(0): [a!b]v Record(2) [0..n], [a!b]w Record(2) notnull [1..n]\n"
     "[a!b]v(0): [a!b]v int(48) 0/10/0\n"
     "[a!b]w(0): [a!b]w int(48) 0/10/0 notnull\n"},

    // Every record's own key first, then the key of the record holding it.
    {"KeysOfNestedRecords", kKeys,
     R"(<xs:element name="order"><xs:complexType><xs:sequence>
          <xs:element name="id" type="xs:int"/>
          <xs:element name="item" maxOccurs="unbounded"><xs:complexType><xs:sequence>
            <xs:element name="sku" type="xs:string"/>
            <xs:element name="detail"><xs:complexType><xs:sequence>
              <xs:element name="text" type="xs:string"/></xs:sequence></xs:complexType>
            </xs:element>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "order(0): id int(48) 0/10/0, item Record(2) notnull\n"
     "item(0): sku string(16), detail Record(2) notnull\n"
     "detail(0): text string(16)\n",
     "order(0): order_Id long(47) 0/10/0 notnull key, id int(48) 0/10/0, "
     "item Record(2) notnull\n"
     "item(0): item_Id long(47) 0/10/0 notnull key, "
     "order_Id long(47) 0/10/0 notnull key>order, sku string(16), detail Record(2) notnull\n"
     "detail(0): detail_Id long(47) 0/10/0 notnull key, "
     "item_Id long(47) 0/10/0 notnull key>item, text string(16)\n"},

    // A record that two records hold, one the top-level record of its own element
    // too, and one that a later record draws in again by name: a key of each holder,
    // in list order, and a row belongs to one of them.
    {"KeysOfSharedRecords", kKeys | kRepeated,
     R"(<xs:complexType name="Party"><xs:sequence><xs:element name="name" type="xs:string"/>
          <xs:element name="code" type="xs:string" maxOccurs="2"/>
        </xs:sequence></xs:complexType>
        <xs:element name="order"><xs:complexType><xs:sequence>
          <xs:element name="buyer"><xs:complexType><xs:sequence>
            <xs:element name="party" type="Party"/></xs:sequence></xs:complexType></xs:element>
          <xs:element ref="addr"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:element name="addr"><xs:complexType><xs:sequence>
          <xs:element name="city" type="xs:string"/></xs:sequence></xs:complexType></xs:element>
        <xs:element name="invoice"><xs:complexType><xs:sequence>
          <xs:element name="seller"><xs:complexType><xs:sequence>
            <xs:element name="party" type="Party"/>
            <xs:element name="code" type="xs:string" maxOccurs="unbounded"/>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "order(0): buyer Record(2) notnull, addr Record(2) notnull\n"
     "buyer(0): party Record(2) notnull\n"
     "party(0): name string(16), code string(16)\n"
     "addr(0): city string(16)\n"
     "invoice(0): seller Record(2) notnull\n"
     "seller(0): party Record(2) notnull, code string(16)\n",
     "order(0): order_Id long(47) 0/10/0 notnull key, buyer Record(2) notnull [1..1], "
     "addr Record(2) notnull [1..1]\n"
     "buyer(0): buyer_Id long(47) 0/10/0 notnull key, "
     "order_Id long(47) 0/10/0 notnull key>order, party Record(2) notnull [1..1]\n"
     "party(0): party_Id long(47) 0/10/0 notnull key, buyer_Id long(47) 0/10/0 key>buyer, "
     "seller_Id long(47) 0/10/0 key>seller, name string(16), code Record(2) notnull [1..2]\n"
     "code(0): code_Id long(47) 0/10/0 notnull key, party_Id long(47) 0/10/0 key>party, "
     "seller_Id long(47) 0/10/0 key>seller, code string(16)\n"
     "addr(0): addr_Id long(47) 0/10/0 notnull key, order_Id long(47) 0/10/0 key>order, "
     "city string(16)\n"
     "invoice(0): invoice_Id long(47) 0/10/0 notnull key, seller Record(2) notnull [1..1]\n"
     "seller(0): seller_Id long(47) 0/10/0 notnull key, "
     "invoice_Id long(47) 0/10/0 notnull key>invoice, party Record(2) notnull [1..1], "
     "code Record(2) notnull [1..n]\n"},

    // The schema's own fields keep their names; the keys take the first free suffix.
    {"KeyNamesTheSchemaUses", kKeys,
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="r_Id" type="xs:string"/>
          <xs:element name="c"><xs:complexType><xs:sequence>
            <xs:element name="c_Id" type="xs:int"/><xs:element name="r_Id" type="xs:int"/>
            <xs:element name="r_Id_2" type="xs:int"/>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): r_Id string(16), c Record(2) notnull\n"
     "c(0): c_Id int(48) 0/10/0, r_Id int(48) 0/10/0, r_Id_2 int(48) 0/10/0\n",
     "r(0): r_Id_2 long(47) 0/10/0 notnull key, r_Id string(16), c Record(2) notnull\n"
     "c(0): c_Id_2 long(47) 0/10/0 notnull key, r_Id_3 long(47) 0/10/0 notnull key>r, "
     "c_Id int(48) 0/10/0, r_Id int(48) 0/10/0, r_Id_2 int(48) 0/10/0\n"},

    // The same for a record of values, whose value is named after it, and for the
    // record holding it, whose field is.
    {"KeyNamesOfRecordsOfValues", kKeys | kRepeated,
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="r_Id" type="xs:string" maxOccurs="2"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): r_Id string(16)\n",
     "r(0): r_Id_2 long(47) 0/10/0 notnull key, r_Id Record(2) notnull [1..2]\n"
     "r_Id(0): r_Id_Id long(47) 0/10/0 notnull key, r_Id_2 long(47) 0/10/0 notnull key>r, "
     "r_Id string(16)\n"},

    // Records that hold themselves: a row refers to the row of the same record that
    // holds it, or to its other holder, or to none at the top.
    {"KeysOfRecursiveRecords", kKeys | kRepeated,
     R"(<xs:complexType name="Node"><xs:sequence><xs:element name="value" type="xs:string"/>
          <xs:element name="node" type="Node" minOccurs="0" maxOccurs="unbounded"/>
        </xs:sequence></xs:complexType>
        <xs:element name="node" type="Node"/>
        <xs:complexType name="Part"><xs:sequence><xs:element name="sub">
          <xs:complexType><xs:sequence><xs:element name="part" type="Part" minOccurs="0"/>
          </xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="part" type="Part"/></xs:sequence></xs:complexType></xs:element>)",
     "node(0): value string(16), node Record(2) notnull\n"
     "r(0): part Record(2) notnull\n"
     "part(0): sub Record(2) notnull\n"
     "sub(0): part Record(2) notnull\n",
     "node(0): node_Id long(47) 0/10/0 notnull key, node_Id_2 long(47) 0/10/0 key>node, "
     "value string(16), node Record(2) notnull [0..n]\n"
     "r(0): r_Id long(47) 0/10/0 notnull key, part Record(2) notnull [1..1]\n"
     "part(0): part_Id long(47) 0/10/0 notnull key, r_Id long(47) 0/10/0 key>r, "
     "sub_Id long(47) 0/10/0 key>sub, sub Record(2) notnull [1..1]\n"
     "sub(0): sub_Id long(47) 0/10/0 notnull key, part_Id long(47) 0/10/0 notnull key>part, "
     "part Record(2) notnull [0..1]\n"},
};

class RecordLoading : public ::testing::TestWithParam<LoadingCase> {};

TEST_P(RecordLoading, OffAsAlwaysOnAsAsked) {
    const LoadingCase& c = GetParam();
    const SchemaRead off = readInline(c.body, optionsOf(c.options & ~(kRepeated | kKeys)));
    EXPECT_TRUE(off.ok) << off.messages;
    EXPECT_EQ(off.records, c.off);
    const SchemaRead on = readInline(c.body, optionsOf(c.options));
    EXPECT_TRUE(on.ok) << on.messages;
    EXPECT_EQ(on.records, c.on);
    EXPECT_EQ(on.messages, off.messages);
}

INSTANTIATE_TEST_SUITE_P(Dictionary, RecordLoading, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

// A value of a type not found fails the read as the field would have, with the
// same message, naming the element.
TEST(RecordLoadingFailures, AValueOfUnknownTypeFailsAsItsFieldWould) {
    const char* body = R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="v" type="Nope" maxOccurs="unbounded"/>
        </xs:sequence></xs:complexType></xs:element>)";
    const SchemaRead off = readInline(body, optionsOf(0));
    const SchemaRead on = readInline(body, optionsOf(kRepeated | kKeys));
    EXPECT_FALSE(on.ok);
    EXPECT_EQ(on.records, "");
    EXPECT_EQ(on.messages, "4 0 Lookup of type 'Nope' (ns '') failed for field 'v'\n");
    EXPECT_EQ(on.messages, off.messages);
}

// Records of values and keys take no bound away: groups that each use the next one
// twice, over a repeated value, stop at the step ceiling with one message, and
// nesting deeper than the bound fails as it does without them.
TEST(RecordLoadingFailures, ExpansionAndNestingStayBounded) {
    std::string groups = "<xs:element name=\"r\"><xs:complexType><xs:group ref=\"g0\"/>"
                         "</xs:complexType></xs:element>";
    for (int i = 0; i < 25; ++i) {
        const std::string ref = "<xs:group ref=\"g" + std::to_string(i + 1) + "\"/>";
        groups += "<xs:group name=\"g" + std::to_string(i) + "\"><xs:sequence>" + ref + ref +
                  "</xs:sequence></xs:group>";
    }
    groups += R"(<xs:group name="g25"><xs:sequence>
                   <xs:element name="x" type="xs:int" maxOccurs="unbounded"/>
                 </xs:sequence></xs:group>)";
    std::string deep;
    for (int i = 0; i < 1001; ++i)
        deep += "<xs:element name=\"e" + std::to_string(i) + "\"><xs:complexType><xs:sequence>";
    deep += "<xs:element name=\"leaf\" type=\"xs:int\" maxOccurs=\"2\"/>";
    for (int i = 0; i < 1001; ++i)
        deep += "</xs:sequence></xs:complexType></xs:element>";
    const SchemaRead expanded = readInline(groups, optionsOf(kRepeated | kKeys));
    EXPECT_FALSE(expanded.ok);
    EXPECT_EQ(expanded.messages.rfind("4 0 Schema expands beyond ", 0), 0u) << expanded.messages;
    EXPECT_EQ(std::count(expanded.messages.begin(), expanded.messages.end(), '\n'), 1);
    const SchemaRead nested = readInline(deep, optionsOf(kRepeated | kKeys));
    EXPECT_FALSE(nested.ok);
    EXPECT_EQ(nested.messages, "4 0 Schema nesting deeper than 1000 levels at e1000\n");
}

} // namespace
