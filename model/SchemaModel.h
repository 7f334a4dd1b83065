// The schema component model: what the documents of one read say, component by
// component, each with the place it was written. Components name each other as the
// documents do, by (namespace, local name) pairs, or point at a definition written
// inside them; nothing here is resolved. The model knows nothing of how it was read
// or what is built from it.
#pragma once

#include "ChunkedList.h"
#include "Diagnostics.h"
#include "Facets.h"
#include "Names.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr uint32_t kNoIndex = UINT32_MAX;

// A description as fields carry it: UTF-8, white space collapsed. One text is shared
// by every copy of the declaration or type it documents and every field it describes.
using Description = std::shared_ptr<const std::string>;

// The descriptions of one read, kept together. Every description handed out shares
// the store's one count, so copying one into a field, or letting one go, touches that
// count and not a block of each text's own. The texts stay while any description of
// the read does.
class DescriptionStore {
  public:
    // Its number, from 1; 0 stands for no description.
    uint32_t add(std::string_view text) {
        if (!texts_)
            texts_ = std::make_shared<std::deque<std::string>>();
        texts_->emplace_back(text);
        handles_.push_back(Description(texts_, &texts_->back()));
        return uint32_t(handles_.size());
    }

    const Description& get(uint32_t number) const {
        static const Description none;
        return number == 0 ? none : handles_[number - 1];
    }

    // Descriptions already handed out keep their texts.
    void clear() {
        handles_.clear();
        texts_.reset();
    }

  private:
    std::shared_ptr<std::deque<std::string>> texts_;
    std::vector<Description> handles_;
};

// How often a particle or compositor may occur, as written: minOccurs and maxOccurs.
struct Occurs {
    static constexpr uint32_t kUnbounded = UINT32_MAX;
    uint32_t min = 1;
    uint32_t max = 1;

    // One count within another that occurs `b` times: unbounded when either is (none
    // when either is none), a product too large held just below unbounded.
    static uint32_t times(uint32_t a, uint32_t b) {
        if (a == kUnbounded || b == kUnbounded)
            return (a == 0 || b == 0) ? 0 : kUnbounded;
        const uint64_t product = uint64_t(a) * b;
        return product >= kUnbounded ? kUnbounded - 1 : uint32_t(product);
    }

    Occurs times(const Occurs& outer) const {
        return {times(min, outer.min), times(max, outer.max)};
    }
};

// A component named by another, as the reference is written: the namespace its
// prefix gives (a bare name takes the document's default or target namespace, by the
// kind of reference), and a second namespace to look in when nothing is found in the
// first.
struct Reference {
    QName name;
    NameId fallbackNs = kEmptyName;
    bool hasFallback = false;
    // Written inside a redefinition, naming the component it redefines: it means the
    // component as the redefined document has it.
    bool toOriginal = false;
    // Names a definition written inside the component that refers to it, by the name
    // generated for it.
    bool generated = false;

    bool empty() const { return name.local == kEmptyName; }
};

// A sequence, choice or all, as far as occurrence goes.
struct Compositor {
    enum class Kind : uint8_t { Sequence, Choice, All };
    Kind kind = Kind::Sequence;
    Occurs occurs;
    // The compositor around it within the same definition, or kNoIndex.
    uint32_t parent = kNoIndex;
    // Its direct children other than annotations: several make a choice's branches
    // each optional.
    uint32_t branches = 0;
    // minOccurs was zero as written (any run of zeros).
    bool zeroMin = false;
};

// An entry of a definition's content, in document order, or a top-level declaration.
struct Particle {
    enum class Kind : uint8_t {
        Element,
        Attribute,
        ElementRef,
        AttributeRef,
        GroupRef,
        AttributeGroupRef
    };

    // Declarations: the declared name, a bare one in its document's target namespace.
    QName name;
    // Declarations: the "type" attribute, or the generated name of the type defined
    // inside; references: the component referred to.
    Reference target;
    Occurs occurs;
    // The innermost compositor around it within its definition, or kNoIndex.
    uint32_t compositor = kNoIndex;
    uint32_t description = 0;
    SourcePos pos;
    Kind kind = Kind::Element;
    // "nullable" as written (true when not "false" in any case), or inherited from the
    // declaration around it; whether it was written here.
    bool nullable : 1;
    bool nullableGiven : 1;
    bool nillable : 1;
    // use="required", use="prohibited" (attributes).
    bool required : 1;
    bool prohibited : 1;
    // minOccurs was zero as written.
    bool zeroMin : 1;
    // A local declaration whose form (its own, or its document's default) is
    // qualified: its identity keeps its namespace.
    bool qualified : 1;
    // Declared at the top level of its document.
    bool global : 1;

    Particle()
        : nullable(true), nullableGiven(false), nillable(false), required(false), prohibited(false),
          zeroMin(false), qualified(false), global(false) {}

    bool isAttribute() const { return kind == Kind::Attribute || kind == Kind::AttributeRef; }

    bool isDeclaration() const { return kind == Kind::Element || kind == Kind::Attribute; }

    // Names no type at all.
    bool untyped() const { return isDeclaration() && target.empty(); }
};

// A facet as written: the last occurrence of each counts.
struct FacetValue {
    Facet facet;
    NameId value;
};

// Where in one of the model's lists a component's items lie.
struct Range {
    uint32_t first = 0;
    uint32_t count = 0;
};

// What every named definition has.
struct Definition {
    // The given name, or the generated one. Generated names end in a NUL, which no
    // name in an XML document can hold, so no name a schema gives can equal one; as C
    // text, the way messages print it, the name reads "anonN".
    QName name;
    bool generated = false;
    // Redefined elsewhere: found only by references to the original.
    bool redefinedAway = false;
    uint32_t description = 0;
    SourcePos pos;
};

// The facets a simple type or a complex type's text is narrowed by.
struct FacetSet {
    Range values;
    // The longest "enumeration" value, in 16-bit units; 0 when none.
    int32_t maxEnumLength = 0;
};

struct ComplexTypeDef : Definition {
    // "base" of its extension or restriction (or of the type itself, as early drafts
    // write it); empty when none.
    Reference base;
    bool restriction = false;
    bool simpleContent = false;
    Range particles;
    // The facets of a simple-content restriction, which narrow the type's text.
    FacetSet textFacets;
    // The simple type a simple-content restriction gives its text, written inside it.
    Reference contentType;
};

// A model group ("group") or an attribute group.
struct GroupDef : Definition {
    bool attributeGroup = false;
    Range particles;
};

struct SimpleTypeDef : Definition {
    // The base of its restriction (a list's is "string"); empty when none.
    Reference base;
    bool isUnion = false;
    Range members;
    FacetSet facets;
};

// True when a name sought begins with "anon": such names match whatever namespace
// the lookup asks for.
inline bool isAnonName(std::u16string_view name) {
    return name.size() >= 4 && name.substr(0, 4) == u"anon";
}

// Stands for the target namespace in names written back as text, even when the
// schema binds no prefix to it.
inline constexpr std::u16string_view kTargetPrefix = u"zrxxxtrg";

// The namespace that the prefix "xml" is bound to in every document.
inline constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

// The namespace declarations in force: the default and target namespaces and the
// prefixes bound to namespaces. Documents add to them as they are read.
struct NamespaceBindings {
    std::u16string defaultNamespace;
    std::u16string targetNamespace;
    std::map<std::u16string, std::u16string, std::less<>> prefixes;
    // Prefixes that imported documents bind, by namespace, the first one met for
    // each: names of a namespace the schema binds no prefix to are written with one.
    std::map<std::u16string, std::u16string, std::less<>> importedPrefixes;

    void clear() {
        defaultNamespace.clear();
        targetNamespace.clear();
        prefixes.clear();
        importedPrefixes.clear();
    }
};

// Everything one read learns from a schema and the documents it includes, redefines
// and imports.
struct SchemaModel {
    NamePool names;
    DescriptionStore descriptions;
    // The documents read, as located; SourcePos::document numbers them from 1.
    std::vector<std::u16string> documents;

    // Every particle, definitions' contents lying contiguously.
    ChunkedList<Particle> particles;
    ChunkedList<Compositor> compositors;
    ChunkedList<FacetValue> facetValues;
    // Union members, named or written inside the union.
    ChunkedList<Reference> memberTypes;

    // Definitions in the order they ended: where names repeat, the first one counts.
    ChunkedList<ComplexTypeDef> complexTypes;
    ChunkedList<SimpleTypeDef> simpleTypes;
    ChunkedList<GroupDef> groups;
    // Top-level declarations and references, as particles, in the order they ended.
    // The main schema's (the main document and what it includes or redefines) come
    // first; those from mainTopLevelCount on come from imported documents, which add
    // components but no records of their own.
    std::vector<uint32_t> topLevel;
    size_t mainTopLevelCount = 0;

    // The type a reference also names (an element written with both "ref" and
    // "type"), kept for the top-level ones: those still make records of that type.
    struct RefType {
        uint32_t particle;
        Reference type;
    };

    std::vector<RefType> refTypes;

    // The namespace declarations of the main schema; imported documents have their own.
    NamespaceBindings namespaces;

    // Imported documents that could not be read: not an error until something is
    // sought in their namespace.
    struct ImportFailure {
        std::u16string ns;
        std::u16string location;
        std::u16string reason;
        SourcePos pos;
    };

    std::vector<ImportFailure> failedImports;
    // Generated names handed out so far.
    int32_t anonCount = 0;

    void clear();

    std::u16string_view text(NameId id) const { return names.view(id); }

    const std::u16string& documentName(const SourcePos& pos) const {
        static const std::u16string none;
        return pos.document() == 0 || pos.document() > documents.size()
                   ? none
                   : documents[pos.document() - 1];
    }
};

// How a namespace is written in front of a name: for each namespace, the prefix a
// name of it carries. Built once over bindings that no longer change, so that a
// schema binding thousands of prefixes costs no scan per name written.
class PrefixWriter {
  public:
    explicit PrefixWriter(const NamespaceBindings& bindings);

    // The prefix of names in `uri`: kTargetPrefix for the target namespace when
    // `useTargetPrefix`, none for the default or target namespace, else the first
    // prefix in table order bound to it, else one an imported document binds to it,
    // "xml" for the XML namespace, none otherwise.
    std::u16string_view prefixOf(std::u16string_view uri, bool useTargetPrefix) const;

  private:
    const NamespaceBindings& bindings_;
    std::unordered_map<std::u16string_view, std::u16string_view> prefixOfUri_;
};
