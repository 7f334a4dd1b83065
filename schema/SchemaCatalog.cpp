/*
 * Reads XML catalog files into a SchemaCatalog and answers lookups against them. load splits the
 * list, gives each file an index under a lexical key so a file named twice is read once, and reads
 * the files in queue order. CatalogFileReader is the SAX handler for one file: it tracks namespace
 * bindings and the xml:base in effect per element, and files uri-kind and system-kind entries,
 * with targets made absolute. resolve walks the list's files depth first through their nextCatalog
 * links and tries an exact match, then the longest prefix, then the longest suffix. The
 * catalog_uri helpers build comparable keys, resolve references, and turn file: URIs back into
 * local paths.
 */
#include "SchemaCatalog.h"

#include "FPInput.h"
#include "ParserConfig.h"
#include "zrfile.h"
#include "zrglob.h"

#include <deque>
#include <memory>
#include <new>
#include <string>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

// Attribute names are passed to the parser as u"" literals, and its XMLCh pointers are viewed as
// u16string_view, so both must be the same type.
static_assert(std::is_same_v<XMLCh, char16_t>, "the host's wide text must be the parser's XMLCh");

namespace catalog_uri {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Returns -1 for a non-hex character, and every caller checks for this before combining two
// digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Length of the scheme, colon excluded; 0 when there is none.
size_t schemeLength(std::u16string_view text) {
    if (text.empty() || !isAsciiLetter(text[0]))
        return 0;
    size_t i = 1;
    while (i < text.size() && (isAsciiLetter(text[i]) || (text[i] >= u'0' && text[i] <= u'9') ||
                               text[i] == u'+' || text[i] == u'-' || text[i] == u'.'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == u':' ? i : 0;
}

// Percent escapes decoded, as UTF-8 bytes, into UTF-16.
std::u16string percentDecoded(std::u16string_view text) {
    const std::string bytes = zrUtf16ToUtf8(text);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 &&
            hexValue(bytes[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return zrUtf8ToUtf16(out);
}

} // namespace

// Traced: "a/b/../c/./" keeps a and b, the ".." pops b, then c, and "." and the final empty
// segment set trailing, giving "a/c/". With the relative path "../x", the ".." has nothing to pop
// and is kept. With the rooted path "/../x" it is dropped, giving "/x".
std::u16string withoutDotSegments(std::u16string_view path) {
    const bool rooted = !path.empty() && path[0] == u'/';
    if (rooted)
        path.remove_prefix(1);
    std::vector<std::u16string_view> segments;
    bool trailing = false;
    size_t pos = 0;
    while (true) {
        const size_t slash = path.find(u'/', pos);
        const bool last = slash == std::u16string_view::npos;
        const std::u16string_view segment =
            path.substr(pos, last ? path.size() - pos : slash - pos);
        // Only the last segment decides whether a trailing "/" is written, so each segment resets
        // the flag.
        trailing = false;
        if (segment == u".") {
            trailing = true;
        } else if (segment == u"..") {
            if (!segments.empty() && segments.back() != u"..")
                segments.pop_back();
            else if (!rooted)
                segments.push_back(segment);
            trailing = true;
        } else if (!last || !segment.empty()) {
            segments.push_back(segment);
        } else {
            // This is reached only by the empty segment after a final "/", and it adds a trailing
            // slash only when some segment precedes it.
            trailing = !segments.empty();
        }
        if (last)
            break;
        pos = slash + 1;
    }
    std::u16string out = rooted ? u"/" : u"";
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0)
            out += u'/';
        out.append(segments[i]);
    }
    if (trailing && !segments.empty())
        out += u'/';
    return out;
}

// "%" is escaped before normalise runs, so a literal percent sign in a file name is not taken for
// an escape. For example, "C:\dir\a b.xml" becomes "C:/dir/a%20b.xml".
std::u16string pathAsUri(std::u16string_view path) {
    std::u16string text;
    for (char16_t c : path) {
        if (c == u'\\')
            text += u'/';
        else if (c == u'%')
            text += u"%25";
        else
            text += c;
    }
    return normalise(text);
}

std::u16string resolved(std::u16string_view base, std::u16string_view reference) {
    if (hasScheme(reference))
        return std::u16string(reference);
    const size_t scheme = schemeLength(base);
    const std::u16string_view schemePart = base.substr(0, scheme ? scheme + 1 : 0);
    std::u16string_view rest = base.substr(schemePart.size());
    std::u16string_view authority;
    if (rest.substr(0, 2) == u"//") {
        const size_t slash = rest.find(u'/', 2);
        authority = rest.substr(0, slash == std::u16string_view::npos ? rest.size() : slash);
        rest.remove_prefix(authority.size());
    }
    std::u16string out(schemePart);
    // A network-path reference keeps only the scheme of the base.
    if (reference.substr(0, 2) == u"//")
        return out + std::u16string(reference);
    out.append(authority);
    if (!reference.empty() && reference[0] == u'/')
        return out + withoutDotSegments(reference);
    // A base with no slash, such as the relative "cat.xml", contributes nothing, so the reference
    // stays relative to the working directory.
    const size_t lastSlash = rest.rfind(u'/');
    std::u16string merged(lastSlash == std::u16string_view::npos ? std::u16string_view()
                                                                 : rest.substr(0, lastSlash + 1));
    if (merged.empty() && !authority.empty())
        merged = u"/";
    merged.append(reference);
    return out + withoutDotSegments(merged);
}

bool hasScheme(std::u16string_view text) { return schemeLength(text) != 0; }

// Comparison works on UTF-8 bytes. For example, "a b%2fc" becomes "a%20b%2Fc", and "é" becomes
// "%C3%A9". Escapes that already exist keep their bytes and only have their digits put in upper
// case, so "%2f" and "%2F" match.
std::u16string normalise(std::u16string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string bytes = zrUtf16ToUtf8(text);
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 &&
            hexValue(bytes[i + 2]) >= 0) {
            out += u'%';
            out += static_cast<char16_t>(kHex[hexValue(bytes[i + 1])]);
            out += static_cast<char16_t>(kHex[hexValue(bytes[i + 2])]);
            i += 2;
        } else if (byte <= 0x20 || byte >= 0x7F ||
                   std::string_view("\"<>\\^`{|}").find(static_cast<char>(byte)) !=
                       std::string_view::npos) {
            out += u'%';
            out += static_cast<char16_t>(kHex[byte >> 4]);
            out += static_cast<char16_t>(kHex[byte & 15]);
        } else {
            out += static_cast<char16_t>(byte);
        }
    }
    return out;
}

std::optional<std::u16string> localPath(std::u16string_view uri) {
    const size_t scheme = schemeLength(uri);
    if (scheme == 0)
        return percentDecoded(uri);
    const std::u16string_view name = uri.substr(0, scheme);
    // The scheme name is compared without regard to case: OR-ing 0x20 maps "F" and "f" alike.
    if (name.size() != 4 || (name[0] | 0x20) != u'f' || (name[1] | 0x20) != u'i' ||
        (name[2] | 0x20) != u'l' || (name[3] | 0x20) != u'e')
        return std::nullopt;
    std::u16string_view rest = uri.substr(scheme + 1);
    if (rest.substr(0, 2) == u"//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find(u'/');
        const std::u16string_view host = rest.substr(0, slash);
        if (!host.empty() && host != u"localhost") {
            // A file on another machine, as a network path.
            return u"//" + percentDecoded(rest);
        }
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash);
    }
    // "/C:/dir" is a drive path written as a URI path.
    if (rest.size() >= 3 && rest[0] == u'/' && isAsciiLetter(rest[1]) && rest[2] == u':')
        rest.remove_prefix(1);
    return percentDecoded(rest);
}

} // namespace catalog_uri

namespace {

using catalog_uri::normalise;

// The root must be "catalog" in this namespace, and elements of any other namespace are skipped
// together with their content.
constexpr std::u16string_view kCatalogNamespace = u"urn:oasis:names:tc:entity:xmlns:xml:catalog";

// The parser hands over null for a missing attribute or message, and null is treated as empty
// text.
std::u16string_view text(const XMLCh* value) {
    return value ? std::u16string_view(value) : std::u16string_view();
}

// The parser's message from just after its "Message:" label, when it has one.
std::u16string parserMessage(const XMLCh* message) {
    std::u16string_view whole = text(message);
    const size_t at = whole.find(u"Message:");
    if (at != std::u16string_view::npos)
        whole.remove_prefix(at + 8);
    return std::u16string(whole);
}

// Reads one catalog file into a File; the first problem is kept and fails it.
class CatalogFileReader : public xercesc::HandlerBase {
  public:
    // The first frame stands for the space outside the root element: it holds no bindings, its
    // base is the file's own URI, and it is not skipped. endElement never pops it.
    CatalogFileReader(SchemaCatalog::File& file, std::u16string base,
                      std::vector<std::u16string>& nextCatalogs)
        : file_(file), nextCatalogs_(nextCatalogs) {
        frames_.push_back({0, std::move(base), false});
    }

    bool failed() const { return !problem_.empty(); }

    const std::u16string& problem() const { return problem_; }

    // Only the first reason is kept, so later reports cannot hide the cause that came first.
    void fail(std::u16string reason) {
        if (problem_.empty())
            problem_ = std::move(reason);
    }

    void startElement(const XMLCh* name, xercesc::AttributeList& attrs) override {
        // This element's xmlns attributes are bound before its own prefix is looked up, so a
        // declaration on the element applies to its own name. The count taken here lets endElement
        // drop them.
        const size_t bindingsBefore = bindings_.size();
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            const std::u16string_view attr = text(attrs.getName(i));
            // The default namespace is stored under the empty prefix. An unprefixed element with
            // no default declared therefore resolves to an empty namespace and is skipped.
            if (attr == u"xmlns")
                bindings_.emplace_back(u"", text(attrs.getValue(i)));
            else if (attr.substr(0, 6) == u"xmlns:")
                bindings_.emplace_back(attr.substr(6), text(attrs.getValue(i)));
        }
        const Frame& parent = frames_.back();
        Frame frame{bindingsBefore, parent.base, parent.skip};
        const std::u16string_view qname = text(name);
        const size_t colon = qname.find(u':');
        const std::u16string_view prefix =
            colon == std::u16string_view::npos ? std::u16string_view() : qname.substr(0, colon);
        const std::u16string_view local =
            colon == std::u16string_view::npos ? qname : qname.substr(colon + 1);
        const bool inCatalogNamespace = namespaceOf(prefix) == kCatalogNamespace;
        // A frame stack of size one means this element is the root. A wrong root is recorded, and
        // parsing carries on while the problem decides the result.
        if (frames_.size() == 1 && (!inCatalogNamespace || local != u"catalog"))
            fail(u"it is not an XML catalog (its root is not 'catalog' in namespace " +
                 std::u16string(kCatalogNamespace) + u")");
        // Elements of other namespaces, and all they hold, are not the catalog's.
        if (!inCatalogNamespace)
            frame.skip = true;
        if (!frame.skip) {
            // xml:base is resolved against the parent's base before readEntry, so an entry's own
            // xml:base applies to its targets.
            if (const XMLCh* base = attrs.getValue(u"xml:base"))
                frame.base = resolvedAgainst(frame.base, text(base));
            // The root "catalog" and "group" also reach this call, but they match no entry kind.
            readEntry(local, attrs, frame.base);
        }
        frames_.push_back(std::move(frame));
    }

    void endElement(const XMLCh* /*name*/) override {
        if (frames_.size() <= 1)
            return;
        // This undoes exactly the bindings the matching startElement added.
        bindings_.resize(frames_.back().bindingsBefore);
        frames_.pop_back();
    }

    void error(const xercesc::SAXParseException& e) override { failAt(e); }

    void fatalError(const xercesc::SAXParseException& e) override { failAt(e); }

    // A catalog is read alone: an external entity or DTD it names is never opened.
    xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override {
        // The system identifier is preferred, and the public identifier is used only when the
        // system identifier is null or empty.
        const std::u16string_view name = systemId && *systemId ? text(systemId) : text(publicId);
        fail(u"external entity '" + std::u16string(name) + u"' is not read");
        static const XMLByte kNothing[] = {0};
        // An empty in-memory source is returned, so the parser gets an answer without opening
        // anything, while the read is already marked failed.
        return new xercesc::MemBufInputSource(kNothing, 0, systemId ? systemId : u"", false);
    }

  private:
    struct Frame {
        size_t bindingsBefore;
        std::u16string base;
        bool skip;
    };

    // The search runs newest first, so an inner declaration shadows an outer one for the same
    // prefix. An unbound prefix gives an empty view.
    std::u16string_view namespaceOf(std::u16string_view prefix) const {
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
            if (it->first == prefix)
                return it->second;
        }
        return {};
    }

    static std::u16string resolvedAgainst(const std::u16string& base, std::u16string_view ref) {
        return catalog_uri::resolved(base, normalise(ref));
    }

    void failAt(const xercesc::SAXParseException& e) {
        fail(u"line " + zrUtf8ToUtf16(std::to_string(e.getLineNumber())) + u", column " +
             zrUtf8ToUtf16(std::to_string(e.getColumnNumber())) + u": " +
             parserMessage(e.getMessage()));
    }

    // The value of attribute `name`, or a problem when the entry lacks it.
    const XMLCh* required(std::u16string_view element, xercesc::AttributeList& attrs,
                          const char16_t* name) {
        // This returns null after recording the problem. Callers ask for both attributes and stop
        // if either is missing, so the first one lacking is the one reported.
        const XMLCh* value = attrs.getValue(name);
        if (!value)
            fail(u"'" + std::u16string(element) + u"' lacks its attribute '" +
                 std::u16string(name) + u"'");
        return value;
    }

    void readEntry(std::u16string_view local, xercesc::AttributeList& attrs,
                   const std::u16string& base) {
        struct EntryKind {
            std::u16string_view element;
            SchemaCatalog::Kind kind;

            enum { kExact, kRewrite, kSuffix } form;

            const char16_t* key;
            const char16_t* target;
        };

        // Each row maps an element to its kind, its form, the attribute holding the key and the
        // attribute holding the target. For the rewrite forms, the target is the replacement
        // prefix.
        static const EntryKind kEntries[] = {
            {u"uri", SchemaCatalog::kUri, EntryKind::kExact, u"name", u"uri"},
            {u"system", SchemaCatalog::kSystem, EntryKind::kExact, u"systemId", u"uri"},
            {u"rewriteURI", SchemaCatalog::kUri, EntryKind::kRewrite, u"uriStartString",
             u"rewritePrefix"},
            {u"rewriteSystem", SchemaCatalog::kSystem, EntryKind::kRewrite, u"systemIdStartString",
             u"rewritePrefix"},
            {u"uriSuffix", SchemaCatalog::kUri, EntryKind::kSuffix, u"uriSuffix", u"uri"},
            {u"systemSuffix", SchemaCatalog::kSystem, EntryKind::kSuffix, u"systemIdSuffix",
             u"uri"},
        };

        if (local == u"nextCatalog") {
            if (const XMLCh* next = required(local, attrs, u"catalog"))
                nextCatalogs_.push_back(resolvedAgainst(base, text(next)));
            return;
        }
        for (const EntryKind& entry : kEntries) {
            if (entry.element != local)
                continue;
            const XMLCh* key = required(local, attrs, entry.key);
            const XMLCh* target = required(local, attrs, entry.target);
            if (!key || !target)
                return;
            // Entries are indexed by Kind, where kUri is 0 and kSystem is 1.
            SchemaCatalog::Entries& entries = file_.entries[entry.kind];
            std::u16string match = normalise(text(key));
            std::u16string resolvedTarget = resolvedAgainst(base, text(target));
            // emplace leaves an existing key untouched, which is how the first exact entry written
            // wins.
            if (entry.form == EntryKind::kExact)
                entries.exact.emplace(std::move(match), std::move(resolvedTarget));
            else if (entry.form == EntryKind::kRewrite)
                entries.rewrites.push_back({std::move(match), std::move(resolvedTarget)});
            else
                entries.suffixes.push_back({std::move(match), std::move(resolvedTarget)});
            return;
        }
        // "group" and "catalog" only set a base; public identifiers, delegation and
        // the rest concern no schema location.
    }

    SchemaCatalog::File& file_;
    std::vector<std::u16string>& nextCatalogs_;
    std::vector<Frame> frames_;
    std::vector<std::pair<std::u16string, std::u16string>> bindings_;
    std::u16string problem_;
};

void reportCatalogProblem(DiagnosticSink& sink, const std::u16string& path,
                          const std::u16string& reason) {
    ZrWString text;
    wsfmt(text, lgettext(u"Schema: Error: Catalog file %s is not read: %s"), path.c_str(),
          reason.c_str());
    sink.report(Severity::Error, 4, std::u16string(text.view()));
}

// Reads the catalog file `file.path` into `file`, and the catalogs it names with
// nextCatalog, made absolute, into `nextCatalogs`. False when it failed; the cause
// has been logged.
bool readCatalogFile(SchemaCatalog::File& file, std::vector<std::u16string>& nextCatalogs,
                     DiagnosticSink& sink) {
    ZrString narrowPath;
    narrowPath.Assign(file.path.c_str(), ZR_CSET_DEFAULT, -1);
    {
        ZrFileProxy probe;
        if (probe.openfile(narrowPath.c_str(), "rb", ZR_CSET_FILESYSTEM) == -1) {
            reportCatalogProblem(sink, file.path, u"it cannot be opened");
            return false;
        }
    }
    // The reader's starting base is the file's own path as a URI, so relative targets resolve next
    // to the catalog.
    CatalogFileReader reader(file, catalog_uri::pathAsUri(file.path), nextCatalogs);
    SchemaParser parser;
    parser.setDocumentHandler(&reader);
    parser.setErrorHandler(&reader);
    parser.setEntityResolver(&reader);
    try {
        FPInputSource source(file.path.c_str(), &sink);
        parser.parse(source);
        // A read error that the parser did not raise is checked for only after parse returns.
        if (source.readFailed())
            reader.fail(u"reading it failed");
    } catch (const SchemaEntityTooLong& e) {
        reader.fail(u"entity '" + e.name + u"' is too long");
    } catch (const xercesc::OutOfMemoryException&) {
        // Running out of memory leaves the function as std::bad_alloc rather than being reported
        // as a problem with the catalog.
        throw std::bad_alloc();
    } catch (const xercesc::XMLException& e) {
        reader.fail(std::u16string(text(e.getMessage())));
    } catch (const xercesc::SAXException& e) {
        reader.fail(std::u16string(text(e.getMessage())));
    }
    // Every failure above goes through reader.fail, so each file produces at most one report.
    if (reader.failed()) {
        reportCatalogProblem(sink, file.path, reader.problem());
        return false;
    }
    return true;
}

// Lexical form of a catalog file's path that recognises a file named twice.
std::u16string fileKey(std::u16string_view path) {
    std::u16string slashes(path);
    for (char16_t& c : slashes) {
        if (c == u'\\')
            c = u'/';
    }
    return catalog_uri::withoutDotSegments(slashes);
}

std::u16string_view trimmed(std::u16string_view text) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The target of the first exact entry, else of the longest matching prefix, else of
// the longest matching suffix (the first written wins a tie).
std::optional<std::u16string> matchIn(const SchemaCatalog::Entries& entries,
                                      const std::u16string& key) {
    const auto exact = entries.exact.find(key);
    if (exact != entries.exact.end())
        return exact->second;
    const SchemaCatalog::Rule* best = nullptr;
    for (const SchemaCatalog::Rule& rule : entries.rewrites) {
        if (key.compare(0, rule.match.size(), rule.match) == 0 &&
            (!best || rule.match.size() > best->match.size()))
            best = &rule;
    }
    // The rest of the key after the matched prefix is appended to the replacement.
    if (best)
        return best->target + key.substr(best->match.size());
    // best is still null here, because any matching rewrite has already returned.
    for (const SchemaCatalog::Rule& rule : entries.suffixes) {
        if (key.size() >= rule.match.size() &&
            key.compare(key.size() - rule.match.size(), rule.match.size(), rule.match) == 0 &&
            (!best || rule.match.size() > best->match.size()))
            best = &rule;
    }
    if (best)
        return best->target;
    return std::nullopt;
}

} // namespace

// known maps each file key to an index into files_, and pending holds the indexes that have not
// yet been read. The function starts from an empty state.
bool SchemaCatalog::load(std::u16string_view list, DiagnosticSink& sink) {
    files_.clear();
    roots_.clear();
    std::unordered_map<std::u16string, size_t> known;
    std::deque<size_t> pending;
    auto add = [&](std::u16string path) {
        // The index offered is files_.size() before the emplace, which is the slot the new file is
        // about to take. A duplicate gets its earlier index back.
        const auto [it, fresh] = known.emplace(fileKey(path), files_.size());
        if (fresh) {
            files_.emplace_back();
            files_.back().path = std::move(path);
            pending.push_back(it->second);
        }
        return it->second;
    };

    size_t pos = 0;
    // Using "<=" lets the part after the last ";" be read. For example, "a.xml; b.xml;" gives
    // "a.xml" and "b.xml", and the empty tail is skipped.
    while (pos <= list.size()) {
        const size_t semicolon = std::min(list.find(u';', pos), list.size());
        const std::u16string_view name = trimmed(list.substr(pos, semicolon - pos));
        if (!name.empty())
            roots_.push_back(add(std::u16string(name)));
        pos = semicolon + 1;
    }

    // Every file is read before any lookup, in the order they are first named;
    // each once, so chains that loop end.
    while (!pending.empty()) {
        const size_t index = pending.front();
        pending.pop_front();
        // The file is read into a local File rather than files_[index], because add can grow
        // files_ while its links are processed.
        File file;
        file.path = files_[index].path;
        std::vector<std::u16string> nextCatalogs;
        // Any failure empties the catalog, so a partly read set of files is never used.
        if (!readCatalogFile(file, nextCatalogs, sink)) {
            files_.clear();
            roots_.clear();
            return false;
        }
        for (const std::u16string& next : nextCatalogs) {
            // A link resolved from a relative catalog path stays relative, and so is taken from
            // the working directory. A link with any scheme other than file: fails the load.
            std::optional<std::u16string> path = catalog_uri::localPath(next);
            if (!path) {
                reportCatalogProblem(sink, file.path,
                                     u"its next catalog '" + next + u"' is not a local file");
                files_.clear();
                roots_.clear();
                return false;
            }
            file.next.push_back(add(std::move(*path)));
        }
        files_[index] = std::move(file);
    }
    return true;
}

// Roots are tried in list order. A file's links are pushed in reverse so the first one written is
// searched first. visited is shared across roots, so a file that an earlier root already reached
// is not searched again.
std::optional<std::u16string> SchemaCatalog::resolve(Kind kind,
                                                     std::u16string_view identifier) const {
    if (files_.empty())
        return std::nullopt;
    const std::u16string key = normalise(identifier);
    // Each file's own entries before the catalogs it chains to, depth first, and
    // every file once: chains are as deep as the catalogs make them.
    std::vector<char> visited(files_.size(), 0);
    std::vector<size_t> stack;
    for (const size_t root : roots_) {
        stack.push_back(root);
        while (!stack.empty()) {
            const size_t index = stack.back();
            stack.pop_back();
            if (visited[index])
                continue;
            visited[index] = 1;
            const File& file = files_[index];
            // The first file with any match wins, and the catalogs it links to are not consulted.
            if (std::optional<std::u16string> target = matchIn(file.entries[kind], key)) {
                // A target with the file: scheme or no scheme becomes a local path, and any other
                // URI is returned as it stands.
                if (std::optional<std::u16string> path = catalog_uri::localPath(*target))
                    return path;
                return target;
            }
            for (auto it = file.next.rbegin(); it != file.next.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> SchemaCatalog::mapLocation(std::u16string_view location) const {
    // uri-kind entries take precedence over system-kind ones for the same location.
    if (std::optional<std::u16string> target = resolve(kUri, location))
        return target;
    return resolve(kSystem, location);
}

std::optional<std::u16string> SchemaCatalog::mapNamespace(std::u16string_view ns) const {
    return resolve(kUri, ns);
}
