// Reading helpers of the schema and model tests: read a schema into a fresh
// model and print it as stable text.
#pragma once

#include "FPInput.h"
#include "ParserConfig.h"
#include "SchemaReader.h"
#include "TestSupport.h"

#include <string>
#include <utility>

namespace zrtest {

// Readers expect the parser library initialised, as the plug-in does before any read.
inline const bool kParserLibraryReady = parserLibraryError() == nullptr;

// Keeps a read's messages as "severity code text" lines, and their places as
// "document:line:column" lines (the document's file name only), "-" for none.
class DiagnosticLines : public DiagnosticSink {
  public:
    explicit DiagnosticLines(const SchemaModel& model) : model_(model) {}

    void report(Diagnostic d) override {
        lines +=
            std::to_string(d.severity) + " " + std::to_string(d.code) + " " + utf8(d.text) + "\n";
        if (d.where.known())
            places +=
                std::filesystem::path(utf8(model_.documentName(d.where))).filename().string() +
                ":" + std::to_string(d.where.line()) + ":" + std::to_string(d.where.column()) +
                "\n";
        else
            places += "-\n";
    }

    using DiagnosticSink::report;

    std::string lines;
    std::string places;

  private:
    const SchemaModel& model_;
};

// "{ns}local", or "local" without a namespace; the XML Schema namespace prints
// as "xs". A generated name prints as messages show it, "anonN".
inline std::string qname(const SchemaModel& model, const QName& name) {
    const std::string text = utf8(std::u16string_view(model.names.c_str(name.local)));
    if (name.ns == kEmptyName)
        return text;
    const std::string uri = utf8(model.text(name.ns));
    return "{" + (uri == kXsdNs ? "xs" : uri) + "}" + text;
}

// A reference, with the namespace it is sought in next when it has one.
inline std::string reference(const SchemaModel& model, const Reference& ref) {
    std::string out = qname(model, ref.name);
    if (ref.hasFallback)
        out += " else " + qname(model, QName{ref.fallbackNs, ref.name.local});
    if (ref.toOriginal)
        out += " (original)";
    return out;
}

inline std::string dumpParticle(const SchemaModel& model, const Particle& p) {
    static const char* const kKinds[] = {"element",   "attribute", "element",
                                         "attribute", "group",     "attributeGroup"};
    std::string out = kKinds[int(p.kind)];
    if (p.name.local != kEmptyName || p.name.ns != kEmptyName)
        out += " name=" + qname(model, p.name);
    if (!p.target.empty()) {
        const bool isRef = !p.isDeclaration();
        out += std::string(p.kind == Particle::Kind::GroupRef ||
                                   p.kind == Particle::Kind::AttributeGroupRef
                               ? " ref="
                           : isRef ? " ref="
                                   : " type=") +
               reference(model, p.target);
    }
    if (p.prohibited)
        out += " prohibited";
    return out + (p.nullable ? "" : " !nullable");
}

inline std::string dumpFacets(const SchemaModel& model, const FacetSet& facets) {
    std::string out;
    // The last value of each facet, in the facet list's order.
    for (const FacetInfo& info : kFacets) {
        const FacetValue* last = nullptr;
        for (uint32_t i = 0; i < facets.values.count; ++i) {
            const FacetValue& value = model.facetValues[facets.values.first + i];
            if (value.facet == info.facet)
                last = &value;
        }
        if (last && last->value != kEmptyName)
            out += " " + utf8(info.name) + "=" + utf8(model.text(last->value));
    }
    if (facets.maxEnumLength != 0)
        out += " enum=" + std::to_string(facets.maxEnumLength);
    return out;
}

inline std::string dumpContent(const SchemaModel& model, const Range& range) {
    std::string out;
    for (uint32_t i = 0; i < range.count; ++i)
        out += "  " + dumpParticle(model, model.particles[range.first + i]) + "\n";
    return out;
}

// One line per component: top-level declarations, complex types (their content
// indented below them), groups, simple types, each in stored order.
inline std::string dumpModel(const SchemaModel& model) {
    std::string out;
    for (uint32_t index : model.topLevel)
        out += "global " + dumpParticle(model, model.particles[index]) + "\n";
    for (const ComplexTypeDef& t : model.complexTypes) {
        out += "complexType " + qname(model, t.name);
        if (!t.base.empty())
            out += " base=" + reference(model, t.base);
        out += dumpFacets(model, t.textFacets);
        if (t.simpleContent)
            out += " simpleContent";
        if (t.restriction)
            out += " restriction";
        out += "\n" + dumpContent(model, t.particles);
    }
    for (const GroupDef& g : model.groups)
        out += std::string(g.attributeGroup ? "attributeGroup " : "group ") + qname(model, g.name) +
               "\n" + dumpContent(model, g.particles);
    for (const SimpleTypeDef& t : model.simpleTypes) {
        out += "simpleType " + qname(model, t.name);
        if (!t.base.empty())
            out += " base=" + reference(model, t.base);
        out += dumpFacets(model, t.facets);
        for (uint32_t i = 0; t.isUnion && i < t.members.count; ++i)
            out += (i ? "," : " union=") + reference(model, model.memberTypes[t.members.first + i]);
        out += "\n";
    }
    return out;
}

// Replaces every occurrence of `from` in `text`.
inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// True when `text` matches `pattern`, in which '*' stands for any run of
// characters, line ends included; the parser's own texts are matched that way.
inline bool globMatch(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct ReadOutcome {
    bool ok;
    std::string model;  // dumpModel after the read
    std::string log;    // the messages, the temporary folder shown as "$DIR"
    std::string places; // the messages' places
};

// Reads `mainPath` into a fresh model, the input handed out at most `chunk` bytes
// at a time (0: as much as the parser asks for).
inline ReadOutcome readSchemaFile(const std::string& mainPath, const std::string& dir,
                                  XMLSize_t chunk = 0, const ReadOptions& options = {}) {
    const XMLSize_t saved = FPInputStream::chunkLimit.exchange(chunk);
    SchemaModel model;
    DiagnosticLines log(model);
    SchemaReader reader(model, log);
    reader.setOptions(options);
    const bool ok = reader.read(wide(mainPath).c_str());
    FPInputStream::chunkLimit.store(saved);
    return {ok, dumpModel(model), replaceAll(log.lines, dir, "$DIR"), log.places};
}

// Reads one schema document given as text.
inline ReadOutcome readSchemaText(const std::string& document, XMLSize_t chunk = 0,
                                  const ReadOptions& options = {}) {
    TempDir dir;
    return readSchemaFile(dir.write("main.xsd", document), dir.path().string(), chunk, options);
}

} // namespace zrtest
