// Fuzz target: arbitrary bytes as one schema document, read from start to end the
// way a host reads it (a dictionary, ReadDictionary on a file path).
//
// Whatever the bytes, the read must end with either records and status 0, or no
// records, status 19 and a logged error that says why.
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& scratch = zrfuzz::ScratchDir::instance();
    const std::string path =
        scratch.write("main.xsd", std::string_view(reinterpret_cast<const char*>(data), size));

    // The input's length picks the options, so that a saved input always replays the
    // same way.
    zrfuzz::readAndCheck(path, size);
    return 0;
}
