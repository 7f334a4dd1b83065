// The linked schema: what each name a schema uses comes to, once read. One inline
// schema per row and the links of every particle of its definitions, printed as text.
#include "SchemaGraph.h"
#include "model_dump.h"

#include <gtest/gtest.h>

namespace {

using namespace zrtest;

// The built-in names the resolver is given, as the dictionary's table has them.
const std::vector<std::u16string_view> kBuiltins = {u"string", u"int", u"boolean"};

// Renders a type link as text. What link.index means depends on the kind: it is a position in
// model.complexTypes, in model.simpleTypes or in kBuiltins, and Missing uses no index at all. For
// example, a Complex link with index 0 to the type {urn:t}X gives "complex {urn:t}X#0". Printing
// the index lets an expected dump tell apart two definitions that share one name.
std::string describeType(const SchemaModel& model, const TypeLink& link) {
    switch (link.kind) {
    case TypeLink::Kind::Missing:
        return "missing";
    case TypeLink::Kind::Complex:
        return "complex " + qname(model, model.complexTypes[link.index].name) + "#" +
               std::to_string(link.index);
    case TypeLink::Kind::Simple:
        return "simple " + qname(model, model.simpleTypes[link.index].name) + "#" +
               std::to_string(link.index);
    case TypeLink::Kind::Builtin:
        // The index is a position in kBuiltins, the same table the test gives the graph, so index
        // 1 prints "builtin int". Reordering kBuiltins changes which name each Builtin link
        // prints, but not the expected text.
        return "builtin " + utf8(kBuiltins[link.index]);
    }
    // Reached only if kind holds a value outside the four enumerators, since each case returns.
    return "?";
}

// Writes an occurrence as "min..max" with kUnbounded shown as "n", so minOccurs 0 with an
// unbounded maximum prints "0..n".
std::string describeOccurs(const Occurs& occurs) {
    auto bound = [](uint32_t n) {
        // Both bounds go through the one lambda, so an unbounded minimum would print "n" as well.
        return n == Occurs::kUnbounded ? std::string("n") : std::to_string(n);
    };
    return bound(occurs.min) + ".." + bound(occurs.max);
}

// One line per particle: what it is, what it comes to, its identity and occurrence.
std::string dumpParticleLinks(const SchemaGraph& graph, uint32_t i) {
    const SchemaModel& model = graph.model();
    const Particle& p = model.particles[i];
    // Particle links are fetched by the same index as the model's particle, so the graph's
    // particle table lines up with model.particles one for one.
    const ParticleLinks& links = graph.particle(i);
    // Every line starts with the particle as written, then " -> " and what it resolved to.
    std::string out = dumpParticle(model, p) + " -> ";
    // Which link is shown depends on the kind. Declarations show their type, element and attribute
    // references show the particle they reach, and group references show the group definition they
    // reach.
    switch (p.kind) {
    case Particle::Kind::Element:
    case Particle::Kind::Attribute:
        out += describeType(model, links.type());
        break;
    // A reference target is an index into model.particles, and kNoIndex means the name found
    // nothing. Otherwise the target's own dump follows its index, as in "#9 element name={urn:t}X
    // ...", so the expected text shows exactly which declaration was chosen.
    case Particle::Kind::ElementRef:
    case Particle::Kind::AttributeRef:
        out += links.target() == kNoIndex
                   ? "missing"
                   : "#" + std::to_string(links.target()) + " " +
                         dumpParticle(model, model.particles[links.target()]);
        break;
    case Particle::Kind::GroupRef:
    // Groups and attribute groups share model.groups, so both kinds print a group index. In the
    // first case the attributeGroup reference lands on "{urn:t}X#1" and the group reference on
    // "#0".
    case Particle::Kind::AttributeGroupRef:
        out += links.target() == kNoIndex ? "missing"
                                          : qname(model, model.groups[links.target()].name) + "#" +
                                                std::to_string(links.target());
        break;
    }
    // An identity is added only when graph.identity reports one. Group references print no "as"
    // part in any case, while element references print their target's name.
    QName identity;
    if (graph.identity(i, identity))
        out += " as " + qname(model, identity);
    const std::string occurs = describeOccurs(graph.occurs(i));
    // A plain required particle, 1..1 and not optional, prints no occurrence at all. An optional
    // one always prints its bounds, as in "0..3 optional".
    if (occurs != "1..1" || links.optional)
        out += " " + occurs + (links.optional ? " optional" : "");
    // Marks only particles the graph flags as lying on a cycle, not those that lead into one.
    if (links.onCycle)
        out += " cycle";
    return out;
}

// Prints the whole linked schema in a fixed order: complex types, then groups and attribute
// groups, then simple types, then top-level declarations. Each section is in the model's own
// order, so the definition indices printed elsewhere can be read off by position.
std::string dumpGraph(const SchemaGraph& graph) {
    const SchemaModel& model = graph.model();
    std::string out;
    for (uint32_t t = 0; t < model.complexTypes.size(); ++t) {
        const ComplexTypeDef& type = model.complexTypes[t];
        const ComplexTypeLinks& links = graph.complexType(t);
        out += "complexType " + qname(model, type.name);
        // A complex type prints a base only when it names one. "followed" and "cycle" come from
        // the graph's links, not from the model.
        if (!type.base.empty())
            out += " base " + describeType(model, links.base) +
                   (links.followsBase ? " followed" : "") + (links.onCycle ? " cycle" : "");
        out += "\n";
        // A definition's particles are a contiguous run of model.particles starting at
        // particles.first, so the k-th one is at first + k. A count of zero prints only the
        // heading line.
        for (uint32_t k = 0; k < type.particles.count; ++k)
            out += "  " + dumpParticleLinks(graph, type.particles.first + k) + "\n";
    }
    for (uint32_t g = 0; g < model.groups.size(); ++g) {
        const GroupDef& group = model.groups[g];
        // The attributeGroup flag is the only thing that tells the two kinds in model.groups
        // apart, since they share the array and its indices.
        out += (group.attributeGroup ? "attributeGroup " : "group ") + qname(model, group.name) +
               (graph.group(g).onCycle ? " cycle" : "") + "\n";
        for (uint32_t k = 0; k < group.particles.count; ++k)
            out += "  " + dumpParticleLinks(graph, group.particles.first + k) + "\n";
    }
    for (uint32_t s = 0; s < model.simpleTypes.size(); ++s) {
        const SimpleTypeDef& type = model.simpleTypes[s];
        const SimpleTypeLinks& links = graph.simpleType(s);
        // Unlike complex types, a simple type always prints its base, even when it is "missing",
        // as for the union U in the cycle case.
        out += "simpleType " + qname(model, type.name) + " base " +
               describeType(model, links.base) + (links.onCycle ? " cycle" : "") + "\n";
    }
    // Top-level particles are shown only if they are declarations or lie on a cycle. In the cycle
    // case, s, which refers to itself, is printed, while r, which only leads to s, is not.
    for (uint32_t index : model.topLevel) {
        const ParticleLinks& links = graph.particle(index);
        if (model.particles[index].isDeclaration() || links.onCycle)
            out += "global " + dumpParticleLinks(graph, index) + "\n";
    }
    return out;
}

// One table row: the instance name, the attributes and body given to schemaDoc to build the schema
// document, and the dump expected from dumpGraph.
struct GraphCase {
    const char* label;
    const char* schemaAttrs;
    const char* body;
    const char* graph;
};

// Lets GoogleTest print a failing row by its label rather than as raw bytes.
void PrintTo(const GraphCase& row, std::ostream* os) { *os << row.label; }

// Makes urn:t the target namespace and binds it to the prefix t, so "t:X" names a component of the
// schema itself.
constexpr const char* kTns = R"(targetNamespace="urn:t" xmlns:t="urn:t")";

// A worked number from the occurrence row: the group reference G has maxOccurs 5 inside a sequence
// with minOccurs 0, inside an outer sequence with maxOccurs 3. That gives 0..15, and the optional
// sequence makes it optional. For c, 2..4 times an unbounded sequence gives an unbounded maximum,
// and the choice of two branches brings the minimum to 0, so it prints "0..n optional".
const GraphCase kCases[] = {
    // Each kind of component has names of its own; of two with one name the first
    // written counts; a type found nowhere in the schema is a built-in of that name,
    // in any namespace.
    {"KindsHaveNamesOfTheirOwnAndTheFirstCounts", kTns,
     R"(<xs:complexType name="X"><xs:sequence><xs:element name="a" type="t:X"/>
          <xs:element name="b" type="t:Y"/><xs:element name="c" type="xs:int"/>
          <xs:element name="d" type="t:string"/><xs:element name="e" type="t:none"/>
          <xs:group ref="t:X"/><xs:element ref="t:X"/></xs:sequence>
          <xs:attributeGroup ref="t:X"/><xs:attribute ref="t:X"/></xs:complexType>
        <xs:complexType name="X"/>
        <xs:simpleType name="Y"><xs:restriction base="xs:string"/></xs:simpleType>
        <xs:group name="X"><xs:sequence/></xs:group>
        <xs:attributeGroup name="X"/>
        <xs:element name="X" type="xs:string"/>
        <xs:attribute name="X" type="xs:int"/>)",
     "complexType {urn:t}X\n"
     "  element name={urn:t}a type={urn:t}X -> complex {urn:t}X#0 as a\n"
     "  element name={urn:t}b type={urn:t}Y -> simple {urn:t}Y#0 as b\n"
     "  element name={urn:t}c type={xs}int -> builtin int as c\n"
     "  element name={urn:t}d type={urn:t}string -> builtin string as d\n"
     "  element name={urn:t}e type={urn:t}none -> missing as e\n"
     "  group ref={urn:t}X -> {urn:t}X#0\n"
     "  element ref={urn:t}X -> #9 element name={urn:t}X type={xs}string as {urn:t}X\n"
     "  attributeGroup ref={urn:t}X -> {urn:t}X#1\n"
     "  attribute ref={urn:t}X -> #10 attribute name={urn:t}X type={xs}int as {urn:t}X\n"
     "complexType {urn:t}X\n"
     "group {urn:t}X\n"
     "attributeGroup {urn:t}X\n"
     "simpleType {urn:t}Y base builtin string\n"
     "global element name={urn:t}X type={xs}string -> builtin string as {urn:t}X\n"
     "global attribute name={urn:t}X type={xs}int -> builtin int as {urn:t}X\n"},
    // A bare reference seeks the default namespace, then the target one; a prefixed one
    // its prefix's alone. Names a schema gives that begin with "anon" are found in any
    // namespace; generated ones only by what they were written in.
    {"BareReferencesAndAnonNames", R"(targetNamespace="urn:t" xmlns="urn:d" xmlns:t="urn:t")",
     R"(<xs:complexType name="T"><xs:sequence><xs:element ref="e"/><xs:element ref="t:d"/>
          <xs:element name="a" type="t:anonymous"/><xs:element name="b" type="anon0"/>
          <xs:element name="c"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType>
          </xs:element></xs:sequence></xs:complexType>
        <xs:element name="e" type="xs:string"/>
        <xs:complexType name="anonymous"/>)",
     "complexType {urn:t}T\n"
     "  element ref={urn:d}e else {urn:t}e -> #5 element name={urn:t}e type={xs}string as "
     "{urn:t}e\n"
     "  element ref={urn:t}d -> missing\n"
     "  element name={urn:t}a type={urn:t}anonymous -> complex {urn:t}anonymous#1 as a\n"
     "  element name={urn:t}b type={urn:d}anon0 -> missing as b\n"
     "  element name={urn:t}c type=anon0 -> simple anon0#0 as c\n"
     "complexType {urn:t}anonymous\n"
     "simpleType anon0 base builtin int\n"
     "global element name={urn:t}e type={xs}string -> builtin string as {urn:t}e\n"},
    // A local declaration is known by its local name alone unless its form is
    // qualified; a global one keeps its namespace, and a reference takes its target's.
    {"IdentitiesFollowTheForm",
     R"(targetNamespace="urn:t" xmlns:t="urn:t" elementFormDefault="qualified")",
     R"(<xs:complexType name="T"><xs:sequence><xs:element name="e" type="xs:int"/>
          <xs:element name="f" form="unqualified" type="xs:int"/></xs:sequence>
          <xs:attribute name="a" type="xs:int"/><xs:attribute name="b" form="qualified" type="xs:int"/>
          <xs:attribute ref="t:g"/></xs:complexType>
        <xs:attribute name="g" type="xs:int"/>)",
     "complexType {urn:t}T\n"
     "  element name={urn:t}e type={xs}int -> builtin int as {urn:t}e\n"
     "  element name={urn:t}f type={xs}int -> builtin int as f\n"
     "  attribute name={urn:t}a type={xs}int -> builtin int as a\n"
     "  attribute name={urn:t}b type={xs}int -> builtin int as {urn:t}b\n"
     "  attribute ref={urn:t}g -> #5 attribute name={urn:t}g type={xs}int as {urn:t}g\n"
     "global attribute name={urn:t}g type={xs}int -> builtin int as {urn:t}g\n"},
    // Occurrence within a definition: the product of the particle's own and its
    // compositors' counts, unbounded absorbing; a choice of several branches makes
    // each optional.
    {"OccurrenceMultipliesThroughCompositors", "",
     R"(<xs:complexType name="T"><xs:sequence maxOccurs="3"><xs:element name="a" maxOccurs="2"/>
          <xs:choice><xs:element name="b"/><xs:sequence maxOccurs="unbounded">
            <xs:element name="c" minOccurs="2" maxOccurs="4"/></xs:sequence></xs:choice>
          <xs:sequence minOccurs="0"><xs:group ref="G" maxOccurs="5"/></xs:sequence>
          <xs:choice><xs:element name="d"/></xs:choice>
        </xs:sequence></xs:complexType>
        <xs:group name="G"><xs:sequence><xs:element name="g"/></xs:sequence></xs:group>)",
     "complexType T\n"
     "  element name=a -> builtin string as a 1..6\n"
     "  element name=b -> builtin string as b 0..3 optional\n"
     "  element name=c -> builtin string as c 0..n optional\n"
     "  group ref=G -> G#0 0..15 optional\n"
     "  element name=d -> builtin string as d 1..3\n"
     "group G\n"
     "  element name=g -> builtin string as g\n"},
    // Cycles mark what lies on them, not what leads to them: bases, groups,
    // references and simple types.
    {"CyclesMarkTheirMembersOnly", "",
     R"(<xs:complexType name="A"><xs:complexContent><xs:extension base="B"/></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="B"><xs:complexContent><xs:extension base="C"/></xs:complexContent>
        </xs:complexType>
        <xs:complexType name="C"><xs:complexContent><xs:extension base="B"/></xs:complexContent>
        </xs:complexType>
        <xs:group name="G"><xs:sequence><xs:group ref="H"/></xs:sequence></xs:group>
        <xs:group name="H"><xs:sequence><xs:group ref="G"/><xs:group ref="K"/></xs:sequence>
        </xs:group>
        <xs:group name="K"><xs:sequence/></xs:group>
        <xs:element name="r" ref="s"/><xs:element name="s" ref="s"/>
        <xs:simpleType name="S"><xs:restriction base="U"/></xs:simpleType>
        <xs:simpleType name="U"><xs:union memberTypes="S xs:int"/></xs:simpleType>
        <xs:simpleType name="V"><xs:restriction base="S"/></xs:simpleType>)",
     "complexType A base complex B#1 followed\n"
     "complexType B base complex C#2 followed cycle\n"
     "complexType C base complex B#1 followed cycle\n"
     "group G cycle\n"
     "  group ref=H -> H#1\n"
     "group H cycle\n"
     "  group ref=G -> G#0\n"
     "  group ref=K -> K#2\n"
     "group K\n"
     "simpleType S base simple U#1 cycle\n"
     "simpleType U base missing cycle\n"
     "simpleType V base simple S#0\n"
     "global element name=s ref=s -> #4 element name=s ref=s cycle\n"},
};

class LinkedGraph : public ::testing::TestWithParam<GraphCase> {};

// Each row is written to disk, read by SchemaReader, linked into a graph and dumped, and the dump
// must match the row's text exactly.
TEST_P(LinkedGraph, LinksEveryNameOnce) {
    const GraphCase& c = GetParam();
    TempDir dir;
    // The schema is always named main.xsd inside a fresh temporary folder, so no row sees files
    // left by another.
    const std::string path = dir.write("main.xsd", schemaDoc(c.body, c.schemaAttrs));
    SchemaModel model;
    DiagnosticLines log(model);
    SchemaReader reader(model, log);
    // A read failure stops the row here and prints the collected diagnostics, since linking a
    // model that was only partly read would say nothing useful.
    ASSERT_TRUE(reader.read(wide(path).c_str())) << log.lines;
    // The graph is built from the model as read and the builtin table, so Builtin indices in the
    // dump refer to kBuiltins.
    const SchemaGraph graph(model, kBuiltins);
    EXPECT_EQ(dumpGraph(graph), c.graph);
}

// Instance names come from the labels, so each label must be unique and contain only letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Schemas, LinkedGraph, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

} // namespace
