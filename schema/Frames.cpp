/*
 * Reads the tags of a schema document into a SchemaModel through a stack of frames, one per open
 * element. classifyTag turns a local name into a TagName, and the frame on top decides, in
 * child(), which frame the nested tag gets. Declarations and references become Particles that
 * travel up through acceptParticle until a type or group frame collects them or the document frame
 * stores them as top-level. A type frame appends its definition to the model in finish() and then
 * hands it to its owner through acceptDefinition, which is how a nested simple type becomes a base
 * or a union member. Compositors are written to the model as soon as they open, so particles
 * inside them can record the compositor's index.
 */
#include "Frames.h"

#include "zrglob.h"

#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A dispatch table's entries grouped by the length of their names, so that a tag
// is compared only with the few names of its own length.
class TagIndex {
  public:
    struct Entry {
        std::u16string_view name;
        TagName tag;
    };

    // Indexes the given table first and then every facet of kFacets as a Tag::Facet entry. Facet
    // names are therefore found by the same lookup, and within a bucket the earlier entry wins on
    // a duplicate name.
    template <size_t N> explicit TagIndex(const Entry (&table)[N]) {
        for (size_t i = 0; i < N; ++i)
            add(table[i]);
        for (const FacetInfo& info : kFacets)
            add({info.name, {Tag::Facet, info.facet}});
    }

    // A name longer than every entry finds nothing without a scan. Otherwise only the bucket of
    // its own length is searched, in insertion order, with zrSameText. For example, "list" is
    // compared only with the four-unit names. An unknown name gives a default TagName.
    TagName find(std::u16string_view name) const {
        if (name.size() >= byLength_.size())
            return {};
        for (const Entry& entry : byLength_[name.size()]) {
            if (zrSameText(entry.name, name))
                return entry.tag;
        }
        return {};
    }

  private:
    // The outer vector grows so that an entry's length is its bucket index. For example,
    // "annotation" (10 units) needs at least 11 buckets.
    void add(const Entry& entry) {
        if (entry.name.size() >= byLength_.size())
            byLength_.resize(entry.name.size() + 1);
        byLength_[entry.name.size()].push_back(entry);
    }

    // byLength_[n] holds the entries whose names are n code units long; buckets for lengths no
    // name has stay empty.
    std::vector<std::vector<Entry>> byLength_;
};

} // namespace

// The index is a function-local static, so it is built on the first call only, and C++ makes that
// first construction happen once even across threads.
TagName classifyTag(std::u16string_view local) {
    static const TagIndex::Entry kTags[] = {
        {u"schema", {Tag::Schema}},
        {u"annotation", {Tag::Annotation}},
        {u"notation", {Tag::Notation}},
        {u"documentation", {Tag::Documentation}},
        {u"element", {Tag::Element}},
        {u"attribute", {Tag::Attribute}},
        {u"complexType", {Tag::ComplexType}},
        {u"group", {Tag::Group}},
        {u"attributeGroup", {Tag::AttributeGroup}},
        {u"simpleType", {Tag::SimpleType}},
        {u"restriction", {Tag::Restriction}},
        {u"list", {Tag::List}},
        {u"union", {Tag::Union}},
        {u"include", {Tag::Include}},
        {u"import", {Tag::Import}},
        {u"redefine", {Tag::Redefine}},
        {u"extension", {Tag::Extension}},
        {u"simpleContent", {Tag::SimpleContent}},
        {u"complexContent", {Tag::ComplexContent}},
        {u"sequence", {Tag::Sequence}},
        {u"choice", {Tag::Choice}},
        {u"all", {Tag::All}},
    };
    static const TagIndex kIndex(kTags);
    return kIndex.find(local);
}

// The base frame takes no nested tag: it answers null for every one.
Frame* Frame::child(SchemaReader&, TagName, xercesc::AttributeList&) { return nullptr; }

void Frame::finish(SchemaReader&) {}

// Particles rise owner by owner; at a frame with no owner they are dropped.
void Frame::acceptParticle(SchemaReader& reader, Particle&& particle) {
    if (owner)
        owner->acceptParticle(reader, std::move(particle));
}

// The base frame ignores a finished definition; only SimpleTypeFrame overrides this.
void Frame::acceptDefinition(const Definition&) {}

namespace {

// An element the frames around it read nothing of: its children go to them.
class PassThroughFrame final : public Frame {
  public:
    // kPool is each frame class's own number for frames().make.
    static constexpr int kPool = 0;

    void reset() {}
};

// The frame keeps no state; particles given to it reach its owner through the base acceptParticle.
Frame* passThrough(SchemaReader& reader) { return reader.frames().make<PassThroughFrame>(); }

// Reads the facet a tag names into `facets`: its value as written, the last one
// counting; of enumerations only the longest value's length.
void readFacet(SchemaReader& reader, xercesc::AttributeList& attrs, Facet facet,
               std::vector<FacetValue>& facets, int32_t& maxEnumLength) {
    // When "value" appears more than once, the last one is the one read.
    const XMLCh* value = nullptr;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (XmlName(attrs.getName(i)) == u"value")
            value = attrs.getValue(i);
    }
    if (facet != Facet::Enumeration) {
        // A facet without a value empties the field: only the last occurrence counts.
        facets.push_back({facet, reader.name(xmlText(value))});
        return;
    }
    // Of an enumeration only the length counts: its values are never kept.
    if (!value)
        return;
    // The length is counted in UTF-16 code units and clamped to INT32_MAX, and maxEnumLength only
    // grows. For example, enumerations "ab" then "abcd" leave 4.
    const size_t length = xmlText(value).size();
    const int32_t clamped = length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
    if (clamped > maxEnumLength)
        maxEnumLength = clamped;
}

// Appends a definition's facets to the model's list.
FacetSet storeFacets(SchemaModel& model, const std::vector<FacetValue>& facets,
                     int32_t maxEnumLength) {
    // The range starts at the model's size before the append. For example, with 5 stored values
    // and 2 new ones it is first 5, count 2. Unlike storeParticles, the caller's vector is left as
    // it was.
    FacetSet set;
    set.values.first = uint32_t(model.facetValues.size());
    set.values.count = uint32_t(facets.size());
    model.facetValues.append(facets.begin(), facets.end());
    set.maxEnumLength = maxEnumLength;
    return set;
}

Range storeParticles(SchemaModel& model, std::vector<Particle>& content) {
    // The range starts at the model's particle count before the append. Clearing content
    // afterwards leaves the frame's vector empty, so a second call would store nothing more.
    Range range{uint32_t(model.particles.size()), uint32_t(content.size())};
    model.particles.append(content.begin(), content.end());
    content.clear();
    return range;
}

// The name of a definition as a reference to it.
Reference referenceTo(const Definition& definition) {
    // Only the name and the generated flag are copied; every other field of the Reference keeps
    // its default.
    Reference ref;
    ref.name = definition.name;
    ref.generated = definition.generated;
    return ref;
}

class ElementFrame;
class ComplexTypeFrame;
class SimpleTypeFrame;
class GroupFrame;
class CompositorFrame;

// A group or attribute group tag: a reference becomes a particle of the content it
// stands in (here, at its start), anything else opens a definition.
Frame* groupTag(SchemaReader& reader, Frame& in, xercesc::AttributeList& attrs,
                bool attributeGroup);

// An element or attribute declaration, or a reference to one.
class ElementFrame final : public Frame {
  public:
    static constexpr int kPool = 1;

    // Returns every field to its starting value, with this frame marked as a component.
    void reset() {
        component = true;
        particle = Particle();
        typed = false;
        refType = Reference();
        hasRefType = false;
    }

    // Attributes are read in order, so a repeated one counts at its last occurrence. nullable
    // starts from what the enclosing content passes in, and only an explicit "nullable" overrides
    // it.
    void start(SchemaReader& reader, xercesc::AttributeList& attrs, bool isAttribute,
               bool inheritedNullable) {
        particle.nullable = inheritedNullable;
        particle.pos = reader.here();
        bool isRef = false;
        bool formGiven = false;
        bool formQualified = false;
        Reference type;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            const XmlName attr(attrs.getName(i));
            const XMLCh* value = attrs.getValue(i);
            if (attr.startsWith(u"xmlns")) {
                reader.notice(u"xmlns in element attrs");
            } else if (attr == u"name") {
                particle.name = reader.declaredName(value);
            } else if (attr == u"type") {
                type = reader.typeReference(value);
            } else if (attr == u"ref") {
                particle.target = reader.componentReference(value);
            } else if (attr == u"use") {
                const std::u16string_view use = xmlText(value);
                // "prohibited" counts only on attributes, while "required" is taken on both kinds
                // of declaration.
                particle.prohibited = isAttribute && use == u"prohibited";
                particle.required = use == u"required";
            } else if (attr == u"nullable") {
                // Any value but "false", as ZrGlob::wcscmpi compares it, makes the particle
                // nullable. A missing value is compared as an empty string, so it counts as
                // nullable too.
                particle.nullable = ZrGlob::wcscmpi(value ? value : u"", u"false") != 0;
                particle.nullableGiven = true;
            } else if (attr == u"minOccurs") {
                // zeroMin records whether minOccurs is written as zero, kept apart from the value
                // stored in min.
                particle.zeroMin = isZeroOccurs(value);
                particle.occurs.min = occursValue(value, 1);
            } else if (attr == u"maxOccurs") {
                particle.occurs.max = occursValue(value, 1);
            } else if (attr == u"nillable") {
                const std::u16string_view flag = xmlText(value);
                // Only the exact texts "true" and "1" make the particle nillable.
                particle.nillable = flag == u"true" || flag == u"1";
            } else if (attr == u"form") {
                formGiven = true;
                formQualified = xmlText(value) == u"qualified";
            }
        }
        // A "type" or "ref" whose local part is empty names nothing: the declaration
        // is untyped, or no reference.
        typed = !type.empty();
        isRef = !particle.target.empty();
        // An explicit "form" wins; otherwise the reader's default for attributes or for elements
        // applies.
        particle.qualified = formGiven     ? formQualified
                             : isAttribute ? reader.attributesQualified()
                                           : reader.elementsQualified();
        // For a reference, target already holds the referenced component, so a "type" written
        // beside it is set aside in refType. For a declaration, target is the type itself.
        if (isRef) {
            particle.kind = isAttribute ? Particle::Kind::AttributeRef : Particle::Kind::ElementRef;
            refType = type;
            hasRefType = typed;
        } else {
            particle.kind = isAttribute ? Particle::Kind::Attribute : Particle::Kind::Element;
            particle.target = type;
        }
    }

    // A type defined inside a declaration without a "type" attribute becomes its type.
    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;

    // Called with a type definition just started here.
    void offerType(const Definition& def) {
        // The first type wins: a "type" attribute, or an earlier nested definition, shuts out any
        // later one.
        if (typed)
            return;
        typed = true;
        if (particle.isDeclaration()) {
            particle.target = referenceTo(def);
        } else {
            refType = referenceTo(def);
            hasRefType = true;
        }
    }

    bool describable() const override { return true; }

    // Only the first description is kept; 0 stands for none yet.
    void describe(uint32_t description) override {
        if (particle.description == 0)
            particle.description = description;
    }

    const Particle* declaration() const override { return &particle; }

    void finish(SchemaReader& reader) override;

    Particle particle;
    bool typed = false;
    Reference refType;
    bool hasRefType = false;
};

// Sequences, choices and alls: what they hold, and their occurrence.
class CompositorFrame final : public Frame {
  public:
    static constexpr int kPool = 2;

    // Leaves the frame with no compositor until start records one.
    void reset() { index = kNoIndex; }

    void start(SchemaReader& reader, xercesc::AttributeList& attrs, Tag tag, uint32_t parent) {
        Compositor compositor;
        // Every tag other than choice and all is read as a sequence.
        compositor.kind = tag == Tag::Choice ? Compositor::Kind::Choice
                          : tag == Tag::All  ? Compositor::Kind::All
                                             : Compositor::Kind::Sequence;
        compositor.parent = parent;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            const XmlName attr(attrs.getName(i));
            if (attr == u"minOccurs") {
                compositor.zeroMin = isZeroOccurs(attrs.getValue(i));
                compositor.occurs.min = occursValue(attrs.getValue(i), 1);
            } else if (attr == u"maxOccurs") {
                compositor.occurs.max = occursValue(attrs.getValue(i), 1);
            }
        }
        // The compositor is appended as soon as it opens, so its index exists before any child
        // particle asks for it. The list pointer is kept so noteChild can reach the entry again by
        // index.
        SchemaModel& model = reader.model();
        index = uint32_t(model.compositors.size());
        model.compositors.push_back(compositor);
        compositors = &model.compositors;
    }

    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;

    // Counts the children noted here into the model's entry, which is the count of branches of a
    // choice.
    void noteChild() override { ++(*compositors)[index].branches; }

    // Only an unset index is filled in, so the innermost compositor wins. For example, an element
    // in a sequence inside a choice keeps the sequence's index.
    void acceptParticle(SchemaReader& reader, Particle&& particle) override {
        if (particle.compositor == kNoIndex)
            particle.compositor = index;
        owner->acceptParticle(reader, std::move(particle));
    }

    uint32_t index = kNoIndex;
    ChunkedList<Compositor>* compositors = nullptr;
};

// The opening of a complex or simple type: its name, the "base" early drafts write
// on the type itself, and its place among the top-level definitions or a generated
// name.
void startTypeDefinition(SchemaReader& reader, xercesc::AttributeList& attrs, Definition& def,
                         Reference& base) {
    // referToOriginal is called even when no "base" was written. The definition is registered as
    // top-level only while no component frame is open, and only after that is it given a name if
    // it has none.
    def.pos = reader.here();
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XmlName attr(attrs.getName(i));
        const XMLCh* value = attrs.getValue(i);
        if (attr.startsWith(u"xmlns"))
            reader.notice(u"xmlns in complextype attrs");
        else if (attr == u"name")
            def.name = reader.declaredName(value);
        else if (attr == u"base")
            base = reader.typeReference(value);
    }
    reader.referToOriginal(base, SchemaReader::DefinitionKind::Type);
    if (reader.openComponents() == 0)
        reader.topLevelDefinition(def, SchemaReader::DefinitionKind::Type);
    reader.nameIfAnonymous(def);
}

// A named or anonymous complex type.
class ComplexTypeFrame final : public Frame {
  public:
    static constexpr int kPool = 3;

    // Returns every field to its starting value, with this frame marked as a component.
    void reset() {
        component = true;
        def = ComplexTypeDef();
        content.clear();
        facets.clear();
        textMaxEnumLength = 0;
    }

    void start(SchemaReader& reader, xercesc::AttributeList& attrs) {
        startTypeDefinition(reader, attrs, def, def.base);
    }

    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;

    void acceptParticle(SchemaReader&, Particle&& particle) override {
        content.push_back(std::move(particle));
    }

    bool describable() const override { return true; }

    void describe(uint32_t description) override {
        if (def.description == 0)
            def.description = description;
    }

    // The particle and facet ranges are stored before the definition is appended, so the copy in
    // complexTypes carries them. The owner hears of the type only after it is in the model.
    void finish(SchemaReader& reader) override {
        SchemaModel& model = reader.model();
        def.particles = storeParticles(model, content);
        def.textFacets = storeFacets(model, facets, textMaxEnumLength);
        model.complexTypes.push_back(def);
        owner->acceptDefinition(def);
    }

    ComplexTypeDef def;
    std::vector<Particle> content;
    std::vector<FacetValue> facets;
    int32_t textMaxEnumLength = 0;
};

// A model group or attribute group definition.
class GroupFrame final : public Frame {
  public:
    static constexpr int kPool = 4;

    // Returns every field to its starting value, with this frame marked as a component.
    void reset() {
        component = true;
        def = GroupDef();
        content.clear();
        simpleContent = false;
    }

    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;

    void acceptParticle(SchemaReader&, Particle&& particle) override {
        content.push_back(std::move(particle));
    }

    // The group is moved into the model, and unlike the type frames it tells its owner nothing.
    void finish(SchemaReader& reader) override {
        SchemaModel& model = reader.model();
        def.particles = storeParticles(model, content);
        model.groups.push_back(std::move(def));
    }

    GroupDef def;
    std::vector<Particle> content;
    // What a complex type's content would say here says nothing of a group; only
    // whether a facet then belongs to it is kept.
    bool simpleContent = false;
};

// A named or anonymous simple type: a restriction, a list or a union.
class SimpleTypeFrame final : public Frame {
  public:
    static constexpr int kPool = 5;

    // Returns every field to its starting value, with this frame marked as a component.
    void reset() {
        component = true;
        def = SimpleTypeDef();
        derivation = Derivation::None;
        members.clear();
        facets.clear();
        maxEnumLength = 0;
    }

    void start(SchemaReader& reader, xercesc::AttributeList& attrs) {
        startTypeDefinition(reader, attrs, def, def.base);
    }

    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;

    // A simple type nested in this one becomes its base or a member, by how this one
    // derives at its end; nested in a list it is a type of its own.
    void acceptDefinition(const Definition& inner) override {
        // Under a restriction, a nested type becomes the base only when none was named, so a
        // "base" attribute takes precedence. Under a list or before any derivation, the nested
        // type changes nothing here.
        if (derivation == Derivation::Restriction && def.base.empty())
            def.base = referenceTo(inner);
        else if (derivation == Derivation::Union)
            members.push_back(referenceTo(inner));
    }

    bool describable() const override { return true; }

    void describe(uint32_t description) override {
        if (def.description == 0)
            def.description = description;
    }

    // The members range starts at memberTypes' size before the append. For example, 3 stored
    // references and 2 new members give first 3, count 2.
    void finish(SchemaReader& reader) override {
        SchemaModel& model = reader.model();
        def.facets = storeFacets(model, facets, maxEnumLength);
        def.members.first = uint32_t(model.memberTypes.size());
        def.members.count = uint32_t(members.size());
        model.memberTypes.append(members.begin(), members.end());
        model.simpleTypes.push_back(def);
        owner->acceptDefinition(def);
    }

    enum class Derivation : uint8_t { None, Restriction, List, Union };

    SimpleTypeDef def;
    Derivation derivation = Derivation::None;
    std::vector<Reference> members;
    std::vector<FacetValue> facets;
    int32_t maxEnumLength = 0;
};

// A list types its values as text: of what it holds, only a nested item type is read,
// as a type of its own.
class ListFrame final : public Frame {
  public:
    static constexpr int kPool = 6;

    void reset() {}

    bool passesOver(Tag tag) const override { return tag != Tag::SimpleType; }

    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;
};

// The stack's bottom: what stands at a document's top level.
class DocumentFrame : public Frame {
  public:
    static constexpr int kPool = 7;

    void reset() {}

    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override;

    void acceptParticle(SchemaReader& reader, Particle&& particle) override {
        SchemaModel& model = reader.model();
        // Group references at the top level stand in nothing.
        if (particle.kind == Particle::Kind::GroupRef ||
            particle.kind == Particle::Kind::AttributeGroupRef)
            return;
        particle.global = true;
        model.topLevel.push_back(uint32_t(model.particles.size()));
        model.particles.push_back(std::move(particle));
    }
};

// The definitions inside "redefine" replace those of the same name in the document
// it names; whatever else stands there belongs to the top level.
class RedefineFrame final : public DocumentFrame {
  public:
    static constexpr int kPool = 8;

    // Only definitions are read inside redefine; any other tag is refused with null.
    Frame* child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) override {
        switch (tag.tag) {
        case Tag::ComplexType:
        case Tag::SimpleType:
        case Tag::Group:
        case Tag::AttributeGroup:
            return DocumentFrame::child(reader, tag, attrs);
        default:
            return nullptr;
        }
    }

    // Ending the redefine frame closes the redefine on the reader.
    void finish(SchemaReader& reader) override { reader.endRedefine(); }
};

// Gives null when the reader is too deep; each caller turns that into reader.skip().
ComplexTypeFrame* startComplexType(SchemaReader& reader, xercesc::AttributeList& attrs) {
    if (reader.tooDeep())
        return nullptr;
    ComplexTypeFrame* frame = reader.frames().make<ComplexTypeFrame>();
    frame->start(reader, attrs);
    return frame;
}

SimpleTypeFrame* startSimpleType(SchemaReader& reader, xercesc::AttributeList& attrs) {
    if (reader.tooDeep())
        return nullptr;
    SimpleTypeFrame* frame = reader.frames().make<SimpleTypeFrame>();
    frame->start(reader, attrs);
    return frame;
}

// Unlike the type starters, this one skips on its own when the reader is too deep.
Frame* startElement(SchemaReader& reader, xercesc::AttributeList& attrs, bool isAttribute,
                    bool inheritedNullable) {
    if (reader.tooDeep())
        return reader.skip();
    ElementFrame* frame = reader.frames().make<ElementFrame>();
    frame->start(reader, attrs, isAttribute, inheritedNullable);
    return frame;
}

// A compositor opens without the depth check the other starters make.
Frame* startCompositor(SchemaReader& reader, xercesc::AttributeList& attrs, Tag tag,
                       uint32_t parent) {
    CompositorFrame* frame = reader.frames().make<CompositorFrame>();
    frame->start(reader, attrs, tag, parent);
    return frame;
}

Frame* ElementFrame::child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) {
    // The nested type's name is already settled by start, so the declaration can refer to it
    // before the type's content is read.
    if (tag.tag == Tag::ComplexType) {
        ComplexTypeFrame* frame = startComplexType(reader, attrs);
        if (!frame)
            return reader.skip();
        offerType(frame->def);
        return frame;
    }
    if (tag.tag == Tag::SimpleType) {
        SimpleTypeFrame* frame = startSimpleType(reader, attrs);
        if (!frame)
            return reader.skip();
        offerType(frame->def);
        return frame;
    }
    return nullptr;
}

void ElementFrame::finish(SchemaReader& reader) {
    // This is decided before the particle is moved away; a RedefineFrame owner counts as a
    // DocumentFrame too.
    const bool topLevel = dynamic_cast<DocumentFrame*>(owner) != nullptr;
    owner->acceptParticle(reader, std::move(particle));
    // A reference at the top level that also names a type still makes a record of it.
    if (topLevel && hasRefType) {
        SchemaModel& model = reader.model();
        // The last top-level entry must be the last stored particle, which shows this particle was
        // actually kept as top-level before its type is recorded beside it.
        if (!model.topLevel.empty() && model.topLevel.back() == model.particles.size() - 1)
            model.refTypes.push_back({model.topLevel.back(), refType});
    }
}

// What a definition's content may hold, in any of them.
Frame* contentChild(SchemaReader& reader, Frame& in, TagName tag, xercesc::AttributeList& attrs,
                    uint32_t compositor) {
    // compositor is the index of the enclosing compositor, or kNoIndex directly inside a
    // definition. Nested elements take their starting nullable from reader.innerNullable().
    switch (tag.tag) {
    case Tag::Element:
    case Tag::Attribute:
        return startElement(reader, attrs, tag.tag == Tag::Attribute, reader.innerNullable());
    case Tag::Sequence:
    case Tag::Choice:
    case Tag::All:
        return startCompositor(reader, attrs, tag.tag, compositor);
    case Tag::Group:
    case Tag::AttributeGroup:
        return groupTag(reader, in, attrs, tag.tag == Tag::AttributeGroup);
    default:
        return nullptr;
    }
}

Frame* CompositorFrame::child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) {
    return contentChild(reader, *this, tag, attrs, index);
}

Frame* ComplexTypeFrame::child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) {
    // The flags set here guide later siblings. For example, a facet is read only after
    // simpleContent, and a nested simple type only when restriction has also been seen.
    switch (tag.tag) {
    case Tag::SimpleContent:
        def.simpleContent = true;
        return passThrough(reader);
    case Tag::ComplexContent:
        def.simpleContent = false;
        return passThrough(reader);
    case Tag::Restriction:
        def.restriction = true;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            if (XmlName(attrs.getName(i)) == u"base") {
                // A restriction's "base" replaces any base written on the type itself.
                def.base = reader.typeReference(attrs.getValue(i));
                reader.referToOriginal(def.base, SchemaReader::DefinitionKind::Type);
            }
        }
        return passThrough(reader);
    case Tag::Extension:
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            const XmlName attr(attrs.getName(i));
            if (attr.startsWith(u"xmlns"))
                reader.notice(u"xmlns in extension attrs");
            else if (attr == u"base")
                def.base = reader.typeReference(attrs.getValue(i));
        }
        reader.referToOriginal(def.base, SchemaReader::DefinitionKind::Type);
        return passThrough(reader);
    case Tag::List:
        // A list sets the base from reader.listBase(), and everything inside the list is skipped.
        def.base = reader.listBase();
        return reader.skip();
    case Tag::Facet:
        // A facet of a simple-content restriction narrows the type's text.
        if (!def.simpleContent)
            return nullptr;
        readFacet(reader, attrs, tag.facet, facets, textMaxEnumLength);
        return passThrough(reader);
    case Tag::SimpleType: {
        // A simple type standing in a simple-content restriction types the text.
        if (!def.simpleContent || !def.restriction)
            return nullptr;
        SimpleTypeFrame* frame = startSimpleType(reader, attrs);
        if (!frame)
            return reader.skip();
        // The content type is set when the nested type opens, using the name it was already given.
        def.contentType = referenceTo(frame->def);
        return frame;
    }
    default:
        return contentChild(reader, *this, tag, attrs, kNoIndex);
    }
}

Frame* GroupFrame::child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) {
    // Group content mirrors a complex type's, but no base, restriction or facet value is recorded.
    switch (tag.tag) {
    case Tag::SimpleContent:
        simpleContent = true;
        return passThrough(reader);
    case Tag::ComplexContent:
        simpleContent = false;
        return passThrough(reader);
    case Tag::Restriction:
    case Tag::Extension:
        return passThrough(reader);
    case Tag::List:
        return reader.skip();
    case Tag::Facet:
        // A facet under simple content is passed through unread, and any other facet is refused.
        return simpleContent ? passThrough(reader) : nullptr;
    default:
        return contentChild(reader, *this, tag, attrs, kNoIndex);
    }
}

Frame* SimpleTypeFrame::child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) {
    switch (tag.tag) {
    case Tag::Restriction:
        derivation = Derivation::Restriction;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            if (XmlName(attrs.getName(i)) == u"base") {
                def.base = reader.typeReference(attrs.getValue(i));
                reader.referToOriginal(def.base, SchemaReader::DefinitionKind::Type);
            }
        }
        return passThrough(reader);
    case Tag::List:
        def.base = reader.listBase();
        derivation = Derivation::List;
        // The list frame reads only a nested item type; its members are never recorded.
        return reader.frames().make<ListFrame>();
    case Tag::Union:
        derivation = Derivation::Union;
        def.isUnion = true;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            if (XmlName(attrs.getName(i)) != u"memberTypes")
                continue;
            // memberTypes is split on XML whitespace, and empty runs are skipped. For example, " a
            // b" yields "a" and "b". Each token is copied into its own string so typeReference
            // gets a terminated text.
            const std::u16string_view list = xmlText(attrs.getValue(i));
            size_t pos = 0;
            while (pos < list.size()) {
                while (pos < list.size() && isXmlSpace(list[pos]))
                    ++pos;
                size_t end = pos;
                while (end < list.size() && !isXmlSpace(list[end]))
                    ++end;
                if (end > pos) {
                    const std::u16string member(list.substr(pos, end - pos));
                    members.push_back(reader.typeReference(member.c_str()));
                }
                pos = end;
            }
        }
        return passThrough(reader);
    case Tag::SimpleType: {
        // A nested type is reported back through acceptDefinition when it finishes, where the
        // derivation decides its role.
        SimpleTypeFrame* frame = startSimpleType(reader, attrs);
        return frame ? static_cast<Frame*>(frame) : reader.skip();
    }
    case Tag::Facet:
        readFacet(reader, attrs, tag.facet, facets, maxEnumLength);
        return passThrough(reader);
    default:
        return nullptr;
    }
}

// Whatever tag reaches this frame is read as a simple type of its own.
Frame* ListFrame::child(SchemaReader& reader, TagName, xercesc::AttributeList& attrs) {
    SimpleTypeFrame* frame = startSimpleType(reader, attrs);
    return frame ? static_cast<Frame*>(frame) : reader.skip();
}

Frame* DocumentFrame::child(SchemaReader& reader, TagName tag, xercesc::AttributeList& attrs) {
    switch (tag.tag) {
    case Tag::Element:
    case Tag::Attribute:
        return startElement(reader, attrs, tag.tag == Tag::Attribute, reader.innerNullable());
    case Tag::ComplexType: {
        ComplexTypeFrame* frame = startComplexType(reader, attrs);
        return frame ? static_cast<Frame*>(frame) : reader.skip();
    }
    case Tag::SimpleType: {
        SimpleTypeFrame* frame = startSimpleType(reader, attrs);
        return frame ? static_cast<Frame*>(frame) : reader.skip();
    }
    case Tag::Group:
    case Tag::AttributeGroup:
        return groupTag(reader, *this, attrs, tag.tag == Tag::AttributeGroup);
    case Tag::Include:
        // The reader handles the include from its attributes, and the tag's content is passed
        // through.
        reader.include(attrs);
        return passThrough(reader);
    case Tag::Import:
        reader.import(attrs);
        return passThrough(reader);
    case Tag::Redefine:
        reader.redefine(attrs);
        return reader.frames().make<RedefineFrame>();
    case Tag::List:
        return reader.skip();
    default:
        return nullptr;
    }
}

Frame* groupTag(SchemaReader& reader, Frame& in, xercesc::AttributeList& attrs,
                bool attributeGroup) {
    QName name;
    Reference ref;
    Occurs occurs;
    bool zeroMin = false;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XmlName attr(attrs.getName(i));
        const XMLCh* value = attrs.getValue(i);
        if (attr.startsWith(u"xmlns")) {
            reader.notice(u"xmlns in group attrs");
        } else if (attr == u"name") {
            name = reader.declaredName(value);
        } else if (attr == u"ref") {
            ref = reader.componentReference(value);
        } else if (attr == u"minOccurs") {
            zeroMin = isZeroOccurs(value);
            occurs.min = occursValue(value, 1);
        } else if (attr == u"maxOccurs") {
            occurs.max = occursValue(value, 1);
        }
    }
    const SchemaReader::DefinitionKind kind = attributeGroup
                                                  ? SchemaReader::DefinitionKind::AttributeGroup
                                                  : SchemaReader::DefinitionKind::ModelGroup;
    // When both "name" and "ref" are written, a notice is given and the ref is dropped, so the tag
    // opens a definition instead.
    if (name.local != kEmptyName && !ref.empty()) {
        ZrWString text;
        wsfmt(text, u"Group %s has both name and ref", reader.model().names.c_str(name.local));
        reader.notice(std::u16string(text.view()));
        ref = Reference();
    }
    // A reference becomes a particle handed straight to the enclosing frame. Inside a compositor,
    // that frame fills in its own index. Its content is then passed through.
    if (!ref.empty()) {
        Particle reference;
        reference.kind =
            attributeGroup ? Particle::Kind::AttributeGroupRef : Particle::Kind::GroupRef;
        reference.target = ref;
        reader.referToOriginal(reference.target, kind);
        reference.occurs = occurs;
        reference.zeroMin = zeroMin;
        reference.pos = reader.here();
        in.acceptParticle(reader, std::move(reference));
        return passThrough(reader);
    }
    if (reader.tooDeep())
        return reader.skip();
    // Whether the group is top-level is decided before its own frame is made.
    const bool topLevel = reader.openComponents() == 0;
    GroupFrame* frame = reader.frames().make<GroupFrame>();
    frame->def.pos = reader.here();
    frame->def.name = name;
    frame->def.attributeGroup = attributeGroup;
    if (topLevel)
        reader.topLevelDefinition(frame->def, kind);
    reader.nameIfAnonymous(frame->def);
    return frame;
}

} // namespace

// The bottom frame for a document's top-level tags.
Frame* makeDocumentFrame(SchemaReader& reader) { return reader.frames().make<DocumentFrame>(); }

// Gives a frame that keeps nothing, for tags whose content is only passed through.
Frame* makePassThroughFrame(SchemaReader& reader) { return passThrough(reader); }
