#include "SchemaCatalog.h"
#include "SchemaReader.h"
#include "zrglob.h"

#include <optional>
#include <string>

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A location that names its own root: a leading separator, or a drive letter and
// a colon.
bool isAbsoluteLocation(const char* location) {
    if (isSeparator(location[0]))
        return true;
    const bool letter =
        (location[0] >= 'A' && location[0] <= 'Z') || (location[0] >= 'a' && location[0] <= 'z');
    return letter && location[1] == ':';
}

// The value of the attribute `name`, or null.
const XMLCh* attributeValue(xercesc::AttributeList& attrs, std::u16string_view name) {
    const XMLCh* found = nullptr;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (XmlName(attrs.getName(i)) == name)
            found = attrs.getValue(i);
    }
    return found;
}

} // namespace

bool SchemaReader::locateDocument(const ZrWString& location, ZrWString& path,
                                  ZrWString& refusal) const {
    if (catalog_) {
        if (std::optional<std::u16string> mapped = catalog_->mapLocation(location.view())) {
            if (ZrURI(mapped->c_str()).protocol() != ZRP_NONE) {
                refusal = u"the catalog maps it to '" + *mapped + u"', which is not a local file";
                return false;
            }
            path = std::u16string_view(*mapped);
            return true;
        }
    }

    const ZrURI uri(location.c_str());
    if (uri.protocol() == ZRP_FILE) {
        if (std::optional<std::u16string> local = catalog_uri::localPath(location.view())) {
            path = std::u16string_view(*local);
            return true;
        }
    }
    if (uri.protocol() != ZRP_NONE) {
        refusal = u"it is not a local file, and no catalog maps it to one";
        return false;
    }

    // A relative location is taken from the directory of the document that names
    // it, its own directory part kept.
    path = location;
    if (documentURI.protocol() == ZRP_NONE && !isAbsoluteLocation(uri.path())) {
        ZrString directory(documentURI.path());
        ZrString name;
        ZrString extension;
        ZrGlob::sepfile(directory, name, extension);
        if (!directory.empty()) {
            ZrGlob::appndnam(directory, uri.path());
            path.Assign(directory.c_str(), ZR_CSET_DEFAULT, -1);
        }
    }
    return true;
}

// The included document is parsed after the current one, as part of the schema the
// current one belongs to.
void SchemaReader::include(xercesc::AttributeList& attrs) {
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (XmlName(attrs.getName(i)) != u"schemaLocation")
            continue;
        queueSchemaDocument(u"Schema: Error: Include of '%s' in file %s is not read: %s",
                            ZrXmlUtils::XMLChToWchar(attrs.getValue(i)), nullptr);
    }
}

// The document `location` names joins the schema the current document belongs to; a
// location that cannot be read fails the current document, `format` saying so.
void SchemaReader::queueSchemaDocument(
    const XMLCh* format, const ZrWString& location,
    std::shared_ptr<const std::vector<RedefinedName>> redefined) {
    QueuedDocument document;
    ZrWString refusal;
    if (!locateDocument(location, document.path, refusal)) {
        ZrWString text;
        wsfmt(text, lgettext(format), location.c_str(), documentPath_.c_str(), refusal.c_str());
        reportError(Severity::Error, 4, std::u16string(text.view()), here());
        failed = true;
        return;
    }
    document.imported = currentDocument.imported;
    document.ns = currentDocument.ns;
    document.target = bindings->targetNamespace;
    document.redefined = std::move(redefined);
    document.namedAt = here();
    queueDocument(std::move(document));
}

// The imported document is read after the whole main schema, with namespace
// declarations of its own. One that cannot be read is noted, not reported: it matters
// only if something is sought in its namespace.
void SchemaReader::import(xercesc::AttributeList& attrs) {
    QueuedDocument imported;
    imported.imported = true;
    imported.namedAt = here();
    imported.ns = xmlText(attributeValue(attrs, u"namespace"));
    const XMLCh* locationText = attributeValue(attrs, u"schemaLocation");
    const ZrWString location = ZrXmlUtils::XMLChToWchar(locationText);
    // A location that no catalog entry maps is tried by the namespace.
    ZrWString refusal;
    if (locationText && locateDocument(location, imported.path, refusal)) {
        queueDocument(std::move(imported));
        return;
    }
    if (catalog_) {
        if (std::optional<std::u16string> mapped = catalog_->mapNamespace(imported.ns)) {
            if (locateDocument(ZrWString(std::u16string_view(*mapped)), imported.path, refusal)) {
                queueDocument(std::move(imported));
                return;
            }
        }
    }
    if (!locationText) {
        if (imported.ns != kXmlNamespace)
            noteImportFailure(imported.ns, u"", u"the import gives no location", imported.namedAt);
        return;
    }
    noteImportFailure(imported.ns, location.view(), refusal.view(), imported.namedAt);
}

// The redefined document is read like an included one; the definitions inside
// "redefine" replace those of the same name there, which are kept as the originals
// for the redefinitions' references to them.
void SchemaReader::redefine(xercesc::AttributeList& attrs) {
    ++redefineDepth;
    redefinitions = std::make_shared<std::vector<RedefinedName>>();
    redefiningSet = false;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (XmlName(attrs.getName(i)) != u"schemaLocation")
            continue;
        queueSchemaDocument(u"Schema: Error: Redefine of '%s' in file %s is not read: %s",
                            ZrXmlUtils::XMLChToWchar(attrs.getValue(i)), redefinitions);
    }
}

void SchemaReader::endRedefine() {
    if (redefineDepth == 0 || --redefineDepth != 0)
        return;
    redefinitions.reset();
    redefiningSet = false;
}
