// libFuzzer harness for the compressed sprite-sheet reader: CCZ unwrapping and PVR v2/v3
// decoding must refuse any malformed input without reading outside it.
//   fuzz_pvr_ccz fuzz/corpus/pvr_ccz -max_len=4096
#include <cstddef>
#include <cstdint>

#include "engine/ImageCodecs.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    // PNG is libpng's to parse and not what this harness is about.
    if (engine::sniffImageKind(data, size) == engine::ImageFileKind::Png) return 0;
    engine::Image image = engine::decodeImage(data, size, "fuzz.pvr.ccz");
    if (!image.empty() && image.byteSize() != size_t(image.width()) * size_t(image.height()) * 4)
        __builtin_trap();
    engine::decodePvr(data, size, "fuzz.pvr");
    bool ok = false;
    engine::inflateCcz(data, size, "fuzz.ccz", ok);
    return 0;
}
