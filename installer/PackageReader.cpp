/*
 * Reads package items from the stream without reading ahead. ReadBytes loops until its span is
 * full, and the integer, byte and string readers build on it, so each item takes just its own
 * bytes. A stream that ends too soon throws EndOfStreamException, and a malformed length throws
 * InvalidDataException.
 */
#include "PackageReader.h"

#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <vector>

namespace TavlenLauncher::Installer {

void PackageReader::ReadBytes(std::span<std::uint8_t> destination) {
    std::size_t filled = 0;
    while (filled < destination.size()) {
        const auto got = stream.Read(destination.subspan(filled));
        // A read of zero bytes counts as the stream's end, so a partial item is never returned.
        if (got == 0) throw EndOfStreamException();
        filled += got;
    }
}

std::uint8_t PackageReader::ReadByte() {
    std::array<std::uint8_t, 1> byte{};
    ReadBytes(byte);
    return byte[0];
}

std::int32_t PackageReader::ReadInt32() {
    std::array<std::uint8_t, 4> bytes{};
    ReadBytes(bytes);
    // Little-endian: the bytes 01 00 00 80 give 0x80000001, which the cast makes negative.
    const std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

// Seven bits per byte, lowest group first, with the high bit saying another byte follows: 0xAC
// 0x02 gives 0x2C | (2 << 7) = 300.
std::int32_t PackageReader::Read7BitEncodedInt() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 28; shift += 7) {
        const std::uint8_t byte = ReadByte();
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return static_cast<std::int32_t>(value);
    }
    // The fifth byte carries the top four bits and must end the number.
    const std::uint8_t last = ReadByte();
    // Only four bits are left for the fifth byte, so anything above 0x0F is refused, including a
    // set continuation bit.
    if (last > 0x0F) throw InvalidDataException("Too many bytes in what should have been a 7-bit encoded integer.");
    value |= static_cast<std::uint32_t>(last) << 28;
    return static_cast<std::int32_t>(value);
}

std::wstring PackageReader::ReadString() {
    const std::int32_t length = Read7BitEncodedInt();
    if (length < 0) throw InvalidDataException("Invalid string length " + std::to_string(length) + " in the package.");
    // A length beyond what the stream holds fails here, before it can claim memory.
    const std::int64_t remaining = stream.Length() - stream.Position();
    if (length > remaining) throw EndOfStreamException();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    ReadBytes(bytes);
    return TextEncoding::Utf8ToUtf16(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace TavlenLauncher::Installer
