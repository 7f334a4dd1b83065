#include "SchemaGraph.h"

#include <algorithm>
#include <utility>

namespace {

uint32_t saturatingProduct(uint32_t a, uint32_t b) {
    if (a == Occurs::kUnbounded || b == Occurs::kUnbounded)
        return (a == 0 || b == 0) ? 0 : Occurs::kUnbounded;
    const uint64_t product = uint64_t(a) * b;
    return product >= Occurs::kUnbounded ? Occurs::kUnbounded - 1 : uint32_t(product);
}

// Components of one kind by name, first written first: the classic rule that a name
// beginning with "anon" matches whatever namespace is sought keeps a second table by
// local name for those.
class NameTable {
  public:
    void add(const SchemaModel& model, const QName& name, uint32_t index) {
        byName_.insertFirst(name.key(), index);
        if (isAnonName(model.text(name.local)))
            byLocal_.insertFirst(name.local, index);
    }

    uint32_t find(const SchemaModel& model, const QName& name) const {
        if (isAnonName(model.text(name.local)))
            return byLocal_.find(name.local);
        return byName_.find(name.key());
    }

    // The exact name alone, as element and attribute references are sought.
    uint32_t findExact(const QName& name) const { return byName_.find(name.key()); }

  private:
    KeyTable byName_;
    KeyTable byLocal_;
};

// Every table twice: components as found, and the originals that redefinitions
// replace, which only a redefinition's reference to its own name finds.
struct Tables {
    NameTable found;
    NameTable originals;

    void add(const SchemaModel& model, const Definition& definition, uint32_t index) {
        (definition.redefinedAway ? originals : found).add(model, definition.name, index);
    }

    const NameTable& forRef(const Reference& ref) const {
        return ref.toOriginal ? originals : found;
    }
};

// The namespaces a reference is sought in, in order.
template <class Find> uint32_t findReferenced(const Reference& ref, Find&& find) {
    const uint32_t first = find(ref.name);
    if (first != KeyTable::kNone || !ref.hasFallback)
        return first;
    return find(QName{ref.fallbackNs, ref.name.local});
}

} // namespace

// Fills a graph from its model: tables of every kind of name, then the links.
class Resolver {
  public:
    Resolver(SchemaGraph& graph, const std::vector<std::u16string_view>& builtinNames)
        : graph_(graph), model_(graph.model_) {
        for (uint32_t i = 0; i < builtinNames.size(); ++i) {
            const NameId id = model_.names.find(builtinNames[i]);
            if (id != kEmptyName)
                builtins_.insertFirst(id, i);
            if (builtinNames[i] == u"string" && graph_.builtinString_ == kNoIndex)
                graph_.builtinString_ = i;
        }
        stringName_ = model_.names.find(u"string");
    }

    void run() {
        const SchemaModel& model = model_;
        for (uint32_t i = 0; i < model.complexTypes.size(); ++i)
            complex_.add(model, model.complexTypes[i], i);
        for (uint32_t i = 0; i < model.simpleTypes.size(); ++i)
            simple_.add(model, model.simpleTypes[i], i);
        for (uint32_t i = 0; i < model.groups.size(); ++i)
            (model.groups[i].attributeGroup ? attributeGroups_ : modelGroups_)
                .add(model, model.groups[i], i);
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
    TypeLink resolveType(const Reference& ref, const InlineType& inlineType) const {
        if (inlineType.kind == InlineKind::Complex)
            return {TypeLink::Kind::Complex, inlineType.index};
        if (inlineType.kind == InlineKind::Simple)
            return {TypeLink::Kind::Simple, inlineType.index};
        TypeLink link = resolveTypeIn(ref, ref.name);
        if (!link.found() && ref.hasFallback)
            link = resolveTypeIn(ref, QName{ref.fallbackNs, ref.name.local});
        return link;
    }

    TypeLink resolveTypeIn(const Reference& ref, const QName& name) const {
        const uint32_t complex = complex_.forRef(ref).find(model_, name);
        if (complex != KeyTable::kNone)
            return {TypeLink::Kind::Complex, complex};
        const std::u16string_view local = model_.text(name.local);
        const NameId sought =
            local == u"anyType" || local == u"anySimpleType" ? stringName_ : name.local;
        if (sought == kEmptyName && name.local != kEmptyName)
            return builtinLink(graph_.builtinString_);
        const uint32_t simple = simple_.forRef(ref).find(model_, QName{name.ns, sought});
        if (simple != KeyTable::kNone)
            return {TypeLink::Kind::Simple, simple};
        return builtinLink(builtins_.find(sought));
    }

    static TypeLink builtinLink(uint32_t index) {
        if (index == KeyTable::kNone)
            return {};
        return {TypeLink::Kind::Builtin, index};
    }

    // An untyped declaration is text: "string" sought in no namespace.
    TypeLink untyped() const {
        Reference ref;
        ref.name.local = stringName_;
        if (stringName_ == kEmptyName)
            return builtinLink(graph_.builtinString_);
        return resolveTypeIn(ref, ref.name);
    }

    void linkParticles() {
        const SchemaModel& model = model_;
        std::vector<ParticleLinks>& links = graph_.particles_;
        links.resize(model.particles.size());
        for (uint32_t i = 0; i < model.particles.size(); ++i) {
            const Particle& p = model.particles[i];
            ParticleLinks& link = links[i];
            switch (p.kind) {
            case Particle::Kind::Element:
            case Particle::Kind::Attribute:
                link.type = p.target.empty() && p.inlineType.kind == InlineKind::None
                                ? untyped()
                                : resolveType(p.target, p.inlineType);
                break;
            case Particle::Kind::ElementRef:
                link.target = findReferenced(
                    p.target, [&](const QName& name) { return elements_.findExact(name); });
                break;
            case Particle::Kind::AttributeRef:
                link.target = findReferenced(
                    p.target, [&](const QName& name) { return attributes_.findExact(name); });
                break;
            case Particle::Kind::GroupRef:
                link.target = findReferenced(p.target, [&](const QName& name) {
                    return modelGroups_.forRef(p.target).find(model, name);
                });
                break;
            case Particle::Kind::AttributeGroupRef:
                link.target = findReferenced(p.target, [&](const QName& name) {
                    return attributeGroups_.forRef(p.target).find(model, name);
                });
                break;
            }
            settleOccurrence(p, link);
        }
        for (const SchemaModel::RefType& refType : model.refTypes)
            links[refType.particle].type = resolveType(refType.type, refType.inlineType);
        // Identities, once every target is known. A global declaration is known by its
        // name; a local one by its local name alone unless its form is qualified.
        std::vector<bool> global(model.particles.size(), false);
        for (uint32_t index : model.topLevel)
            global[index] = true;
        for (uint32_t i = 0; i < model.particles.size(); ++i) {
            const Particle& p = model.particles[i];
            ParticleLinks& link = links[i];
            if (p.isDeclaration()) {
                link.identity = global[i] || p.qualified ? p.name : QName{kEmptyName, p.name.local};
                link.hasIdentity = true;
            }
        }
        for (uint32_t i = 0; i < model.particles.size(); ++i) {
            const Particle& p = model.particles[i];
            if (p.kind != Particle::Kind::ElementRef && p.kind != Particle::Kind::AttributeRef)
                continue;
            const uint32_t target = links[i].target;
            if (target != kNoIndex && links[target].hasIdentity) {
                links[i].identity = links[target].identity;
                links[i].hasIdentity = true;
            }
        }
    }

    void settleOccurrence(const Particle& p, ParticleLinks& link) const {
        bool optional = p.zeroMin;
        Occurs occurs = p.occurs;
        for (uint32_t c = p.compositor; c != kNoIndex; c = model_.compositors[c].parent) {
            const Compositor& compositor = model_.compositors[c];
            const bool branch =
                compositor.kind == Compositor::Kind::Choice && compositor.branches >= 2;
            optional = optional || compositor.zeroMin || branch;
            occurs.min = branch ? 0 : saturatingProduct(occurs.min, compositor.occurs.min);
            occurs.max = saturatingProduct(occurs.max, compositor.occurs.max);
        }
        link.optional = optional;
        link.occurs = occurs;
    }

    void linkTypes() {
        const SchemaModel& model = model_;
        graph_.complexTypes_.resize(model.complexTypes.size());
        for (uint32_t i = 0; i < model.complexTypes.size(); ++i) {
            const ComplexTypeDef& type = model.complexTypes[i];
            ComplexTypeLinks& links = graph_.complexTypes_[i];
            if (!type.base.empty())
                links.base = resolveType(type.base, InlineType());
            if (!type.contentType.empty() || type.contentInline.kind != InlineKind::None)
                links.contentType = resolveType(type.contentType, type.contentInline);
        }
        for (uint32_t i = 0; i < model.complexTypes.size(); ++i) {
            const ComplexTypeDef& type = model.complexTypes[i];
            ComplexTypeLinks& links = graph_.complexTypes_[i];
            if (links.base.kind != TypeLink::Kind::Complex)
                continue;
            const ComplexTypeDef& base = model.complexTypes[links.base.index];
            links.followsBase = !type.simpleContent || base.simpleContent;
        }
        graph_.simpleTypes_.resize(model.simpleTypes.size());
        for (uint32_t i = 0; i < model.simpleTypes.size(); ++i) {
            const SimpleTypeDef& type = model.simpleTypes[i];
            SimpleTypeLinks& links = graph_.simpleTypes_[i];
            links.base = resolveType(type.base, type.inlineBase);
            links.members.first = uint32_t(graph_.memberLinks_.size());
            links.members.count = type.members.count;
            for (uint32_t m = 0; m < type.members.count; ++m) {
                const MemberType& member = model.memberTypes[type.members.first + m];
                graph_.memberLinks_.push_back(resolveType(member.ref, member.inlineType));
            }
        }
        graph_.groups_.resize(model.groups.size());
    }

    // Marks the nodes of `edges` (node -> successors) that lie on a cycle, without
    // recursion: chains as long as a schema makes them.
    static std::vector<bool> cyclicNodes(const std::vector<std::vector<uint32_t>>& edges) {
        const size_t n = edges.size();
        // Tarjan's strongly connected components, iteratively.
        std::vector<uint32_t> index(n, kNoIndex);
        std::vector<uint32_t> low(n, 0);
        std::vector<bool> onStack(n, false);
        std::vector<uint32_t> stack;
        std::vector<bool> cyclic(n, false);

        struct Visit {
            uint32_t node;
            size_t next;
        };

        std::vector<Visit> work;
        uint32_t counter = 0;
        for (uint32_t root = 0; root < n; ++root) {
            if (index[root] != kNoIndex || edges[root].empty())
                continue;
            work.push_back({root, 0});
            index[root] = low[root] = counter++;
            stack.push_back(root);
            onStack[root] = true;
            while (!work.empty()) {
                Visit& visit = work.back();
                const uint32_t v = visit.node;
                if (visit.next < edges[v].size()) {
                    const uint32_t w = edges[v][visit.next++];
                    if (w == v)
                        cyclic[v] = true;
                    if (index[w] == kNoIndex) {
                        index[w] = low[w] = counter++;
                        stack.push_back(w);
                        onStack[w] = true;
                        work.push_back({w, 0});
                    } else if (onStack[w]) {
                        low[v] = std::min(low[v], index[w]);
                    }
                    continue;
                }
                if (low[v] == index[v]) {
                    size_t size = 0;
                    size_t at = stack.size();
                    while (true) {
                        --at;
                        ++size;
                        if (stack[at] == v)
                            break;
                    }
                    for (size_t k = at; k < stack.size(); ++k) {
                        onStack[stack[k]] = false;
                        if (size > 1)
                            cyclic[stack[k]] = true;
                    }
                    stack.resize(at);
                }
                work.pop_back();
                if (!work.empty()) {
                    const uint32_t parent = work.back().node;
                    low[parent] = std::min(low[parent], low[v]);
                }
            }
        }
        return cyclic;
    }

    void findCycles() {
        const SchemaModel& model = model_;
        {
            std::vector<std::vector<uint32_t>> edges(model.complexTypes.size());
            for (uint32_t i = 0; i < model.complexTypes.size(); ++i) {
                const ComplexTypeLinks& links = graph_.complexTypes_[i];
                if (links.followsBase)
                    edges[i].push_back(links.base.index);
            }
            const std::vector<bool> cyclic = cyclicNodes(edges);
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.complexTypes_[i].onCycle = cyclic[i];
        }
        {
            std::vector<std::vector<uint32_t>> edges(model.groups.size());
            for (uint32_t g = 0; g < model.groups.size(); ++g) {
                const Range& range = model.groups[g].particles;
                for (uint32_t k = 0; k < range.count; ++k) {
                    const uint32_t at = range.first + k;
                    const Particle::Kind kind = model.particles[at].kind;
                    const uint32_t target = graph_.particles_[at].target;
                    if ((kind == Particle::Kind::GroupRef ||
                         kind == Particle::Kind::AttributeGroupRef) &&
                        target != kNoIndex)
                        edges[g].push_back(target);
                }
            }
            const std::vector<bool> cyclic = cyclicNodes(edges);
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.groups_[i].onCycle = cyclic[i];
        }
        {
            // References whose target is a reference again: only top-level ones can be.
            std::vector<std::vector<uint32_t>> edges(model.particles.size());
            for (uint32_t index : model.topLevel) {
                const Particle::Kind kind = model.particles[index].kind;
                const uint32_t target = graph_.particles_[index].target;
                if ((kind == Particle::Kind::ElementRef || kind == Particle::Kind::AttributeRef) &&
                    target != kNoIndex)
                    edges[index].push_back(target);
            }
            const std::vector<bool> cyclic = cyclicNodes(edges);
            for (uint32_t i = 0; i < cyclic.size(); ++i)
                graph_.particles_[i].onCycle = cyclic[i];
        }
        {
            std::vector<std::vector<uint32_t>> edges(model.simpleTypes.size());
            for (uint32_t i = 0; i < model.simpleTypes.size(); ++i) {
                const SimpleTypeLinks& links = graph_.simpleTypes_[i];
                if (links.base.kind == TypeLink::Kind::Simple)
                    edges[i].push_back(links.base.index);
                for (uint32_t m = 0; m < links.members.count; ++m) {
                    const TypeLink& member = graph_.memberLinks_[links.members.first + m];
                    if (member.kind == TypeLink::Kind::Simple)
                        edges[i].push_back(member.index);
                }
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
        std::vector<uint32_t> seen(model.groups.size(), kNoIndex);
        std::vector<const Range*> pending;
        for (uint32_t t = 0; t < model.complexTypes.size(); ++t) {
            const ComplexTypeDef& type = model.complexTypes[t];
            if (!type.restriction)
                continue;
            ComplexTypeLinks& links = graph_.complexTypes_[t];
            links.restated.first = uint32_t(graph_.restatedNames_.size());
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
                        if (link.target != kNoIndex && seen[link.target] != t) {
                            seen[link.target] = t;
                            pending.push_back(&model.groups[link.target].particles);
                        }
                        continue;
                    }
                    if (!p.isAttribute() || !link.hasIdentity)
                        continue;
                    if (p.kind == Particle::Kind::AttributeRef &&
                        !model.particles[link.target].isAttribute())
                        continue;
                    graph_.restatedNames_.push_back(link.identity.key());
                }
            }
            links.restated.count = uint32_t(graph_.restatedNames_.size()) - links.restated.first;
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
    KeyTable builtins_;
    NameId stringName_ = kEmptyName;
};

SchemaGraph::SchemaGraph(const SchemaModel& model,
                         const std::vector<std::u16string_view>& builtinNames)
    : model_(model) {
    Resolver(*this, builtinNames).run();
}

bool SchemaGraph::restates(uint32_t type, const QName& identity) const {
    const Range& range = complexTypes_[type].restated;
    const auto begin = restatedNames_.begin() + range.first;
    const auto end = begin + range.count;
    return std::binary_search(begin, end, identity.key());
}
