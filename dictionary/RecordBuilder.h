// Record construction: walks the linked schema from each top-level declaration of
// complex type and emits host records and fields. Every name is settled already;
// what is left to the walk is the order of fields, the records' names and the bound
// on how deep and how far a schema may make it go.
#pragma once

#include "BuiltinTypes.h"
#include "FieldTyping.h"
#include "ReadOptions.h"
#include "SchemaGraph.h"
#include "zrapi.h"
#include "zrstring.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class RecordBuilder {
  public:
    // Builds into `records` from `graph`; all of them must outlive the builder.
    RecordBuilder(const SchemaGraph& graph, const BuiltinTypes& builtins, ZrRecordList& records,
                  const ReadOptions& options, DiagnosticSink& sink);
    RecordBuilder(const RecordBuilder&) = delete;
    RecordBuilder& operator=(const RecordBuilder&) = delete;

    // One record per top-level declaration of complex type of the main schema, and
    // the records nested in them. False when a record could not be built; the cause
    // has been reported.
    bool build();

  private:
    // A declaration as it is drawn in where the walk stands: a reference lends it its
    // own occurrence and documentation.
    struct Drawn {
        uint32_t particle = kNoIndex;
        bool optional = false;
        bool required = false;
        bool nillable = false;
        bool nullable = true;
        bool nullableGiven = false;
        uint32_t description = 0;
    };

    // Restrictions whose bases are being drawn into the record under construction,
    // nearest first: of those bases only the attributes none of them restates count.
    struct Restriction {
        uint32_t type;
        const Restriction* outer;
    };

    // What stands around an entry of content being drawn in.
    struct Around {
        const Restriction* restrictions = nullptr;
        // An optional group reference: what it holds may be absent however its own
        // occurrence reads.
        bool optional = false;
        // How often the group and element references around may occur, together:
        // the content they draw in occurs that many times as often as it says.
        Occurs occurs;
    };

    // What the walk has open: the record's type, the bases, groups and references
    // being drawn in. A component on a cycle met again above the innermost record's
    // floor ends the walk; records end recursion themselves.
    enum class Open : uint8_t { ComplexType, Group, Particle };

    struct OpenItem {
        Open kind;
        uint32_t index;
    };

    ZrRecord* buildRecord(const Drawn& declaration, TypeLink type);
    bool fillRecord(ZrRecord* record, int position, ZrWString qualified, uint32_t type);
    uint32_t valueRecord(const Drawn& declaration, TypeLink type);
    void giveNameUp(uint32_t values);
    bool addValueField(const Drawn& declaration, TypeLink type, ZrRecord* record);
    ZrField* addRecordField(const Drawn& declaration, const ZrRecord& nested, ZrRecord* record,
                            const Around& around, const Description& typeText);
    Occurs placeOccurs(uint32_t particle) const;
    void addKeys();
    static ZrWString keyName(const TextSet& taken, const ZrWString& keyed);
    static ZrWString keyName(const ZrWString& keyed, unsigned long n);
    ZrWString distinctName(const ZrWString& taken, TypeLink type, const ZrWString& holder) const;
    ZrWString typeName(TypeLink type) const;
    bool addDerivedContent(uint32_t type, const ZrWString& recordName, ZrRecord* record,
                           const Restriction* restrictions);
    bool addSimpleContentField(uint32_t type, const ZrWString& recordName, ZrRecord* record,
                               const Restriction* restrictions);
    bool addTextField(uint32_t type, const ZrWString& recordName, ZrRecord* record);
    bool addEntry(uint32_t particle, ZrRecord* record, const Around& around);
    bool addDrawn(const Drawn& drawn, ZrRecord* record, const Around& around);
    bool addReference(const Drawn& reference, ZrRecord* record, const Around& around);
    bool addGroup(uint32_t reference, ZrRecord* record, const Around& around);
    bool addDeclaration(const Drawn& declaration, ZrRecord* record, const Around& around);
    Drawn drawnAs(uint32_t particle) const;
    Drawn drawnThrough(const Drawn& reference, uint32_t target) const;
    bool addSimpleField(const Drawn& declaration, ZrRecord* record, const Around& around);
    bool addTypedField(const Drawn& declaration, TypeLink type, bool isAttribute, ZrWString field,
                       ZrRecord* record, const Around& around);

    // The data type a field typed by `link` comes to: lookups of one link give one
    // answer for the whole build. Failures are looked up again, so each says why.
    const ZrDType* fieldType(const TypeLink& link, SourcePos where);
    // The documentation of the simple type a field is typed by, when descriptions are read.
    const Description& typeDescription(const TypeLink& link) const;
    void reportLookupFailure(std::u16string_view local, NameId ns, const ZrWString& field,
                             SourcePos where);
    void reportMissing(const char16_t* format, const Reference& ref, SourcePos where, int code,
                       bool withNamespace);
    // Whether a field may be null, drawn in as `declaration` is with `around` it.
    bool fieldNulls(const Drawn& declaration, bool isAttribute, const Around& around) const;
    void describe(ZrField& field, uint32_t description, const Description& typeText) const;
    void newSimpleField(const Drawn& declaration, bool isAttribute, const ZrDType& type,
                        ZrWString field, ZrRecord* record, const Description& typeText,
                        const Around& around);
    ZrWString qualifiedName(NameId ns, NameId local, bool useTargetPrefix) const;
    ZrWString qualifiedName(NameId ns, std::u16string_view local, bool useTargetPrefix) const;
    // Whether the record opened next is named by the path of the records around it.
    bool pathNamed() const;
    // The path name of a record nested two or more records deep, with qualified
    // record names.
    ZrWString recordName(const ZrWString& qualified) const;
    std::u16string_view prefixOf(NameId ns, bool useTargetPrefix) const;
    bool isOpen(Open kind, uint32_t index) const;
    bool takeBuildStep(const char16_t* where, SourcePos pos);
    long buildStepBudget() const;
    bool recordHasField(const ZrRecord* record, const ZrWString& name) const;
    // Notes a field just added; `name` is the field's own, which lives as long as it.
    void noteField(const ZrRecord* record, const ZrWString& name);
    void noteKeyLikeName(const ZrRecord* record, const ZrWString& name);
    void report(int severity, int code, const ZrWString& text, SourcePos where);

    const SchemaGraph& graph;
    const SchemaModel& model;
    const BuiltinTypes& builtins;
    ZrRecordList& records;
    const ReadOptions& options;
    DiagnosticSink& sink;
    const PrefixWriter prefixes;
    BuildDepth depth;
    FieldTyper typer;
    // Generated names given to the text types of simple content, after the model's.
    int32_t anonCounter;

    // Qualified names of the records under construction, outermost first.
    std::vector<ZrWString> recordWorkList;
    std::vector<OpenItem> open_;
    size_t openFloor_ = 0;

    // What a record is made of, as one number: the complex type whose content it
    // holds (or the simple type of its one value field), kind and index together.
    static uint64_t recordType(TypeLink type) { return uint64_t(type.kind) << 32 | type.index; }

    static constexpr uint32_t kNoValues = UINT32_MAX;

    // Records of values are of simple types, those of content of complex ones.
    static bool isValueType(uint64_t type) {
        return TypeLink::Kind(type >> 32) != TypeLink::Kind::Complex;
    }

    // A record's name, as asked for, and its type.
    using NameAndType = std::pair<std::u16string, uint64_t>;

    struct NameAndTypeHash {
        size_t operator()(const NameAndType& key) const {
            return size_t(zrTextHash(key.first) ^ zrKeyHash(key.second));
        }
    };

    // Records built so far, by name, with the type each was built of: open
    // addressing over the records' own names.
    class RecordIndex {
      public:
        // The record of that name, or null; `type` gets its type and `values` its
        // place among the records of values (kNoValues for others) when one is found.
        ZrRecord* find(std::u16string_view name, uint64_t* type = nullptr,
                       uint32_t* values = nullptr) const;
        void insert(ZrRecord* record, uint64_t type, uint32_t values = kNoValues);
        // `record` in place of the record of its name.
        void replace(ZrRecord* record, uint64_t type);

      private:
        struct Slot {
            uint64_t hash = 0;
            ZrRecord* record = nullptr;
            uint64_t type = 0;
            uint32_t values = kNoValues;
        };

        std::vector<Slot> slots_;
        size_t count_ = 0;
    };

    RecordIndex recordsByName;
    // Records of a type other than that of the record whose name they were asked
    // for, by that name and their type: they were given a distinct name, which the
    // next declaration asking for the same pair is given again.
    std::unordered_map<NameAndType, ZrRecord*, NameAndTypeHash> renamed;

    // Records so named, still empty, with what they are to be built of and the path
    // of records under construction where they were met.
    struct Deferred {
        ZrRecord* record;
        int position;
        Drawn declaration;
        TypeLink type;
        std::vector<ZrWString> path;
    };

    std::vector<Deferred> deferred;

    // The records of repeated simple elements, in the order they were made, with the
    // name each asked for, its type, the element whose record held it first (for a
    // type without a name), and the record fields naming it with the records holding
    // them; by name asked for and type.
    struct ValueRecord {
        ZrRecord* record;
        TypeLink type;
        ZrWString holder;
        std::vector<std::pair<const ZrRecord*, ZrField*>> fields;
    };

    std::vector<ValueRecord> valueRecords;
    // Those whose name is not the one they asked for, by that name and their type;
    // the others are found by their names.
    std::unordered_map<NameAndType, uint32_t, NameAndTypeHash> renamedValues;
    // The same, by declaration, without qualified record names.
    KeyTable valueOfParticle;

    // Each record field made while keys are asked for: the record holding it and the
    // record it stands for, in the order they were made.
    struct Link {
        const ZrRecord* holder;
        const ZrRecord* held;
        int holderAt; // the holder's place in the list
    };

    std::vector<Link> recordLinks;
    // Records with a field of a name a key might be given.
    std::unordered_set<const ZrRecord*> keyLikeNames;
    // The records of top-level declarations, when keys are asked for: their rows may
    // stand alone.
    std::unordered_set<const ZrRecord*> topLevelRecords;

    // addEntry and buildRecord calls so far, and their ceiling: group references
    // that fan out, and qualified record names over types shared along many paths,
    // otherwise multiply without bound.
    long buildSteps = 0;
    long buildStepLimit = 0;

    // The names of the fields given so far to each record under construction,
    // innermost last, so that a record of many thousands of fields is not searched
    // for each record field. Entries past openRecordCount are kept for the next
    // records, so that their sets allocate nothing.
    struct OpenRecord {
        const ZrRecord* record = nullptr;
        int position = 0; // in the list
        TextSet fieldNames;
    };

    std::vector<OpenRecord> openRecords;
    size_t openRecordCount = 0;

    // The prefix of each namespace met, by its name.
    mutable KeyTable prefixIndex;
    mutable std::vector<std::u16string_view> prefixTexts;
};
