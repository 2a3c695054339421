#include "ZstdDecompressor.h"

#include "InvalidOperationException.h"
#include "ZstdNative.h"

#include <limits>
#include <span>
#include <stdexcept>
#include <string>

namespace TavlenLauncher::ZSTD {

namespace {

std::uint32_t ChooseSize(std::uint32_t requested, std::uint32_t fallback, const char* which) {
    if (requested == 0) return fallback;
    if (requested > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::invalid_argument(std::string("The ZSTD ") + which + " buffer must be smaller than 2 GiB");
    return requested;
}

} // namespace

ZstdDecompressor::ZstdDecompressor(Stream& input, std::uint32_t inputBufferSize, std::uint32_t outputBufferSize)
    : input(input) {
    // Checked before anything is made, so that a refusal leaks nothing.
    const std::uint32_t inputLength = ChooseSize(inputBufferSize, DefaultInputBufferSize, "input");
    const std::uint32_t outputLength = ChooseSize(outputBufferSize, DefaultOutputBufferSize, "output");
    context.reset(ZSTD_createDCtx());
    if (!context) throw InvalidOperationException("Failed to create ZSTD decompression context");
    inputBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(inputLength);
    outputBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(outputLength);
    inputBufferLength = inputLength;
    outputBufferLength = outputLength;
}

ZstdDecompressor::~ZstdDecompressor() {
    Dispose();
}

void ZstdDecompressor::Dispose() {
    if (disposed) return;
    context.reset();
    disposed = true;
}

void ZstdDecompressor::CheckError(std::size_t code) const {
    if (ZSTD_isError(code)) throw InvalidOperationException("ZSTD error: " + ZstdNative::ZSTD_getErrorName(code));
}

std::int64_t ZstdDecompressor::DecompressStream(Stream& output, std::int64_t count) {
    // A freed context must not reach the library.
    if (disposed) throw InvalidOperationException("The ZSTD decompressor was disposed");

    std::int64_t written = 0;
    ZSTD_outBuffer outputDescriptor{outputBuffer.get(), outputBufferLength, outputFilled};
    ZSTD_inBuffer inputDescriptor{inputBuffer.get(), inputSize, inputPos};

    for (;;) {
        // Hand out what an earlier native call decoded and nobody has taken yet.
        std::int64_t available = static_cast<std::int64_t>(outputFilled) - outputConsumed;
        if (available > 0) {
            if (count > 0 && written + available > count) available = count - written;
            output.Write(std::span<const std::uint8_t>(outputBuffer.get() + outputConsumed,
                                                       static_cast<std::size_t>(available)));
            outputConsumed += static_cast<std::uint32_t>(available);
            written += available;
        }
        // The call that hands out the frame's last byte stops there, even when an
        // earlier call decoded it; the next call starts on what follows the frame.
        const bool frameHandedOut = frameEnded && outputConsumed == outputFilled;
        if (frameHandedOut) frameEnded = false;
        if ((count > 0 && written >= count) || frameHandedOut) return written;

        // The library stops a call when the output buffer is full and keeps the
        // rest of the block it was decoding; a call that left room flushed all.
        const bool libraryMayHoldMore = outputFilled == outputBufferLength;

        // Everything decoded so far has been handed out: start the buffer over.
        // Both counts go back to 0 together, so that a return below for lack of
        // input cannot leave old bytes looking undelivered for the next call.
        outputConsumed = 0;
        outputFilled = 0;
        outputDescriptor.pos = 0;
        outputDescriptor.size = outputBufferLength;

        if (inputDescriptor.pos == inputDescriptor.size) {
            const std::size_t read = input.Read(std::span<std::uint8_t>(inputBuffer.get(), inputBufferLength));
            if (read > 0) {
                inputDescriptor.size = read;
                inputDescriptor.pos = 0;
            } else if (!libraryMayHoldMore) {
                return written;
            }
            // Otherwise the input has ended while the library still holds decoded
            // bytes (a frame cut short of its checksum, a raw block cut short):
            // a call with no input hands them over.
        }

        const std::size_t result = ZstdNative::ZSTD_decompressStream(context.get(), &outputDescriptor, &inputDescriptor);
        inputSize = static_cast<std::uint32_t>(inputDescriptor.size);
        inputPos = static_cast<std::uint32_t>(inputDescriptor.pos);
        CheckError(result);
        if (outputDescriptor.pos > std::numeric_limits<std::uint32_t>::max())
            throw std::overflow_error("ZSTD output position does not fit in 32 bits");
        outputFilled = static_cast<std::uint32_t>(outputDescriptor.pos);
        if (result == 0) frameEnded = true;
    }
}

} // namespace TavlenLauncher::ZSTD
