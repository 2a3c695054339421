#pragma once

#include "RandomSource.h"
#include "SystemRandom.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TavlenLauncher::InstallConfigUtil {

// The install-configuration cipher: the document's UTF-8 text cut into 214-byte
// chunks, each encrypted on its own into one 256-byte RSA-OAEP (SHA-1) block, the
// blocks stored back to back. No operation throws; every failure gives nothing.
class InstallCfgCodec {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The program's fixed pair: a PKCS#8 private key and its PKCS#1 public key.
    static const std::string_view DecodeKey;
    static const std::string_view EncodeKey;

    // Decrypts 256-byte blocks with the private key in key (PEM). Empty data, a
    // length that is not a multiple of 256, another key or a damaged block give
    // nothing.
    static std::optional<Bytes> DecodeWithKey(std::span<const std::uint8_t> data, std::string_view key);
    // Encrypts data in 214-byte chunks with the key in key (PEM, public or
    // private). Empty data gives nothing. Each call draws fresh OAEP seeds from
    // random (where the platform's cipher takes them from outside).
    static std::optional<Bytes> EncodeWithKey(std::span<const std::uint8_t> data, std::string_view key,
                                              RandomSource& random = SystemRandom::Instance());

    // DecodeWithKey with DecodeKey, then UTF-8 to UTF-16 (ill-formed sequences
    // become U+FFFD, a byte-order mark is kept).
    static std::optional<std::wstring> DecodeToString(std::span<const std::uint8_t> data);
    // UTF-16 to UTF-8 (unpaired surrogates become U+FFFD), then EncodeWithKey
    // with EncodeKey.
    static std::optional<Bytes> EncodeFromString(std::wstring_view text,
                                                 RandomSource& random = SystemRandom::Instance());
};

} // namespace TavlenLauncher::InstallConfigUtil
