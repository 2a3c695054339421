/*
 * Forwards two zstd library calls; the error-name call returns a std::string, which is empty when
 * the library gives a null name.
 */
#include "ZstdNative.h"

namespace TavlenLauncher::ZSTD {

std::size_t ZstdNative::ZSTD_decompressStream(ZSTD_DCtx* context, ZSTD_outBuffer* output, ZSTD_inBuffer* input) {
    return ::ZSTD_decompressStream(context, output, input);
}

std::string ZstdNative::ZSTD_getErrorName(std::size_t code) {
    const char* name = ::ZSTD_getErrorName(code);
    return name != nullptr ? std::string(name) : std::string();
}

} // namespace TavlenLauncher::ZSTD
