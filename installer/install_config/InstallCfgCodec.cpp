#include "InstallCfgCodec.h"

#include "RsaKeyMaterial.h"
#include "RsaOaepCipher.h"
#include "TextEncoding.h"

#include <algorithm>

namespace TavlenLauncher::InstallConfigUtil {

std::optional<InstallCfgCodec::Bytes> InstallCfgCodec::DecodeWithKey(std::span<const std::uint8_t> data,
                                                                     std::string_view key) {
    if (data.empty()) return std::nullopt;
    try {
        const auto cipher = RsaOaepCipher::Create(RsaKeyMaterial::FromPem(key));
        Bytes plain;
        for (std::size_t offset = 0; offset < data.size(); offset += RsaOaepCipher::kBlockSize) {
            // A short last piece is handed over as it is and refused there.
            const auto piece = data.subspan(offset, std::min(RsaOaepCipher::kBlockSize, data.size() - offset));
            const Bytes chunk = cipher->Decrypt(piece);
            plain.insert(plain.end(), chunk.begin(), chunk.end());
        }
        return plain;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<InstallCfgCodec::Bytes> InstallCfgCodec::EncodeWithKey(std::span<const std::uint8_t> data,
                                                                     std::string_view key, RandomSource& random) {
    if (data.empty()) return std::nullopt;
    try {
        const auto cipher = RsaOaepCipher::Create(RsaKeyMaterial::FromPem(key), random);
        Bytes encrypted;
        encrypted.reserve((data.size() + RsaOaepCipher::kMaxChunkSize - 1) / RsaOaepCipher::kMaxChunkSize *
                          RsaOaepCipher::kBlockSize);
        for (std::size_t offset = 0; offset < data.size();) {
            const auto piece = data.subspan(offset, std::min(RsaOaepCipher::kMaxChunkSize, data.size() - offset));
            const Bytes block = cipher->Encrypt(piece);
            encrypted.insert(encrypted.end(), block.begin(), block.end());
            offset += piece.size();
        }
        return encrypted;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::wstring> InstallCfgCodec::DecodeToString(std::span<const std::uint8_t> data) {
    try {
        const auto plain = DecodeWithKey(data, DecodeKey);
        if (!plain) return std::nullopt;
        return TextEncoding::Utf8ToUtf16(*plain);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<InstallCfgCodec::Bytes> InstallCfgCodec::EncodeFromString(std::wstring_view text, RandomSource& random) {
    try {
        const std::string utf8 = TextEncoding::Utf16ToUtf8(text);
        return EncodeWithKey(std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()), EncodeKey,
                             random);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace TavlenLauncher::InstallConfigUtil
