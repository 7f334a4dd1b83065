// The facets a simple type may carry: the one list that reading, keeping and typing
// them all go by.
#pragma once

#include <cstdint>
#include <string_view>

enum class Facet : uint8_t {
    MinInclusive,
    MaxInclusive,
    MinExclusive,
    MaxExclusive,
    Length,
    MinLength,
    MaxLength,
    Pattern,
    Precision,
    Scale,
    Encoding,
    Period,
    Duration,
    TotalDigits,
    FractionDigits,
    Enumeration,
};

inline constexpr int kFacetCount = 16;

struct FacetInfo {
    Facet facet;
    std::u16string_view name;
    // Read only when digits are asked for: "precision" and "scale" say the same and win.
    bool digits;
    // Shapes the data type of the text it narrows: length, precision, decimal places.
    bool shapesType;
};

// Indexed by Facet. Of the early drafts' facets, "encoding", "period" and "duration"
// are kept but shape nothing, as is "minLength".
inline constexpr FacetInfo kFacets[kFacetCount] = {
    {Facet::MinInclusive, u"minInclusive", false, true},
    {Facet::MaxInclusive, u"maxInclusive", false, true},
    {Facet::MinExclusive, u"minExclusive", false, true},
    {Facet::MaxExclusive, u"maxExclusive", false, true},
    {Facet::Length, u"length", false, true},
    {Facet::MinLength, u"minLength", false, false},
    {Facet::MaxLength, u"maxLength", false, true},
    {Facet::Pattern, u"pattern", false, true},
    {Facet::Precision, u"precision", false, true},
    {Facet::Scale, u"scale", false, true},
    {Facet::Encoding, u"encoding", false, false},
    {Facet::Period, u"period", false, false},
    {Facet::Duration, u"duration", false, false},
    {Facet::TotalDigits, u"totalDigits", true, true},
    {Facet::FractionDigits, u"fractionDigits", true, true},
    {Facet::Enumeration, u"enumeration", false, true},
};

inline constexpr const FacetInfo& facetInfo(Facet facet) { return kFacets[int(facet)]; }
