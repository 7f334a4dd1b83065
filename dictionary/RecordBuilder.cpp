#include "RecordBuilder.h"

#include "zrglob.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

// Every read may take this many addEntry and buildRecord steps, plus a number per
// component of its model: an honest schema takes a small multiple of its size.
constexpr long kBuildStepFloor = 1000000;
constexpr long kBuildStepsPerComponent = 64;

// The built-in type of keys: "long", 64 bits.
constexpr short kKeyUsage = 47;

ZrWString generatedName(int32_t number) {
    ZrWString name(u"anon");
    for (char c : std::to_string(number))
        name += ZrWChar(c);
    name += u'\0'; // see Definition::name
    return name;
}

// Whether a field's name may be one a key is given (see keyName): one holding "_Id".
bool mayTakeKeyName(std::u16string_view name) {
    for (size_t i = 0; i + 3 <= name.size(); ++i)
        if (name[i] == u'_' && name[i + 1] == u'I' && name[i + 2] == u'd')
            return true;
    return false;
}

// The host's count of an occurrence, which has its own word for no limit.
long hostOccurs(uint32_t count) {
    return count == Occurs::kUnbounded ? ZrField::kUnbounded : long(count);
}

// Adds `occurs` to the occurrence of the last record field of `record` named `name`;
// false when there is none.
bool addOccurrence(ZrRecord& record, const ZrWString& name, const Occurs& occurs) {
    for (int i = record.FieldCount(); i-- > 0;) {
        ZrField* field = record.GetFieldbyPos(i);
        if (field->FieldName() != name ||
            std::strcmp(field->DataType().TypeClass(), "Structure") != 0)
            continue;
        auto sum = [](long a, uint32_t b) {
            if (a == ZrField::kUnbounded || b == Occurs::kUnbounded)
                return ZrField::kUnbounded;
            const uint64_t total = uint64_t(a) + b;
            return total >= Occurs::kUnbounded ? long(Occurs::kUnbounded - 1) : long(total);
        };
        field->Occurs(sum(field->MinOccurs(), occurs.min), sum(field->MaxOccurs(), occurs.max));
        return true;
    }
    return false;
}

} // namespace

RecordBuilder::RecordBuilder(const SchemaGraph& linked, const BuiltinTypes& types,
                             ZrRecordList& target, const ReadOptions& readOptions,
                             DiagnosticSink& diagnostics)
    : graph(linked), model(linked.model()), builtins(types), records(target), options(readOptions),
      sink(diagnostics), prefixes(linked.model().namespaces), depth(diagnostics),
      typer(linked, types, depth, diagnostics), anonCounter(linked.model().anonCount) {}

void RecordBuilder::report(int severity, int code, const ZrWString& text, SourcePos where) {
    sink.report(severity, code, std::u16string(text.view()), where);
}

bool RecordBuilder::build() {
    for (size_t i = 0; i < model.mainTopLevelCount; ++i) {
        const uint32_t index = model.topLevel[i];
        const TypeLink type = graph.topLevelType(index);
        recordWorkList.clear();
        openRecordCount = 0;
        if (type.kind != TypeLink::Kind::Complex || model.particles[index].untyped())
            continue;
        ZrRecord* record = buildRecord(drawnAs(index), type);
        if (!record)
            return false;
        if (options.recordKeys)
            topLevelRecords.insert(record);
    }
    // Records of a name another type took first are built after all the others, so
    // that what they draw in takes no name from a record that has it where no two
    // types share a name.
    for (size_t i = 0; i < deferred.size(); ++i) {
        Deferred later = std::move(deferred[i]);
        recordWorkList = std::move(later.path);
        openRecordCount = 0;
        const Particle& p = model.particles[later.declaration.particle];
        ZrWString qualified = qualifiedName(p.name.ns, p.name.local, false);
        bool built = depth.enter(qualified.c_str(), p.pos);
        if (built)
            built =
                fillRecord(later.record, later.position, std::move(qualified), later.type.index);
        depth.leave();
        if (!built)
            return false;
    }
    if (options.recordKeys)
        addKeys();
    return true;
}

// Keys go in once every record and every record holding each are known: a record
// built early may be drawn in by another much later. Each record's own key comes
// first, then a reference to the key of each record holding it, in list order; a
// row of a record several records hold (or that is a top-level record as well)
// belongs to one of them, so its references may be null.
void RecordBuilder::addKeys() {
    const ZrDType* keyType = builtins.TypeByUsage(kKeyUsage);
    // By record held, then by holder in list order. A record holds another through
    // one field at most.
    std::sort(recordLinks.begin(), recordLinks.end(), [](const Link& a, const Link& b) {
        return a.held != b.held ? std::less<const ZrRecord*>()(a.held, b.held)
                                : a.holderAt < b.holderAt;
    });
    TextSet taken;
    for (int r = 0; r < records.Count(); ++r) {
        ZrRecord* record = records[r];
        const auto first =
            std::lower_bound(recordLinks.begin(), recordLinks.end(), record,
                             [](const Link& link, const ZrRecord* held) {
                                 return std::less<const ZrRecord*>()(link.held, held);
                             });
        auto last = first;
        while (last != recordLinks.end() && last->held == record)
            ++last;
        // Most records have no field a key would be named as: their keys, named after
        // records of distinct names, can meet only where a record holds itself, whose
        // reference then takes the first suffix.
        const bool searched = keyLikeNames.count(record) != 0;
        taken.clear();
        for (int f = 0; searched && f < record->FieldCount(); ++f) {
            const std::u16string_view name = record->GetFieldbyPos(f)->FieldName().view();
            if (mayTakeKeyName(name))
                taken.insert(name);
        }
        const bool shared = size_t(last - first) + (topLevelRecords.count(record) ? 1 : 0) > 1;
        ZrField* own = record->InsertField(
            0, *keyType, searched ? keyName(taken, record->name) : keyName(record->name, 1));
        own->DataType().Nulls(false);
        own->OwnKey();
        if (searched)
            taken.insert(own->FieldName().view());
        int at = 1;
        for (auto link = first; link != last; ++link) {
            const ZrWString& holder = link->holder->name;
            ZrField* parent =
                record->InsertField(at++, *keyType,
                                    searched ? keyName(taken, holder)
                                             : keyName(holder, link->holder == record ? 2 : 1));
            parent->DataType().Nulls(shared);
            parent->ParentKey(holder);
            if (searched)
                taken.insert(parent->FieldName().view());
        }
    }
}

// The key of a record is named after the record, "_Id" appended; in another record
// that refers to it too. A name the record has already (its own field of that name,
// or another key) takes "_2", "_3", ..., the first one free.
ZrWString RecordBuilder::keyName(const TextSet& taken, const ZrWString& keyed) {
    for (unsigned long n = 1;; ++n) {
        ZrWString name = keyName(keyed, n);
        if (!taken.contains(name.view()))
            return name;
    }
}

// The n-th name of the key of `keyed`: "_Id" appended, then "_n" from the second on.
ZrWString RecordBuilder::keyName(const ZrWString& keyed, unsigned long n) {
    const std::string digits = n > 1 ? std::to_string(n) : std::string();
    std::u16string text;
    text.reserve(size_t(keyed.length()) + 4 + digits.size());
    text.append(keyed.view()).append(u"_Id");
    if (n > 1)
        text += u'_';
    for (char c : digits)
        text += char16_t(c);
    return ZrWString(std::move(text));
}

RecordBuilder::Drawn RecordBuilder::drawnAs(uint32_t particle) const {
    const Particle& p = model.particles[particle];
    Drawn drawn;
    drawn.particle = particle;
    drawn.optional = graph.particle(particle).optional;
    drawn.required = p.required;
    drawn.nillable = p.nillable;
    drawn.nullable = p.nullable;
    drawn.nullableGiven = p.nullableGiven;
    drawn.description = p.description;
    return drawn;
}

// The global declaration stands in for the reference; occurrence belongs to the place
// of the reference, a "nullable" written on the declaration still decides, and the
// reference's own documentation comes first.
RecordBuilder::Drawn RecordBuilder::drawnThrough(const Drawn& reference, uint32_t target) const {
    Drawn drawn = drawnAs(target);
    if (!options.occurrenceNulls && !options.fieldDescriptions)
        return drawn;
    drawn.optional = reference.optional;
    drawn.required = reference.required;
    drawn.nillable = drawn.nillable || reference.nillable;
    if (!drawn.nullableGiven && reference.nullableGiven) {
        drawn.nullableGiven = true;
        drawn.nullable = reference.nullable;
    }
    if (reference.description)
        drawn.description = reference.description;
    return drawn;
}

ZrRecord* RecordBuilder::buildRecord(const Drawn& declaration, TypeLink recordOf) {
    const Particle& p = model.particles[declaration.particle];
    ZrWString qualified = qualifiedName(p.name.ns, p.name.local, false);
    const bool deepEnough = depth.enter(qualified.c_str(), p.pos);
    if (!deepEnough || !takeBuildStep(qualified.c_str(), p.pos)) {
        depth.leave();
        return nullptr;
    }

    // Most records are named by their qualified name alone: no copy is made to look
    // them up, since most lookups find a record already built.
    const bool byPath = pathNamed();
    ZrWString pathName = byPath ? recordName(qualified) : ZrWString();
    const ZrWString& name = byPath ? pathName : qualified;
    const uint64_t typeKey = recordType(recordOf);
    uint64_t takenBy = 0;
    ZrWString distinct;
    uint32_t values = kNoValues;
    ZrRecord* existing = recordsByName.find(name.view(), &takenBy, &values);
    // Of one type, one record: a recursive type, a type used in many places.
    if (existing && takenBy == typeKey) {
        depth.leave();
        return existing;
    }
    const bool takenByValues = existing && isValueType(takenBy);
    if (existing && !takenByValues) {
        // A name another type has taken: the record of this type has a name of its
        // own, the same one wherever this name and type meet again.
        const auto found = renamed.find({std::u16string(name.view()), typeKey});
        if (found != renamed.end()) {
            depth.leave();
            return found->second;
        }
        distinct = distinctName(name, recordOf,
                                recordWorkList.empty() ? ZrWString() : recordWorkList.back());
    }

    ZrRecord* record = records.AddRecord(nullptr, -1);
    if (!record) {
        report(Severity::Error, BE_NO_MEMORY, ZrWString(u"Out of memory allocating record"), p.pos);
        depth.leave();
        return nullptr;
    }
    if (distinct.length() != 0) {
        renamed.emplace(std::make_pair(std::u16string(name.view()), typeKey), record);
        record->name = std::move(distinct);
        recordsByName.insert(record, typeKey);
        // Only qualified record names read the path; each of those holds as much.
        deferred.push_back(
            {record, records.Count() - 1, declaration, recordOf,
             options.qualifiedRecordNames ? recordWorkList : std::vector<ZrWString>()});
        depth.leave();
        return record;
    }
    record->name = name;
    if (takenByValues) {
        // A record of values gives its name up: records of complex type have the
        // names they have without any, as a host that keeps them expects.
        recordsByName.replace(record, typeKey);
        giveNameUp(values);
    } else {
        recordsByName.insert(record, typeKey);
    }
    const bool built =
        fillRecord(record, records.Count() - 1, std::move(qualified), recordOf.index);
    depth.leave();
    return built ? record : nullptr;
}

// The fields of a record of complex type `type` just named, with `qualified`, the
// name of its declaration, on the path of records under construction meanwhile.
bool RecordBuilder::fillRecord(ZrRecord* record, int position, ZrWString qualified, uint32_t type) {
    recordWorkList.push_back(std::move(qualified));
    if (openRecordCount == openRecords.size())
        openRecords.emplace_back();
    OpenRecord& openRecord = openRecords[openRecordCount++];
    openRecord.record = record;
    openRecord.position = position;
    openRecord.fieldNames.clear();

    // What the records around are drawing in may recur inside this one: records end
    // that recursion themselves.
    const size_t outerFloor = openFloor_;
    openFloor_ = open_.size();
    open_.push_back({Open::ComplexType, type});
    bool built = addDerivedContent(type, record->name, record, nullptr);
    const Range& content = model.complexTypes[type].particles;
    for (uint32_t i = 0; built && i < content.count; ++i)
        built = addEntry(content.first + i, record, Around());
    open_.pop_back();
    openFloor_ = outerFloor;
    // A failed record stays in the list with the fields added so far; the read fails.
    --openRecordCount;
    recordWorkList.pop_back();
    return built;
}

// Fields are added only to the innermost record under construction; any other record
// is searched.
bool RecordBuilder::recordHasField(const ZrRecord* record, const ZrWString& name) const {
    if (openRecordCount != 0 && openRecords[openRecordCount - 1].record == record)
        return openRecords[openRecordCount - 1].fieldNames.contains(name.view());
    return record->GetFieldbyName(name) != nullptr;
}

void RecordBuilder::noteField(const ZrRecord* record, const ZrWString& name) {
    noteKeyLikeName(record, name);
    if (openRecordCount != 0 && openRecords[openRecordCount - 1].record == record)
        openRecords[openRecordCount - 1].fieldNames.insert(name.view());
}

void RecordBuilder::noteKeyLikeName(const ZrRecord* record, const ZrWString& name) {
    if (options.recordKeys && mayTakeKeyName(name.view()))
        keyLikeNames.insert(record);
}

bool RecordBuilder::isOpen(Open kind, uint32_t index) const {
    for (size_t i = openFloor_; i < open_.size(); ++i) {
        if (open_[i].kind == kind && open_[i].index == index)
            return true;
    }
    return false;
}

// Draws in what `type` inherits: the text field of simple content, or the whole base
// chain's declarations, farthest base first, so a type derived in several steps keeps
// the fields of every base and not only of the nearest one.
bool RecordBuilder::addDerivedContent(uint32_t type, const ZrWString& recordName, ZrRecord* record,
                                      const Restriction* restrictions) {
    const ComplexTypeDef& def = model.complexTypes[type];
    if (def.base.empty())
        return true;
    const ComplexTypeLinks& links = graph.complexType(type);
    const bool complexBase = links.base.kind == TypeLink::Kind::Complex;
    if (def.simpleContent && !(complexBase && model.complexTypes[links.base.index].simpleContent))
        // Text typed by a simple type. A base that is a complex type without simple
        // content cannot type text, and fails the field in lookupType.
        return addSimpleContentField(type, recordName, record, restrictions);
    // What remains: complex content drawing in its base, or simple content extending
    // a type that has simple content itself, whose text field and attributes come
    // first, down to the simple type at the far end of the chain.
    if (!complexBase) {
        // A base that is no complex type is the simple type of the record's own text.
        if (model.text(def.base.name.local) == u"anyType")
            return true;
        return addTextField(type, recordName, record);
    }
    const uint32_t base = links.base.index;
    const ComplexTypeDef& baseDef = model.complexTypes[base];
    const char16_t* baseName = model.names.c_str(baseDef.name.local);
    if (graph.complexType(base).onCycle && isOpen(Open::ComplexType, base)) {
        ZrWString text;
        wsfmt(text, u"Circular base type chain at complex type %s", baseName);
        report(Severity::Error, 0, text, def.pos);
        return false;
    }
    bool added = depth.enter(baseName, def.pos);
    if (added) {
        open_.push_back({Open::ComplexType, base});
        const Restriction restriction{type, restrictions};
        const Restriction* inner = def.restriction ? &restriction : restrictions;
        added = addDerivedContent(base, recordName, record, inner);
        const Range& content = baseDef.particles;
        for (uint32_t i = 0; added && i < content.count; ++i)
            added = addEntry(content.first + i, record, Around{inner, false, Occurs()});
        open_.pop_back();
    }
    depth.leave();
    return added;
}

// The text of a simple-content type becomes one field named after the record, typed
// by a simple type of its own: the complex type's base and facets under a fresh
// generated name, which messages show. Restrictions of the type further along the
// record's base chain narrow the text in turn, nearest first.
bool RecordBuilder::addSimpleContentField(uint32_t type, const ZrWString& recordName,
                                          ZrRecord* record, const Restriction* restrictions) {
    const ComplexTypeDef& def = model.complexTypes[type];
    const ComplexTypeLinks& links = graph.complexType(type);
    if (!takeBuildStep(record->name.c_str(), def.pos))
        return false;
    const ZrWString textName = generatedName(anonCounter++);
    // A complex base cannot type text; the restriction's own simple type does.
    const bool ownType = !def.contentType.empty() && links.base.kind == TypeLink::Kind::Complex;
    const TypeLink& base = ownType ? links.contentType : links.base;
    const NameId baseNs = ownType ? def.contentType.name.ns : def.base.name.ns;
    ZrWString field = qualifiedName(kEmptyName, recordName.view(), false);
    ZrDType dataType;
    if (!typer.typeOfDerived(base, baseNs, FacetTexts(model, def.textFacets), textName.c_str(),
                             def.pos, dataType)) {
        reportLookupFailure(textName.view(), kEmptyName, field, def.pos);
        return false;
    }
    for (const Restriction* r = restrictions; r; r = r->outer) {
        const ComplexTypeDef& restriction = model.complexTypes[r->type];
        const FacetTexts facets(model, restriction.textFacets);
        if (restriction.simpleContent && facets.narrows())
            applyFacets(facets, dataType);
    }
    Drawn text;
    newSimpleField(text, false, dataType, std::move(field), record, Description(), Around());
    return true;
}

// A complex type whose base is a simple type, or no type found, has a text field of
// that type, named after the record.
bool RecordBuilder::addTextField(uint32_t type, const ZrWString& recordName, ZrRecord* record) {
    const ComplexTypeDef& def = model.complexTypes[type];
    if (!takeBuildStep(record->name.c_str(), def.pos))
        return false;
    ZrWString field = qualifiedName(kEmptyName, recordName.view(), false);
    const TypeLink& base = graph.complexType(type).base;
    const ZrDType* kept = fieldType(base, def.pos);
    if (!kept) {
        reportLookupFailure(model.text(def.base.name.local), def.base.name.ns, field, def.pos);
        return false;
    }
    Drawn text;
    newSimpleField(text, false, *kept, std::move(field), record, typeDescription(base), Around());
    return true;
}

bool RecordBuilder::addEntry(uint32_t particle, ZrRecord* record, const Around& around) {
    if (!takeBuildStep(record->name.c_str(), model.particles[particle].pos))
        return false;
    const Particle& p = model.particles[particle];
    switch (p.kind) {
    case Particle::Kind::GroupRef:
    case Particle::Kind::AttributeGroupRef:
        return addGroup(particle, record, around);
    case Particle::Kind::AttributeRef:
        // A prohibited attribute gives no field, however it is written.
        if (p.prohibited)
            return true;
        return addReference(drawnAs(particle), record, around);
    case Particle::Kind::ElementRef:
        return addReference(drawnAs(particle), record, around);
    default:
        return addDeclaration(drawnAs(particle), record, around);
    }
}

bool RecordBuilder::addDrawn(const Drawn& drawn, ZrRecord* record, const Around& around) {
    const Particle& p = model.particles[drawn.particle];
    if (!takeBuildStep(record->name.c_str(), p.pos))
        return false;
    if (p.kind == Particle::Kind::ElementRef || p.kind == Particle::Kind::AttributeRef)
        return addReference(drawn, record, around);
    return addDeclaration(drawn, record, around);
}

// A reference that finds nothing names its namespace as it was sought last: a bare
// name in the target namespace.
void RecordBuilder::reportMissing(const char16_t* format, const Reference& ref, SourcePos where,
                                  int code, bool withNamespace) {
    const NameId ns = ref.hasFallback ? ref.fallbackNs : ref.name.ns;
    ZrWString text;
    if (withNamespace)
        wsfmt(text, format, model.names.c_str(ns), model.names.c_str(ref.name.local));
    else
        wsfmt(text, format, model.names.c_str(ref.name.local));
    report(Severity::Error, code, text, where);
    typer.explainMissing(model.text(ns));
}

bool RecordBuilder::addReference(const Drawn& reference, ZrRecord* record, const Around& around) {
    const Particle& ref = model.particles[reference.particle];
    const uint32_t target = graph.particle(reference.particle).target();
    if (target == kNoIndex) {
        reportMissing(u"Failed to look up ref to %s:%s", ref.target, ref.pos, 0, true);
        return false;
    }
    const Reference& shown = ref.target;
    if (graph.particle(target).onCycle && isOpen(Open::Particle, target)) {
        ZrWString text;
        wsfmt(text, u"Circular reference to element %s:%s",
              model.names.c_str(shown.hasFallback ? shown.fallbackNs : shown.name.ns),
              model.names.c_str(shown.name.local));
        report(Severity::Error, 0, text, ref.pos);
        return false;
    }
    bool added = depth.enter(model.names.c_str(shown.name.local), ref.pos);
    if (added) {
        open_.push_back({Open::Particle, target});
        Around inner = around;
        inner.occurs = placeOccurs(reference.particle).times(around.occurs);
        added = addDrawn(drawnThrough(reference, target), record, inner);
        open_.pop_back();
    }
    depth.leave();
    return added;
}

bool RecordBuilder::addGroup(uint32_t reference, ZrRecord* record, const Around& around) {
    const Particle& ref = model.particles[reference];
    const uint32_t group = graph.particle(reference).target();
    if (group == kNoIndex) {
        reportMissing(u"Unable to find group %s", ref.target, ref.pos, 4, false);
        return false;
    }
    const char16_t* groupName = model.names.c_str(ref.target.name.local);
    if (graph.group(group).onCycle && isOpen(Open::Group, group)) {
        ZrWString text;
        wsfmt(text, u"Circular reference to group %s", groupName);
        report(Severity::Error, 0, text, ref.pos);
        return false;
    }
    bool added = depth.enter(groupName, ref.pos);
    if (added) {
        open_.push_back({Open::Group, group});
        const Around inner{around.restrictions,
                           around.optional || graph.particle(reference).optional,
                           placeOccurs(reference).times(around.occurs)};
        const Range& content = model.groups[group].particles;
        for (uint32_t i = 0; added && i < content.count; ++i)
            added = addEntry(content.first + i, record, inner);
        open_.pop_back();
    }
    depth.leave();
    return added;
}

bool RecordBuilder::addDeclaration(const Drawn& declaration, ZrRecord* record,
                                   const Around& around) {
    const Particle& p = model.particles[declaration.particle];
    const ParticleLinks& links = graph.particle(declaration.particle);
    if (p.prohibited)
        return true;
    // Of a restricted base, the restriction's own content replaces the elements and
    // restates the attributes it changes.
    if (around.restrictions) {
        if (!p.isAttribute())
            return true;
        QName identity;
        const bool known = graph.identity(declaration.particle, identity);
        for (const Restriction* r = around.restrictions; known && r; r = r->outer) {
            if (graph.restates(r->type, identity))
                return true;
        }
    }
    const TypeLink type = links.type();
    if (type.kind != TypeLink::Kind::Complex || p.untyped()) {
        // A value that may come more than once has nowhere to go but rows of a record
        // of its own.
        if (!options.repeatedRecords || p.isAttribute() ||
            placeOccurs(declaration.particle).times(around.occurs).max <= 1)
            return addSimpleField(declaration, record, around);
        Drawn value = declaration;
        value.optional = declaration.optional || around.optional;
        const uint32_t at = valueRecord(value, type);
        if (at == kNoValues)
            return false;
        ValueRecord& made = valueRecords[at];
        if (ZrField* field =
                addRecordField(declaration, *made.record, record, around, typeDescription(type)))
            made.fields.push_back({record, field});
        return true;
    }

    const ZrRecord* nested = buildRecord(declaration, type);
    if (!nested)
        return false;
    addRecordField(declaration, *nested, record, around,
                   model.descriptions.get(model.complexTypes[type.index].description));
    return true;
}

// A record met again (a recursive type, or a name shared under unqualified record
// names) gets one field in its parent, not one per occurrence: with repeated records,
// one that may occur as often as all of them together.
ZrField* RecordBuilder::addRecordField(const Drawn& declaration, const ZrRecord& nested,
                                       ZrRecord* record, const Around& around,
                                       const Description& typeText) {
    const Particle& p = model.particles[declaration.particle];
    const Occurs occurs =
        options.repeatedRecords ? placeOccurs(declaration.particle).times(around.occurs) : Occurs();
    // A simple field of the name is no record field: with repeated records, where
    // values of one name may be fields and records both, the record gets its own.
    if (recordHasField(record, nested.name) &&
        (!options.repeatedRecords || addOccurrence(*record, nested.name, occurs)))
        return nullptr;
    ZrField* field = record->NewField(builtins.recordType(), nested.name);
    if (options.occurrenceNulls)
        field->DataType().Nulls(fieldNulls(declaration, p.isAttribute(), around));
    describe(*field, declaration.description, typeText);
    if (options.repeatedRecords)
        field->Occurs(long(occurs.min), hostOccurs(occurs.max));
    // `record` is the innermost record under construction.
    if (options.recordKeys)
        recordLinks.push_back({record, &nested, openRecords[openRecordCount - 1].position});
    noteField(record, field->FieldName());
    return field;
}

// The record of the values of a repeated simple element: named after the element
// as nested records are, one per name and type, holding the field the element would
// have had; a name taken already takes another by the rule of distinctName, and one
// a record of complex type asks for later is given up (see giveNameUp).
// kNoValues when the field cannot be made.
uint32_t RecordBuilder::valueRecord(const Drawn& declaration, TypeLink type) {
    const Particle& p = model.particles[declaration.particle];
    if (!takeBuildStep(model.names.c_str(p.name.local), p.pos))
        return kNoValues;
    // Without qualified record names a declaration asks for one name wherever it is.
    const bool byParticle = !options.qualifiedRecordNames;
    if (byParticle) {
        const uint32_t known = valueOfParticle.find(declaration.particle);
        if (known != KeyTable::kNone)
            return known;
    }
    ZrWString asked = qualifiedName(p.name.ns, p.name.local, false);
    if (pathNamed())
        asked = recordName(asked);
    const uint64_t typeKey = recordType(type);
    // The record of this name and type has the name asked for, or, when that is
    // another's, one of its own.
    uint64_t takenBy = 0;
    uint32_t known = kNoValues;
    const bool taken = recordsByName.find(asked.view(), &takenBy, &known) != nullptr;
    if (taken && takenBy != typeKey) {
        const auto found = renamedValues.find({std::u16string(asked.view()), typeKey});
        known = found == renamedValues.end() ? kNoValues : found->second;
    }
    if (known != kNoValues) {
        if (byParticle)
            valueOfParticle.insertFirst(declaration.particle, known);
        return known;
    }
    ZrRecord* record = records.AddRecord(nullptr, -1);
    if (!record) {
        report(Severity::Error, BE_NO_MEMORY, ZrWString(u"Out of memory allocating record"), p.pos);
        return kNoValues;
    }
    // Only a type without a name of its own names its records after their holder.
    const bool anonymous =
        type.kind == TypeLink::Kind::Simple && model.simpleTypes[type.index].generated;
    ZrWString holder = anonymous && !recordWorkList.empty() ? recordWorkList.back() : ZrWString();
    const uint32_t at = uint32_t(valueRecords.size());
    if (taken) {
        record->name = distinctName(asked, type, holder);
        renamedValues.emplace(std::make_pair(std::u16string(asked.view()), typeKey), at);
    } else {
        record->name = std::move(asked);
    }
    recordsByName.insert(record, typeKey, at);
    if (!addValueField(declaration, type, record))
        return kNoValues;
    valueRecords.push_back({record, type, std::move(holder), {}});
    if (byParticle)
        valueOfParticle.insertFirst(declaration.particle, uint32_t(at));
    return at;
}

// A record of values whose name a record of complex type asks for takes another by
// the rule of distinctName; the fields naming it, and its value field, follow. The
// records under construction holding such a field know its name again.
void RecordBuilder::giveNameUp(uint32_t at) {
    ValueRecord& values = valueRecords[at];
    const uint64_t typeKey = recordType(values.type);
    renamedValues.emplace(std::make_pair(std::u16string(values.record->name.view()), typeKey), at);
    ZrWString name = distinctName(values.record->name, values.type, values.holder);
    for (const auto& [holder, field] : values.fields) {
        field->FieldName(name);
        noteKeyLikeName(holder, name);
    }
    noteKeyLikeName(values.record, name);
    values.record->GetFieldbyPos(0)->FieldName(qualifiedName(kEmptyName, name.view(), false));
    values.record->name = std::move(name);
    recordsByName.insert(values.record, typeKey, at);
    for (size_t i = 0; i < openRecordCount; ++i) {
        OpenRecord& open = openRecords[i];
        const bool holds =
            std::any_of(values.fields.begin(), values.fields.end(),
                        [&](const auto& named) { return named.first == open.record; });
        if (!holds)
            continue;
        open.fieldNames.clear();
        for (int f = 0; f < open.record->FieldCount(); ++f)
            open.fieldNames.insert(open.record->GetFieldbyPos(f)->FieldName().view());
    }
}

// The value of a repeated simple element, in its own record: the field the element
// would have had, named after the record as the text of simple content is.
bool RecordBuilder::addValueField(const Drawn& declaration, TypeLink type, ZrRecord* record) {
    return addTypedField(declaration, type, false,
                         qualifiedName(kEmptyName, record->name.view(), false), record, Around());
}

// How often a particle may occur where it is written: a global declaration or
// reference stands in for its references, whose places say.
Occurs RecordBuilder::placeOccurs(uint32_t particle) const {
    return model.particles[particle].global ? Occurs() : graph.occurs(particle);
}

bool RecordBuilder::addSimpleField(const Drawn& declaration, ZrRecord* record,
                                   const Around& around) {
    const Particle& p = model.particles[declaration.particle];
    return addTypedField(declaration, graph.particle(declaration.particle).type(), p.isAttribute(),
                         qualifiedName(p.name.ns, p.name.local, false), record, around);
}

// A field of a simple type; a type that cannot be had fails the read naming the field.
bool RecordBuilder::addTypedField(const Drawn& declaration, TypeLink type, bool isAttribute,
                                  ZrWString field, ZrRecord* record, const Around& around) {
    const Particle& p = model.particles[declaration.particle];
    const ZrDType* kept = fieldType(type, p.pos);
    if (!kept) {
        const bool noType = p.untyped();
        reportLookupFailure(noType ? u"string" : model.text(p.target.name.local),
                            noType ? kEmptyName : p.target.name.ns, field, p.pos);
        return false;
    }
    newSimpleField(declaration, isAttribute, *kept, std::move(field), record, typeDescription(type),
                   around);
    return true;
}

void RecordBuilder::newSimpleField(const Drawn& declaration, bool isAttribute, const ZrDType& type,
                                   ZrWString field, ZrRecord* record, const Description& typeText,
                                   const Around& around) {
    // The host's NewField fails only by throwing bad_alloc, so its result needs no test.
    // The field's own copy of the type is the one adjusted.
    ZrField* added = record->NewField(type, std::move(field));
    ZrDType& own = added->DataType();
    if (isAttribute) {
        // Only usage and alias change; a type without an attribute variant keeps its alias.
        const short usage = short(own.Usage() + 256);
        own.Usage(usage);
        if (const ZrDType* variant = builtins.TypeByUsage(usage))
            own.Alias(variant->Alias());
    }
    own.Nulls(fieldNulls(declaration, isAttribute, around));
    describe(*added, declaration.description, typeText);
    noteField(record, added->FieldName());
}

// An attribute may be null unless required; an element when it may be absent where it
// stands or where it is drawn in, or is nillable.
bool RecordBuilder::fieldNulls(const Drawn& declaration, bool isAttribute,
                               const Around& around) const {
    if (!options.occurrenceNulls || declaration.nullableGiven)
        return declaration.nullable;
    if (isAttribute)
        return !declaration.required;
    return declaration.optional || declaration.nillable || around.optional;
}

void RecordBuilder::describe(ZrField& field, uint32_t description,
                             const Description& typeText) const {
    if (description)
        field.Description(model.descriptions.get(description));
    else if (typeText)
        field.Description(typeText);
}

const ZrDType* RecordBuilder::fieldType(const TypeLink& link, SourcePos where) {
    return typer.typeOf(link, where);
}

const Description& RecordBuilder::typeDescription(const TypeLink& link) const {
    static const Description none;
    if (!options.fieldDescriptions || link.kind != TypeLink::Kind::Simple)
        return none;
    return model.descriptions.get(model.simpleTypes[link.index].description);
}

// The namespace is shown as it reads back from the type's name written with its
// prefix: one that has no prefix of its own reads as the default namespace.
void RecordBuilder::reportLookupFailure(std::u16string_view local, NameId ns,
                                        const ZrWString& field, SourcePos where) {
    const ZrWString localText(local);
    const ZrWString nsText(prefixOf(ns, true).empty()
                               ? std::u16string_view(model.namespaces.defaultNamespace)
                               : model.text(ns));
    ZrWString text;
    wsfmt(text, lgettext(u"Lookup of type '%s' (ns '%s') failed for field '%s'"), localText.c_str(),
          nsText.c_str(), field.c_str());
    report(Severity::Error, 0, text, where);
    typer.explainMissing(model.text(ns));
}

std::u16string_view RecordBuilder::prefixOf(NameId ns, bool useTargetPrefix) const {
    const uint64_t key = (uint64_t(ns) << 1) | (useTargetPrefix ? 1 : 0);
    const uint32_t at = prefixIndex.find(key);
    if (at != KeyTable::kNone)
        return prefixTexts[at];
    const std::u16string_view prefix = prefixes.prefixOf(model.text(ns), useTargetPrefix);
    prefixIndex.insertFirst(key, uint32_t(prefixTexts.size()));
    prefixTexts.push_back(prefix);
    return prefix;
}

ZrWString RecordBuilder::qualifiedName(NameId ns, NameId local, bool useTargetPrefix) const {
    return qualifiedName(ns, model.text(local), useTargetPrefix);
}

ZrWString RecordBuilder::qualifiedName(NameId ns, std::u16string_view local,
                                       bool useTargetPrefix) const {
    const std::u16string_view prefix = prefixOf(ns, useTargetPrefix);
    if (prefix.empty())
        return ZrWString(local);
    ZrWString name(prefix);
    name += u':';
    name += local;
    return name;
}

// With qualified record names, a record nested two or more levels deep carries the
// path of the records around it, the outermost left out: [item!detail]note. A name
// already on that path stands alone, which ends the path of a recursive type.
bool RecordBuilder::pathNamed() const {
    return options.qualifiedRecordNames && recordWorkList.size() > 1;
}

ZrWString RecordBuilder::recordName(const ZrWString& qualified) const {
    ZrWString name(u"[");
    for (size_t i = 1; i < recordWorkList.size(); ++i) {
        const ZrWString& entry = recordWorkList[i];
        if (entry == qualified)
            return qualified;
        if (name.length() > 1)
            name += u'!';
        name += entry;
    }
    name += u']';
    name += qualified;
    return name;
}

// A record of a name another type's record has taken is named after its own type as
// well: the taken name, "~" and the type's name, or, for a type written inside its
// declaration, the name of the element whose record holds that declaration; "~2",
// "~3", ... after that when even that is taken. No name a schema gives holds "~", so
// only another name made here can take one made here.
ZrWString RecordBuilder::distinctName(const ZrWString& taken, TypeLink type,
                                      const ZrWString& holder) const {
    ZrWString suffix = typeName(type);
    if (suffix.length() == 0)
        suffix = holder;
    ZrWString base(taken);
    if (suffix.length() != 0) {
        base += u'~';
        base += suffix;
        if (!recordsByName.find(base.view()))
            return base;
    }
    for (unsigned long n = 2;; ++n) {
        ZrWString numbered(base);
        numbered += u'~';
        for (char c : std::to_string(n))
            numbered += ZrWChar(c);
        if (!recordsByName.find(numbered.view()))
            return numbered;
    }
}

// The name a type is given, as a field's type would be written; empty for a type
// without one of its own.
ZrWString RecordBuilder::typeName(TypeLink type) const {
    const Definition* def = nullptr;
    if (type.kind == TypeLink::Kind::Complex)
        def = &model.complexTypes[type.index];
    else if (type.kind == TypeLink::Kind::Simple)
        def = &model.simpleTypes[type.index];
    else if (type.kind == TypeLink::Kind::Builtin)
        return ZrWString(zrUtf8ToUtf16(builtins.byIndex(type.index)->Alias()));
    if (!def || def->generated)
        return ZrWString();
    return qualifiedName(def->name.ns, def->name.local, false);
}

ZrRecord* RecordBuilder::RecordIndex::find(std::u16string_view name, uint64_t* type,
                                           uint32_t* values) const {
    if (slots_.empty())
        return nullptr;
    const uint64_t hash = zrTextHash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.record)
            return nullptr;
        if (slot.hash == hash && zrSameText(slot.record->name.view(), name)) {
            if (type)
                *type = slot.type;
            if (values)
                *values = slot.values;
            return slot.record;
        }
    }
}

void RecordBuilder::RecordIndex::replace(ZrRecord* record, uint64_t type) {
    const uint64_t hash = zrTextHash(record->name.view());
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.record && slot.hash == hash &&
            zrSameText(slot.record->name.view(), record->name.view())) {
            slot = {hash, record, type, kNoValues};
            return;
        }
    }
}

void RecordBuilder::RecordIndex::insert(ZrRecord* record, uint64_t type, uint32_t values) {
    if ((count_ + 1) * 4 > slots_.size() * 3) {
        std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.record) {
                size_t i = size_t(slot.hash) & (slots_.size() - 1);
                while (slots_[i].record)
                    i = (i + 1) & (slots_.size() - 1);
                slots_[i] = slot;
            }
        }
    }
    const uint64_t hash = zrTextHash(record->name.view());
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    while (slots_[i].record)
        i = (i + 1) & mask;
    slots_[i] = {hash, record, type, values};
    ++count_;
}

bool RecordBuilder::takeBuildStep(const char16_t* where, SourcePos pos) {
    if (buildStepLimit == 0)
        buildStepLimit = buildStepBudget();
    if (++buildSteps <= buildStepLimit)
        return true;
    // Said once: the failure unwinds the whole build without taking further steps.
    if (buildSteps == buildStepLimit + 1) {
        ZrWString text;
        wsfmt(text, u"Schema expands beyond %ld record-building steps at %s", buildStepLimit,
              where);
        report(Severity::Error, 0, text, pos);
    }
    return false;
}

long RecordBuilder::buildStepBudget() const {
    const long components =
        long(model.topLevel.size() + model.simpleTypes.size() + model.complexTypes.size() +
             model.groups.size() + model.particles.size());
    return kBuildStepFloor + kBuildStepsPerComponent * components;
}
