// Field typing: from a type of the linked schema, with the facets of its simple
// types, to the host data type of a field.
#pragma once

#include "BuiltinTypes.h"
#include "SchemaGraph.h"
#include "zrdtype.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// Nested records, groups, element references, base types and simple-type bases
// together may open this many levels. Real schemas stay far below it; the bound keeps
// the recursion that follows them well inside an 8 MB stack, sanitizers included.
constexpr int kMaxBuildDepth = 1000;

// The levels open now, shared by record building and typing: a simple type's base
// chain goes on where the nesting of records leaves off.
class BuildDepth {
  public:
    explicit BuildDepth(DiagnosticSink& sink) : sink_(sink) {}

    // Opens a level; false, and reported, when more than kMaxBuildDepth are open then.
    // Every enter() is matched by a leave(), whatever it returned.
    bool enter(const char16_t* where, SourcePos pos);

    void leave() { --open_; }

  private:
    DiagnosticSink& sink_;
    int open_ = 0;
};

// The facets of one simple type (or of a complex type's text), the last written of
// each kind.
struct FacetTexts {
    const char16_t* values[kFacetCount] = {};
    int32_t maxEnumLength = 0;

    FacetTexts(const SchemaModel& model, const FacetSet& set);

    bool has(Facet facet) const { return values[int(facet)] && *values[int(facet)]; }

    const char16_t* text(Facet facet) const { return values[int(facet)]; }

    // Whether any of them shapes a data type.
    bool narrows() const;
};

// Types the fields of one graph. Each simple type of the schema is typed once; the
// graph must not change while the typer lives.
class FieldTyper {
  public:
    FieldTyper(const SchemaGraph& graph, const BuiltinTypes& builtins, BuildDepth& depth,
               DiagnosticSink& sink);

    // The data type a type link comes to as a simple type: a simple type of the schema
    // or a built-in type, kept as long as the typer. Null, reported where there is
    // something to say, for a complex type or a name found nowhere; `where` is the
    // place that names it.
    const ZrDType* typeOf(const TypeLink& link, SourcePos where);

    bool lookupType(const TypeLink& link, ZrDType& type, SourcePos where) {
        const ZrDType* found = typeOf(link, where);
        if (found)
            type = *found;
        return found != nullptr;
    }

    // The data type of a simple type that is not one of the schema's: `base` narrowed
    // by `facets`, under the name `name` that messages show.
    bool typeOfDerived(const TypeLink& base, NameId baseNs, const FacetTexts& facets,
                       const char16_t* name, SourcePos where, ZrDType& type);
    // Something sought in `ns` was not found: says, once per read, why each document
    // imported for that namespace could not be read.
    void explainMissing(std::u16string_view ns);

  private:
    bool resolveSimpleType(uint32_t index, ZrDType& type);
    bool resolveBase(const TypeLink& base, const char16_t* name, NameId baseNs, SourcePos where,
                     ZrDType& type);
    bool resolveUnion(uint32_t index, ZrDType& type);

    const SchemaGraph& graph_;
    const SchemaModel& model_;
    const BuiltinTypes& builtins_;
    BuildDepth& depth_;
    DiagnosticSink& sink_;
    // The data type of each simple type of the schema once typed, by its number in
    // typed_ (kNoIndex until then).
    std::vector<uint32_t> typedIndex_;
    std::deque<ZrDType> typed_;
    // Simple types on cycles whose base chain is being typed.
    std::vector<uint32_t> typing_;
    // Which failed imports of the model have been explained.
    std::vector<bool> explained_;
};

// Narrows `type` by `facets`, as a restriction with those facets does.
void applyFacets(const FacetTexts& facets, ZrDType& type);
// Narrows a numeric type to the digits of its range facets, read at the width of the
// type they restrict.
void dtLimits(ZrDType& type, const char16_t* minInclusive, const char16_t* maxInclusive,
              const char16_t* minExclusive, const char16_t* maxExclusive);
// Gives a type the longest match of a pattern as its precision, unless unbounded.
void dtPattern(ZrDType& type, const char16_t* pattern);
// The longest match of the pattern branch at `cursor`, or -1 when unbounded; the
// cursor moves past the branch and its "|".
long branchLength(const char16_t*& cursor);
// The upper bound of the quantifier at `cursor` (just past its "{"), or -1 when it
// has none or is malformed; the cursor moves past the "}".
long lengthSpec(const char16_t*& cursor);
