#pragma once

#include "Stream.h"
#include "ZstdNative.h"

#include <cstdint>
#include <memory>

namespace TavlenLauncher::ZSTD {

// Decodes one zstd frame read from a stream and hands its content out in
// consecutive pieces of the caller's chosen lengths: one call per installed
// file, each writing exactly that file's bytes. What one native call decodes
// beyond the requested count is kept for the next call.
class ZstdDecompressor {
public:
    static constexpr std::uint32_t DefaultInputBufferSize = 8u * 1024 * 1024;
    static constexpr std::uint32_t DefaultOutputBufferSize = 16u * 1024 * 1024;

    // input is read forward only, never sought or closed, and must outlive the
    // decompressor. A size of 0 takes the default; sizes of 2 GiB or more are refused.
    explicit ZstdDecompressor(Stream& input, std::uint32_t inputBufferSize = 0, std::uint32_t outputBufferSize = 0);
    ZstdDecompressor(const ZstdDecompressor&) = delete;
    ZstdDecompressor& operator=(const ZstdDecompressor&) = delete;
    virtual ~ZstdDecompressor();

    // Writes the next bytes of the frame's content to output and returns how many.
    // count > 0: exactly count bytes unless the frame or the input ends first.
    // count <= 0: everything up to the end of the frame or of the input.
    // A decoding error throws InvalidOperationException "ZSTD error: <name>".
    std::int64_t DecompressStream(Stream& output, std::int64_t count);

    // Frees the native context; idempotent.
    virtual void Dispose();

private:
    void CheckError(std::size_t code) const;

    Stream& input;
    UniqueDCtx context;
    std::unique_ptr<std::uint8_t[]> inputBuffer;
    std::uint32_t inputBufferLength = 0;
    std::unique_ptr<std::uint8_t[]> outputBuffer;
    std::uint32_t outputBufferLength = 0;
    std::uint32_t outputConsumed = 0;
    std::uint32_t outputFilled = 0;
    std::uint32_t inputPos = 0;
    std::uint32_t inputSize = 0;
    // The library has finished the frame; set until its last byte is handed out.
    bool frameEnded = false;
    bool disposed = false;
};

} // namespace TavlenLauncher::ZSTD
