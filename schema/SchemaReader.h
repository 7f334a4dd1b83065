// The schema reader: the SAX handler that parses a schema and the documents it
// includes, redefines and imports into a component model. Each open element of a
// document has a frame of its own (Frames.h), which reads that construct and hands
// what it made to the frame it stands in.
#pragma once

#include "ReadOptions.h"
#include "SchemaModel.h"
#include "zrfile.h"
#include "zrstring.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>

static_assert(std::is_same_v<XMLCh, char16_t>, "the host's wide text must be the parser's XMLCh");

// The parser's text as a view; null reads as the empty text.
inline std::u16string_view xmlText(const XMLCh* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// XML's white space: blank, tab, line feed, carriage return. The first test settles
// nearly every character of a word.
inline bool isXmlSpace(char16_t c) {
    return c <= u' ' && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r');
}

// An attribute name as the parser gives it, compared without measuring it first:
// most differ from the name sought in their first unit.
class XmlName {
  public:
    explicit XmlName(const XMLCh* text) : text_(text ? text : u"") {}

    // Stops at the first unit that differs, the terminator included.
    bool startsWith(std::u16string_view prefix) const {
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (text_[i] != prefix[i])
                return false;
        }
        return true;
    }

    bool operator==(std::u16string_view name) const {
        return startsWith(name) && text_[name.size()] == u'\0';
    }

    bool operator!=(std::u16string_view name) const { return !(*this == name); }

  private:
    const XMLCh* text_;
};

// A qualified name as the parser gives it, split at its first colon in one pass.
struct XmlQualifiedName {
    explicit XmlQualifiedName(const XMLCh* text) {
        const XMLCh* p = text ? text : u"";
        const XMLCh* end = p;
        while (*end && *end != u':')
            ++end;
        const XMLCh* colon = *end ? end : nullptr;
        while (*end)
            ++end;
        if (colon) {
            prefix = std::u16string_view(p, size_t(colon - p));
            local = std::u16string_view(colon + 1, size_t(end - colon - 1));
        } else {
            local = std::u16string_view(p, size_t(end - p));
        }
    }

    bool prefixed() const { return prefix.data() != nullptr; }

    std::u16string_view prefix; // null data when there is no colon
    std::u16string_view local;  // null-terminated where the name is
};

// An occurrence count as written: "unbounded", or digits between optional blanks,
// saturating. Anything else reads as `fallback`.
uint32_t occursValue(const XMLCh* text, uint32_t fallback);
// Whether a count ("minOccurs") is zero: digits, all of them 0, between optional blanks.
bool isZeroOccurs(const XMLCh* text);

class SchemaCatalog;
class SchemaParser;
class Frame;
class FrameStore;
enum class Tag : uint8_t;

class SchemaReader : public xercesc::HandlerBase {
  public:
    // Fills `model` and reports to `sink`; both must outlive the reader.
    SchemaReader(SchemaModel& model, DiagnosticSink& sink);
    SchemaReader(const SchemaReader&) = delete;
    SchemaReader& operator=(const SchemaReader&) = delete;
    ~SchemaReader() override;

    // Empties the model, then parses the schema at `path` and the documents it
    // includes, redefines and imports into it. False when the read failed; the cause
    // has been reported. The parser library must be initialised.
    bool read(const ZrWChar* path);

    // The catalog through which the locations and namespaces that documents name
    // are looked up; null for none. It must outlive the reads.
    void setCatalog(const SchemaCatalog* catalog) { catalog_ = catalog; }

    // What the next reads take beyond what every read does: digits and documentation.
    void setOptions(const ReadOptions& options) { options_ = options; }

    // Reports that memory ran out while reading or building from the document read.
    void reportOutOfMemory();

    // Whether the document being read has failed so far.
    bool hasFailed() const { return failed; }

    // SAX callbacks.
    void setDocumentLocator(const xercesc::Locator* locator) override { locator_ = locator; }

    void startElement(const XMLCh* name, xercesc::AttributeList& attrs) override;
    void endElement(const XMLCh* name) override;
    void characters(const XMLCh* chars, XMLSize_t length) override;
    void warning(const xercesc::SAXParseException& e) override;
    void error(const xercesc::SAXParseException& e) override;
    void fatalError(const xercesc::SAXParseException& e) override;
    // Refuses every external entity and DTD: nothing outside the schema documents
    // themselves is ever read.
    xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override;

    // What the frames ask of the document being read.

    SchemaModel& model() { return model_; }

    const ReadOptions& options() const { return options_; }

    // The place of the tag being read.
    SourcePos here() const;
    // Reports a notice about the tag being read.
    void notice(std::u16string text);
    // A declared name: a bare one in the target namespace.
    QName declaredName(const XMLCh* text);
    // A type named by "type", "base", "memberTypes": a bare one in the default
    // namespace; in a document that takes its includer's target namespace, a bare
    // name found in no namespace is sought in that one as well.
    Reference typeReference(const XMLCh* text);
    // A component named by "ref": a bare one in the default namespace, else in the
    // target namespace.
    Reference componentReference(const XMLCh* text);
    // "string" as a list's base names it.
    Reference listBase();

    // Interns facet values and other texts.
    NameId name(std::u16string_view text) { return model_.names.intern(text); }

    // Gives a definition without a name the next generated one (see Definition::name).
    void nameIfAnonymous(Definition& definition);

    // The kinds of definition a redefinition may replace, each with names of its own.
    enum class DefinitionKind : uint8_t { Type, ModelGroup, AttributeGroup };
    // A top-level definition of the document being read: notes a redefinition's
    // names, and marks a definition that one replaces.
    void topLevelDefinition(Definition& definition, DefinitionKind kind);
    // Marks `ref` as naming the original when it is written inside the redefinition
    // of the component it names.
    void referToOriginal(Reference& ref, DefinitionKind kind) const;
    // The nullable flag of the innermost declaration open, which those inside it
    // inherit; true when none is open.
    bool innerNullable() const;

    // Declarations, types and groups open now, and opened so far in this document.
    uint32_t openComponents() const { return openComponents_; }

    uint64_t componentsOpened() const { return componentsOpened_; }

    // The local declarations of the document being read are qualified by default.
    bool elementsQualified() const { return elementsQualified_; }

    bool attributesQualified() const { return attributesQualified_; }

    // Reads an include, import or redefine element.
    void include(xercesc::AttributeList& attrs);
    void import(xercesc::AttributeList& attrs);
    void redefine(xercesc::AttributeList& attrs);
    void endRedefine();
    // Skips the element being started, and all it holds.
    Frame* skip();
    // Fails the document when declarations and types nest deeper than the reader
    // keeps state for; the rest of the subtree is skipped then.
    bool tooDeep();

    // The frames that make child frames reach the reader's pools through this.
    FrameStore& frames() { return *frames_; }

  private:
    friend class ComponentScope;
    // Where the parser found a fault; with `orNamingElement`, a document that could
    // not be read at all points at the element that named it.
    SourcePos parserPlace(const xercesc::SAXParseException& e, bool orNamingElement) const;
    // The namespace bound to `prefix`, or null when none is.
    const std::u16string* namespaceOfPrefix(std::u16string_view prefix);
    // The pool's number of a namespace's text.
    NameId namespaceName(std::u16string_view uri);
    void parseName(const XMLCh* text, bool useDefault, QName& out, bool& prefixed);
    void firstElementAttrs(xercesc::AttributeList& attrs);
    void declareInScope(xercesc::AttributeList& attrs);
    // Ends the element at elementDepth, and the namespaces it declared.
    void endScope();
    void beginDocumentation(Frame& owner);
    void finishDocumentation();
    void pushFrame(Frame* frame, Frame* owner);
    void popFrame();

    // Where to read the document that the current document names by `location`
    // (include, import, redefine): the catalog's mapping of the location as
    // written, else the location itself, a relative one taken from the current
    // document's directory. False, with `refusal` saying why, when that is not a
    // local file: nothing is ever fetched over a network.
    bool locateDocument(const ZrWString& location, ZrWString& path, ZrWString& refusal) const;

    // A type or group definition that a redefinition replaces.
    struct RedefinedName {
        QName name;
        DefinitionKind kind;
    };

    // A document to read. The main schema is the main document and what it includes
    // or redefines; imported documents and what they include are read after it,
    // each with namespace declarations of its own.
    struct QueuedDocument {
        ZrWString path;
        bool imported = false;
        // The namespace an import expects, and the target namespace an included
        // document without one of its own takes.
        std::u16string ns;
        std::u16string target;
        // Names redefined in the document that redefines this one: its own
        // definitions of those names are kept as the originals.
        std::shared_ptr<const std::vector<RedefinedName>> redefined;
        // Built-in text to read instead of a file.
        std::string_view text;
        // The include, import or redefine element that named it.
        SourcePos namedAt;
    };

    // Appends a document to its queue unless the read has queued it already.
    bool queueDocument(QueuedDocument document);
    // Parses the current document; any failure, thrown or reported, sets `failed`.
    void parseDocument(SchemaParser& parser);
    // Reads the queued documents of one queue; false when a document of the main
    // schema failed.
    bool readQueue(SchemaParser& parser, std::deque<QueuedDocument>& queue);
    void beginDocument(const QueuedDocument& document);
    // An imported document that failed: noted in the model, its partial state dropped.
    void noteFailedImport(const std::u16string& reason);
    // Notes once why a document imported for `ns` from `location` was not read.
    void noteImportFailure(std::u16string_view ns, std::u16string_view location,
                           std::u16string_view reason, SourcePos pos);
    void resetFrames();
    void queueSchemaDocument(const XMLCh* format, const ZrWString& location,
                             std::shared_ptr<const std::vector<RedefinedName>> redefined);
    void reportParseStopped(const XMLCh* message);
    // Reports an error of the document being read; an imported document's first
    // error is kept as the reason it could not be read instead.
    void reportError(int severity, int code, std::u16string text, SourcePos where);
    SourcePos documentStart() const;

    SchemaModel& model_;
    DiagnosticSink& sink_;
    const SchemaCatalog* catalog_ = nullptr;
    ReadOptions options_;
    const xercesc::Locator* locator_ = nullptr;
    std::unique_ptr<FrameStore> frames_;

    // Parse driver state.
    bool failed = false;
    bool firstElement = true;
    int32_t skipDepth = 0;
    // Elements open and read (not skipped), and the namespace declarations they made,
    // with what each replaced.
    int32_t elementDepth = 0;

    struct ScopedDeclaration {
        int32_t depth = 0;
        bool isDefault = false;
        bool bound = false;
        std::u16string prefix;
        std::u16string previous;
    };

    std::vector<ScopedDeclaration> scopedDeclarations;

    // The frames of the open elements, innermost last.
    std::vector<Frame*> stack_;
    uint32_t openComponents_ = 0;
    uint64_t componentsOpened_ = 0;

    // The latest answers of namespaceOfPrefix; the URIs live in the table's nodes.
    struct RecentPrefix {
        std::u16string prefix;
        const std::u16string* uri = nullptr;
        bool used = false;
    };

    RecentPrefix recentPrefixes[2];
    size_t nextRecentPrefix = 0;
    bool recentPrefixesStale = true;
    size_t recentPrefixesTableSize = 0;
    std::u16string schemaNamespace;

    struct RecentNamespace {
        std::u16string uri;
        NameId id = kEmptyName;
    };

    RecentNamespace recentNamespaces[4];
    size_t nextRecentNamespace = 0;

    std::deque<QueuedDocument> documentQueue;
    std::deque<QueuedDocument> importQueue;
    QueuedDocument currentDocument;
    uint32_t currentDocumentNumber = 0;
    // The namespace declarations in force: the main schema's in the model, or the
    // current imported document's own.
    NamespaceBindings* bindings = nullptr;
    NamespaceBindings importBindings;
    // The document being read declares no target namespace and takes its includer's.
    bool chameleon = false;
    bool elementsQualified_ = false;
    bool attributesQualified_ = false;
    // The first error of the imported document being read.
    std::u16string importFailure;
    // Whether any name of the main schema is in the XML namespace, and whether a
    // document for it has been read.
    bool usesXmlNamespace = false;
    bool readXmlNamespace = false;
    // The redefinitions being read: their names so far, and the top-level definition
    // open in one.
    std::shared_ptr<std::vector<RedefinedName>> redefinitions;
    int32_t redefineDepth = 0;
    RedefinedName redefining{};
    bool redefiningSet = false;
    ZrURI documentURI;
    // Path of the document being parsed, as queued; named in messages.
    ZrWString documentPath_;

    // The documentation being gathered for the frame that owns it (null: none), at
    // the skip depth of its element; the text is UTF-8 while it is all ASCII, as
    // nearly all documentation is, and 16-bit text from the first other character
    // on, since the parser may hand a surrogate pair over in two pieces.
    Frame* docOwner = nullptr;
    int32_t docDepth = 0;
    std::string docText;
    std::u16string docWideText;
    bool docWide = false;
    bool docBlank = false;

    // Every location queued during the current read, so a document is parsed once
    // however often it is included.
    std::unordered_set<std::u16string> queuedDocuments;
};
