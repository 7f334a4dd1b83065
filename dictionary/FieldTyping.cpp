#include "FieldTyping.h"

#include "zrglob.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Pattern lengths saturate here, so that quantifiers such as {99999999999} and long
// patterns neither overflow nor hand the host more than a 32-bit precision.
constexpr int64_t kPatternLengthCap = INT32_MAX;

// Groups nested deeper than this make a pattern count as unbounded; the scan
// recurses once per open group, and the pattern's author decides how often.
constexpr int kMaxPatternGroupDepth = 256;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A facet's number as a base-10 integer read like wcstol: leading blanks, an
// optional sign, the longest run of digits; the rest is ignored ("1e5" is 1, "abc"
// is 0). Clamped to the 32-bit signed range.
int64_t facetNumber(const char16_t* text) {
    if (!text)
        return 0;
    while (isBlank(*text))
        ++text;
    bool negative = false;
    if (*text == u'+' || *text == u'-')
        negative = *text++ == u'-';
    int64_t magnitude = 0;
    for (; isDigit(*text); ++text) {
        // Past 2^31 the value clamps either way; stop growing so it cannot overflow.
        if (magnitude <= int64_t(INT32_MAX) + 1)
            magnitude = magnitude * 10 + (*text - u'0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

bool isEmpty(const char16_t* text) { return !text || !*text; }

// A quantifier's digit run, saturating at the pattern cap.
int64_t quantifierNumber(const char16_t*& cursor) {
    int64_t value = 0;
    for (; isDigit(*cursor); ++cursor)
        value = std::min(value * 10 + (*cursor - u'0'), kPatternLengthCap);
    return value;
}

int64_t saturatingAdd(int64_t a, int64_t b) { return std::min(a + b, kPatternLengthCap); }

// Usage codes, attribute bit cleared, whose values carry no digit count: string,
// boolean, the floating and decimal types, dates and times, binary, anyURI, the
// name and token-list types, hexBinary and base64Binary.
bool limitsIgnoredFor(int usage) {
    return (usage >= 16 && usage <= 24) || (usage >= 30 && usage <= 43) ||
           (usage >= 57 && usage <= 61) || usage == 64 || usage == 65;
}

enum class Width : uint8_t { Bits32, Bits64, Unsigned64, Unbounded };

// A bound's magnitude as decimal digits, without leading zeros ("0" for zero): wide
// enough for any integer a schema writes.
class Magnitude {
  public:
    // The magnitude of a facet's number read like wcstol, clamped to the range the
    // type it restricts holds its values in.
    static Magnitude of(const char16_t* text, Width width) {
        Magnitude m;
        while (isBlank(*text))
            ++text;
        bool negative = false;
        if (*text == u'+' || *text == u'-')
            negative = *text++ == u'-';
        while (*text == u'0')
            ++text;
        for (; isDigit(*text); ++text)
            m.digits_ += char(*text);
        if (m.digits_.empty())
            m.digits_ = "0";
        switch (width) {
        case Width::Bits32:
            m.clampTo(negative ? "2147483648" : "2147483647");
            break;
        case Width::Bits64:
            m.clampTo(negative ? "9223372036854775808" : "9223372036854775807");
            break;
        case Width::Unsigned64:
            m.clampTo("18446744073709551615");
            break;
        case Width::Unbounded:
            break;
        }
        return m;
    }

    bool isZero() const { return digits_ == "0"; }

    size_t digitCount() const { return digits_.size(); }

    void increment() {
        for (size_t i = digits_.size(); i-- > 0;) {
            if (digits_[i] != '9') {
                ++digits_[i];
                return;
            }
            digits_[i] = '0';
        }
        digits_.insert(digits_.begin(), '1');
    }

    // |m - 1|: one for zero.
    void decrementMagnitude() {
        if (isZero()) {
            digits_ = "1";
            return;
        }
        for (size_t i = digits_.size(); i-- > 0;) {
            if (digits_[i] != '0') {
                --digits_[i];
                break;
            }
            digits_[i] = '9';
        }
        if (digits_.size() > 1 && digits_[0] == '0')
            digits_.erase(digits_.begin());
    }

    friend bool operator<(const Magnitude& a, const Magnitude& b) {
        if (a.digits_.size() != b.digits_.size())
            return a.digits_.size() < b.digits_.size();
        return a.digits_ < b.digits_;
    }

  private:
    void clampTo(const char* limit) {
        const Magnitude bound{std::string(limit)};
        if (bound < *this)
            *this = bound;
    }

    Magnitude() = default;

    explicit Magnitude(std::string digits) : digits_(std::move(digits)) {}

    std::string digits_;
};

// How wide the values of an integer type are, by its usage code (attribute bit
// cleared): the 64-bit ones, the unbounded ones, and 32 bits for the rest, which
// is also what the types that are no integers get.
Width limitWidth(int usage) {
    switch (usage) {
    case 47: // long
        return Width::Bits64;
    case 52: // unsignedLong
        return Width::Unsigned64;
    case 44: // integer
    case 45: // nonPositiveInteger
    case 46: // negativeInteger
    case 51: // nonNegativeInteger
    case 56: // positiveInteger
        return Width::Unbounded;
    default:
        return Width::Bits32;
    }
}

long branchLengthAt(const char16_t*& cursor, int groupDepth);

} // namespace

bool BuildDepth::enter(const char16_t* where, SourcePos pos) {
    if (++open_ <= kMaxBuildDepth)
        return true;
    ZrWString text;
    wsfmt(text, u"Schema nesting deeper than %d levels at %s", kMaxBuildDepth, where);
    sink_.report(Severity::Error, 0, std::u16string(text.view()), pos);
    return false;
}

FacetTexts::FacetTexts(const SchemaModel& model, const FacetSet& set)
    : maxEnumLength(set.maxEnumLength) {
    for (uint32_t i = 0; i < set.values.count; ++i) {
        const FacetValue& value = model.facetValues[set.values.first + i];
        values[int(value.facet)] = model.names.c_str(value.value);
    }
}

bool FacetTexts::narrows() const {
    for (const FacetInfo& info : kFacets) {
        if (info.shapesType && has(info.facet))
            return true;
    }
    return maxEnumLength != 0;
}

FieldTyper::FieldTyper(const SchemaGraph& graph, const BuiltinTypes& builtins, BuildDepth& depth,
                       DiagnosticSink& sink)
    : graph_(graph), model_(graph.model()), builtins_(builtins), depth_(depth), sink_(sink),
      typedIndex_(graph.model().simpleTypes.size(), kNoIndex),
      explained_(graph.model().failedImports.size(), false) {}

void FieldTyper::explainMissing(std::u16string_view ns) {
    for (size_t i = 0; i < model_.failedImports.size(); ++i) {
        const SchemaModel::ImportFailure& failure = model_.failedImports[i];
        if (explained_[i] || failure.ns != ns)
            continue;
        explained_[i] = true;
        const ZrWString nsText(failure.ns);
        const ZrWString location(failure.location);
        const ZrWString reason(failure.reason);
        ZrWString text;
        wsfmt(text, lgettext(u"Import of namespace '%s' from '%s' was not read: %s"),
              nsText.c_str(), location.c_str(), reason.c_str());
        sink_.report(Severity::Error, 4, std::u16string(text.view()), failure.pos);
    }
}

const ZrDType* FieldTyper::typeOf(const TypeLink& link, SourcePos where) {
    switch (link.kind) {
    case TypeLink::Kind::Missing:
        return nullptr;
    case TypeLink::Kind::Complex:
        sink_.report(Severity::Notice, 0, u"Oops, lookupType asked to lookup a complex type",
                     where);
        return nullptr;
    case TypeLink::Kind::Builtin:
        return builtins_.byIndex(link.index);
    case TypeLink::Kind::Simple:
        break;
    }
    if (typedIndex_[link.index] != kNoIndex)
        return &typed_[typedIndex_[link.index]];
    ZrDType resolved;
    if (!resolveSimpleType(link.index, resolved)) {
        const SimpleTypeDef& simple = model_.simpleTypes[link.index];
        ZrWString text;
        wsfmt(text, u"Error resolving simple type %s", model_.names.c_str(simple.name.local));
        sink_.report(Severity::Error, 0, std::u16string(text.view()), simple.pos);
        return nullptr;
    }
    typedIndex_[link.index] = uint32_t(typed_.size());
    typed_.push_back(std::move(resolved));
    return &typed_.back();
}

bool FieldTyper::typeOfDerived(const TypeLink& base, NameId baseNs, const FacetTexts& facets,
                               const char16_t* name, SourcePos where, ZrDType& type) {
    if (!resolveBase(base, name, baseNs, where, type)) {
        ZrWString text;
        wsfmt(text, u"Error resolving simple type %s", name);
        sink_.report(Severity::Error, 0, std::u16string(text.view()), where);
        return false;
    }
    applyFacets(facets, type);
    return true;
}

// A base chain that comes back to a type still being typed would never end; the
// types on the cycle fail instead, each level reporting on the way back.
bool FieldTyper::resolveSimpleType(uint32_t index, ZrDType& type) {
    const SimpleTypeDef& simple = model_.simpleTypes[index];
    const SimpleTypeLinks& links = graph_.simpleType(index);
    const char16_t* name = model_.names.c_str(simple.name.local);
    if (links.onCycle && std::find(typing_.begin(), typing_.end(), index) != typing_.end()) {
        ZrWString text;
        wsfmt(text, u"Circular base type chain at simple type %s", name);
        sink_.report(Severity::Error, 0, std::u16string(text.view()), simple.pos);
        return false;
    }
    bool based = false;
    if (depth_.enter(name, simple.pos)) {
        if (links.onCycle)
            typing_.push_back(index);
        if (simple.isUnion) {
            based = resolveUnion(index, type);
        } else {
            based = lookupType(links.base, type, simple.pos);
            if (!based)
                explainMissing(model_.text(simple.base.name.ns));
        }
        if (links.onCycle)
            typing_.pop_back();
    }
    depth_.leave();
    if (!based)
        return false;
    applyFacets(FacetTexts(model_, simple.facets), type);
    return true;
}

bool FieldTyper::resolveBase(const TypeLink& base, const char16_t* name, NameId baseNs,
                             SourcePos where, ZrDType& type) {
    bool based = false;
    if (depth_.enter(name, where)) {
        based = lookupType(base, type, where);
        if (!based)
            explainMissing(model_.text(baseNs));
    }
    depth_.leave();
    return based;
}

// Members that all come to one built-in type give that type, with the largest
// length, precision and decimal places of the members, or none where a member has
// none; members of several types give text, as long as the longest member when every
// member has a length.
bool FieldTyper::resolveUnion(uint32_t index, ZrDType& type) {
    const SimpleTypeDef& simple = model_.simpleTypes[index];
    const SimpleTypeLinks& links = graph_.simpleType(index);
    bool first = true;
    bool common = true;
    long length = 0;
    long precision = 0;
    short decimals = 0;
    bool allLength = true;
    bool allPrecision = true;
    bool allDecimals = true;
    for (uint32_t m = 0; m < links.members.count; ++m) {
        ZrDType memberType;
        if (!lookupType(graph_.member(links.members.first + m), memberType, simple.pos))
            return false;
        if (first)
            type = memberType;
        else if (memberType.Usage() != type.Usage())
            common = false;
        first = false;
        allLength = allLength && memberType.Length() > 0;
        allPrecision = allPrecision && memberType.Precision() > 0;
        allDecimals = allDecimals && memberType.DecimalPlaces() > 0;
        length = std::max(length, memberType.Length());
        precision = std::max(precision, memberType.Precision());
        decimals = std::max(decimals, memberType.DecimalPlaces());
    }
    if (first || !common) {
        type = *builtins_.builtinByName(u"string");
        type.Length(allLength && !first ? length : 0);
        return true;
    }
    type.Length(allLength ? length : 0);
    type.Precision(allPrecision ? precision : 0);
    type.DecimalPlaces(allDecimals ? decimals : 0);
    return true;
}

void applyFacets(const FacetTexts& facets, ZrDType& type) {
    // Later facets override earlier ones: enumeration length beats the length facets
    // and the limits; the pattern's precision beats the limits and the precision facet.
    if (facets.has(Facet::Length))
        type.Length(long(facetNumber(facets.text(Facet::Length))));
    else if (facets.has(Facet::MaxLength))
        type.Length(long(facetNumber(facets.text(Facet::MaxLength))));
    // totalDigits and fractionDigits say the same as precision and scale, which win.
    const Facet decimals = facets.has(Facet::Scale) ? Facet::Scale : Facet::FractionDigits;
    if (facets.has(decimals))
        type.DecimalPlaces(
            short(std::clamp<int64_t>(facetNumber(facets.text(decimals)), SHRT_MIN, SHRT_MAX)));
    if (facets.has(Facet::Precision)) {
        type.Precision(long(facetNumber(facets.text(Facet::Precision))));
    } else if (facets.has(Facet::TotalDigits)) {
        // An integer's digits are its length too, as its limits' are.
        const long digits = long(facetNumber(facets.text(Facet::TotalDigits)));
        type.Precision(digits);
        if (!limitsIgnoredFor(type.Usage() & ~256))
            type.Length(digits);
    }
    if (facets.has(Facet::MinInclusive) || facets.has(Facet::MaxInclusive) ||
        facets.has(Facet::MinExclusive) || facets.has(Facet::MaxExclusive))
        dtLimits(type, facets.text(Facet::MinInclusive), facets.text(Facet::MaxInclusive),
                 facets.text(Facet::MinExclusive), facets.text(Facet::MaxExclusive));
    if (facets.has(Facet::Pattern))
        dtPattern(type, facets.text(Facet::Pattern));
    if (facets.maxEnumLength != 0)
        type.Length(facets.maxEnumLength);
}

void dtLimits(ZrDType& type, const char16_t* minInclusive, const char16_t* maxInclusive,
              const char16_t* minExclusive, const char16_t* maxExclusive) {
    const int usage = type.Usage() & ~256;
    if (limitsIgnoredFor(usage))
        return;
    // A lower bound alone says nothing about how wide the values grow: xs:int from
    // 1 up still takes ten digits.
    if (isEmpty(maxInclusive) && isEmpty(maxExclusive))
        return;
    const Width bits = limitWidth(usage);
    Magnitude low = Magnitude::of(u"0", bits);
    if (!isEmpty(minInclusive)) {
        low = Magnitude::of(minInclusive, bits);
    } else if (!isEmpty(minExclusive)) {
        low = Magnitude::of(minExclusive, bits);
        low.increment();
    }
    Magnitude high = Magnitude::of(u"0", bits);
    if (!isEmpty(maxInclusive)) {
        high = Magnitude::of(maxInclusive, bits);
    } else if (!isEmpty(maxExclusive)) {
        high = Magnitude::of(maxExclusive, bits);
        high.decrementMagnitude();
    }
    if (low.isZero() && high.isZero())
        return;
    const long digits = long(std::min<size_t>(std::max(low, high).digitCount(), INT32_MAX));
    type.Precision(digits);
    type.Length(digits);
}

void dtPattern(ZrDType& type, const char16_t* pattern) {
    if (isEmpty(pattern))
        return;
    long best = 0;
    const char16_t* cursor = pattern;
    // Every top-level branch consumes at least one character or ends the text, and
    // an unbounded one ends the scan, so this loop always ends.
    do {
        const long n = branchLength(cursor);
        best = n == -1 ? -1 : std::max(best, n);
    } while (best >= 0 && *cursor);
    if (best >= 1)
        type.Precision(best);
}

long branchLength(const char16_t*& cursor) { return branchLengthAt(cursor, 0); }

// The longest match of one alternative, or -1 when unbounded. At the top level
// (groupDepth 0) a ")" closes nothing and counts as an ordinary character, so that
// the scan moves on; inside a group it ends the alternative. The cursor never
// passes the terminator: every step checks for it before moving.
namespace {

long branchLengthAt(const char16_t*& cursor, int groupDepth) {
    if (groupDepth > kMaxPatternGroupDepth)
        return -1;
    if (!*cursor)
        return 0;
    int64_t total = 0;
    int64_t last = 1; // length of the latest atom, which a quantifier multiplies
    for (;;) {
        switch (*cursor) {
        case u'(': {
            ++cursor;
            int64_t best = 0;
            while (*cursor && *cursor != u')') {
                const long n = branchLengthAt(cursor, groupDepth + 1);
                if (n == -1)
                    return -1;
                best = std::max<int64_t>(best, n);
            }
            total = saturatingAdd(total, best);
            last = best;
            if (*cursor)
                ++cursor;
            break;
        }
        case u')':
            if (groupDepth > 0)
                return long(total);
            total = saturatingAdd(total, 1);
            last = 1;
            ++cursor;
            break;
        case u'*':
        case u'+':
            return -1;
        case u'?':
            ++cursor;
            break;
        case u'[': {
            ++cursor;
            int depth = 1;
            for (; depth > 0 && *cursor; ++cursor) {
                if (*cursor == u'[')
                    ++depth;
                else if (*cursor == u']')
                    --depth;
            }
            total = saturatingAdd(total, 1);
            last = 1;
            break;
        }
        case u'\\':
            ++cursor;
            if (*cursor == u'p' || *cursor == u'P') {
                ++cursor;
                while (*cursor && *cursor != u'}')
                    ++cursor;
                if (*cursor)
                    ++cursor;
            } else if (*cursor) {
                ++cursor;
            }
            total = saturatingAdd(total, 1);
            last = 1;
            break;
        case u'{': {
            ++cursor;
            const long n = lengthSpec(cursor);
            if (n == -1)
                return -1;
            if (n >= 2)
                total = saturatingAdd(total, std::min((n - 1) * last, kPatternLengthCap));
            break;
        }
        case u'|':
            ++cursor;
            return long(total);
        default:
            total = saturatingAdd(total, 1);
            last = 1;
            ++cursor;
            break;
        }
        if (!*cursor)
            return long(total);
    }
}

} // namespace

long lengthSpec(const char16_t*& cursor) {
    int64_t low = 0;
    int64_t high = -1;
    if (isDigit(*cursor))
        low = quantifierNumber(cursor);
    if (*cursor == u',') {
        ++cursor;
        if (isDigit(*cursor))
            high = quantifierNumber(cursor);
    } else if (low != 0) {
        high = low;
    }
    if (*cursor != u'}')
        return -1;
    ++cursor;
    return long(high);
}
