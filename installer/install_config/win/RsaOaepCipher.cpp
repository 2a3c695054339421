/*
 * On Windows the factory returns a wrapper that tries CNG first and switches to libgcrypt for good
 * once CNG reports "not implemented", either while importing the key or during an operation. The
 * wrapper keeps its own copy of the key material so that it can build the libgcrypt cipher late.
 * It also records which back end produced the last result.
 */
#include "CngRsaOaep.h"
#include "GcryptRsaOaep.h"

namespace TavlenLauncher::InstallConfigUtil {

namespace {

// CNG first, as the platform's own cipher. Some systems (Wine among them) answer
// OAEP with "not implemented"; from then on this key uses libgcrypt, which gives
// the same blocks a full CNG would accept.
class CngWithFallback final : public RsaOaepCipher {
public:
    // The base constructor has already checked the key size; only CngNotImplementedException is
    // caught, so any other import failure propagates out of Create.
    CngWithFallback(const RsaKeyMaterial& key, RandomSource& random) : RsaOaepCipher(key), key(key), random(random) {
        try {
            cng = std::make_unique<CngRsaOaep>(key);
        } catch (const CngNotImplementedException&) {
            UseFallback();
        }
    }

    std::string_view BackendName() const override { return lastBackend; }

private:
    std::vector<std::uint8_t> EncryptChunk(std::span<const std::uint8_t> chunk) override {
        // The inner cipher's public Encrypt repeats the argument checks, which pass because this
        // wrapper's own Encrypt already ran them.
        return Run([&](RsaOaepCipher& cipher) { return cipher.Encrypt(chunk); });
    }

    std::vector<std::uint8_t> DecryptBlock(std::span<const std::uint8_t> block) override {
        return Run([&](RsaOaepCipher& cipher) { return cipher.Decrypt(block); });
    }

    template <typename Operation>
    std::vector<std::uint8_t> Run(Operation operation) {
        if (cng) {
            try {
                // If CNG answers "not implemented", the same input is retried on libgcrypt; any
                // other CNG error propagates unchanged.
                auto result = operation(*cng);
                lastBackend = CngRsaOaep::kBackendName;
                return result;
            } catch (const CngNotImplementedException&) {
                UseFallback();
            }
        }
        // cng is empty here, so fallback has been set either by the constructor or by UseFallback
        // just above.
        lastBackend = GcryptRsaOaep::kBackendName;
        return operation(*fallback);
    }

    void UseFallback() {
        cng.reset();
        // libgcrypt is built at most once, and cng is dropped first so that later calls skip
        // straight to it.
        if (!fallback) fallback = std::make_unique<GcryptRsaOaep>(key, random);
    }

    RsaKeyMaterial key;
    RandomSource& random;
    std::unique_ptr<CngRsaOaep> cng;
    std::unique_ptr<GcryptRsaOaep> fallback;
    // This reads CNG even when the constructor already fell back, until the first operation runs.
    std::string_view lastBackend = CngRsaOaep::kBackendName;
};

} // namespace

std::unique_ptr<RsaOaepCipher> RsaOaepCipher::Create(const RsaKeyMaterial& key, RandomSource& random) {
    return std::make_unique<CngWithFallback>(key, random);
}

} // namespace TavlenLauncher::InstallConfigUtil
