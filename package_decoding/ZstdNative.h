#pragma once

#include <cstddef>
#include <string>

#include <zstd.h>

#include "UniqueHandle.h"

namespace TavlenLauncher::ZSTD {

// A decompression context, freed with ZSTD_freeDCtx.
using UniqueDCtx = unique_any<ZSTD_DCtx, ::ZSTD_freeDCtx>;

// The two zstd entry points whose results need a conversion. The context, the
// buffer descriptors and the other calls are zstd's own, used directly.
class ZstdNative {
public:
    static std::size_t ZSTD_decompressStream(ZSTD_DCtx* context, ZSTD_outBuffer* output, ZSTD_inBuffer* input);
    static std::string ZSTD_getErrorName(std::size_t code);
};

} // namespace TavlenLauncher::ZSTD
