#include "GcryptRsaOaep.h"
#include "InstallCfgCodec.h"
#include "RsaOaepCipher.h"
#ifdef _WIN32
#include "CngRsaOaep.h"
#endif

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace TavlenLauncher::InstallConfigUtil;
using Bytes = std::vector<std::uint8_t>;

RsaKeyMaterial PrivateKey() { return RsaKeyMaterial::FromPem(InstallCfgCodec::DecodeKey); }

Bytes Chunk(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    return bytes;
}

#ifdef _WIN32
// Whether this system's CNG does OAEP at all, asked directly.
bool CngHasOaep() {
    CngRsaOaep cng(PrivateKey());
    try {
        cng.Encrypt(Chunk(10));
        return true;
    } catch (const CngNotImplementedException&) {
        return false;
    }
}
#endif

TEST(RsaOaepCipher, ReportsTheBackEndThatRan) {
    const auto cipher = RsaOaepCipher::Create(PrivateKey());
    const Bytes chunk = Chunk(RsaOaepCipher::kMaxChunkSize);
    const Bytes block = cipher->Encrypt(chunk);
    EXPECT_EQ(block.size(), RsaOaepCipher::kBlockSize);
    EXPECT_EQ(cipher->Decrypt(block), chunk);
    const std::string backend(cipher->BackendName());
    RecordProperty("backend", backend);
    std::printf("RSA-OAEP back end: %s\n", backend.c_str());
#ifdef _WIN32
    EXPECT_EQ(backend, CngHasOaep() ? "CNG" : "libgcrypt");
#else
    EXPECT_EQ(backend, "libgcrypt");
#endif
}

// Blocks are exchangeable between libgcrypt and the platform's cipher, whichever
// that is.
TEST(RsaOaepCipher, BackEndsExchangeBlocks) {
    GcryptRsaOaep gcrypt(PrivateKey());
    const auto platform = RsaOaepCipher::Create(PrivateKey());
    for (std::size_t size : {1, 100, 214}) {
        const Bytes chunk = Chunk(size);
        EXPECT_EQ(platform->Decrypt(gcrypt.Encrypt(chunk)), chunk) << size;
        EXPECT_EQ(gcrypt.Decrypt(platform->Encrypt(chunk)), chunk) << size;
    }
}

// One block in 256 has a cipher number below 2^2040; its leading zero byte must
// be kept so that the block still has 256 bytes and decrypts.
TEST(RsaOaepCipher, KeepsLeadingZeroBytes) {
    const auto cipher = RsaOaepCipher::Create(PrivateKey());
    const Bytes chunk = Chunk(20);
    // Encryption is cheap; 4000 tries miss a leading zero with odds below 1e-6.
    for (int round = 0; round < 4000; ++round) {
        const Bytes block = cipher->Encrypt(chunk);
        ASSERT_EQ(block.size(), RsaOaepCipher::kBlockSize);
        if (block[0] != 0) continue;
        EXPECT_EQ(cipher->Decrypt(block), chunk);
        return;
    }
    FAIL() << "no block with a leading zero byte in 4000 encryptions";
}

// The OAEP seeds come from the source the cipher was given, one seed of 20 bytes
// per block: the build tool relies on it for reproducible resources.
TEST(GcryptRsaOaep, TakesItsSeedsFromTheGivenSource) {
    class Counting final : public RandomSource {
    public:
        void Fill(std::span<std::uint8_t> destination) override {
            requests.push_back(destination.size());
            for (auto& byte : destination) byte = static_cast<std::uint8_t>(next++);
        }
        std::vector<std::size_t> requests;
        unsigned next = 0;
    };
    Counting first;
    Counting second;
    GcryptRsaOaep a(PrivateKey(), first);
    GcryptRsaOaep b(PrivateKey(), second);
    const Bytes chunk = Chunk(100);
    const Bytes block = a.Encrypt(chunk);
    EXPECT_EQ(b.Encrypt(chunk), block);      // the same seed gives the same block
    EXPECT_NE(a.Encrypt(chunk), block);      // the next seed another
    EXPECT_EQ(first.requests, (std::vector<std::size_t>{20, 20}));
    EXPECT_EQ(a.Decrypt(block), chunk);

    class Refusing final : public RandomSource {
    public:
        void Fill(std::span<std::uint8_t>) override { throw RsaException("no random bytes"); }
    } refusing;
    GcryptRsaOaep c(PrivateKey(), refusing);
    EXPECT_THROW(c.Encrypt(chunk), RsaException);
}

TEST(RsaOaepCipher, RefusesWhatDoesNotFit) {
    const auto cipher = RsaOaepCipher::Create(PrivateKey());
    EXPECT_THROW(cipher->Encrypt(Chunk(RsaOaepCipher::kMaxChunkSize + 1)), RsaException);
    EXPECT_THROW(cipher->Encrypt(Chunk(0)), RsaException);
    EXPECT_THROW(cipher->Decrypt(Chunk(255)), RsaException);
    EXPECT_THROW(cipher->Decrypt(Chunk(257)), RsaException);
    const auto publicOnly = RsaOaepCipher::Create(RsaKeyMaterial::FromPem(InstallCfgCodec::EncodeKey));
    EXPECT_THROW(publicOnly->Decrypt(cipher->Encrypt(Chunk(5))), RsaException);

    RsaKeyMaterial small = PrivateKey();
    small.modulus.resize(128);
    EXPECT_ANY_THROW(RsaOaepCipher::Create(small));
}

#ifdef _WIN32
TEST(CngRsaOaep, RoundTripAndExchangeWithLibgcrypt) {
    if (!CngHasOaep())
        GTEST_SKIP() << "this system's CNG answers OAEP padding with STATUS_NOT_IMPLEMENTED (as Wine does); "
                        "the codec runs on libgcrypt here";
    CngRsaOaep cng(PrivateKey());
    GcryptRsaOaep gcrypt(PrivateKey());
    const Bytes chunk = Chunk(214);
    EXPECT_EQ(cng.Decrypt(cng.Encrypt(chunk)), chunk);
    EXPECT_EQ(gcrypt.Decrypt(cng.Encrypt(chunk)), chunk);
    EXPECT_EQ(cng.Decrypt(gcrypt.Encrypt(chunk)), chunk);
}
#endif

} // namespace
