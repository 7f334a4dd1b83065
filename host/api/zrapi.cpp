/*
 * Implements the host-side fields, records, record lists and the base dictionary browser's option
 * handling. A field keeps its name, type and shared description inline; rarely used details
 * (alias, occurrence bounds, key role, edit picture) live in an Extras block created on the first
 * write. Readers return empty values instead of creating it. Records own their fields and list
 * owns its records through unique pointers, and copies clone each one deeply. The browser finds
 * option definitions by key or name and routes reads and writes through the definitions' wide or
 * narrow callbacks, passing itself as an untyped pointer; LoadOptions feeds SetOption from
 * "name=value" text.
 */
#include "zrapi.h"

#include "zrglob.h"

#include <new>
#include <string_view>

// The type comes back unchanged; no mapping happens at this level.
ZrDType ZrSpoke::MapDataType(const ZrDType& type) { return type; }

// ---------------------------------------------------------------------------
// Fields

ZrField::ZrField(const ZrDType& type) : type_(type) {}

// Extras is copied into a new block so two fields never share one, while the description, held as
// shared const text, is shared between copies.
ZrField::ZrField(const ZrField& other)
    : type_(other.type_), name_(other.name_), description_(other.description_),
      extras_(other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr) {}

ZrField& ZrField::operator=(const ZrField& other) {
    if (this != &other) {
        type_ = other.type_;
        name_ = other.name_;
        description_ = other.description_;
        // The new block is built before the old one is released, so a failed allocation leaves
        // this field's extras as they were.
        extras_ = other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr;
    }
    return *this;
}

ZrField::~ZrField() = default;

// Only setters call this; the getters test extras_ themselves so reading a field never allocates.
ZrField::Extras& ZrField::extras() {
    if (!extras_)
        extras_ = std::make_unique<Extras>();
    return *extras_;
}

const ZrWString& ZrField::Alias() const {
    // A function-local empty string lets the getter return a reference even when no Extras block
    // exists.
    static const ZrWString none;
    return extras_ ? extras_->alias : none;
}

// Bounds are stored as given with no check that least <= most; occursSet records that they were
// set at all.
void ZrField::Occurs(long least, long most) {
    Extras& more = extras();
    more.minOccurs = least;
    more.maxOccurs = most;
    more.occursSet = true;
}

// The record name is cleared so a field switched from a parent key to its own key keeps no stale
// record name.
void ZrField::OwnKey() {
    Extras& more = extras();
    more.key = KeyRole::Own;
    more.keyRecord.clear();
}

void ZrField::ParentKey(const ZrWString& record) {
    Extras& more = extras();
    more.key = KeyRole::Parent;
    more.keyRecord = record;
}

const ZrWString& ZrField::KeyRecord() const {
    static const ZrWString none;
    return extras_ ? extras_->keyRecord : none;
}

// Null or empty text drops the description instead of storing an empty string.
void ZrField::Description(const char* text) {
    if (text && *text)
        description_ = std::make_shared<const std::string>(text);
    else
        description_.reset();
}

// Builds "name alias(usage)"; a field AMOUNT whose type alias is "Decimal" with usage 3 prints
// "AMOUNT Decimal(3)".
void ZrField::Print(ZrWString& out) const {
    ZrWString usage;
    wsfmt(usage, u"(%d)", static_cast<int>(type_.Usage()));
    out = name_;
    out += u' ';
    out += zrUtf8ToUtf16(type_.Alias());
    out += usage;
}

// The narrow form is the wide form converted with the default character set.
void ZrField::Print(ZrString& out) const {
    ZrWString wide;
    Print(wide);
    out.Assign(wide.c_str(), ZR_CSET_DEFAULT, -1);
}

// Only spaces are stripped, from both ends; tabs stay. The alias is stripped only when the Extras
// block exists.
void ZrField::StripBlanks() {
    auto strip = [](ZrWString& s) {
        std::u16string_view v = s.view();
        while (!v.empty() && v.front() == u' ')
            v.remove_prefix(1);
        while (!v.empty() && v.back() == u' ')
            v.remove_suffix(1);
        s = ZrWString(v);
    };
    strip(name_);
    if (extras_)
        strip(extras_->alias);
}

// The pointer refers into the Extras block and stays valid until the picture is changed or the
// field is destroyed.
const char* ZrField::EditPicture() const { return extras_ ? extras_->picture.c_str() : ""; }

void ZrField::EditPicture(const char* picture) { extras().picture = picture; }

// The wide form is the narrow "name=definition" text converted back.
void ZrField::Save(ZrWString& out) const {
    ZrString narrow;
    Save(narrow);
    out.Assign(narrow.c_str(), ZR_CSET_DEFAULT, -1);
}

void ZrField::Save(ZrString& out) const {
    ZrString name;
    name.Assign(name_.c_str(), ZR_CSET_DEFAULT, -1);
    out = name;
    out += "=";
    out += type_.DefinitionText();
}

long ZrField::Write(char* /*buffer*/, long /*size*/) const { return 0; }

long ZrField::Read(const char* /*buffer*/, long /*size*/) { return 0; }

bool ZrField::Validate(VALIDTYPE& result) const {
    result = ZR_VALID;
    return true;
}

// Record copies depend on this to give each copy its own field objects.
ZrField* ZrField::Clone() const { return new ZrField(*this); }

// ---------------------------------------------------------------------------
// Records

ZrRecord::ZrRecord(const ZrRecord& other) : name(other.name), recordLength_(other.recordLength_) {
    // Each field is cloned, so the new record owns separate fields that later changes to the
    // source do not touch.
    fields_.reserve(other.fields_.size());
    for (const auto& field : other.fields_)
        fields_.emplace_back(field->Clone());
}

// Copying into a temporary first leaves *this untouched if cloning throws.
ZrRecord& ZrRecord::operator=(const ZrRecord& other) {
    if (this != &other) {
        ZrRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ZrRecord::~ZrRecord() = default;

// The returned pointer is owned by the record; it stays valid as the vector grows because the
// vector holds unique pointers.
ZrField* ZrRecord::NewField(const ZrDType& type, const ZrWString& fieldName) {
    auto field = std::make_unique<ZrField>(type);
    field->FieldName(fieldName);
    fields_.push_back(std::move(field));
    return fields_.back().get();
}

ZrField* ZrRecord::NewField(const ZrDType& type, ZrWString&& fieldName) {
    auto field = std::make_unique<ZrField>(type);
    field->FieldName(std::move(fieldName));
    fields_.push_back(std::move(field));
    return fields_.back().get();
}

// Any position outside 0..size-1 appends: with 3 fields, pos 3 or -1 adds at the end, while pos 0
// inserts before the first.
ZrField* ZrRecord::InsertField(int pos, const ZrDType& type, ZrWString&& fieldName) {
    if (pos < 0 || static_cast<size_t>(pos) >= fields_.size())
        return NewField(type, std::move(fieldName));
    auto field = std::make_unique<ZrField>(type);
    field->FieldName(std::move(fieldName));
    return fields_.insert(fields_.begin() + pos, std::move(field))->get();
}

// Linear search; with duplicate names the first field wins, and null means no match.
ZrField* ZrRecord::GetFieldbyName(const ZrWString& fieldName) const {
    for (const auto& field : fields_)
        if (field->FieldName() == fieldName)
            return field.get();
    return nullptr;
}

ZrField* ZrRecord::GetFieldbyPos(int pos) const {
    if (pos < 0 || static_cast<size_t>(pos) >= fields_.size())
        return nullptr;
    return fields_[static_cast<size_t>(pos)].get();
}

bool ZrRecord::AppendField(ZrField* field) {
    if (!field)
        return false;
    // Room is made first, so that a failure leaves the field with the caller.
    try {
        fields_.reserve(fields_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Capacity was reserved above, so this cannot allocate; only here does the record take
    // ownership, and on any false return the caller still owns the field.
    fields_.emplace_back(field);
    return true;
}

ZrRecordList::ZrRecordList(const ZrRecordList& other) {
    records_.reserve(other.records_.size());
    for (const auto& record : other.records_)
        records_.push_back(std::make_unique<ZrRecord>(*record));
}

// The old records are destroyed with the temporary after the swap, so a failed copy leaves this
// list unchanged.
ZrRecordList& ZrRecordList::operator=(const ZrRecordList& other) {
    if (this != &other) {
        ZrRecordList copy(other);
        records_.swap(copy.records_);
    }
    return *this;
}

ZrRecordList::~ZrRecordList() = default;

ZrRecord* ZrRecordList::operator[](int pos) const {
    if (pos < 0 || static_cast<size_t>(pos) >= records_.size())
        return nullptr;
    return records_[static_cast<size_t>(pos)].get();
}

// First record with that name, or null.
ZrRecord* ZrRecordList::operator[](const ZrWString& recordName) const {
    for (const auto& record : records_)
        if (record->name == recordName)
            return record.get();
    return nullptr;
}

// The record is copied, never adopted, so the caller keeps its own; a null record adds an empty
// one. Out-of-range positions append, and running out of memory returns null with the list
// unchanged.
ZrRecord* ZrRecordList::AddRecord(const ZrRecord* record, int position) {
    try {
        auto added = record ? std::make_unique<ZrRecord>(*record) : std::make_unique<ZrRecord>();
        ZrRecord* held = added.get();
        if (position < 0 || static_cast<size_t>(position) >= records_.size())
            records_.push_back(std::move(added));
        else
            records_.insert(records_.begin() + position, std::move(added));
        return held;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Moves every record out of source, which ends empty. An empty target just swaps vectors;
// self-transfer does nothing.
void ZrRecordList::TakeAll(ZrRecordList& source) {
    if (&source == this)
        return;
    if (records_.empty()) {
        records_.swap(source.records_);
        return;
    }
    records_.reserve(records_.size() + source.records_.size());
    for (auto& record : source.records_)
        records_.push_back(std::move(record));
    source.records_.clear();
}

// ---------------------------------------------------------------------------
// Options

ZrOptionDef::ZrOptionDef(const ZrWChar* key, const ZrWChar* name, const ZrWChar* description,
                         int flags, const char* defaultValue, const ZrWChar* category,
                         ZrOptionGetter getter, ZrOptionSetter setter, ZrOptionWGetter wgetter,
                         ZrOptionWSetter wsetter, const OptionValueDef* values, int valueCount,
                         const char* helpFile, const char* helpTopic, int group, long helpId)
    : key_(key), name_(name), description_(description), defaultValue_(defaultValue),
      category_(category), helpFile_(helpFile), helpTopic_(helpTopic), values_(values),
      getter_(getter), setter_(setter), wgetter_(wgetter), wsetter_(wsetter), helpId_(helpId),
      flags_(flags), valueCount_(values ? valueCount : 0), group_(group) {}

ZrOptionDef::~ZrOptionDef() = default;

// ---------------------------------------------------------------------------
// Dictionary browser base

namespace {

// Carriage returns count as blanks so lines with CRLF endings trim cleanly.
std::u16string_view trimBlanks(std::u16string_view s) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

ZrDictBrowser::ZrDictBrowser(ZrSpoke* spoke, const char* const* typeDefinitions)
    : spoke_(spoke), typeDefinitions_(typeDefinitions) {}

ZrDictBrowser::ZrDictBrowser(const ZrDictBrowser& other) = default;

ZrDictBrowser& ZrDictBrowser::operator=(const ZrDictBrowser& other) = default;

ZrDictBrowser::~ZrDictBrowser() = default;

// Callbacks receive the browser as a `ZrDictBrowser*` turned into `void*`; they
// turn it back the same way before casting down to their own class.
BATCHERR ZrDictBrowser::GetOption(const ZrWChar* name, ZrWString& value) const {
    const ZrOptionDef* def = FindOptionDef(name);
    if (!def)
        return BE_UNKNOWN_OPTION;
    // Callbacks take a non-const pointer, so const is dropped here.
    void* owner = const_cast<ZrDictBrowser*>(this);
    // A wide getter is preferred; otherwise the narrow value is converted and the getter's status
    // is returned even when it failed.
    if (def->WGetter())
        return def->WGetter()(owner, value, def->Key().c_str());
    if (!def->Getter())
        return BE_INVALID_ARGUMENT;
    ZrString narrow;
    const BATCHERR result = def->Getter()(owner, narrow, def->Key().c_str());
    value.Assign(narrow.c_str(), ZR_CSET_DEFAULT, -1);
    return result;
}

BATCHERR ZrDictBrowser::SetOption(const ZrWChar* name, const ZrWChar* value) {
    const ZrOptionDef* def = FindOptionDef(name);
    if (!def)
        return BE_UNKNOWN_OPTION;
    // The changed flag is not passed back to the caller.
    void* owner = static_cast<ZrDictBrowser*>(this);
    bool changed = false;
    // A null value reaches the wide setter as an empty string.
    if (def->WSetter())
        return def->WSetter()(owner, value ? value : u"", changed, def->Key().c_str());
    if (!def->Setter())
        return BE_INVALID_ARGUMENT;
    ZrString narrow;
    narrow.Assign(value, ZR_CSET_DEFAULT, -1);
    return def->Setter()(owner, narrow.c_str(), changed, def->Key().c_str());
}

// Blank lines, lines starting with '#' or ';', and lines without '=' are skipped. Names and values
// are trimmed, so " Catalog = a.xml \r" becomes SetOption("Catalog", "a.xml"). SetOption's status
// is ignored, so an unknown option is silently skipped.
void ZrDictBrowser::LoadOptions(ZrString& text) {
    const std::u16string whole = zrUtf8ToUtf16(text.str());
    std::u16string_view rest(whole);
    while (!rest.empty()) {
        const size_t eol = rest.find(u'\n');
        const std::u16string_view line =
            trimBlanks(rest.substr(0, eol == std::u16string_view::npos ? rest.size() : eol));
        rest = eol == std::u16string_view::npos ? std::u16string_view() : rest.substr(eol + 1);
        if (line.empty() || line.front() == u'#' || line.front() == u';')
            continue;
        const size_t eq = line.find(u'=');
        if (eq == std::u16string_view::npos)
            continue;
        const std::u16string name(trimBlanks(line.substr(0, eq)));
        const std::u16string value(trimBlanks(line.substr(eq + 1)));
        SetOption(name.c_str(), value.c_str());
    }
}

// Walks the null-terminated definition array and returns the first whose key or display name
// matches case-insensitively.
const ZrOptionDef* ZrDictBrowser::FindOptionDef(const ZrWChar* name) const {
    if (!name)
        return nullptr;
    const ZrOptionDef** defs = GetOptionDefs();
    if (!defs)
        return nullptr;
    for (; *defs; ++defs) {
        const ZrOptionDef* def = *defs;
        if (ZrGlob::wcscmpi(name, def->Key().c_str()) == 0 ||
            ZrGlob::wcscmpi(name, def->Name().c_str()) == 0)
            return def;
    }
    return nullptr;
}

int ZrDictBrowser::OptionDefCount() const { return 0; }

// No definitions at this level, so FindOptionDef finds none and InitOptions does nothing.
const ZrOptionDef** ZrDictBrowser::GetOptionDefs() const { return nullptr; }

BATCHERR ZrDictBrowser::FlattenDictRecord(const ZrRecord* /*source*/, ZrRecord* /*target*/,
                                          ZrSpoke* /*spoke*/) {
    return BE_INVALID_ARGUMENT;
}

// Each default goes to the narrow setter when there is one, the reverse of SetOption's preference;
// otherwise it is converted for the wide setter. Setter results are ignored.
void ZrDictBrowser::InitOptions() {
    const ZrOptionDef** defs = GetOptionDefs();
    if (!defs)
        return;
    void* owner = static_cast<ZrDictBrowser*>(this);
    for (; *defs; ++defs) {
        const ZrOptionDef* def = *defs;
        bool changed = false;
        if (def->Setter()) {
            def->Setter()(owner, def->DefaultValue().c_str(), changed, def->Key().c_str());
        } else if (def->WSetter()) {
            ZrWString wide;
            wide.Assign(def->DefaultValue().c_str(), ZR_CSET_DEFAULT, -1);
            def->WSetter()(owner, wide.c_str(), changed, def->Key().c_str());
        }
    }
}
