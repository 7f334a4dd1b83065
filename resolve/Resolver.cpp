/*
 * Links a schema's component model into a graph of resolved references, then marks cycles and
 * gathers what restrictions restate. Name tables are built first, from complex and simple types,
 * model and attribute groups, and top-level elements and attributes. Each particle and type name
 * is then looked up in them, so every later pass can read links instead of names. Cycle marking
 * works on those links alone: base chains of complex types and top-level reference chains have at
 * most one successor per node, while group references and simple types go through a general
 * strongly connected components search. A SchemaGraph is complete once its constructor returns,
 * and its queries (types, identities, occurrence bounds, restated attributes) read only what was
 * stored there.
 */
#include "SchemaGraph.h"

#include <algorithm>
#include <utility>

namespace {

// Components of one kind by name, first written first: the classic rule that a name
// beginning with "anon" matches whatever namespace is sought keeps a second table by
// local name for those.
class NameTable {
  public:
    // A name already present keeps its first index, since insertFirst does not overwrite. The
    // namespace goes into a table of its own (the value 0 is never read) so that findExact can
    // reject a foreign namespace with one lookup. An anon name is also stored by its local part
    // alone.
    void add(const SchemaModel& model, const QName& name, uint32_t index) {
        byName_.insertFirst(name.key(), index);
        namespaces_.insertFirst(name.ns, 0);
        if (isAnonName(model.text(name.local))) {
            byLocal_.insertFirst(name.local, index);
            hasAnon_ = true;
        }
    }

    // An anon name is answered from the local-name table only, whatever its namespace. Any other
    // name needs namespace and local name both to match.
    uint32_t find(const SchemaModel& model, const QName& name) const {
        if (hasAnon_ && isAnonName(model.text(name.local)))
            return byLocal_.find(name.local);
        return findExact(name);
    }

    // The exact name alone, as element and attribute references are sought. Most
    // names sought in a namespace none of the table's names is in (the built-in
    // types') are answered by the small table of namespaces.
    uint32_t findExact(const QName& name) const {
        // For example, a built-in type name sought in the XML Schema namespace fails here when no
        // component of this kind is in that namespace, and byName_ is never consulted.
        if (namespaces_.find(name.ns) == KeyTable::kNone)
            return KeyTable::kNone;
        return byName_.find(name.key());
    }

  private:
    KeyTable byName_;
    KeyTable byLocal_;
    KeyTable namespaces_;
    // Only names a schema gives its components themselves can begin with "anon":
    // until one does, no name sought needs its text looked at.
    bool hasAnon_ = false;
};

// Every table twice: components as found, and the originals that redefinitions
// replace, which only a redefinition's reference to its own name finds.
struct Tables {
    NameTable found;
    NameTable originals;

    // A definition that a redefinition replaced goes only into originals, so an ordinary reference
    // to that name finds the redefining version in found.
    void add(const SchemaModel& model, const Definition& definition, uint32_t index) {
        (definition.redefinedAway ? originals : found).add(model, definition.name, index);
    }

    const NameTable& forRef(const Reference& ref) const {
        return ref.toOriginal ? originals : found;
    }
};

// The namespaces a reference is sought in, in order.
template <class Find> uint32_t findReferenced(const Reference& ref, Find&& find) {
    // The name as written is tried first, and then the fallback namespace with the same local
    // name. For example, a reference to {empty, "addr"} with fallback namespace T tries {empty,
    // addr} and then {T, addr}; the result is kNone when both fail.
    const uint32_t first = find(ref.name);
    if (first != KeyTable::kNone || !ref.hasFallback)
        return first;
    return find(QName{ref.fallbackNs, ref.name.local});
}

} // namespace

// Fills a graph from its model: tables of every kind of name, then the links.
class Resolver {
  public:
    // Built-in names map to their positions in builtinNames. builtinString_ takes the first
    // position holding "string" and is left alone when the graph already has one.
    Resolver(SchemaGraph& graph, const std::vector<std::u16string_view>& builtinNames)
        : graph_(graph), model_(graph.model_) {
        for (uint32_t i = 0; i < builtinNames.size(); ++i) {
            // kEmptyName means the text occurs nowhere in the model's names, so no reference in
            // the schema can spell this built-in type, and it is left out of the table.
            const NameId id = model_.names.find(builtinNames[i]);
            if (id != kEmptyName)
                builtins_.insertFirst(id, i);
            if (builtinNames[i] == u"string" && graph_.builtinString_ == kNoIndex)
                graph_.builtinString_ = i;
        }
        // This stays kEmptyName when the model never mentions "string"; resolveTypeIn and untyped
        // then go straight to builtinString_.
        stringName_ = model_.names.find(u"string");
    }

    // Tables must be complete before any linking. linkTypes needs the particle links to be done,
    // findCycles reads the links of types, groups and particles, and collectRestatements needs
    // both the links and the group cycles to be settled.
    void run() {
        const SchemaModel& model = model_;
        for (uint32_t i = 0; i < model.complexTypes.size(); ++i) {
            const ComplexTypeDef& type = model.complexTypes[i];
            // Generated types are kept out of the name tables, so only a reference marked
            // generated can reach them. Complex and simple types share one table, told apart by
            // kSimpleBit.
            if (type.generated)
                generated_.insertFirst(type.name.local, i);
            else
                complex_.add(model, type, i);
        }
        for (uint32_t i = 0; i < model.simpleTypes.size(); ++i) {
            const SimpleTypeDef& type = model.simpleTypes[i];
            if (type.generated)
                generated_.insertFirst(type.name.local, kSimpleBit | i);
            else
                simple_.add(model, type, i);
        }
        for (uint32_t i = 0; i < model.groups.size(); ++i)
            (model.groups[i].attributeGroup ? attributeGroups_ : modelGroups_)
                .add(model, model.groups[i], i);
        // Top-level particles without a local name are skipped. Top-level references are entered
        // under their own names, so a reference can lead to another reference; findCycles follows
        // those chains.
        for (uint32_t index : model.topLevel) {
            const Particle& p = model.particles[index];
            if (p.name.local == kEmptyName)
                continue;
            if (p.kind == Particle::Kind::Element || p.kind == Particle::Kind::ElementRef)
                elements_.add(model, p.name, index);
            else if (p.kind == Particle::Kind::Attribute || p.kind == Particle::Kind::AttributeRef)
                attributes_.add(model, p.name, index);
        }

        linkParticles();
        linkTypes();
        findCycles();
        collectRestatements();
    }

  private:
    // A type name as a declaration's type is sought: a complex type, else a simple
    // type (the two ur-types read as "string"), else a built-in type of that local
    // name in any namespace.
    TypeLink resolveType(const Reference& ref) const {
        // A definition written where it is used is found by its generated name alone.
        if (ref.generated) {
            // The high bit set means a simple type, and its index is the rest; a clear bit means a
            // complex type index.
            const uint32_t found = generated_.find(ref.name.local);
            if (found == KeyTable::kNone)
                return {};
            if (found & kSimpleBit)
                return {TypeLink::Kind::Simple, found & ~kSimpleBit};
            return {TypeLink::Kind::Complex, found};
        }
        // The fallback namespace is tried only when the written name found nothing in the complex,
        // simple or built-in tables.
        TypeLink link = resolveTypeIn(ref, ref.name);
        if (!link.found() && ref.hasFallback)
            link = resolveTypeIn(ref, QName{ref.fallbackNs, ref.name.local});
        return link;
    }

    TypeLink resolveTypeIn(const Reference& ref, const QName& name) const {
        // Complex types win over simple types of the same name, and user types win over built-ins.
        const uint32_t complex = complex_.forRef(ref).find(model_, name);
        if (complex != KeyTable::kNone)
            return {TypeLink::Kind::Complex, complex};
        const std::u16string_view local = model_.text(name.local);
        // For example, anyType in namespace N is sought as {N, "string"} among simple types, and
        // then as the built-in "string".
        const NameId sought =
            local == u"anyType" || local == u"anySimpleType" ? stringName_ : name.local;
        // Only the ur-types can reach this point: their replacement stringName_ is empty, while
        // the name as written was not.
        if (sought == kEmptyName && name.local != kEmptyName)
            return builtinLink(graph_.builtinString_);
        const uint32_t simple = simple_.forRef(ref).find(model_, QName{name.ns, sought});
        if (simple != KeyTable::kNone)
            return {TypeLink::Kind::Simple, simple};
        // Built-ins are keyed by local name id alone, so any namespace matches here.
        return builtinLink(builtins_.find(sought));
    }

    static TypeLink builtinLink(uint32_t index) {
        if (index == KeyTable::kNone)
            return {};
        return {TypeLink::Kind::Builtin, index};
    }

    // An untyped declaration is text: "string" sought in no namespace.
    TypeLink untyped() const {
        // A default Reference carries no redefinition or fallback flags of its own, so only the
        // found tables are searched, in the same order as for any written type name.
        Reference ref;
        ref.name.local = stringName_;
        if (stringName_ == kEmptyName)
            return builtinLink(graph_.builtinString_);
        return resolveTypeIn(ref, ref.name);
    }

    void linkParticles() {
        const SchemaModel& model = model_;
        std::vector<ParticleLinks>& links = graph_.particles_;
        // One link per particle, at the same index as the particle in the model.
        links.resize(model.particles.size());
        for (uint32_t i = 0; i < model.particles.size(); ++i) {
            const Particle& p = model.particles[i];
            ParticleLinks& link = links[i];
            TypeLink type;
            uint32_t target = kNoIndex;
            switch (p.kind) {
            case Particle::Kind::Element:
            case Particle::Kind::Attribute:
                // Declarations get a type link. Element and attribute references are looked up by
                // exact name only, never through the anon rule, while group references use find
                // and the redefinition tables.
                type = p.untyped() ? untyped() : resolveType(p.target);
                break;
            case Particle::Kind::ElementRef:
                target = findReferenced(
                    p.target, [&](const QName& name) { return elements_.findExact(name); });
                break;
            case Particle::Kind::AttributeRef:
                target = findReferenced(
                    p.target, [&](const QName& name) { return attributes_.findExact(name); });
                break;
            case Particle::Kind::GroupRef:
                target = findReferenced(p.target, [&](const QName& name) {
                    return modelGroups_.forRef(p.target).find(model, name);
                });
                break;
            case Particle::Kind::AttributeGroupRef:
                target = findReferenced(p.target, [&](const QName& name) {
                    return attributeGroups_.forRef(p.target).find(model, name);
                });
                break;
            }
            // A declaration stores its type's kind and index. A reference stores its target's
            // index, or kNoIndex when the target was not found.
            if (p.isDeclaration()) {
                link.typeKind = type.kind;
                link.index = type.index;
            } else {
                link.index = target == KeyTable::kNone ? kNoIndex : target;
            }
            link.optional = settledOptional(p);
        }
        // When several refType entries name the same particle, only the first is resolved, and
        // refTypeIndex_ maps that particle to its position in refTypes_.
        for (const SchemaModel::RefType& refType : model.refTypes) {
            if (graph_.refTypeIndex_.insertFirst(refType.particle,
                                                 uint32_t(graph_.refTypes_.size())))
                graph_.refTypes_.push_back(resolveType(refType.type));
        }
    }

    // A particle is optional when its own minimum is zero, or when any enclosing compositor has
    // minimum zero or is a choice with two or more branches. For example, a required element in a
    // sequence inside a two-branch choice is optional. The walk stops at the first such level.
    bool settledOptional(const Particle& p) const {
        bool optional = p.zeroMin;
        for (uint32_t c = p.compositor; c != kNoIndex && !optional;
             c = model_.compositors[c].parent) {
            const Compositor& compositor = model_.compositors[c];
            optional = compositor.zeroMin ||
                       (compositor.kind == Compositor::Kind::Choice && compositor.branches >= 2);
        }
        return optional;
    }

    void linkTypes() {
        const SchemaModel& model = model_;
        graph_.complexTypes_.resize(model.complexTypes.size());
        for (uint32_t i = 0; i < model.complexTypes.size(); ++i) {
            const ComplexTypeDef& type = model.complexTypes[i];
            ComplexTypeLinks& links = graph_.complexTypes_[i];
            // An empty base or content type leaves its link as not found.
            if (!type.base.empty())
                links.base = resolveType(type.base);
            if (!type.contentType.empty())
                links.contentType = resolveType(type.contentType);
        }
        // This runs after all bases are linked, and only where the base resolved to a complex
        // type.
        for (uint32_t i = 0; i < model.complexTypes.size(); ++i) {
            const ComplexTypeDef& type = model.complexTypes[i];
            ComplexTypeLinks& links = graph_.complexTypes_[i];
            if (links.base.kind != TypeLink::Kind::Complex)
                continue;
            const ComplexTypeDef& base = model.complexTypes[links.base.index];
            // A simple-content type follows a base only when that base has simple content too. A
            // type without simple content always follows a complex base.
            links.followsBase = !type.simpleContent || base.simpleContent;
        }
        graph_.simpleTypes_.resize(model.simpleTypes.size());
        for (uint32_t i = 0; i < model.simpleTypes.size(); ++i) {
            const SimpleTypeDef& type = model.simpleTypes[i];
            SimpleTypeLinks& links = graph_.simpleTypes_[i];
            links.base = resolveType(type.base);
            // Member links of each union sit contiguously in memberLinks_, in the order the model
            // lists them, so first and count address them.
            links.members.first = uint32_t(graph_.memberLinks_.size());
            links.members.count = type.members.count;
            for (uint32_t m = 0; m < type.members.count; ++m) {
                graph_.memberLinks_.push_back(
                    resolveType(model.memberTypes[type.members.first + m]));
            }
        }
        // Groups get only their onCycle flags here, which findCycles sets.
        graph_.groups_.resize(model.groups.size());
    }

    // Successors of a graph's nodes, laid out in one list: those of node v are
    // to[start[v]] up to to[start[v + 1]].
    struct Edges {
        // Node v's edges are added, then endNode closes it. For example, node 0 with edges to 2
        // and 3 and node 1 with none give to = [2, 3] and start = [0, 2, 2].
        std::vector<uint32_t> start{0};
        std::vector<uint32_t> to;

        void add(uint32_t target) { to.push_back(target); }

        void endNode() { start.push_back(uint32_t(to.size())); }

        size_t nodes() const { return start.size() - 1; }
    };

    // Marks the nodes of `edges` that lie on a cycle: Tarjan's strongly connected
    // components, without recursion, for chains as long as a schema makes them.
    static std::vector<bool> cyclicNodes(const Edges& edges) {
        const size_t n = edges.nodes();
        std::vector<uint32_t> index(n, kNoIndex);
        std::vector<uint32_t> low(n, 0);
        std::vector<bool> onStack(n, false);
        std::vector<uint32_t> stack;
        std::vector<bool> cyclic(n, false);

        struct Visit {
            uint32_t node;
            uint32_t next;
        };

        std::vector<Visit> work;
        uint32_t counter = 0;
        for (uint32_t root = 0; root < n; ++root) {
            // A node without successors can lie on no cycle, so it never starts a search, though
            // it may still be visited as a successor.
            if (index[root] != kNoIndex || edges.start[root] == edges.start[root + 1])
                continue;
            work.push_back({root, edges.start[root]});
            index[root] = low[root] = counter++;
            stack.push_back(root);
            onStack[root] = true;
            while (!work.empty()) {
                Visit& visit = work.back();
                const uint32_t v = visit.node;
                if (visit.next < edges.start[v + 1]) {
                    const uint32_t w = edges.to[visit.next++];
                    // A self loop forms a one-node component that counts as a cycle, which the
                    // size test below would miss.
                    if (w == v)
                        cyclic[v] = true;
                    if (index[w] == kNoIndex) {
                        index[w] = low[w] = counter++;
                        stack.push_back(w);
                        onStack[w] = true;
                        work.push_back({w, edges.start[w]});
                    } else if (onStack[w]) {
                        // A successor already on the stack belongs to the current component, so
                        // v's low link is lowered to that successor's index.
                        low[v] = std::min(low[v], index[w]);
                    }
                    continue;
                }
                // v is the root of a component: everything above it on the stack is popped as one
                // component.
                if (low[v] == index[v]) {
                    size_t at = stack.size();
                    while (stack[--at] != v) {
                    }
                    // Components of two or more nodes are cycles. For example, groups A and B that
                    // each reference the other are both marked.
                    const bool several = stack.size() - at > 1;
                    for (size_t k = at; k < stack.size(); ++k) {
                        onStack[stack[k]] = false;
                        if (several)
                            cyclic[stack[k]] = true;
                    }
                    stack.resize(at);
                }
                work.pop_back();
                // The finished child's low link passes up to the node that reached it, as
                // recursion would pass it back.
                if (!work.empty()) {
                    const uint32_t parent = work.back().node;
                    low[parent] = std::min(low[parent], low[v]);
                }
            }
        }
        return cyclic;
    }

    // Marks the nodes that lie on a cycle of a graph whose nodes have one successor
    // at most, next(v) (kNoIndex for none): each chain is followed once.
    template <class Next> static std::vector<bool> cyclicChains(size_t n, Next&& next) {
        // kOnPath marks nodes of the chain being followed now. kDone marks nodes settled by an
        // earlier root, whose cycle, if any, is already marked.
        enum : uint8_t { kNew, kOnPath, kDone };

        std::vector<uint8_t> state(n, kNew);
        std::vector<bool> cyclic(n, false);
        std::vector<uint32_t> path;
        for (uint32_t root = 0; root < n; ++root) {
            uint32_t v = root;
            // Each node is pushed once over all roots, so the whole pass is linear.
            while (v != kNoIndex && state[v] == kNew) {
                state[v] = kOnPath;
                path.push_back(v);
                v = next(v);
            }
            // For example, 0 → 1 → 2 → 1 leaves path [0, 1, 2] with v = 1, so 2 and 1 are marked
            // and 0 is not. A chain that ends in a done node marks nothing.
            if (v != kNoIndex && state[v] == kOnPath) {
                // The path runs into itself: from v on, every node is on the cycle.
                for (size_t k = path.size(); k-- > 0;) {
                    cyclic[path[k]] = true;
                    if (path[k] == v)
                        break;
                }
            }
            // The whole path is settled, whether or not it held a cycle.
            for (uint32_t done : path)
                state[done] = kDone;
            path.clear();
        }
        return cyclic;
    }

    void findCycles() {
        const SchemaModel& model = model_;
        {
            const std::vector<bool> cyclic =
                cyclicChains(model.complexTypes.size(), [&](uint32_t t) {
                    const ComplexTypeLinks& links = graph_.complexTypes_[t];
                    return links.followsBase ? links.base.index : kNoIndex;
                });
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.complexTypes_[i].onCycle = cyclic[i];
        }
        {
            Edges edges;
            // One node per group, in model order, so node i is group i. Model and attribute group
            // references both point into model.groups, so they share this graph. An unresolved
            // reference adds no edge.
            for (const GroupDef& group : model.groups) {
                for (uint32_t k = 0; k < group.particles.count; ++k) {
                    const uint32_t at = group.particles.first + k;
                    const Particle::Kind kind = model.particles[at].kind;
                    const uint32_t target = graph_.particles_[at].target();
                    if ((kind == Particle::Kind::GroupRef ||
                         kind == Particle::Kind::AttributeGroupRef) &&
                        target != kNoIndex)
                        edges.add(target);
                }
                edges.endNode();
            }
            const std::vector<bool> cyclic = cyclicNodes(edges);
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.groups_[i].onCycle = cyclic[i];
        }
        {
            // References whose target is a reference again: only top-level ones can be.
            const std::vector<bool> cyclic = cyclicChains(model.particles.size(), [&](uint32_t p) {
                // Only global element or attribute references have a successor, their resolved
                // target. All other particles end a chain.
                const Particle& particle = model.particles[p];
                const bool reference = particle.kind == Particle::Kind::ElementRef ||
                                       particle.kind == Particle::Kind::AttributeRef;
                return particle.global && reference ? graph_.particles_[p].target() : kNoIndex;
            });
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.particles_[i].onCycle = cyclic[i];
        }
        {
            Edges edges;
            // Each simple type's edges are its base and its union members, where those resolved to
            // simple types.
            for (uint32_t i = 0; i < model.simpleTypes.size(); ++i) {
                const SimpleTypeLinks& links = graph_.simpleTypes_[i];
                if (links.base.kind == TypeLink::Kind::Simple)
                    edges.add(links.base.index);
                for (uint32_t m = 0; m < links.members.count; ++m) {
                    const TypeLink& member = graph_.memberLinks_[links.members.first + m];
                    if (member.kind == TypeLink::Kind::Simple)
                        edges.add(member.index);
                }
                edges.endNode();
            }
            const std::vector<bool> cyclic = cyclicNodes(edges);
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.simpleTypes_[i].onCycle = cyclic[i];
        }
    }

    // What each restriction restates: every attribute its content declares, refers
    // to or prohibits, attribute groups looked into once each.
    void collectRestatements() {
        const SchemaModel& model = model_;
        // Each group is stamped with the type that last looked into it, so the vector never needs
        // clearing between types, and a group cycle is not walked forever.
        std::vector<uint32_t> seen(model.groups.size(), kNoIndex);
        std::vector<const Range*> pending;
        for (uint32_t t = 0; t < model.complexTypes.size(); ++t) {
            const ComplexTypeDef& type = model.complexTypes[t];
            if (!type.restriction)
                continue;
            ComplexTypeLinks& links = graph_.complexTypes_[t];
            links.restated.first = uint32_t(graph_.restatedNames_.size());
            // The pending ranges point into the model, which is not changed during the walk.
            pending.assign(1, &type.particles);
            while (!pending.empty()) {
                const Range range = *pending.back();
                pending.pop_back();
                for (uint32_t k = 0; k < range.count; ++k) {
                    const uint32_t at = range.first + k;
                    const Particle& p = model.particles[at];
                    const ParticleLinks& link = graph_.particles_[at];
                    if (p.kind == Particle::Kind::GroupRef ||
                        p.kind == Particle::Kind::AttributeGroupRef) {
                        // An unresolved group reference is skipped. A group already stamped with
                        // this type is skipped too, so one reached twice adds its attributes only
                        // once.
                        if (link.target() != kNoIndex && seen[link.target()] != t) {
                            seen[link.target()] = t;
                            pending.push_back(&model.groups[link.target()].particles);
                        }
                        continue;
                    }
                    QName identity;
                    // Element declarations and references have no place here. Attribute references
                    // count through their declaration's identity, and those without one are left
                    // out.
                    if (p.isAttribute() && graph_.identity(at, identity))
                        graph_.restatedNames_.push_back(identity.key());
                }
            }
            links.restated.count = uint32_t(graph_.restatedNames_.size()) - links.restated.first;
            // Each type's slice is sorted on its own so that restates can use a binary search.
            // Duplicate keys may remain.
            std::sort(graph_.restatedNames_.begin() + links.restated.first,
                      graph_.restatedNames_.end());
        }
    }

    SchemaGraph& graph_;
    const SchemaModel& model_;
    Tables complex_;
    Tables simple_;
    Tables modelGroups_;
    Tables attributeGroups_;
    NameTable elements_;
    NameTable attributes_;
    // Definitions written inside what uses them, by their generated names; simple
    // types carry kSimpleBit.
    KeyTable generated_;
    // The bit leaves 31 bits for indices, so simple type indices above that cannot be told apart
    // from flagged ones.
    static constexpr uint32_t kSimpleBit = 0x80000000u;
    KeyTable builtins_;
    NameId stringName_ = kEmptyName;
};

SchemaGraph::SchemaGraph(const SchemaModel& model,
                         const std::vector<std::u16string_view>& builtinNames)
    : model_(model) {
    // The resolver and its name tables last only for this call. The graph keeps only the links.
    Resolver(*this, builtinNames).run();
}

// A declaration has its own type. A reference, or any other particle, gets the resolved type
// recorded for it in refTypes_, or an empty link when none was recorded.
TypeLink SchemaGraph::topLevelType(uint32_t index) const {
    if (model_.particles[index].isDeclaration())
        return particles_[index].type();
    const uint32_t at = refTypeIndex_.find(index);
    return at == KeyTable::kNone ? TypeLink() : refTypes_[at];
}

bool SchemaGraph::identity(uint32_t particle, QName& identity) const {
    const Particle& p = model_.particles[particle];
    if (p.kind == Particle::Kind::GroupRef || p.kind == Particle::Kind::AttributeGroupRef)
        return false;
    // A reference takes the identity of its target. A target that is unresolved or is itself a
    // reference gives none.
    if (!p.isDeclaration()) {
        const uint32_t target = particles_[particle].target();
        if (target == kNoIndex || !model_.particles[target].isDeclaration())
            return false;
        particle = target;
    }
    const Particle& declaration = model_.particles[particle];
    // Global and qualified declarations keep their namespace; local unqualified ones get none. For
    // example, an unqualified local attribute "id" in namespace T has identity {empty, id}.
    identity = declaration.global || declaration.qualified
                   ? declaration.name
                   : QName{kEmptyName, declaration.name.local};
    return true;
}

// The particle's own bounds are combined with those of each enclosing compositor through
// Occurs::times, innermost first.
Occurs SchemaGraph::occurs(uint32_t particle) const {
    const Particle& p = model_.particles[particle];
    Occurs occurs = p.occurs;
    for (uint32_t c = p.compositor; c != kNoIndex; c = model_.compositors[c].parent) {
        const Compositor& compositor = model_.compositors[c];
        const bool branch = compositor.kind == Compositor::Kind::Choice && compositor.branches >= 2;
        // A choice with two or more branches makes the minimum 0 at that level, and outer levels
        // then combine with that 0 through Occurs::times.
        occurs.min = branch ? 0 : Occurs::times(occurs.min, compositor.occurs.min);
        occurs.max = Occurs::times(occurs.max, compositor.occurs.max);
    }
    return occurs;
}

// The search looks only at the type's own slice, which collectRestatements sorted and filled only
// for restrictions.
bool SchemaGraph::restates(uint32_t type, const QName& identity) const {
    const Range& range = complexTypes_[type].restated;
    const auto begin = restatedNames_.begin() + range.first;
    const auto end = begin + range.count;
    return std::binary_search(begin, end, identity.key());
}
