#pragma once

#include "Stream.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace TavlenLauncher::Installer {

// The data ended before an item was complete.
class EndOfStreamException : public std::runtime_error {
public:
    EndOfStreamException() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

// An item that cannot be what it claims to be.
class InvalidDataException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the packages' primitive items from a stream, exactly: it never reads
// ahead, so after the last item the stream stands at the next byte.
class PackageReader {
public:
    explicit PackageReader(Stream& stream) : stream(stream) {}

    std::int32_t ReadInt32();
    // 7-bit variable-length byte count (at most five bytes, not negative), then
    // that many bytes of UTF-8; invalid UTF-8 becomes U+FFFD.
    std::wstring ReadString();
    void ReadBytes(std::span<std::uint8_t> destination);

private:
    std::int32_t Read7BitEncodedInt();
    std::uint8_t ReadByte();

    Stream& stream;
};

} // namespace TavlenLauncher::Installer
