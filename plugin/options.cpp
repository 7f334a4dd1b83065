// The plug-in's options. The host's base class looks options up and calls these
// callbacks; each value lives in the dictionary's ReadOptions, which reads take as
// they are.
#include "ZrXmlSchemaDict.h"
#include "zrglob.h"

namespace {

ZrXmlSchemaDict* dictionaryOf(void* owner) {
    return static_cast<ZrXmlSchemaDict*>(static_cast<ZrDictBrowser*>(owner));
}

template <bool ReadOptions::*flag>
BATCHERR GetFlag(void* owner, ZrString& value, const ZrWChar* /*name*/) {
    if (!owner)
        return BE_INVALID_ARGUMENT;
    value = ZrGlob::BoolToStr(dictionaryOf(owner)->Options().*flag);
    return BE_OK;
}

// Every text is accepted: whatever is not a true word reads as false.
template <bool ReadOptions::*flag>
BATCHERR SetFlag(void* owner, const char* value, bool& changed, const ZrWChar* /*name*/) {
    if (!owner)
        return BE_INVALID_ARGUMENT;
    bool& current = dictionaryOf(owner)->Options().*flag;
    const bool previous = current;
    current = ZrGlob::StrToBool(value, "True.False.true.false");
    changed = current != previous;
    return BE_OK;
}

// File names are kept as the host gives them, in wide text, without a round trip
// through a narrow character set.
BATCHERR GetSchemaCatalog(void* owner, ZrWString& value, const ZrWChar* /*name*/) {
    if (!owner)
        return BE_INVALID_ARGUMENT;
    value = std::u16string_view(dictionaryOf(owner)->Options().catalogs);
    return BE_OK;
}

// Every text is accepted; the files are read, and a bad one reported, by the next
// read.
BATCHERR SetSchemaCatalog(void* owner, const ZrWChar* value, bool& changed,
                          const ZrWChar* /*name*/) {
    if (!owner)
        return BE_INVALID_ARGUMENT;
    std::u16string& catalogs = dictionaryOf(owner)->Options().catalogs;
    const std::u16string files(value ? value : u"");
    changed = files != catalogs;
    catalogs = files;
    return BE_OK;
}

// A boolean option, "False" by default.
#define ZR_FLAG_OPTION(key, name, description, member)                                             \
    ZrOptionDef(key, name, description, 0, "False", nullptr, GetFlag<&ReadOptions::member>,        \
                SetFlag<&ReadOptions::member>, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,  \
                0)

// Built when the library is loaded, before any dictionary can exist.
const ZrOptionDef qualifiedRecordNamesOption =
    ZR_FLAG_OPTION(u"qualifiedrecordnames", u"QualifiedRecordNames", u"Strip leading blanks",
                   qualifiedRecordNames);

const ZrOptionDef schemaCatalogOption(
    u"schemacatalog", u"SchemaCatalog",
    u"OASIS XML catalog files, separated by \";\", through which the locations and namespaces "
    u"that schemas import or include are mapped to local files",
    0, "", nullptr, nullptr, nullptr, GetSchemaCatalog, SetSchemaCatalog, nullptr, 0, nullptr,
    nullptr, 0, 0);

const ZrOptionDef decimalDigitsOption = ZR_FLAG_OPTION(
    u"decimaldigits", u"DecimalDigits",
    u"Take precision and decimal places from the facets totalDigits and fractionDigits "
    u"where precision and scale are not given",
    decimalDigits);

const ZrOptionDef occurrenceNullsOption = ZR_FLAG_OPTION(
    u"occurrencenulls", u"OccurrenceNulls",
    u"Let a field be null only when it may be absent (minOccurs 0, an optional sequence, "
    u"choice or group, a choice of several branches), is nillable, or is an attribute "
    u"not required; a nullable attribute still decides",
    occurrenceNulls);

const ZrOptionDef fieldDescriptionsOption = ZR_FLAG_OPTION(
    u"fielddescriptions", u"FieldDescriptions",
    u"Describe each field by the first documentation of its declaration, else of its type",
    fieldDescriptions);

const ZrOptionDef repeatedRecordsOption = ZR_FLAG_OPTION(
    u"repeatedrecords", u"RepeatedRecords",
    u"Make a simple element that may occur more than once (by its own maxOccurs or that of a "
    u"sequence, choice, all or group reference around it) a record of its own, holding its "
    u"value, and give every record field the least and most times its record may occur",
    repeatedRecords);

const ZrOptionDef recordKeysOption = ZR_FLAG_OPTION(
    u"recordkeys", u"RecordKeys",
    u"Give every record a 64-bit key as its first field, and every nested record, after it, a "
    u"reference to the key of each record that holds it (nullable when several do)",
    recordKeys);

const ZrOptionDef* optionDefs[] = {&qualifiedRecordNamesOption, &schemaCatalogOption,
                                   &decimalDigitsOption,        &occurrenceNullsOption,
                                   &fieldDescriptionsOption,    &repeatedRecordsOption,
                                   &recordKeysOption,           nullptr};

} // namespace

int ZrXmlSchemaDict::OptionDefCount() const {
    return int(sizeof(optionDefs) / sizeof(optionDefs[0])) - 1;
}

const ZrOptionDef** ZrXmlSchemaDict::GetOptionDefs() const { return optionDefs; }
