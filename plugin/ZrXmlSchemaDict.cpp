#include "ZrXmlSchemaDict.h"

#include "ParserConfig.h"
#include "ZrXmlSchemaBrowser.h"
#include "zrglob.h"

#include <new>

ZrXmlSchemaDict::ZrXmlSchemaDict(ZrSpoke* spoke) : ZrXmlSchemaDict(spoke, parserLibraryError()) {}

// Dictionaries may be made on several threads at once; the library is initialised
// once for all of them.
ZrXmlSchemaDict::ZrXmlSchemaDict(ZrSpoke* spoke, const std::u16string* initFailure)
    : ZrDictBrowser(spoke, kBuiltinTypeDefinitions) {
    if (initFailure) {
        initialised = false;
        initError = *initFailure;
    }
    // Gives every option its first value from its default.
    InitOptions();
}

ZrXmlSchemaDict::ZrXmlSchemaDict(const ZrXmlSchemaDict& other)
    : ZrDictBrowser(other), initialised(other.initialised), initError(other.initError),
      options(other.options) {}

ZrXmlSchemaDict& ZrXmlSchemaDict::operator=(const ZrXmlSchemaDict& other) {
    if (this != &other) {
        ZrDictBrowser::operator=(other);
        initialised = other.initialised;
        initError = other.initError;
        options = other.options;
    }
    return *this;
}

ZrXmlSchemaDict::~ZrXmlSchemaDict() = default;

BATCHERR ZrXmlSchemaDict::ReadDictionary(const char* path) {
    if (!initialised) {
        ZrGlob::LogMessage(ZR_SEV_ERROR, BE_READ_FAILED,
                           lgettext(u"ZrXmlSchemaDict: Initialization error: %s"),
                           initError.c_str());
        return BE_READ_FAILED;
    }
    RecordList().Clear();
    ZrWString widePath;
    // No exception may reach the host. The browser catches everything around the
    // parser itself; what is left is running out of memory while building or
    // handing over records, which fails the read like any other cause.
    try {
        widePath.Assign(path, ZR_CSET_DEFAULT, -1);
        ZrXmlSchemaBrowser browser;
        if (!browser.ReadSchema(widePath.c_str(), options))
            return BE_READ_FAILED;
        // The browser goes away with this scope: its records move rather than copy.
        browser.TakeRecords(RecordList());
    } catch (const std::bad_alloc&) {
        RecordList().Clear();
        ZrGlob::LogMessage(ZR_SEV_ERROR, BE_NO_MEMORY,
                           lgettext(u"ZrXmlSchemaDict: Out of memory reading %s"),
                           widePath.c_str());
        return BE_READ_FAILED;
    }
    return BE_OK;
}
