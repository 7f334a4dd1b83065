// Record construction over small inline schemas: record and field names, types,
// derived and referenced content, and every failure a schema can reach.
#include "dictionary_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

using zrtest::LogCapture;
using zrtest::readInline;
using zrtest::SchemaRead;
using zrtest::wide;

constexpr const char* kTargetNs = R"(targetNamespace="urn:t" xmlns="urn:t")";

struct RecordCase {
    const char* label;
    const char* body;
    const char* records;
    const char* messages = ""; // a read that says something fails
    bool qualified = false;
    const char* schemaAttrs = "";
};

// Two nested records named x under different parents, one holding a record three
// deep, and a type that meets itself two records down.
constexpr const char* kTwoX = R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="a"><xs:complexType><xs:sequence>
            <xs:element name="x"><xs:complexType><xs:sequence><xs:element name="w">
              <xs:complexType><xs:sequence><xs:element name="p" type="xs:int"/></xs:sequence>
              </xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="b"><xs:complexType><xs:sequence>
            <xs:element name="x"><xs:complexType><xs:sequence>
              <xs:element name="q" type="xs:int"/></xs:sequence></xs:complexType></xs:element>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>
        <xs:complexType name="Part"><xs:sequence>
          <xs:element name="sub"><xs:complexType><xs:sequence>
            <xs:element name="part" type="Part"/>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType>
        <xs:element name="top"><xs:complexType><xs:sequence>
          <xs:element name="part" type="Part"/>
        </xs:sequence></xs:complexType></xs:element>)";

// Under r, a record x of type A and one a holding an x of A, an x of B and a y
// holding an a of B, whose name is on its path.
constexpr const char* kTwoTypesOnAPath =
    R"(<xs:complexType name="A"><xs:sequence><xs:element name="v" type="xs:int"/>
        </xs:sequence></xs:complexType>
      <xs:complexType name="B"><xs:sequence><xs:element name="w" type="xs:int"/>
        </xs:sequence></xs:complexType>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="x" type="A"/>
        <xs:element name="a"><xs:complexType><xs:choice>
          <xs:element name="x" type="A"/><xs:element name="x" type="B"/>
          <xs:element name="y"><xs:complexType><xs:sequence>
            <xs:element name="a" type="B"/></xs:sequence></xs:complexType></xs:element>
        </xs:choice></xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>)";

// Failures name the row rather than dump its bytes.
void PrintTo(const RecordCase& row, std::ostream* os) { *os << row.label; }

const RecordCase kCases[] = {
    // Untyped and ur-typed declarations are text, a built-in answers under any prefix,
    // attributes take their type's attribute variant where it has one, references
    // stand for their declaration, and top-level declarations of simple or unknown
    // type build nothing.
    {"SimpleFields",
     R"(<xs:element name="code" type="xs:string" nullable="false"/>
        <xs:element name="b" type="Unknown"/><xs:group ref="nowhere"/>
        <xs:attribute name="lang" type="xs:language"/>
        <xs:simpleType name="Qty"><xs:restriction base="xs:int">
          <xs:minInclusive value="0"/><xs:maxInclusive value="9999"/></xs:restriction></xs:simpleType>
        <xs:simpleType name="Status"><xs:restriction base="xs:string">
          <xs:enumeration value="open"/><xs:enumeration value="shipped"/></xs:restriction>
        </xs:simpleType>
        <xs:simpleType name="Zip"><xs:restriction base="xs:string">
          <xs:pattern value="\d{5}(-\d{4})?"/></xs:restriction></xs:simpleType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="note"/>
          <xs:element name="any" type="xs:anyType"/>
          <xs:element name="foreign" type="foo:int"/>
          <xs:element name="x" type="xs:int"/><xs:element name="x" type="xs:string"/>
          <xs:element ref="code"/><xs:element ref="code"/>
          <xs:element name="qty" type="Qty"/><xs:element name="status" type="Status"/>
          <xs:element name="zip" type="Zip"/><xs:element name="again" type="Qty"/>
        </xs:sequence>
          <xs:attribute name="untypedAttr"/>
          <xs:attribute name="when" type="xs:dateTime"/>
          <xs:attribute name="span" type="xs:duration"/>
          <xs:attribute name="count" type="xs:int"/>
          <xs:attribute name="big" type="xs:positiveInteger"/>
          <xs:attribute name="plain" type="xs:Character"/>
          <xs:attribute name="noVariant" type="xs:Record"/>
          <xs:attribute name="short"><xs:simpleType><xs:restriction base="xs:string">
            <xs:maxLength value="8"/></xs:restriction></xs:simpleType></xs:attribute>
          <xs:attribute ref="lang"/><xs:attribute name="st" type="Status"/>
        </xs:complexType></xs:element>)",
     "r(0): note string(16), any string(16), foreign int(48) 0/10/0, x int(48) 0/10/0, "
     "x string(16), code string(16) notnull, code string(16) notnull, qty int(48) 4/4/0, "
     "status string(16) 7/0/0, zip string(16) 0/10/0, again int(48) 4/4/0, "
     "untypedAttr string attribute(272), when duration attribute(277), "
     "span dateTime attribute(278), count int attribute(304) 0/10/0, "
     "big positiveInteger attribute(312) 10/0/0, plain Attribute(256), noVariant Record(258), "
     "short string attribute(272) 8/0/0, lang language attribute(292), "
     "st string attribute(272) 7/0/0\n",
     "", false, R"(xmlns:foo="urn:foo")"},

    // A type met again types its field as the first one did, with attribute and
    // nullable flags applied per field, also across records. The text of simple
    // content is typed by its own base, and a declaration's own anonymous type is its
    // type, whatever names the author gives types: a declared "anon2" answers only
    // for the fields that name it, and the generated names would be anon0 (r's type)
    // and anon1 (inline's); an author's name beginning with "anon" is found in any
    // namespace. Names written with a foreign prefix keep it.
    {"RepeatedFieldTypes",
     R"(<xs:simpleType name="Code"><xs:restriction base="xs:string">
          <xs:maxLength value="5"/></xs:restriction></xs:simpleType>
        <xs:complexType name="anon0"><xs:sequence>
          <xs:element name="wrong" type="xs:string"/></xs:sequence></xs:complexType>
        <xs:simpleType name="anon1"><xs:restriction base="xs:string">
          <xs:maxLength value="3"/></xs:restriction></xs:simpleType>
        <xs:simpleType name="anon2"><xs:restriction base="xs:string">
          <xs:maxLength value="9"/></xs:restriction></xs:simpleType>
        <xs:complexType name="Amount"><xs:simpleContent><xs:extension base="xs:decimal">
          <xs:attribute name="cur" type="Code"/></xs:extension></xs:simpleContent></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="inline"><xs:simpleType><xs:restriction base="xs:int">
            <xs:maxInclusive value="99999"/></xs:restriction></xs:simpleType></xs:element>
          <xs:element name="named" type="anon1"/>
          <xs:element name="box" type="anon0"/>
          <xs:element name="a" type="Code"/>
          <xs:element name="b" type="Code" nullable="false"/>
          <xs:element name="amt" type="Amount"/>
          <xs:element name="c" type="anon2"/>
          <xs:element name="amt2" type="Amount"/>
          <xs:element name="d" type="anon2"/>
        </xs:sequence><xs:attribute name="e" type="Code"/></xs:complexType></xs:element>
        <xs:element name="s"><xs:complexType><xs:sequence>
          <xs:element name="f" type="Code"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:complexType name="anonAddress"><xs:sequence>
          <xs:element name="city" type="xs:string"/></xs:sequence></xs:complexType>
        <xs:element name="o:r"><xs:complexType><xs:sequence>
          <xs:element name="home" type="o:anonAddress"/>
          <xs:element name="o:x" type="xs:int"/><xs:element name="y" type="xs:int"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): inline int(48) 5/5/0, named string(16) 3/0/0, box Record(2) notnull, "
     "a string(16) 5/0/0, b string(16) 5/0/0 notnull, amt Record(2) notnull, "
     "c string(16) 9/0/0, amt2 Record(2) notnull, d string(16) 9/0/0, "
     "e string attribute(272) 5/0/0\n"
     "box(0): wrong string(16)\n"
     "amt(0): amt decimal(20) 0/16/2, cur string attribute(272) 5/0/0\n"
     "amt2(0): amt2 decimal(20) 0/16/2, cur string attribute(272) 5/0/0\n"
     "s(0): f string(16) 5/0/0\n"
     "o:r(0): home Record(2) notnull, o:x int(48) 0/10/0, y int(48) 0/10/0\n"
     "home(0): city string(16)\n",
     "", false, R"(targetNamespace="urn:t" xmlns="urn:t" xmlns:o="urn:o")"},

    // A record met again, by a recursive type, a reference or a group, gets one field
    // in its parent; groups expand in place, as often as they are referred to. A
    // "nullable" on a declaration reaches the fields inside it, and only those.
    {"RecordsMetAgain",
     R"(<xs:element name="n" nullable="false"><xs:complexType><xs:sequence>
          <xs:element name="inherits" type="xs:int"/>
          <xs:element name="own" type="xs:int" nullable="TRUE"/>
          <xs:element name="off" type="xs:int" nullable="False"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:complexType name="Node"><xs:sequence>
          <xs:element name="value" type="xs:string"/>
          <xs:element name="node" type="Node"/>
          <xs:element name="node" type="Node"/>
        </xs:sequence></xs:complexType>
        <xs:element name="node" type="Node"/>
        <xs:group name="g"><xs:sequence><xs:element name="x" type="xs:int"/>
          <xs:group ref="inner"/><xs:element name="y" type="xs:string"/></xs:sequence></xs:group>
        <xs:group name="inner"><xs:sequence><xs:element name="z" type="xs:byte"/></xs:sequence>
        </xs:group>
        <xs:group name="nest"><xs:sequence><xs:element name="e"><xs:complexType>
          <xs:sequence><xs:group ref="nest"/></xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:group>
        <xs:attributeGroup name="ag"><xs:attribute name="id" type="xs:ID"/></xs:attributeGroup>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="first" type="xs:int"/><xs:group ref="g"/><xs:group ref="inner"/>
          <xs:element ref="addr"/><xs:group ref="nest"/>
        </xs:sequence><xs:attributeGroup ref="ag"/></xs:complexType></xs:element>
        <xs:element name="addr"><xs:complexType><xs:sequence>
          <xs:element name="city" type="xs:string"/>
          <xs:element ref="addr"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "n(0): inherits int(48) 0/10/0 notnull, own int(48) 0/10/0, off int(48) 0/10/0 notnull\n"
     "node(0): value string(16), node Record(2) notnull\n"
     "r(0): first int(48) 0/10/0, x int(48) 0/10/0, z byte(50) 0/3/0, y string(16), "
     "z byte(50) 0/3/0, addr Record(2) notnull, e Record(2) notnull, id ID attribute(288)\n"
     "addr(0): city string(16), addr Record(2) notnull\n"
     "e(0): e Record(2) notnull\n"},

    // The second x is of another anonymous type: a record of its own, named after the
    // record holding it. Part meets itself: one record.
    {"SameNameOfAnotherTypeGetsItsOwnRecord", kTwoX,
     "r(0): a Record(2) notnull, b Record(2) notnull\n"
     "a(0): x Record(2) notnull\n"
     "x(0): w Record(2) notnull\n"
     "w(0): p int(48) 0/10/0\n"
     "b(0): x~b Record(2) notnull\n"
     "x~b(0): q int(48) 0/10/0\n"
     "top(0): part Record(2) notnull\n"
     "part(0): sub Record(2) notnull\n"
     "sub(0): part Record(2) notnull\n"},
    // A name already on the path stands alone.
    {"QualifiedNamesKeepDistinctRecords", kTwoX,
     "r(0): a Record(2) notnull, b Record(2) notnull\n"
     "a(0): [a]x Record(2) notnull\n"
     "[a]x(0): [a!x]w Record(2) notnull\n"
     "[a!x]w(0): p int(48) 0/10/0\n"
     "b(0): [b]x Record(2) notnull\n"
     "[b]x(0): q int(48) 0/10/0\n"
     "top(0): part Record(2) notnull\n"
     "part(0): [part]sub Record(2) notnull\n"
     "[part]sub(0): part Record(2) notnull\n",
     "", true},

    // A record per distinct type: a later record of a taken name is named after its
    // type, or after the record holding it when its type has no name, then numbered;
    // the same name and type meet the same record again, from any parent, by
    // reference, or at the top level.
    {"OneNameOfSeveralTypes",
     R"(<xs:complexType name="A"><xs:sequence><xs:element name="a" type="xs:int"/>
          </xs:sequence></xs:complexType>
        <xs:complexType name="B"><xs:sequence><xs:element name="b" type="xs:int"/>
          </xs:sequence></xs:complexType>
        <xs:complexType name="C"><xs:sequence><xs:element name="c" type="xs:int"/>
          </xs:sequence></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="p1"><xs:complexType><xs:sequence>
            <xs:element name="Id" type="A"/><xs:element name="note" type="C"/>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="p2"><xs:complexType><xs:sequence>
            <xs:element name="Id" type="B"/><xs:element ref="note"/>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="p3"><xs:complexType><xs:sequence>
            <xs:element name="Id" type="B"/><xs:element name="Id" type="A"/>
            <xs:element ref="note"/>
          </xs:sequence></xs:complexType></xs:element>
          <xs:element name="B"><xs:complexType><xs:sequence>
            <xs:element name="Id"><xs:complexType><xs:sequence>
              <xs:element name="d" type="xs:int"/></xs:sequence></xs:complexType></xs:element>
          </xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>
        <xs:element name="note"><xs:complexType><xs:sequence>
          <xs:element name="text" type="xs:string"/></xs:sequence></xs:complexType></xs:element>
        <xs:element name="Id" type="C"/>)",
     "r(0): p1 Record(2) notnull, p2 Record(2) notnull, p3 Record(2) notnull, "
     "B Record(2) notnull\n"
     "p1(0): Id Record(2) notnull, note Record(2) notnull\n"
     "Id(0): a int(48) 0/10/0\n"
     "note(0): c int(48) 0/10/0\n"
     "p2(0): Id~B Record(2) notnull, note~p2 Record(2) notnull\n"
     "Id~B(0): b int(48) 0/10/0\n"
     "note~p2(0): text string(16)\n"
     "p3(0): Id~B Record(2) notnull, Id Record(2) notnull, note~p2 Record(2) notnull\n"
     "B(0): Id~B~2 Record(2) notnull\n"
     "Id~B~2(0): d int(48) 0/10/0\n"
     "Id~C(0): c int(48) 0/10/0\n"},
    // Records so named are built after all the others: what they hold takes no name
    // from a record that had it before, here the Othr of p3.
    {"RecordsOfATakenNameComeLast",
     R"(<xs:complexType name="A"><xs:sequence><xs:element name="a" type="xs:int"/>
          </xs:sequence></xs:complexType>
        <xs:complexType name="B"><xs:sequence><xs:element name="Othr">
          <xs:complexType><xs:sequence><xs:element name="x" type="xs:int"/></xs:sequence>
          </xs:complexType></xs:element></xs:sequence></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="p1"><xs:complexType><xs:sequence>
            <xs:element name="Id" type="A"/></xs:sequence></xs:complexType></xs:element>
          <xs:element name="p2"><xs:complexType><xs:sequence>
            <xs:element name="Id" type="B"/></xs:sequence></xs:complexType></xs:element>
          <xs:element name="p3"><xs:complexType><xs:sequence><xs:element name="Othr">
            <xs:complexType><xs:sequence><xs:element name="y" type="xs:int"/></xs:sequence>
            </xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): p1 Record(2) notnull, p2 Record(2) notnull, p3 Record(2) notnull\n"
     "p1(0): Id Record(2) notnull\n"
     "Id(0): a int(48) 0/10/0\n"
     "p2(0): Id~B Record(2) notnull\n"
     "Id~B(0): Othr~Id Record(2) notnull\n"
     "p3(0): Othr Record(2) notnull\n"
     "Othr(0): y int(48) 0/10/0\n"
     "Othr~Id(0): x int(48) 0/10/0\n"},
    // Two types that hold each other under one name: each gets one record, and the
    // recursion ends where a name and type meet again.
    {"OneNameOfTwoTypesHoldingEachOther",
     R"(<xs:complexType name="A"><xs:sequence><xs:element name="a" type="xs:int"/>
          <xs:element name="x" type="B"/></xs:sequence></xs:complexType>
        <xs:complexType name="B"><xs:sequence><xs:element name="b" type="xs:int"/>
          <xs:element name="x" type="A"/></xs:sequence></xs:complexType>
        <xs:element name="r" type="A"/>)",
     "r(0): a int(48) 0/10/0, x Record(2) notnull\n"
     "x(0): b int(48) 0/10/0, x~A Record(2) notnull\n"
     "x~A(0): a int(48) 0/10/0, x Record(2) notnull\n"},
    // Under qualified record names the rule applies to the names those rules make,
    // a path or a name standing alone.
    {"OneNameOfSeveralTypesUnqualified", kTwoTypesOnAPath,
     "r(0): x Record(2) notnull, a Record(2) notnull\n"
     "x(0): v int(48) 0/10/0\n"
     "a(0): x Record(2) notnull, x~B Record(2) notnull, y Record(2) notnull\n"
     "x~B(0): w int(48) 0/10/0\n"
     "y(0): a~B Record(2) notnull\n"
     "a~B(0): w int(48) 0/10/0\n"},
    {"OneNameOfSeveralTypesQualified", kTwoTypesOnAPath,
     "r(0): x Record(2) notnull, a Record(2) notnull\n"
     "x(0): v int(48) 0/10/0\n"
     "a(0): [a]x Record(2) notnull, [a]x~B Record(2) notnull, [a]y Record(2) notnull\n"
     "[a]x(0): v int(48) 0/10/0\n"
     "[a]x~B(0): w int(48) 0/10/0\n"
     "[a]y(0): a~B Record(2) notnull\n"
     "a~B(0): w int(48) 0/10/0\n",
     "", true},

    // Derived content: an extension chain gives the fields of every base, farthest
    // first; simple content gives a field named after the record, typed through the
    // whole chain, which takes the attributes of every step.
    {"DerivedContent",
     R"(<xs:complexType name="A"><xs:sequence><xs:element name="a1" type="xs:int"/></xs:sequence>
          <xs:attribute name="aa" type="xs:string"/></xs:complexType>
        <xs:complexType name="B"><xs:complexContent><xs:extension base="A"><xs:sequence>
          <xs:element name="b1" type="xs:int"/></xs:sequence></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="C"><xs:complexContent><xs:extension base="B"><xs:sequence>
          <xs:element name="c1" type="xs:int"/></xs:sequence></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="Amount"><xs:simpleContent><xs:extension base="xs:decimal">
          <xs:attribute name="currency" type="xs:string"/></xs:extension></xs:simpleContent>
        </xs:complexType>
        <xs:complexType name="Total"><xs:complexContent><xs:extension base="Amount">
          <xs:attribute name="tax" type="xs:boolean"/></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="Charge"><xs:simpleContent><xs:extension base="Amount">
          <xs:attribute name="reason" type="xs:token"/></xs:extension></xs:simpleContent>
        </xs:complexType>
        <xs:complexType name="Fee"><xs:simpleContent><xs:extension base="Charge">
          <xs:attribute name="waived" type="xs:boolean"/></xs:extension></xs:simpleContent>
        </xs:complexType>
        <xs:simpleType name="Code"><xs:restriction base="xs:string">
          <xs:maxLength value="6"/></xs:restriction></xs:simpleType>
        <xs:complexType name="Tagged"><xs:simpleContent><xs:extension base="Code">
          <xs:attribute name="scheme" type="xs:token"/></xs:extension></xs:simpleContent>
        </xs:complexType>
        <xs:complexType name="T"><xs:complexContent><xs:extension base="xs:string">
          <xs:attribute name="lang" type="xs:language"/></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:element name="c" type="C"/><xs:element name="price" type="Amount"/>
        <xs:element name="total" type="Total"/><xs:element name="fee" type="Fee"/>
        <xs:element name="tag" type="Tagged"/><xs:element name="text" type="T"/>
        <xs:element name="r"><xs:complexType><xs:complexContent>
          <xs:restriction base="xs:anyType"><xs:sequence><xs:element name="x" type="xs:int"/>
          </xs:sequence></xs:restriction></xs:complexContent></xs:complexType></xs:element>)",
     "c(0): a1 int(48) 0/10/0, aa string attribute(272), b1 int(48) 0/10/0, "
     "c1 int(48) 0/10/0\n"
     "price(0): price decimal(20) 0/16/2, currency string attribute(272)\n"
     "total(0): total decimal(20) 0/16/2, currency string attribute(272), "
     "tax boolean attribute(273)\n"
     "fee(0): fee decimal(20) 0/16/2, currency string attribute(272), "
     "reason token attribute(319), waived boolean attribute(273)\n"
     "tag(0): tag string(16) 6/0/0, scheme token attribute(319)\n"
     "text(0): text string(16), lang language attribute(292)\n"
     "r(0): x int(48) 0/10/0\n"},

    // A restriction restates the content it keeps: its own elements replace the
    // base's, and of the base's attributes those it neither restates nor prohibits
    // stay, where the base is drawn in. Restricting an extension narrows what the
    // whole chain gave; extending a restriction adds to what the restriction kept.
    {"Restrictions",
     R"(<xs:attributeGroup name="Common"><xs:attribute name="id" type="xs:ID"/>
          <xs:attribute name="lang" type="xs:language"/></xs:attributeGroup>
        <xs:attribute name="note" type="xs:string"/>
        <xs:complexType name="Base"><xs:sequence><xs:element name="a" type="xs:int"/>
          <xs:element name="b" type="xs:string" minOccurs="0"/>
          </xs:sequence><xs:attribute name="x" type="xs:string"/>
          <xs:attribute name="y" type="xs:string"/>
          <xs:attributeGroup ref="Common"/><xs:attribute ref="note"/></xs:complexType>
        <xs:complexType name="Narrow"><xs:complexContent><xs:restriction base="Base">
          <xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence>
          <xs:attribute name="x"><xs:simpleType><xs:restriction base="xs:string">
            <xs:maxLength value="2"/></xs:restriction></xs:simpleType></xs:attribute>
          <xs:attribute name="y" use="prohibited"/>
          <xs:attribute name="lang" type="xs:language" use="prohibited"/>
          <xs:attribute ref="note" use="required"/>
        </xs:restriction></xs:complexContent></xs:complexType>
        <xs:element name="narrow" type="Narrow"/>
        <xs:complexType name="Ext"><xs:complexContent><xs:extension base="Base">
          <xs:sequence><xs:element name="c" type="xs:int"/></xs:sequence>
          <xs:attribute name="z" type="xs:string"/></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="ExtNarrow"><xs:complexContent><xs:restriction base="Ext">
          <xs:sequence><xs:element name="c" type="xs:int"/></xs:sequence>
          <xs:attribute name="z" type="xs:token"/></xs:restriction></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="Wide"><xs:complexContent><xs:extension base="ExtNarrow">
          <xs:sequence><xs:element name="d" type="xs:int"/></xs:sequence>
        </xs:extension></xs:complexContent></xs:complexType>
        <xs:element name="wide" type="Wide"/>)",
     "narrow(0): id ID attribute(288), a int(48) 0/10/0, x string attribute(272) 2/0/0, "
     "note string attribute(272)\n"
     "wide(0): x string attribute(272), y string attribute(272), id ID attribute(288), "
     "lang language attribute(292), note string attribute(272), c int(48) 0/10/0, "
     "z token attribute(319), d int(48) 0/10/0\n"},

    // The facets of a simple-content restriction narrow the text of the restricting
    // type only; one of a complex base without text types its text by the simple type
    // it defines.
    {"SimpleContentRestrictionFacetsNarrowTheText",
     R"(<xs:simpleType name="code"><xs:restriction base="xs:string">
          <xs:maxLength value="10"/></xs:restriction></xs:simpleType>
        <xs:complexType name="Short"><xs:simpleContent><xs:restriction base="code">
          <xs:maxLength value="2"/></xs:restriction></xs:simpleContent></xs:complexType>
        <xs:complexType name="Kind"><xs:simpleContent><xs:restriction base="xs:string">
          <xs:enumeration value="small"/><xs:enumeration value="medium"/>
        </xs:restriction></xs:simpleContent></xs:complexType>
        <xs:complexType name="Amount"><xs:simpleContent><xs:extension base="code">
          <xs:attribute name="cur" type="xs:string"/></xs:extension></xs:simpleContent>
        </xs:complexType>
        <xs:complexType name="Small"><xs:simpleContent><xs:restriction base="Amount">
          <xs:maxLength value="5"/></xs:restriction></xs:simpleContent></xs:complexType>
        <xs:complexType name="Tiny"><xs:simpleContent><xs:restriction base="Small">
          <xs:maxLength value="3"/></xs:restriction></xs:simpleContent></xs:complexType>
        <xs:complexType name="Masked"><xs:complexContent><xs:extension base="xs:anyType">
          <xs:attribute name="mask" type="xs:boolean"/></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="Str"><xs:simpleContent><xs:restriction base="Masked">
          <xs:simpleType><xs:restriction base="xs:string"><xs:maxLength value="4"/>
          </xs:restriction></xs:simpleType>
          <xs:attribute name="kind"><xs:simpleType><xs:restriction base="xs:int"/>
          </xs:simpleType></xs:attribute></xs:restriction></xs:simpleContent></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="short" type="Short"/>
          <xs:element name="kind" type="Kind"/>
          <xs:element name="long" type="code"/>
          <xs:element name="amount" type="Amount"/>
          <xs:element name="small" type="Small"/>
          <xs:element name="tiny" type="Tiny"/>
          <xs:element name="str" type="Str"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): short Record(2) notnull, kind Record(2) notnull, long string(16) 10/0/0, "
     "amount Record(2) notnull, small Record(2) notnull, tiny Record(2) notnull, "
     "str Record(2) notnull\n"
     "short(0): short string(16) 2/0/0\n"
     "kind(0): kind string(16) 6/0/0\n"
     "amount(0): amount string(16) 10/0/0, cur string attribute(272)\n"
     "small(0): small string(16) 5/0/0, cur string attribute(272)\n"
     "tiny(0): tiny string(16) 3/0/0, cur string attribute(272)\n"
     "str(0): str string(16) 4/0/0, kind int attribute(304) 0/10/0\n"},

    // Model groups and attribute groups have names of their own: one of each named X.
    {"GroupAndAttributeGroupOfOneName",
     R"(<xs:group name="X"><xs:sequence><xs:element name="child" type="xs:string"/>
          </xs:sequence></xs:group>
        <xs:attributeGroup name="X"><xs:attribute name="flag" type="xs:boolean"/>
        </xs:attributeGroup>
        <xs:element name="r"><xs:complexType><xs:group ref="X"/><xs:attributeGroup ref="X"/>
        </xs:complexType></xs:element>)",
     "r(0): child string(16), flag boolean attribute(273)\n"},
    // So have global elements and attributes: a reference to the element finds it.
    {"ElementReferenceFindsNoAttributeOfItsName",
     R"(<xs:attribute name="title" type="xs:string"/>
        <xs:element name="title"><xs:complexType><xs:sequence>
          <xs:element name="text" type="xs:string"/></xs:sequence></xs:complexType></xs:element>
        <xs:element name="r"><xs:complexType><xs:sequence><xs:element ref="title"/>
        </xs:sequence><xs:attribute ref="title"/></xs:complexType></xs:element>)",
     "title(0): text string(16)\n"
     "r(0): title Record(2) notnull, title string attribute(272)\n"},
    // A prohibition takes the attribute away however it is written, a reference too,
    // and gives no field of its own.
    {"ProhibitedReferenceRemovesTheAttribute",
     R"(<xs:attribute name="x" type="xs:string"/>
        <xs:complexType name="B"><xs:attribute ref="x"/><xs:attribute name="y" type="xs:int"/>
        </xs:complexType>
        <xs:complexType name="R"><xs:complexContent><xs:restriction base="B">
          <xs:attribute ref="x" use="prohibited"/></xs:restriction></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="Own"><xs:attribute ref="x" use="prohibited"/>
          <xs:attribute name="z" type="xs:int"/></xs:complexType>
        <xs:element name="r"><xs:complexType><xs:sequence><xs:element name="a" type="R"/>
          <xs:element name="b" type="Own"/></xs:sequence></xs:complexType></xs:element>)",
     "r(0): a Record(2) notnull, b Record(2) notnull\n"
     "a(0): y int attribute(304) 0/10/0\n"
     "b(0): z int attribute(304) 0/10/0\n"},
    // Of what a list holds only its item type is read: nothing else reaches a record
    // or says anything.
    {"ListContentOtherThanItsItemTypeIsPassedOver",
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="codes"><xs:simpleType><xs:list>
            <xs:element name="stray" type="xs:string"/><f:thing xmlns:f="urn:f"/>
            <xs:simpleType><xs:restriction base="xs:string"><xs:maxLength value="3"/>
            </xs:restriction></xs:simpleType>
          </xs:list></xs:simpleType></xs:element>
        </xs:sequence></xs:complexType></xs:element>)",
     "r(0): codes string(16)\n"},

    // Failures: the read fails, and hands on no records.
    {"UnknownFieldType",
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element name="ok" type="xs:int"/>
          <xs:element name="s"><xs:complexType><xs:sequence>
            <xs:element name="bad" type="Nope"/></xs:sequence></xs:complexType></xs:element>
          <xs:element name="never" type="xs:int"/>
        </xs:sequence></xs:complexType></xs:element>)",
     "", "4 0 Lookup of type 'Nope' (ns 'urn:t') failed for field 'bad'\n", false, kTargetNs},

    {"MissingBaseType",
     R"(<xs:complexType name="T"><xs:complexContent><xs:extension base="Missing">
          <xs:sequence><xs:element name="x" type="xs:int"/></xs:sequence>
        </xs:extension></xs:complexContent></xs:complexType>
        <xs:element name="r" type="T"/>)",
     "", "4 0 Lookup of type 'Missing' (ns '') failed for field 'r'\n"},

    {"ExtensionCycle",
     R"(<xs:complexType name="A"><xs:complexContent><xs:extension base="B"><xs:sequence>
          <xs:element name="a" type="xs:int"/></xs:sequence></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="B"><xs:complexContent><xs:extension base="A"><xs:sequence>
          <xs:element name="b" type="xs:int"/></xs:sequence></xs:extension></xs:complexContent>
        </xs:complexType>
        <xs:element name="e" type="A"/>)",
     "", "4 0 Circular base type chain at complex type A\n"},

    {"ExtensionCycleAboveTheRecordType",
     R"(<xs:complexType name="C"><xs:complexContent><xs:extension base="A"/></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="A"><xs:complexContent><xs:extension base="B"/></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="B"><xs:complexContent><xs:extension base="A"/></xs:complexContent>
        </xs:complexType>
        <xs:element name="e" type="C"/>)",
     "", "4 0 Circular base type chain at complex type A\n"},

    {"MissingReference",
     R"(<xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element ref="missing"/></xs:sequence></xs:complexType></xs:element>)",
     "", "4 0 Failed to look up ref to urn:t:missing\n", false, kTargetNs},

    {"ReferenceToItself",
     R"(<xs:element name="a" ref="a"/>
        <xs:element name="r"><xs:complexType><xs:sequence>
          <xs:element ref="a"/></xs:sequence></xs:complexType></xs:element>)",
     "", "4 0 Circular reference to element :a\n"},

    {"GroupReferringToItself",
     R"(<xs:group name="g"><xs:sequence><xs:element name="x" type="xs:int"/>
          <xs:group ref="g"/></xs:sequence></xs:group>
        <xs:element name="r"><xs:complexType><xs:group ref="g"/></xs:complexType></xs:element>)",
     "", "4 0 Circular reference to group g\n"},

    // Types and groups have names of their own: a group reference finds no type.
    {"GroupReferenceFindsNoTypeOfThatName",
     R"(<xs:complexType name="T"><xs:sequence><xs:group ref="T"/></xs:sequence></xs:complexType>
        <xs:element name="r" type="T"/>)",
     "", "4 4 Unable to find group T\n"},
};

class RecordLayout : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordLayout, Builds) {
    const RecordCase& c = GetParam();
    const SchemaRead read = readInline(c.body, c.qualified, c.schemaAttrs);
    EXPECT_EQ(read.ok, !*c.messages);
    EXPECT_EQ(read.records, c.records);
    EXPECT_EQ(read.messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Dictionary, RecordLayout, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

// Records nested deeper than the bound fail the read with one message instead of
// exhausting the stack; nesting at the bound reads.
TEST(RecordBuilding, NestingDepthIsBounded) {
    for (int depth : {1000, 1001}) {
        std::string body;
        for (int i = 0; i < depth; ++i)
            body += "<xs:element name=\"e" + std::to_string(i) + "\"><xs:complexType><xs:sequence>";
        body += "<xs:element name=\"leaf\" type=\"xs:int\"/>";
        for (int i = 0; i < depth; ++i)
            body += "</xs:sequence></xs:complexType></xs:element>";
        const SchemaRead read = readInline(body);
        EXPECT_EQ(read.ok, depth == 1000);
        EXPECT_EQ(read.messages,
                  depth == 1000 ? "" : "4 0 Schema nesting deeper than 1000 levels at e1000\n");
    }
}

// A record shared by name is built once however many records come before and after
// it: its index grows several times over this read. Met again more times than records
// may nest, it must close every level it opens.
TEST(RecordBuilding, ASharedRecordIsBuiltOnceAmongMany) {
    std::string body = R"(<xs:complexType name="S"><xs:sequence><xs:element name="v" type="xs:int"/>
                          </xs:sequence></xs:complexType>)";
    for (int i = 0; i < 1100; ++i)
        body += "<xs:element name=\"t" + std::to_string(i) +
                "\"><xs:complexType><xs:sequence><xs:element name=\"shared\" type=\"S\"/>"
                "</xs:sequence></xs:complexType></xs:element>";
    const SchemaRead read = readInline(body);
    ASSERT_TRUE(read.ok) << read.messages;
    EXPECT_EQ(std::count(read.records.begin(), read.records.end(), '\n'), 1101);
    size_t shared = 0;
    for (size_t at = read.records.find("\nshared("); at != std::string::npos;
         at = read.records.find("\nshared(", at + 1))
        ++shared;
    EXPECT_EQ(shared, 1u) << read.records.substr(0, 400);
}

// Groups that each use the next one twice would expand to 2^25 fields, and
// qualified record names over types shared along every path to 2^25 records: the
// read stops at its step ceiling instead. Without qualified names the second schema
// is small.
TEST(RecordBuilding, ExpansionIsBounded) {
    std::string groups = "<xs:element name=\"r\"><xs:complexType><xs:group ref=\"g0\"/>"
                         "</xs:complexType></xs:element>";
    std::string types;
    for (int i = 0; i < 25; ++i) {
        const std::string n = std::to_string(i), next = std::to_string(i + 1);
        const std::string ref = "<xs:group ref=\"g" + next + "\"/>";
        groups +=
            "<xs:group name=\"g" + n + "\"><xs:sequence>" + ref + ref + "</xs:sequence></xs:group>";
        types += "<xs:complexType name=\"T" + n + "\"><xs:sequence><xs:element name=\"a" + n +
                 "\" type=\"T" + next + "\"/><xs:element name=\"b" + n + "\" type=\"T" + next +
                 "\"/></xs:sequence></xs:complexType>";
    }
    groups += R"(<xs:group name="g25"><xs:sequence><xs:element name="x" type="xs:int"/>
                 </xs:sequence></xs:group>)";
    types += R"(<xs:complexType name="T25"><xs:sequence><xs:element name="x" type="xs:int"/>
                </xs:sequence></xs:complexType><xs:element name="r" type="T0"/>)";
    for (const SchemaRead& read : {readInline(groups), readInline(types, true)}) {
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.messages.rfind("4 0 Schema expands beyond ", 0), 0u) << read.messages;
        EXPECT_EQ(std::count(read.messages.begin(), read.messages.end(), '\n'), 1);
    }
    const SchemaRead plain = readInline(types, false);
    EXPECT_TRUE(plain.ok) << plain.messages;
}

} // namespace
