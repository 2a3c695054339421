#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TavlenLauncher::InstallConfigUtil {

// A key text or its DER content is not what the codec can use.
class KeyFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the few DER forms an RSA key is made of, front to back, from bytes that
// the caller keeps alive. Every length is checked against what is left, so a
// damaged key fails with a KeyFormatException and never reads out of bounds.
class DerReader {
public:
    static constexpr std::uint8_t kInteger = 0x02;
    static constexpr std::uint8_t kOctetString = 0x04;
    static constexpr std::uint8_t kNull = 0x05;
    static constexpr std::uint8_t kObjectIdentifier = 0x06;
    static constexpr std::uint8_t kSequence = 0x30;

    explicit DerReader(std::span<const std::uint8_t> data) : data(data) {}

    bool AtEnd() const { return position == data.size(); }
    std::uint8_t PeekTag() const;

    // The content of the next element, which must carry tag.
    std::span<const std::uint8_t> Read(std::uint8_t tag);
    // A non-negative INTEGER as big-endian magnitude without leading zero bytes.
    std::vector<std::uint8_t> ReadUnsignedInteger();

    // The body of a PEM text with the given label ("PRIVATE KEY"), Base64-decoded.
    static std::vector<std::uint8_t> DecodePem(std::string_view pem, std::string_view label);
    // The label of the first PEM block in the text.
    static std::string PemLabel(std::string_view pem);

private:
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

} // namespace TavlenLauncher::InstallConfigUtil
