#pragma once

// How decompress_stream_fuzzer reads its input, and how make_fuzz_seeds writes
// one: buffer sizes, the largest read of the input stream and the piece counts
// come first, the frame's bytes after them.
//
//   2 bytes  input buffer size, little-endian (0: the default)
//   2 bytes  output buffer size (0: the default)
//   2 bytes  largest read the input stream hands out (0: no limit)
//   1 byte   number of piece counts, modulo 8 (none: one count of 0)
//   3 bytes  per piece count, signed 24-bit little-endian (0 or less: everything)
//   rest     the frame, and whatever follows it
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace SkarnFuzz {

struct DecompressPlan {
    std::uint32_t inputBuffer = 0;
    std::uint32_t outputBuffer = 0;
    std::size_t largestRead = 0;
    std::vector<std::int64_t> pieces;
    std::span<const std::uint8_t> frame;

    static std::optional<DecompressPlan> Parse(std::span<const std::uint8_t> data) {
        if (data.size() < 7) return std::nullopt;
        DecompressPlan plan;
        plan.inputBuffer = static_cast<std::uint32_t>(data[0] | data[1] << 8);
        plan.outputBuffer = static_cast<std::uint32_t>(data[2] | data[3] << 8);
        plan.largestRead = static_cast<std::size_t>(data[4] | data[5] << 8);
        const std::size_t count = data[6] % 8;
        if (data.size() < 7 + 3 * count) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* piece = &data[7 + 3 * i];
            std::int32_t value = piece[0] | piece[1] << 8 | piece[2] << 16;
            if (value & 0x800000) value -= 0x1000000;
            plan.pieces.push_back(value);
        }
        if (plan.pieces.empty()) plan.pieces.push_back(0);
        plan.frame = data.subspan(7 + 3 * count);
        return plan;
    }

    std::vector<std::uint8_t> Encode() const {
        std::vector<std::uint8_t> out;
        const auto put16 = [&](std::size_t value) {
            out.push_back(static_cast<std::uint8_t>(value));
            out.push_back(static_cast<std::uint8_t>(value >> 8));
        };
        put16(inputBuffer);
        put16(outputBuffer);
        put16(largestRead);
        out.push_back(static_cast<std::uint8_t>(pieces.size()));
        for (const std::int64_t piece : pieces) {
            const auto bits = static_cast<std::uint32_t>(piece);
            for (int shift = 0; shift < 24; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
        out.insert(out.end(), frame.begin(), frame.end());
        return out;
    }
};

} // namespace SkarnFuzz
