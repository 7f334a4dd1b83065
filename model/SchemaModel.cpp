/*
 * Builds the per-namespace prefix lookup used when names are written back as text, and empties a
 * model so it can take a new read.
 */
#include "SchemaModel.h"

PrefixWriter::PrefixWriter(const NamespaceBindings& bindings) : bindings_(bindings) {
    for (const auto& [prefix, bound] : bindings.prefixes)
        prefixOfUri_.emplace(bound, prefix); // keeps the first in table order
    // emplace never replaces a key, so a prefix from an imported document is used only for a
    // namespace the schema binds none to. "xml" likewise applies only when neither table binds a
    // prefix to the XML namespace.
    for (const auto& [bound, prefix] : bindings.importedPrefixes)
        prefixOfUri_.emplace(bound, prefix);
    prefixOfUri_.emplace(kXmlNamespace, u"xml");
}

std::u16string_view PrefixWriter::prefixOf(std::u16string_view uri, bool useTargetPrefix) const {
    // This is checked first, so with useTargetPrefix the target namespace gets kTargetPrefix even
    // when it is also the default namespace.
    if (useTargetPrefix && zrSameText(bindings_.targetNamespace, uri))
        return kTargetPrefix;
    if (zrSameText(bindings_.defaultNamespace, uri) || zrSameText(bindings_.targetNamespace, uri))
        return {};
    const auto it = prefixOfUri_.find(uri);
    return it == prefixOfUri_.end() ? std::u16string_view() : it->second;
}

void SchemaModel::clear() {
    names.clear();
    descriptions.clear();
    documents.clear();
    particles.clear();
    compositors.clear();
    facetValues.clear();
    memberTypes.clear();
    complexTypes.clear();
    simpleTypes.clear();
    groups.clear();
    topLevel.clear();
    mainTopLevelCount = 0;
    refTypes.clear();
    namespaces.clear();
    failedImports.clear();
    anonCount = 0;
}
