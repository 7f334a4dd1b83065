#include "SchemaReader.h"

#include "FPInput.h"
#include "Frames.h"
#include "ParserConfig.h"
#include "zrglob.h"

#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

using xercesc::SAXParseException;

namespace {

// Declarations, types and groups the reader keeps open at once. Real schemas nest a
// few dozen deep; the bound keeps a hostile document from growing the saved state
// without limit.
constexpr uint32_t kMaxOpenComponents = 10000;

// Stands for an element skipped with all it holds: no frame is opened for it.
Frame& skippedMarker() {
    static Frame marker;
    return marker;
}

uint32_t clampPosition(XMLFileLoc value) {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

std::u16string_view trimmed(const XMLCh* text) {
    std::u16string_view value = xmlText(text);
    while (!value.empty() && isXmlSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isXmlSpace(value.back()))
        value.remove_suffix(1);
    return value;
}

} // namespace

bool isZeroOccurs(const XMLCh* text) {
    const std::u16string_view value = trimmed(text);
    return !value.empty() && value.find_first_not_of(u'0') == std::u16string_view::npos;
}

uint32_t occursValue(const XMLCh* text, uint32_t fallback) {
    const std::u16string_view value = trimmed(text);
    if (value == u"unbounded")
        return Occurs::kUnbounded;
    if (value.empty())
        return fallback;
    uint64_t number = 0;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9')
            return fallback;
        number = number * 10 + uint64_t(c - u'0');
        if (number >= Occurs::kUnbounded)
            number = Occurs::kUnbounded - 1;
    }
    return uint32_t(number);
}

SchemaReader::SchemaReader(SchemaModel& model, DiagnosticSink& sink)
    : model_(model), sink_(sink), frames_(std::make_unique<FrameStore>()),
      bindings(&model.namespaces) {
    resetFrames();
}

SchemaReader::~SchemaReader() = default;

namespace {

// Lexical form of a document location used to recognise a document queued twice:
// both separators count alike, "." segments and empty segments go, and "dir/.."
// cancels out. A leading separator (two for a network path) or drive is kept.
std::u16string normaliseLocation(std::u16string_view location) {
    auto isSep = [](char16_t c) { return c == u'/' || c == u'\\'; };
    std::u16string root;
    size_t pos = 0;
    if (location.size() >= 2 && location[1] == u':' && !isSep(location[0])) {
        root.assign(location.substr(0, 2));
        pos = 2;
    }
    size_t leading = 0;
    while (pos + leading < location.size() && isSep(location[pos + leading]))
        ++leading;
    if (leading > 0)
        root.append(leading == 2 && pos == 0 ? u"//" : u"/");
    pos += leading;
    const bool rooted = leading > 0;

    std::vector<std::u16string_view> segments;
    while (pos < location.size()) {
        size_t end = pos;
        while (end < location.size() && !isSep(location[end]))
            ++end;
        std::u16string_view segment = location.substr(pos, end - pos);
        if (segment.empty() || segment == u".") {
            // nothing: a duplicate separator or a "this directory" step
        } else if (segment == u"..") {
            if (!segments.empty() && segments.back() != u"..")
                segments.pop_back();
            else if (!rooted)
                segments.push_back(segment);
        } else {
            segments.push_back(segment);
        }
        pos = end + 1;
    }
    std::u16string out = root;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0)
            out += u'/';
        out.append(segments[i]);
    }
    return out;
}

// The XML namespace's attributes, read when the schema uses the namespace and no
// document for it is imported.
constexpr std::string_view kXmlNamespaceSchema =
    R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
           targetNamespace="http://www.w3.org/XML/1998/namespace">
  <xs:attribute name="lang" type="xs:language"/>
  <xs:attribute name="space"><xs:simpleType><xs:restriction base="xs:NCName">
    <xs:enumeration value="default"/><xs:enumeration value="preserve"/>
  </xs:restriction></xs:simpleType></xs:attribute>
  <xs:attribute name="base" type="xs:anyURI"/>
  <xs:attribute name="id" type="xs:ID"/>
  <xs:attributeGroup name="specialAttrs">
    <xs:attribute ref="xml:base"/><xs:attribute ref="xml:lang"/>
    <xs:attribute ref="xml:space"/><xs:attribute ref="xml:id"/>
  </xs:attributeGroup>
</xs:schema>)";

} // namespace

bool SchemaReader::queueDocument(QueuedDocument document) {
    if (!queuedDocuments.insert(normaliseLocation(document.path.view())).second)
        return false;
    (document.imported ? importQueue : documentQueue).push_back(std::move(document));
    return true;
}

bool SchemaReader::read(const ZrWChar* path) {
    auto parser = std::make_unique<SchemaParser>();
    parser->setDocumentHandler(this);
    parser->setErrorHandler(this);
    parser->setEntityResolver(this);

    model_.clear();
    bindings = &model_.namespaces;
    resetFrames();
    for (RecentNamespace& recent : recentNamespaces)
        recent = RecentNamespace();
    documentQueue.clear();
    importQueue.clear();
    queuedDocuments.clear();
    usesXmlNamespace = false;
    readXmlNamespace = false;
    redefinitions.reset();
    redefineDepth = 0;
    redefiningSet = false;

    QueuedDocument main;
    main.path = path;
    documentPath_ = path;
    queueDocument(std::move(main));
    if (!readQueue(*parser, documentQueue))
        return false;
    // What imported documents declare at the top level is theirs, not the schema's.
    model_.mainTopLevelCount = model_.topLevel.size();
    readQueue(*parser, importQueue);
    if (usesXmlNamespace && !readXmlNamespace) {
        QueuedDocument xml;
        xml.path = u"xml.xsd (built in)";
        xml.imported = true;
        xml.ns = kXmlNamespace;
        xml.text = kXmlNamespaceSchema;
        queueDocument(std::move(xml));
        readQueue(*parser, importQueue);
    }
    return true;
}

bool SchemaReader::readQueue(SchemaParser& parser, std::deque<QueuedDocument>& queue) {
    while (!queue.empty()) {
        beginDocument(queue.front());
        queue.pop_front();
        if (currentDocument.imported && currentDocument.text.empty() &&
            !FPInputStream(documentPath_.c_str(), false).isOpen()) {
            noteFailedImport(u"the file cannot be opened");
            continue;
        }
        parseDocument(parser);
        if (!currentDocument.imported) {
            if (failed)
                return false;
            continue;
        }
        if (failed) {
            noteFailedImport(importFailure);
            continue;
        }
        // Names of this document's namespaces that the schema binds no prefix to are
        // written with the prefix this document binds.
        for (const auto& [prefix, uri] : importBindings.prefixes)
            model_.namespaces.importedPrefixes.emplace(uri, prefix);
        if (importBindings.targetNamespace == kXmlNamespace)
            readXmlNamespace = true;
    }
    return true;
}

void SchemaReader::beginDocument(const QueuedDocument& document) {
    currentDocument = document;
    documentPath_ = document.path;
    documentURI = documentPath_.c_str();
    model_.documents.emplace_back(documentPath_.view());
    currentDocumentNumber = uint32_t(model_.documents.size());
    firstElement = true;
    failed = false;
    skipDepth = 0;
    elementDepth = 0;
    scopedDeclarations.clear();
    importFailure.clear();
    recentPrefixesStale = true;
    chameleon = false;
    elementsQualified_ = false;
    attributesQualified_ = false;
    locator_ = nullptr;
    resetFrames();
    if (!document.imported) {
        bindings = &model_.namespaces;
        return;
    }
    // Each imported document starts afresh; one it includes takes its target namespace.
    importBindings.clear();
    importBindings.targetNamespace = document.target;
    bindings = &importBindings;
}

void SchemaReader::noteFailedImport(const std::u16string& reason) {
    noteImportFailure(currentDocument.ns, documentPath_.view(), reason, currentDocument.namedAt);
    resetFrames();
}

void SchemaReader::noteImportFailure(std::u16string_view ns, std::u16string_view location,
                                     std::u16string_view reason, SourcePos pos) {
    for (const SchemaModel::ImportFailure& noted : model_.failedImports) {
        if (noted.ns == ns && noted.location == location)
            return;
    }
    model_.failedImports.push_back(
        {std::u16string(ns), std::u16string(location), std::u16string(reason), pos});
}

// Drops whatever a document left open and starts the next one at its top level.
void SchemaReader::resetFrames() {
    while (!stack_.empty()) {
        frames_->giveBack(stack_.back());
        stack_.pop_back();
    }
    openComponents_ = 0;
    componentsOpened_ = 0;
    redefineDepth = 0;
    redefiningSet = false;
    recentPrefixesStale = true;
    docOwner = nullptr;
    docDepth = 0;
    docText.clear();
    docWideText.clear();
    docWide = false;
    docBlank = false;
    Frame* document = makeDocumentFrame(*this);
    document->owner = nullptr;
    stack_.push_back(document);
}

// Formatting the message may itself run out of memory; nothing may leave the read.
void SchemaReader::reportOutOfMemory() {
    try {
        ZrWString text;
        wsfmt(text, lgettext(u"Schema: Out of memory reading file %s"), documentPath_.c_str());
        sink_.report(Severity::Error, BE_NO_MEMORY, std::u16string(text.view()), documentStart());
    } catch (...) {
    }
}

SourcePos SchemaReader::documentStart() const { return {currentDocumentNumber, 0, 0}; }

SourcePos SchemaReader::here() const {
    if (!locator_)
        return documentStart();
    return {currentDocumentNumber, clampPosition(locator_->getLineNumber()),
            clampPosition(locator_->getColumnNumber())};
}

void SchemaReader::notice(std::u16string text) {
    sink_.report(Severity::Notice, 0, std::move(text), here());
}

void SchemaReader::parseDocument(SchemaParser& parser) {
    // The parser's locator lives as long as its parse: whatever reports a failure
    // after it (the handlers below) has the document's start as its place.
    struct ForgetLocator {
        const xercesc::Locator*& locator;

        ~ForgetLocator() { locator = nullptr; }
    };

    try {
        const ForgetLocator forget{locator_};
        if (!currentDocument.text.empty()) {
            parser.expectDocumentSize(currentDocument.text.size());
            const xercesc::MemBufInputSource source(
                reinterpret_cast<const XMLByte*>(currentDocument.text.data()),
                currentDocument.text.size(), documentPath_.c_str(), false);
            parser.parse(source);
            return;
        }
        // The document's size sets what its entities may add; a file that cannot be
        // measured gets the floor and fails when it is opened.
        ZrString narrowPath;
        narrowPath.Assign(documentPath_.c_str(), ZR_CSET_DEFAULT, -1);
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(narrowPath.c_str(), sizeError);
        parser.expectDocumentSize(sizeError ? 0 : static_cast<std::uint64_t>(size));
        FPInputSource source(documentPath_.c_str(), &sink_, documentStart());
        parser.parse(source);
        if (source.readFailed())
            failed = true;
    } catch (const xercesc::OutOfMemoryException&) {
        reportOutOfMemory();
        failed = true;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory();
        failed = true;
    } catch (const SchemaEntityTooLong& e) {
        ZrWString text;
        wsfmt(text, lgettext(u"Schema: Error: Entity '%s' in file %s is longer than %d characters"),
              e.name.c_str(), documentPath_.c_str(), static_cast<int>(kSchemaEntityValueLimit));
        reportError(Severity::Error, 4, std::u16string(text.view()), here());
        failed = true;
    } catch (const xercesc::XMLException& e) {
        reportParseStopped(e.getMessage());
    } catch (const xercesc::SAXException& e) {
        reportParseStopped(e.getMessage());
    } catch (const std::exception& e) {
        ZrWString message;
        message.Assign(e.what(), ZR_CSET_DEFAULT, -1);
        reportParseStopped(message.c_str());
    } catch (...) {
        reportParseStopped(u"unknown error");
    }
}

void SchemaReader::reportParseStopped(const XMLCh* message) {
    ZrWString text;
    wsfmt(text, lgettext(u"Schema: Error: Reading file %s stopped: %s"), documentPath_.c_str(),
          message ? message : u"");
    reportError(Severity::Error, 4, std::u16string(text.view()), here());
    failed = true;
}

void SchemaReader::reportError(int severity, int code, std::u16string text, SourcePos where) {
    if (!currentDocument.imported) {
        sink_.report(severity, code, std::move(text), where);
        return;
    }
    if (importFailure.empty())
        importFailure = std::move(text);
}

namespace {

// One parser diagnostic: the parser's message, from just after its "Message:" label
// when it has one, with the position and the document.
std::u16string parserDiagnostic(const XMLCh* format, const SAXParseException& e) {
    const XMLCh* text = e.getMessage();
    ZrXString message(text ? text : u"", -1, ZR_CSET_DEFAULT);
    const long at = message.find(ZrXString("Message:", ZR_CSET_DEFAULT), 0);
    if (at != ZrXString::npos)
        message = message.substr(at + 8);
    const XMLCh* systemId = e.getSystemId();
    ZrXString file(systemId ? systemId : u"", -1, ZR_CSET_DEFAULT);
    ZrWString out;
    wsfmt(out, lgettext(format), static_cast<int>(e.getLineNumber()),
          static_cast<int>(e.getColumnNumber()), file.w_str(), message.w_str());
    return std::u16string(out.view());
}

} // namespace

// A document that cannot be read at all has no place of its own: the element that
// named it is where the failure lies.
void SchemaReader::warning(const SAXParseException& e) {
    sink_.report(Severity::Warning, 4,
                 parserDiagnostic(u"Schema: Warning: At line %d, column %d of file %s: %s", e),
                 parserPlace(e, false));
}

void SchemaReader::error(const SAXParseException& e) {
    reportError(Severity::Error, 4,
                parserDiagnostic(u"Schema: Error: At line %d, column %d of file %s: %s", e),
                parserPlace(e, true));
    failed = true;
}

void SchemaReader::fatalError(const SAXParseException& e) {
    reportError(Severity::Fatal, 4,
                parserDiagnostic(u"Schema: Fatal: At line %d, column %d of file %s: %s", e),
                parserPlace(e, true));
    failed = true;
}

SourcePos SchemaReader::parserPlace(const SAXParseException& e, bool orNamingElement) const {
    if (orNamingElement && e.getLineNumber() == 0 && currentDocument.namedAt.known())
        return currentDocument.namedAt;
    return {currentDocumentNumber, clampPosition(e.getLineNumber()),
            clampPosition(e.getColumnNumber())};
}

// Schema documents are read from the locations the reader resolves itself, never
// through entities: an external entity or DTD could make the parser open any
// local file or reach the network. The request fails the read and is answered
// with an empty document, so nothing is opened.
xercesc::InputSource* SchemaReader::resolveEntity(const XMLCh* publicId, const XMLCh* systemId) {
    const XMLCh* name = systemId && *systemId ? systemId : publicId;
    ZrWString text;
    wsfmt(text, lgettext(u"Schema: Error: External entity '%s' in file %s is not read"),
          name ? name : u"", documentPath_.c_str());
    reportError(Severity::Error, 4, std::u16string(text.view()), here());
    failed = true;
    static const XMLByte kNothing[] = {0};
    return new xercesc::MemBufInputSource(kNothing, 0, systemId ? systemId : u"", false);
}

// --- dispatch ---------------------------------------------------------------------

void SchemaReader::startElement(const XMLCh* name, xercesc::AttributeList& attrs) {
    if (skipDepth != 0) {
        // Only a documentation directly inside the annotation sought is read.
        if (docOwner && skipDepth == 1 && docDepth == 0 &&
            XmlQualifiedName(name).local == u"documentation")
            docDepth = 2;
        ++skipDepth;
        return;
    }
    ++elementDepth;
    const bool first = firstElement;
    if (firstElement) {
        firstElementAttrs(attrs);
        firstElement = false;
    } else {
        declareInScope(attrs);
    }
    // The tag's name resolved as a name in the default namespace would be, but its
    // namespace is only compared, not kept.
    const XmlQualifiedName tagName(name);
    const std::u16string_view local = tagName.local;
    const std::u16string* uri =
        tagName.prefixed() ? namespaceOfPrefix(tagName.prefix) : &bindings->defaultNamespace;
    const std::u16string_view ns = uri ? std::u16string_view(*uri) : std::u16string_view();
    TagName tag = classifyTag(local);
    Frame* top = stack_.back();
    if (top->passesOver(tag.tag)) {
        skipDepth = 1;
        return;
    }
    if (first && currentDocument.imported && local != u"schema") {
        ZrWString text;
        wsfmt(text, lgettext(u"Schema: Error: File %s is not a schema document"),
              documentPath_.c_str());
        reportError(Severity::Error, 4, std::u16string(text.view()), here());
        failed = true;
        skipDepth = 1;
        return;
    }
    if (local == u"schema")
        schemaNamespace = ns;
    if (!zrSameText(ns, schemaNamespace)) {
        ZrWString text;
        const ZrWString localText(local);
        const ZrWString nsText(ns);
        wsfmt(text, u"Element '%s' not in XMLSchema namespace (is '%s', should be '%s'",
              localText.c_str(), nsText.c_str(), schemaNamespace.c_str());
        notice(std::u16string(text.view()));
    }

    if (tag.tag == Tag::Facet && facetInfo(tag.facet).digits && !options_.decimalDigits)
        tag.tag = Tag::Other;
    if (tag.tag != Tag::Annotation)
        top->noteChild();
    switch (tag.tag) {
    case Tag::Annotation:
        // Skipped whole; while descriptions are read, the first documentation directly
        // inside it is gathered on the way when it belongs to the declaration or type
        // opened last, and that has none yet.
        skipDepth = 1;
        if (options_.fieldDescriptions && top->describable() && top->openedAt == componentsOpened_)
            docOwner = top;
        return;
    case Tag::Notation:
    case Tag::Documentation:
        skipDepth = 1;
        return;
    default:
        break;
    }
    for (size_t i = stack_.size(); i-- > 0;) {
        Frame* frame = stack_[i]->child(*this, tag, attrs);
        if (!frame)
            continue;
        if (frame != &skippedMarker())
            pushFrame(frame, stack_[i]);
        return;
    }
    pushFrame(makePassThroughFrame(*this), stack_.back());
}

void SchemaReader::endElement(const XMLCh*) {
    // The end tags of a skipped subtree, the skipping element's own included, only
    // unwind the count.
    if (skipDepth != 0) {
        if (docDepth != 0 && skipDepth == docDepth)
            finishDocumentation();
        if (--skipDepth == 0) {
            docOwner = nullptr;
            endScope();
        }
        return;
    }
    if (stack_.size() > 1)
        popFrame();
    endScope();
}

void SchemaReader::pushFrame(Frame* frame, Frame* owner) {
    frame->owner = owner;
    if (frame->component)
        ++openComponents_;
    if (frame->describable())
        frame->openedAt = ++componentsOpened_;
    stack_.push_back(frame);
}

void SchemaReader::popFrame() {
    Frame* frame = stack_.back();
    stack_.pop_back();
    if (frame->component)
        --openComponents_;
    frame->finish(*this);
    frames_->giveBack(frame);
}

Frame* SchemaReader::skip() {
    skipDepth = 1;
    return &skippedMarker();
}

bool SchemaReader::innerNullable() const {
    for (size_t i = stack_.size(); i-- > 0;) {
        if (const Particle* declaration = stack_[i]->declaration())
            return declaration->nullable;
    }
    return true;
}

bool SchemaReader::tooDeep() {
    if (openComponents_ < kMaxOpenComponents)
        return false;
    if (!failed) {
        ZrWString text;
        wsfmt(text,
              lgettext(u"Schema: Error: Declarations and types nested deeper than %d in file %s"),
              static_cast<int>(kMaxOpenComponents), documentPath_.c_str());
        reportError(Severity::Error, 4, std::u16string(text.view()), here());
    }
    failed = true;
    return true;
}

void SchemaReader::nameIfAnonymous(Definition& definition) {
    if (definition.name.local != kEmptyName)
        return;
    ZrWString generated;
    wsfmt(generated, u"anon%d", model_.anonCount++);
    generated += u'\0';
    definition.name.local = model_.names.intern(generated.view());
    definition.generated = true;
}

// --- documentation ----------------------------------------------------------------

namespace {

// Appends `chars` to `text` with white space runs made single blanks, none leading;
// `blank` carries a run over from one piece of the text to the next. One pass,
// written straight into the text's own space, a word at a time.
template <class Char>
void appendCollapsed(std::basic_string<Char>& text, const XMLCh* chars, const XMLCh* end,
                     bool& blank) {
    const size_t kept = text.size();
    const size_t n = size_t(end - chars);
    text.resize(kept + n + 1);
    Char* const begin = text.data();
    Char* out = begin + kept;
    // Most pieces hold words between single blanks and nothing else below a blank:
    // such a piece is copied whole, by loops the compiler turns into vector code.
    if (n != 0 && chars[0] != u' ' && chars[n - 1] != u' ') {
        unsigned char irregular = chars[0] < u' ';
        for (size_t i = 1; i < n; ++i)
            irregular |= (chars[i] < u' ') | ((chars[i] == u' ') & (chars[i - 1] == u' '));
        if (!irregular) {
            if (blank && out != begin)
                *out++ = Char(' ');
            blank = false;
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<Char>(chars[i]);
            text.resize(size_t(out + n - begin));
            return;
        }
    }
    while (chars != end) {
        if (isXmlSpace(*chars)) {
            blank = true;
            ++chars;
            continue;
        }
        if (blank && out != begin)
            *out++ = Char(' ');
        blank = false;
        do
            *out++ = static_cast<Char>(*chars++);
        while (chars != end && !isXmlSpace(*chars));
    }
    text.resize(size_t(out - begin));
}

} // namespace

// The parser may hand one text over in several pieces, and a white space run may
// span two of them.
void SchemaReader::characters(const XMLCh* chars, XMLSize_t length) {
    if (docDepth == 0)
        return;
    const XMLCh* const end = chars + length;
    if (!docWide) {
        char16_t units = 0;
        for (const XMLCh* c = chars; c != end; ++c)
            units |= *c;
        if (units < 0x80) {
            appendCollapsed(docText, chars, end, docBlank);
            return;
        }
        docWideText.assign(docText.begin(), docText.end());
        docText.clear();
        docWide = true;
    }
    appendCollapsed(docWideText, chars, end, docBlank);
}

// A documentation without text leaves the next one to be read. The text is UTF-8
// from here on, as fields carry it, whatever number of fields it describes.
void SchemaReader::finishDocumentation() {
    docDepth = 0;
    docBlank = false;
    if (docWide)
        zrAppendUtf8(docText, docWideText);
    docWideText.clear();
    docWide = false;
    if (docText.empty())
        return;
    const uint32_t description = model_.descriptions.add(docText);
    docText.clear();
    if (docOwner)
        docOwner->describe(description);
    docOwner = nullptr;
}
