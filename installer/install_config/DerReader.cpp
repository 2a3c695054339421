#include "DerReader.h"

namespace TavlenLauncher::InstallConfigUtil {

namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        const int value = Base64Value(c);
        if (value < 0 || padding > 0) throw KeyFormatException("key text holds a character outside Base64");
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        ++symbols;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
        }
    }
    if (symbols % 4 != 0 || padding > 2) throw KeyFormatException("key text is not whole Base64");
    return out;
}

} // namespace

std::uint8_t DerReader::PeekTag() const {
    if (AtEnd()) throw KeyFormatException("key data ends early");
    return data[position];
}

std::span<const std::uint8_t> DerReader::Read(std::uint8_t tag) {
    if (data.size() - position < 2) throw KeyFormatException("key data ends early");
    if (data[position] != tag) throw KeyFormatException("key data holds an unexpected element");
    ++position;
    std::size_t length = data[position++];
    if (length & 0x80) {
        const std::size_t lengthBytes = length & 0x7F;
        // Key elements are far below 16 MiB; longer length fields are damage.
        if (lengthBytes == 0 || lengthBytes > 3) throw KeyFormatException("key data holds a bad length");
        if (data.size() - position < lengthBytes) throw KeyFormatException("key data ends early");
        length = 0;
        for (std::size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | data[position++];
    }
    if (data.size() - position < length) throw KeyFormatException("key data ends early");
    const auto content = data.subspan(position, length);
    position += length;
    return content;
}

std::vector<std::uint8_t> DerReader::ReadUnsignedInteger() {
    auto content = Read(kInteger);
    if (content.empty()) throw KeyFormatException("key data holds an empty integer");
    if (content[0] & 0x80) throw KeyFormatException("key data holds a negative integer");
    while (!content.empty() && content[0] == 0) content = content.subspan(1);
    return {content.begin(), content.end()};
}

std::string DerReader::PemLabel(std::string_view pem) {
    const std::size_t begin = pem.find(kBegin);
    if (begin == std::string_view::npos) throw KeyFormatException("key text has no PEM header");
    const std::size_t labelStart = begin + kBegin.size();
    const std::size_t labelEnd = pem.find(kDashes, labelStart);
    if (labelEnd == std::string_view::npos) throw KeyFormatException("key text has a broken PEM header");
    return std::string(pem.substr(labelStart, labelEnd - labelStart));
}

std::vector<std::uint8_t> DerReader::DecodePem(std::string_view pem, std::string_view label) {
    const std::string header = std::string(kBegin) + std::string(label) + std::string(kDashes);
    const std::string footer = std::string(kEnd) + std::string(label) + std::string(kDashes);
    const std::size_t begin = pem.find(header);
    if (begin == std::string_view::npos) throw KeyFormatException("key text has no " + std::string(label) + " block");
    const std::size_t bodyStart = begin + header.size();
    const std::size_t end = pem.find(footer, bodyStart);
    if (end == std::string_view::npos) throw KeyFormatException("key text has no PEM footer");
    return DecodeBase64(pem.substr(bodyStart, end - bodyStart));
}

} // namespace TavlenLauncher::InstallConfigUtil
