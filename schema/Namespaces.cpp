#include "SchemaReader.h"
#include "zrglob.h"

#include <iterator>
#include <string_view>
#include <utility>

namespace {

const std::u16string& xmlNamespaceText() {
    static const std::u16string uri(kXmlNamespace);
    return uri;
}

// A namespace declaration attribute: "xmlns" declares the default namespace, as does
// "xmlnsFoo" (only a colon after the five letters introduces a prefix); "xmlns:p"
// the prefix p.
struct NamespaceDeclaration {
    bool isDefault;
    std::u16string_view prefix;
};

NamespaceDeclaration namespaceDeclaration(std::u16string_view name) {
    if (name.size() > 5 && name[5] == u':')
        return {false, name.substr(6)};
    return {true, {}};
}

} // namespace

// Only the first element of each document declares namespaces for the whole
// document; its declarations apply to its own name too, so they are read before
// that name is resolved.
void SchemaReader::firstElementAttrs(xercesc::AttributeList& attrs) {
    recentPrefixesStale = true;
    NamespaceBindings& declared = *bindings;
    bool declaresTarget = false;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::u16string_view name = xmlText(attrs.getName(i));
        const std::u16string_view value = xmlText(attrs.getValue(i));
        if (XmlName(attrs.getName(i)).startsWith(u"xmlns")) {
            const NamespaceDeclaration declaration = namespaceDeclaration(name);
            if (declaration.isDefault)
                declared.defaultNamespace = value;
            else
                declared.prefixes[std::u16string(declaration.prefix)] = value;
        } else if (name == u"targetNamespace") {
            declared.targetNamespace = value;
            declaresTarget = true;
        } else if (name == u"elementFormDefault") {
            elementsQualified_ = value == u"qualified";
        } else if (name == u"attributeFormDefault") {
            attributesQualified_ = value == u"qualified";
        } else if (name == u"version") {
            // Accepted; it changes neither names nor records.
        } else {
            ZrWString text;
            const ZrWString attribute(name);
            wsfmt(text, u"Unknown first element attribute '%s'", attribute.c_str());
            notice(std::u16string(text.view()));
        }
    }
    // A document that names no namespace of its own takes its includer's: a bare
    // reference that finds nothing in no namespace may mean one of its own.
    chameleon = !declaresTarget && currentDocumentNumber > 1 && !declared.targetNamespace.empty();
}

// Namespaces declared below the first element hold for that element and what it
// contains.
void SchemaReader::declareInScope(xercesc::AttributeList& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (!XmlName(attrs.getName(i)).startsWith(u"xmlns"))
            continue;
        const NamespaceDeclaration declaration = namespaceDeclaration(xmlText(attrs.getName(i)));
        ScopedDeclaration saved;
        saved.depth = elementDepth;
        saved.isDefault = declaration.isDefault;
        saved.prefix = declaration.prefix;
        std::u16string value(xmlText(attrs.getValue(i)));
        if (saved.isDefault) {
            saved.bound = true;
            saved.previous = std::exchange(bindings->defaultNamespace, std::move(value));
        } else {
            const auto it = bindings->prefixes.find(saved.prefix);
            saved.bound = it != bindings->prefixes.end();
            if (saved.bound)
                saved.previous = std::exchange(it->second, std::move(value));
            else
                bindings->prefixes.emplace(saved.prefix, std::move(value));
        }
        scopedDeclarations.push_back(std::move(saved));
        recentPrefixesStale = true;
    }
}

void SchemaReader::endScope() {
    while (!scopedDeclarations.empty() && scopedDeclarations.back().depth == elementDepth) {
        ScopedDeclaration& saved = scopedDeclarations.back();
        if (saved.isDefault)
            bindings->defaultNamespace = std::move(saved.previous);
        else if (saved.bound)
            bindings->prefixes[saved.prefix] = std::move(saved.previous);
        else
            bindings->prefixes.erase(saved.prefix);
        scopedDeclarations.pop_back();
        recentPrefixesStale = true;
    }
    --elementDepth;
}

void SchemaReader::parseName(const XMLCh* text, bool useDefault, QName& out, bool& prefixed) {
    const XmlQualifiedName name(text);
    const std::u16string* uri =
        useDefault ? &bindings->defaultNamespace : &bindings->targetNamespace;
    prefixed = name.prefixed();
    if (prefixed)
        uri = namespaceOfPrefix(name.prefix);
    if (uri && *uri == kXmlNamespace)
        usesXmlNamespace = true;
    // An unknown prefix leaves no namespace: the empty text.
    out.ns = uri ? namespaceName(*uri) : kEmptyName;
    out.local = model_.names.intern(name.local);
}

QName SchemaReader::declaredName(const XMLCh* text) {
    QName name;
    bool prefixed = false;
    parseName(text, false, name, prefixed);
    return name;
}

Reference SchemaReader::typeReference(const XMLCh* text) {
    Reference ref;
    bool prefixed = false;
    parseName(text, true, ref.name, prefixed);
    if (chameleon && !prefixed && ref.name.ns == kEmptyName) {
        ref.fallbackNs = namespaceName(bindings->targetNamespace);
        ref.hasFallback = true;
    }
    return ref;
}

Reference SchemaReader::componentReference(const XMLCh* text) {
    Reference ref;
    bool prefixed = false;
    parseName(text, true, ref.name, prefixed);
    if (!prefixed) {
        ref.fallbackNs = namespaceName(bindings->targetNamespace);
        ref.hasFallback = ref.fallbackNs != ref.name.ns;
    }
    return ref;
}

Reference SchemaReader::listBase() {
    Reference ref;
    bool prefixed = false;
    parseName(u"string", true, ref.name, prefixed);
    return ref;
}

// A schema names its few namespaces over and over: the last ones met are compared
// before the pool is asked.
NameId SchemaReader::namespaceName(std::u16string_view uri) {
    if (uri.empty())
        return kEmptyName;
    for (const RecentNamespace& recent : recentNamespaces) {
        if (recent.id != kEmptyName && zrSameText(recent.uri, uri))
            return recent.id;
    }
    const NameId id = model_.names.intern(uri);
    RecentNamespace& slot = recentNamespaces[nextRecentNamespace];
    nextRecentNamespace = (nextRecentNamespace + 1) % std::size(recentNamespaces);
    slot.uri = uri;
    slot.id = id;
    return id;
}

// Runs for nearly every tag and qualified attribute value, which mostly use one or
// two prefixes: the last answers are kept, and forgotten when the table changes.
const std::u16string* SchemaReader::namespaceOfPrefix(std::u16string_view prefix) {
    const NamespaceBindings& declared = *bindings;
    if (prefix == kTargetPrefix)
        return &declared.targetNamespace;
    if (recentPrefixesStale || recentPrefixesTableSize != declared.prefixes.size()) {
        for (RecentPrefix& recent : recentPrefixes)
            recent.used = false;
        recentPrefixesTableSize = declared.prefixes.size();
        recentPrefixesStale = false;
    }
    for (const RecentPrefix& recent : recentPrefixes) {
        if (recent.used && zrSameText(recent.prefix, prefix))
            return recent.uri;
    }
    const auto it = declared.prefixes.find(prefix);
    // "xml" is bound in every document without being declared.
    const std::u16string* uri = it != declared.prefixes.end() ? &it->second
                                : prefix == u"xml"            ? &xmlNamespaceText()
                                                              : nullptr;
    RecentPrefix& slot = recentPrefixes[nextRecentPrefix];
    nextRecentPrefix = (nextRecentPrefix + 1) % std::size(recentPrefixes);
    slot.prefix = prefix;
    slot.uri = uri;
    slot.used = true;
    return uri;
}

// --- redefinitions ----------------------------------------------------------------

void SchemaReader::topLevelDefinition(Definition& definition, DefinitionKind kind) {
    if (definition.name.local == kEmptyName)
        return;
    if (redefineDepth != 0 && redefinitions) {
        redefinitions->push_back({definition.name, kind});
        redefining = {definition.name, kind};
        redefiningSet = true;
        return;
    }
    const auto& redefined = currentDocument.redefined;
    if (!redefined)
        return;
    for (const RedefinedName& entry : *redefined) {
        if (entry.kind == kind && entry.name == definition.name) {
            definition.redefinedAway = true;
            return;
        }
    }
}

void SchemaReader::referToOriginal(Reference& ref, DefinitionKind kind) const {
    if (redefineDepth == 0 || !redefiningSet || kind != redefining.kind || ref.empty())
        return;
    if (ref.name == redefining.name ||
        (ref.hasFallback && QName{ref.fallbackNs, ref.name.local} == redefining.name))
        ref.toOriginal = true;
}
