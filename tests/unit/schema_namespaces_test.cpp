// Names resolved through the namespace state, and namespaces written back as prefixes
// (documents that declare namespaces are read in model_reading_test.cpp).
#include "model_dump.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace zrtest;

// Default namespace urn:d, target namespace urn:t, prefixes a, b and t (t also
// bound to the target namespace), and "zrxxxtrg" declared by the schema itself.
void setUpNamespaces(NamespaceBindings& bindings) {
    bindings.defaultNamespace = u"urn:d";
    bindings.targetNamespace = u"urn:t";
    bindings.prefixes[u"a"] = u"urn:shared";
    bindings.prefixes[u"b"] = u"urn:shared";
    bindings.prefixes[u"t"] = u"urn:t";
    bindings.prefixes[u"zrxxxtrg"] = u"urn:own";
    bindings.prefixes[u""] = u"urn:empty";
}

TEST(Namespaces, NamesSplitAtTheFirstColonAndResolveThePrefix) {
    // The name, whether it is a type reference (a bare name takes the default
    // namespace) or a declared name (the target one), the name it resolves to.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"plain", true, "{urn:d}plain"},  {"plain", false, "{urn:t}plain"},
        {"a:x", false, "{urn:shared}x"},  {"a:b:c", true, "{urn:shared}b:c"},
        {"zrxxxtrg:x", true, "{urn:t}x"}, {"unbound:x", true, "x"},
        {":x", true, "{urn:empty}x"},     {"a:", true, "{urn:shared}"},
        {"", false, "{urn:t}"},
    };
    SchemaModel model;
    DiagnosticLines log(model);
    SchemaReader reader(model, log);
    setUpNamespaces(model.namespaces);
    for (const auto& [name, isType, want] : cases) {
        const QName got = isType ? reader.typeReference(wide(name).c_str()).name
                                 : reader.declaredName(wide(name).c_str());
        EXPECT_EQ(qname(model, got), want) << name << (isType ? " type" : " declared");
    }
    // A bare reference to a component names the default namespace, and the target
    // one when nothing is found there; a prefixed one names its prefix's alone.
    EXPECT_EQ(reference(model, reader.componentReference(u"c")), "{urn:d}c else {urn:t}c");
    EXPECT_EQ(reference(model, reader.componentReference(u"a:c")), "{urn:shared}c");
    EXPECT_EQ(reference(model, reader.componentReference(u"zrxxxtrg:c")), "{urn:t}c");
}

TEST(Namespaces, Reverse) {
    SchemaModel model;
    setUpNamespaces(model.namespaces);
    // The URI, whether the target namespace takes its own prefix, the prefix written.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"urn:t", true, "zrxxxtrg"}, {"urn:t", false, ""},           {"urn:d", true, ""},
        {"urn:shared", true, "a"},   {"urn:own", false, "zrxxxtrg"}, {"urn:none", true, ""},
        {"urn:empty", false, ""},
    };
    const PrefixWriter writer(model.namespaces);
    for (const auto& [uri, useTargetPrefix, prefix] : cases)
        EXPECT_EQ(utf8(writer.prefixOf(zrUtf8ToUtf16(uri), useTargetPrefix)), prefix) << uri;
    // Default and target namespace the same URI.
    model.namespaces.defaultNamespace = u"urn:t";
    const PrefixWriter sameUri(model.namespaces);
    EXPECT_EQ(utf8(sameUri.prefixOf(u"urn:t", false)), "");
    EXPECT_EQ(utf8(sameUri.prefixOf(u"urn:t", true)), "zrxxxtrg");
}

} // namespace
