// Where a failed read's messages point: each names the document, line and column of
// the construct at fault, wherever the failure is found (reading, linking or building
// records), so that a user of a large schema can go straight to it.
#include "dictionary_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using zrtest::readInline;
using zrtest::SchemaRead;

// The body starts on line 3 of its document; each case puts the construct at fault on
// a line of its own.
struct PlaceCase {
    const char* label;
    const char* body;
    // One line per message logged: "document:line:column", where the parser stood
    // after the start tag concerned.
    const char* places;
};

void PrintTo(const PlaceCase& row, std::ostream* os) { *os << row.label; }

const PlaceCase kCases[] = {
    {"MissingElementType",
     "<xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
     "  <xs:element name=\"a\" type=\"Nope\"/>\n"
     "</xs:sequence></xs:complexType></xs:element>",
     "schema.xsd:4:37\n"},
    {"MissingGroup",
     "<xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
     "  <xs:group ref=\"G\"/>\n"
     "</xs:sequence></xs:complexType></xs:element>",
     "schema.xsd:4:22\n"},
    {"MissingElementReference",
     "<xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
     "  <xs:element ref=\"e\"/>\n"
     "</xs:sequence></xs:complexType></xs:element>",
     "schema.xsd:4:24\n"},
    {"MissingAttributeGroup",
     "<xs:element name=\"r\"><xs:complexType>\n"
     "  <xs:attributeGroup ref=\"A\"/>\n"
     "</xs:complexType></xs:element>",
     "schema.xsd:4:31\n"},
    {"CircularComplexBase",
     "<xs:element name=\"r\" type=\"A\"/>\n"
     "<xs:complexType name=\"A\"><xs:complexContent><xs:extension base=\"B\"/>\n"
     "</xs:complexContent></xs:complexType>\n"
     "<xs:complexType name=\"B\"><xs:complexContent><xs:extension base=\"A\"/>\n"
     "</xs:complexContent></xs:complexType>",
     "schema.xsd:6:26\n"},
    {"MissingTextBase",
     "<xs:element name=\"r\" type=\"T\"/>\n"
     "<xs:complexType name=\"T\"><xs:simpleContent>\n"
     "  <xs:extension base=\"Nope\"/>\n"
     "</xs:simpleContent></xs:complexType>",
     "schema.xsd:4:26\nschema.xsd:4:26\n"},
    {"CircularSimpleBase",
     "<xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
     "  <xs:element name=\"a\" type=\"S\"/>\n"
     "</xs:sequence></xs:complexType></xs:element>\n"
     "<xs:simpleType name=\"S\"><xs:restriction base=\"U\"/></xs:simpleType>\n"
     "<xs:simpleType name=\"U\"><xs:restriction base=\"S\"/></xs:simpleType>",
     "schema.xsd:6:25\nschema.xsd:6:25\nschema.xsd:7:25\nschema.xsd:6:25\nschema.xsd:4:34\n"},
    {"MissingUnionMember",
     "<xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
     "  <xs:element name=\"a\" type=\"S\"/>\n"
     "</xs:sequence></xs:complexType></xs:element>\n"
     "<xs:simpleType name=\"S\"><xs:union memberTypes=\"xs:int Nope\"/></xs:simpleType>",
     "schema.xsd:6:25\nschema.xsd:4:34\n"},
    {"MissingInclude", "<xs:include schemaLocation=\"nowhere.xsd\"/>", "schema.xsd:3:43\n"},
    {"MalformedMarkup",
     "<xs:element name=\"r\">\n"
     "  <xs:complexType></xs:element>",
     "schema.xsd:4:21\n"},
};

class MessagePlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MessagePlaces, NameTheConstructAtFault) {
    const PlaceCase& c = GetParam();
    const SchemaRead read = readInline(c.body);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.places, c.places) << read.messages;
}

INSTANTIATE_TEST_SUITE_P(Failures, MessagePlaces, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

} // namespace
