#pragma once

#include "Stream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace TavlenLauncher::ZSTD {

// XXH3-128 (xxHash 0.8) with seed 0 and the default secret: the content hash of
// every installed file. A digest is two words, the low half first; stored as 16
// bytes it is the low half little-endian followed by the high half little-endian.
class XXHash3 {
public:
    // The published default secret.
    static constexpr std::size_t kSecretSize = 192;
    static const std::array<std::uint8_t, kSecretSize> kSecret;

    // A hasher reset with seed 0 and kSecret.
    static std::unique_ptr<XXHash3> Create();

    XXHash3(const XXHash3&) = delete;
    XXHash3& operator=(const XXHash3&) = delete;
    virtual ~XXHash3();

    // Starts over. Only seed 0 with a secret of at least 136 bytes is meaningful here.
    void Reset(std::uint64_t seed, std::span<const std::uint8_t> secret);
    void Update(std::span<const std::uint8_t> data);
    // The digest of everything since Reset; the state is left unchanged.
    void Digest128(std::span<std::uint64_t> destination) const;
    // Hashes the stream from its position to its end; the hasher must be fresh.
    void HashData128(std::span<std::uint64_t> destination, Stream& stream);
    // The one-shot digest of a whole input.
    static void Hash128(std::span<std::uint64_t> destination, std::span<const std::uint8_t> input,
                        std::span<const std::uint8_t> secret, std::uint64_t seed);

    // Gives the read buffer back to the pool; idempotent.
    virtual void Dispose();

    static constexpr std::size_t ReadBufferSize = 65536;

private:
    XXHash3();

    struct Hash128Result {
        std::uint64_t low64;
        std::uint64_t high64;
    };

    static Hash128Result xxh3_0to16_128(const std::uint8_t* input, std::size_t length, const std::uint8_t* secret,
                                        std::uint64_t seed);
    static Hash128Result xxh3_len_1to3_128(const std::uint8_t* input, std::size_t length,
                                           const std::uint8_t* secret, std::uint64_t seed);
    static Hash128Result xxh3_len_4to8_128(const std::uint8_t* input, std::size_t length,
                                           const std::uint8_t* secret, std::uint64_t seed);
    static Hash128Result xxh3_len_9to16_128(const std::uint8_t* input, std::size_t length,
                                            const std::uint8_t* secret, std::uint64_t seed);
    static Hash128Result xxh3_17to128_128(const std::uint8_t* input, std::size_t length,
                                          const std::uint8_t* secret, std::uint64_t seed);
    static Hash128Result xxh3_129to240_128(const std::uint8_t* input, std::size_t length,
                                           const std::uint8_t* secret, std::uint64_t seed);
    static Hash128Result xxh3_hashLong_128(const std::uint8_t* input, std::size_t length,
                                           const std::uint8_t* secret, std::size_t secretSize);
    static void xxh3_accumulate(std::uint64_t* acc, const std::uint8_t* input, const std::uint8_t* secret,
                                std::size_t nbStripes);
    static std::uint64_t xxh3_merge_accs(const std::uint64_t* acc, const std::uint8_t* secret, std::uint64_t start);
    static std::uint64_t xxh3_mix2accs(const std::uint64_t* acc, const std::uint8_t* secret);
    static Hash128Result Hash128Dispatch(const std::uint8_t* input, std::size_t length, const std::uint8_t* secret,
                                         std::size_t secretSize, std::uint64_t seed);

    void ConsumeStripes(std::uint64_t* accumulators, std::int32_t& stripesSoFar, const std::uint8_t* input,
                        std::size_t nbStripes) const;
    void DigestLong(std::uint64_t* accumulators) const;

    std::array<std::uint64_t, 8> acc{};
    std::array<std::uint8_t, 256> buffer{};
    std::int32_t bufferedSize = 0;
    std::int32_t nbStripesSoFar = 0;
    std::int32_t totalLen = 0;
    std::int32_t nbStripesPerBlock = 0;
    std::int32_t secretLimit = 0;
    std::vector<std::uint8_t> secret;
    std::uint64_t seed = 0;
    std::vector<std::uint8_t> readBuffer;
    bool disposed = false;
};

} // namespace TavlenLauncher::ZSTD
