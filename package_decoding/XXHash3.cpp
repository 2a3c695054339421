/*
 * Computes 128-bit XXH3 digests in two ways built from the same helpers: a one-shot form, where
 * Hash128Dispatch picks a routine by input length (0-16, 17-128, 129-240, longer), and a streaming
 * form, where Update feeds 64-byte stripes into eight accumulator lanes and keeps the unconsumed
 * tail in a 256-byte buffer. Digest128 finishes from a copy of that state, so it may be called
 * again. Reset must run first; it sets the secret, seed and block geometry that ConsumeStripes and
 * DigestLong use. HashData128 feeds Update from a stream through a pooled read buffer.
 */
#include "XXHash3.h"

#include "BufferPool.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace TavlenLauncher::ZSTD {

namespace {

// Fixed multipliers and start values of the mixing steps; any change here changes every digest, so
// digests stored earlier would stop matching.
constexpr std::uint32_t PRIME32_1 = 0x9E3779B1U;
constexpr std::uint32_t PRIME32_2 = 0x85EBCA77U;
constexpr std::uint32_t PRIME32_3 = 0xC2B2AE3DU;
constexpr std::uint64_t PRIME64_1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t PRIME64_2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t PRIME64_3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t PRIME64_4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t PRIME64_5 = 0x27D4EB2F165667C5ULL;
constexpr std::uint64_t PRIME_MX1 = 0x165667919E3779F9ULL;
constexpr std::uint64_t PRIME_MX2 = 0x9FB21C651E98DF25ULL;

// Each 64-byte stripe advances the secret by 8 bytes, so a 192-byte secret gives (192 - 64) / 8 =
// 16 stripes, 1024 input bytes, per block before the lanes are scrambled.
constexpr std::size_t STRIPE_LEN = 64;
constexpr std::size_t SECRET_CONSUME_RATE = 8;
constexpr std::size_t ACC_NB = 8;
// The 129-240 path reads the secret up to byte 103 + 32 - 1 = 134, which is why no secret shorter
// than this is accepted.
constexpr std::size_t SECRET_SIZE_MIN = 136;
constexpr std::size_t SECRET_LASTACC_START = 7;
constexpr std::size_t SECRET_MERGEACCS_START = 11;
constexpr std::size_t MIDSIZE_MAX = 240;
constexpr std::size_t MIDSIZE_STARTOFFSET = 3;
constexpr std::size_t MIDSIZE_LASTOFFSET = 17;
// Four stripes; the streaming buffer is consumed only in these whole units.
constexpr std::size_t INTERNAL_BUFFER_SIZE = 256;
constexpr std::size_t INTERNAL_BUFFER_STRIPES = INTERNAL_BUFFER_SIZE / STRIPE_LEN;

constexpr std::array<std::uint64_t, ACC_NB> InitialAccumulators = {
    PRIME32_3, PRIME64_1, PRIME64_2, PRIME64_3, PRIME64_4, PRIME32_2, PRIME64_5, PRIME32_1};

// Loads are byte copies so that unaligned input is fine; the arithmetic is defined
// on little-endian words, which is what every target of this program uses.
inline std::uint64_t ReadLE64(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline std::uint32_t ReadLE32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Reverses the byte order of a 32-bit word; Swap64 reverses each half and exchanges them.
inline std::uint32_t Swap32(std::uint32_t x) {
    return ((x << 24) & 0xff000000U) | ((x << 8) & 0x00ff0000U) | ((x >> 8) & 0x0000ff00U) | ((x >> 24) & 0xffU);
}

inline std::uint64_t Swap64(std::uint64_t x) {
    return (static_cast<std::uint64_t>(Swap32(static_cast<std::uint32_t>(x))) << 32) |
           Swap32(static_cast<std::uint32_t>(x >> 32));
}

inline std::uint32_t RotateLeft32(std::uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}

#if defined(__SIZEOF_INT128__)
// Only where the compiler offers a 128-bit integer; otherwise the product is built from four
// 32-bit partial products.
__extension__ typedef unsigned __int128 UInt128;
#endif

struct Product128 {
    std::uint64_t low64;
    std::uint64_t high64;
};

inline Product128 Multiply64To128(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const UInt128 product = static_cast<UInt128>(a) * b;
    return {static_cast<std::uint64_t>(product), static_cast<std::uint64_t>(product >> 64)};
#else
    // cross cannot overflow: at most (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1.
    const std::uint64_t loLo = (a & 0xFFFFFFFFU) * (b & 0xFFFFFFFFU);
    const std::uint64_t hiLo = (a >> 32) * (b & 0xFFFFFFFFU);
    const std::uint64_t loHi = (a & 0xFFFFFFFFU) * (b >> 32);
    const std::uint64_t hiHi = (a >> 32) * (b >> 32);
    const std::uint64_t cross = (loLo >> 32) + (hiLo & 0xFFFFFFFFU) + loHi;
    return {(cross << 32) | (loLo & 0xFFFFFFFFU), (hiLo >> 32) + (cross >> 32) + hiHi};
#endif
}

// Folds the full 128-bit product into 64 bits by xoring its halves, so high bits of the product
// still reach the result.
inline std::uint64_t MultiplyFold64(std::uint64_t a, std::uint64_t b) {
    const Product128 product = Multiply64To128(a, b);
    return product.low64 ^ product.high64;
}

inline std::uint64_t XorShift64(std::uint64_t v, int shift) {
    return v ^ (v >> shift);
}

inline std::uint64_t XXH64_avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= PRIME64_2;
    h ^= h >> 29;
    h *= PRIME64_3;
    h ^= h >> 32;
    return h;
}

inline std::uint64_t XXH3_avalanche(std::uint64_t h) {
    h = XorShift64(h, 37);
    h *= PRIME_MX1;
    h = XorShift64(h, 32);
    return h;
}

// The seed is added to the first secret word and subtracted from the second, so seeds shift both
// halves in opposite directions.
inline std::uint64_t Mix16B(const std::uint8_t* input, const std::uint8_t* secret, std::uint64_t seed) {
    return MultiplyFold64(ReadLE64(input) ^ (ReadLE64(secret) + seed), ReadLE64(input + 8) ^ (ReadLE64(secret + 8) - seed));
}

struct Accumulator128 {
    std::uint64_t low64;
    std::uint64_t high64;
};

// Crosses the two 16-byte inputs: each one's keyed mix goes into one half of the accumulator and
// its raw word sum into the other.
inline void Mix32B(Accumulator128& acc, const std::uint8_t* input1, const std::uint8_t* input2,
                   const std::uint8_t* secret, std::uint64_t seed) {
    acc.low64 += Mix16B(input1, secret, seed);
    acc.low64 ^= ReadLE64(input2) + ReadLE64(input2 + 8);
    acc.high64 += Mix16B(input2, secret + 16, seed);
    acc.high64 ^= ReadLE64(input1) + ReadLE64(input1 + 8);
}

// One 64-byte stripe into the eight lanes. Written as a plain loop over the
// lanes so that the compiler is free to vectorise it.
inline void Accumulate512(std::uint64_t* __restrict acc, const std::uint8_t* __restrict input,
                          const std::uint8_t* __restrict secret) {
    for (std::size_t i = 0; i < ACC_NB; ++i) {
        const std::uint64_t dataValue = ReadLE64(input + 8 * i);
        const std::uint64_t dataKey = dataValue ^ ReadLE64(secret + 8 * i);
        // i ^ 1 pairs lanes 0-1, 2-3, 4-5, 6-7, so the raw word 0 lands in lane 1 and word 1 in
        // lane 0.
        acc[i ^ 1] += dataValue;
        // The two 32-bit halves of the keyed word multiply without overflow, since the product
        // fits in 64 bits.
        acc[i] += (dataKey & 0xFFFFFFFFU) * (dataKey >> 32);
    }
}

// Run after every full block with the last 64 bytes of the secret, so the lanes do not keep only
// sums over long inputs.
inline void ScrambleAcc(std::uint64_t* __restrict acc, const std::uint8_t* __restrict secret) {
    for (std::size_t i = 0; i < ACC_NB; ++i) {
        std::uint64_t value = acc[i];
        value = XorShift64(value, 47);
        value ^= ReadLE64(secret + 8 * i);
        value *= PRIME32_1;
        acc[i] = value;
    }
}

// Both digest halves are written, so one-word destinations are refused before anything is
// computed.
void CheckDestination(std::span<std::uint64_t> destination) {
    if (destination.size() < 2) throw std::out_of_range("A digest needs two 64-bit words");
}

} // namespace

const std::array<std::uint8_t, XXHash3::kSecretSize> XXHash3::kSecret = {
    0xb8, 0xfe, 0x6c, 0x39, 0x23, 0xa4, 0x4b, 0xbe, 0x7c, 0x01, 0x81, 0x2c, 0xf7, 0x21, 0xad, 0x1c,
    0xde, 0xd4, 0x6d, 0xe9, 0x83, 0x90, 0x97, 0xdb, 0x72, 0x40, 0xa4, 0xa4, 0xb7, 0xb3, 0x67, 0x1f,
    0xcb, 0x79, 0xe6, 0x4e, 0xcc, 0xc0, 0xe5, 0x78, 0x82, 0x5a, 0xd0, 0x7d, 0xcc, 0xff, 0x72, 0x21,
    0xb8, 0x08, 0x46, 0x74, 0xf7, 0x43, 0x24, 0x8e, 0xe0, 0x35, 0x90, 0xe6, 0x81, 0x3a, 0x26, 0x4c,
    0x3c, 0x28, 0x52, 0xbb, 0x91, 0xc3, 0x00, 0xcb, 0x88, 0xd0, 0x65, 0x8b, 0x1b, 0x53, 0x2e, 0xa3,
    0x71, 0x64, 0x48, 0x97, 0xa2, 0x0d, 0xf9, 0x4e, 0x38, 0x19, 0xef, 0x46, 0xa9, 0xde, 0xac, 0xd8,
    0xa8, 0xfa, 0x76, 0x3f, 0xe3, 0x9c, 0x34, 0x3f, 0xf9, 0xdc, 0xbb, 0xc7, 0xc7, 0x0b, 0x4f, 0x1d,
    0x8a, 0x51, 0xe0, 0x4b, 0xcd, 0xb4, 0x59, 0x31, 0xc8, 0x9f, 0x7e, 0xc9, 0xd9, 0x78, 0x73, 0x64,
    0xea, 0xc5, 0xac, 0x83, 0x34, 0xd3, 0xeb, 0xc3, 0xc5, 0x81, 0xa0, 0xff, 0xfa, 0x13, 0x63, 0xeb,
    0x17, 0x0d, 0xdd, 0x51, 0xb7, 0xf0, 0xda, 0x49, 0xd3, 0x16, 0x55, 0x26, 0x29, 0xd4, 0x68, 0x9e,
    0x2b, 0x16, 0xbe, 0x58, 0x7d, 0x47, 0xa1, 0xfc, 0x8f, 0xf8, 0xb8, 0xd1, 0x7a, 0xd0, 0x31, 0xce,
    0x45, 0xcb, 0x3a, 0x8f, 0x95, 0x16, 0x04, 0x28, 0xaf, 0xd7, 0xfb, 0xca, 0xbb, 0x4b, 0x40, 0x7e,
};

// The rented buffer is used only by HashData128; Update and Digest128 work on the fixed buffer
// member.
XXHash3::XXHash3() : readBuffer(BufferPool::Shared().Rent(ReadBufferSize)) {}

XXHash3::~XXHash3() {
    Dispose();
}

std::unique_ptr<XXHash3> XXHash3::Create() {
    // Built with new because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<XXHash3> hasher(new XXHash3());
    hasher->Reset(0, kSecret);
    return hasher;
}

void XXHash3::Dispose() {
    // The flag makes a second call a no-op, so the destructor may run after an explicit Dispose.
    if (disposed) return;
    disposed = true;
    BufferPool::Shared().Return(std::move(readBuffer));
    readBuffer = {};
}

void XXHash3::Reset(std::uint64_t newSeed, std::span<const std::uint8_t> newSecret) {
    // Checked before any field changes, so a rejected secret leaves the previous state intact.
    if (newSecret.size() < SECRET_SIZE_MIN) throw std::invalid_argument("An XXH3 secret needs at least 136 bytes");
    acc = InitialAccumulators;
    bufferedSize = 0;
    nbStripesSoFar = 0;
    totalLen = 0;
    seed = newSeed;
    // The secret is copied, so the caller's span need not outlive the hasher.
    secret.assign(newSecret.begin(), newSecret.end());
    // For the 192-byte kSecret: secretLimit = 128 and nbStripesPerBlock = 16; for the 136-byte
    // minimum: 72 and 9.
    secretLimit = static_cast<std::int32_t>(secret.size() - STRIPE_LEN);
    nbStripesPerBlock = secretLimit / static_cast<std::int32_t>(SECRET_CONSUME_RATE);
}

// ---- one-shot ---------------------------------------------------------------

XXHash3::Hash128Result XXHash3::xxh3_len_1to3_128(const std::uint8_t* input, std::size_t length,
                                                   const std::uint8_t* secret, std::uint64_t seed) {
    // The first, middle and last bytes, which overlap for short input: for length 1 all three are
    // input[0]; for length 2 they are input[0], input[1], input[1].
    const std::uint8_t c1 = input[0];
    const std::uint8_t c2 = input[length >> 1];
    const std::uint8_t c3 = input[length - 1];
    // The length goes into the second byte, so inputs of different lengths with the same bytes
    // still differ.
    const std::uint32_t combinedLow = (static_cast<std::uint32_t>(c1) << 16) | (static_cast<std::uint32_t>(c2) << 24) |
                                      (static_cast<std::uint32_t>(c3) << 0) | (static_cast<std::uint32_t>(length) << 8);
    const std::uint32_t combinedHigh = RotateLeft32(Swap32(combinedLow), 13);
    const std::uint64_t bitflipLow = (ReadLE32(secret) ^ ReadLE32(secret + 4)) + seed;
    const std::uint64_t bitflipHigh = (ReadLE32(secret + 8) ^ ReadLE32(secret + 12)) - seed;
    return {XXH64_avalanche(combinedLow ^ bitflipLow), XXH64_avalanche(combinedHigh ^ bitflipHigh)};
}

XXHash3::Hash128Result XXHash3::xxh3_len_4to8_128(const std::uint8_t* input, std::size_t length,
                                                   const std::uint8_t* secret, std::uint64_t seed) {
    // Puts the byte-swapped low half of the seed into its high half; seed 0 stays 0.
    seed ^= static_cast<std::uint64_t>(Swap32(static_cast<std::uint32_t>(seed))) << 32;
    const std::uint32_t inputLow = ReadLE32(input);
    // For length 5 the two 4-byte reads cover bytes 0-3 and 1-4; they overlap for any length below
    // 8.
    const std::uint32_t inputHigh = ReadLE32(input + length - 4);
    const std::uint64_t input64 = inputLow + (static_cast<std::uint64_t>(inputHigh) << 32);
    const std::uint64_t bitflip = (ReadLE64(secret + 16) ^ ReadLE64(secret + 24)) + seed;
    const std::uint64_t keyed = input64 ^ bitflip;
    Product128 m = Multiply64To128(keyed, PRIME64_1 + (static_cast<std::uint64_t>(length) << 2));
    m.high64 += m.low64 << 1;
    m.low64 ^= m.high64 >> 3;
    m.low64 = XorShift64(m.low64, 35);
    m.low64 *= PRIME_MX2;
    m.low64 = XorShift64(m.low64, 28);
    m.high64 = XXH3_avalanche(m.high64);
    return {m.low64, m.high64};
}

XXHash3::Hash128Result XXHash3::xxh3_len_9to16_128(const std::uint8_t* input, std::size_t length,
                                                    const std::uint8_t* secret, std::uint64_t seed) {
    const std::uint64_t bitflipLow = (ReadLE64(secret + 32) ^ ReadLE64(secret + 40)) - seed;
    const std::uint64_t bitflipHigh = (ReadLE64(secret + 48) ^ ReadLE64(secret + 56)) + seed;
    const std::uint64_t inputLow = ReadLE64(input);
    // Reads the last 8 bytes, overlapping the first read when length < 16.
    std::uint64_t inputHigh = ReadLE64(input + length - 8);
    Product128 m = Multiply64To128(inputLow ^ inputHigh ^ bitflipLow, PRIME64_1);
    // Puts length - 1, at most 15, into the top bits of the low half: length 16 adds 15 << 54.
    m.low64 += static_cast<std::uint64_t>(length - 1) << 54;
    inputHigh ^= bitflipHigh;
    m.high64 += inputHigh + (inputHigh & 0xFFFFFFFFU) * static_cast<std::uint64_t>(PRIME32_2 - 1);
    m.low64 ^= Swap64(m.high64);
    Product128 h = Multiply64To128(m.low64, PRIME64_2);
    h.high64 += m.high64 * PRIME64_2;
    return {XXH3_avalanche(h.low64), XXH3_avalanche(h.high64)};
}

XXHash3::Hash128Result XXHash3::xxh3_0to16_128(const std::uint8_t* input, std::size_t length,
                                                const std::uint8_t* secret, std::uint64_t seed) {
    // Lengths 9-16, 4-8 and 1-3 have their own routines; only the empty input falls through.
    if (length > 8) return xxh3_len_9to16_128(input, length, secret, seed);
    if (length > 3) return xxh3_len_4to8_128(input, length, secret, seed);
    if (length > 0) return xxh3_len_1to3_128(input, length, secret, seed);
    // An empty input depends only on the seed and secret bytes 64-95.
    const std::uint64_t bitflipLow = ReadLE64(secret + 64) ^ ReadLE64(secret + 72);
    const std::uint64_t bitflipHigh = ReadLE64(secret + 80) ^ ReadLE64(secret + 88);
    return {XXH64_avalanche(seed ^ bitflipLow), XXH64_avalanche(seed ^ bitflipHigh)};
}

XXHash3::Hash128Result XXHash3::xxh3_17to128_128(const std::uint8_t* input, std::size_t length,
                                                  const std::uint8_t* secret, std::uint64_t seed) {
    Accumulator128 acc{static_cast<std::uint64_t>(length) * PRIME64_1, 0};
    // Mixes pairs taken from both ends, inner pairs first. For length 100: (48, 36) with secret
    // 96, (32, 52) with 64, (16, 68) with 32, then (0, 84) with 0; the pairs overlap for lengths
    // that are not multiples of 32.
    if (length > 32) {
        if (length > 64) {
            if (length > 96) Mix32B(acc, input + 48, input + length - 64, secret + 96, seed);
            Mix32B(acc, input + 32, input + length - 48, secret + 64, seed);
        }
        Mix32B(acc, input + 16, input + length - 32, secret + 32, seed);
    }
    Mix32B(acc, input, input + length - 16, secret, seed);
    const std::uint64_t low = acc.low64 + acc.high64;
    const std::uint64_t high = acc.low64 * PRIME64_1 + acc.high64 * PRIME64_4 +
                               (static_cast<std::uint64_t>(length) - seed) * PRIME64_2;
    // 0 - x negates modulo 2^64, giving the high half a different finish from the low half.
    return {XXH3_avalanche(low), 0 - XXH3_avalanche(high)};
}

XXHash3::Hash128Result XXHash3::xxh3_129to240_128(const std::uint8_t* input, std::size_t length,
                                                   const std::uint8_t* secret, std::uint64_t seed) {
    // For length 240: nbRounds = 7; rounds 0-3 use secret 0-127, then after the avalanche rounds
    // 4-6 use secret offsets 3, 35 and 67.
    const std::size_t nbRounds = length / 32;
    Accumulator128 acc{static_cast<std::uint64_t>(length) * PRIME64_1, 0};
    for (std::size_t i = 0; i < 4; ++i) Mix32B(acc, input + 32 * i, input + 32 * i + 16, secret + 32 * i, seed);
    acc.low64 = XXH3_avalanche(acc.low64);
    acc.high64 = XXH3_avalanche(acc.high64);
    for (std::size_t i = 4; i < nbRounds; ++i)
        Mix32B(acc, input + 32 * i, input + 32 * i + 16, secret + MIDSIZE_STARTOFFSET + 32 * (i - 4), seed);
    // The last 32 bytes are taken in reverse order with the negated seed and secret offset 136 -
    // 17 - 16 = 103, whatever the secret's size.
    Mix32B(acc, input + length - 16, input + length - 32, secret + SECRET_SIZE_MIN - MIDSIZE_LASTOFFSET - 16, 0 - seed);
    const std::uint64_t low = acc.low64 + acc.high64;
    const std::uint64_t high = acc.low64 * PRIME64_1 + acc.high64 * PRIME64_4 +
                               (static_cast<std::uint64_t>(length) - seed) * PRIME64_2;
    return {XXH3_avalanche(low), 0 - XXH3_avalanche(high)};
}

void XXHash3::xxh3_accumulate(std::uint64_t* acc, const std::uint8_t* input, const std::uint8_t* secret,
                              std::size_t nbStripes) {
    // Input moves 64 bytes per stripe while the secret moves only 8, so consecutive stripes use
    // overlapping secret windows.
    for (std::size_t n = 0; n < nbStripes; ++n)
        Accumulate512(acc, input + n * STRIPE_LEN, secret + n * SECRET_CONSUME_RATE);
}

std::uint64_t XXHash3::xxh3_mix2accs(const std::uint64_t* acc, const std::uint8_t* secret) {
    return MultiplyFold64(acc[0] ^ ReadLE64(secret), acc[1] ^ ReadLE64(secret + 8));
}

// Each of the four lane pairs meets its own 16 secret bytes, 64 in all from the given offset,
// added to start before the final avalanche.
std::uint64_t XXHash3::xxh3_merge_accs(const std::uint64_t* acc, const std::uint8_t* secret, std::uint64_t start) {
    std::uint64_t result = start;
    for (std::size_t i = 0; i < 4; ++i) result += xxh3_mix2accs(acc + 2 * i, secret + 16 * i);
    return XXH3_avalanche(result);
}

XXHash3::Hash128Result XXHash3::xxh3_hashLong_128(const std::uint8_t* input, std::size_t length,
                                                   const std::uint8_t* secret, std::size_t secretSize) {
    alignas(64) std::array<std::uint64_t, ACC_NB> acc = InitialAccumulators;
    // Example with the 192-byte secret and length 1024: 16 stripes per block, blockLength 1024,
    // nbBlocks = 1023 / 1024 = 0, so 15 stripes are accumulated and the last stripe is bytes
    // 960-1023.
    const std::size_t stripesPerBlock = (secretSize - STRIPE_LEN) / SECRET_CONSUME_RATE;
    const std::size_t blockLength = STRIPE_LEN * stripesPerBlock;
    // length - 1 keeps at least one byte out of the blocks, so the final stripe is never empty;
    // length 1025 gives one block and then zero stripes before it.
    const std::size_t nbBlocks = (length - 1) / blockLength;
    for (std::size_t n = 0; n < nbBlocks; ++n) {
        xxh3_accumulate(acc.data(), input + n * blockLength, secret, stripesPerBlock);
        ScrambleAcc(acc.data(), secret + secretSize - STRIPE_LEN);
    }
    const std::size_t nbStripes = ((length - 1) - blockLength * nbBlocks) / STRIPE_LEN;
    xxh3_accumulate(acc.data(), input + nbBlocks * blockLength, secret, nbStripes);
    // The final stripe is always the last 64 input bytes, overlapping bytes already consumed,
    // keyed at secretSize - 64 - 7 (121 for 192 bytes).
    Accumulate512(acc.data(), input + length - STRIPE_LEN, secret + secretSize - STRIPE_LEN - SECRET_LASTACC_START);
    const std::uint64_t low = xxh3_merge_accs(acc.data(), secret + SECRET_MERGEACCS_START,
                                              static_cast<std::uint64_t>(length) * PRIME64_1);
    // The high half reuses the same lanes with a secret window near the end and a complemented
    // start, so both halves come from one accumulation pass.
    const std::uint64_t high = xxh3_merge_accs(acc.data(), secret + secretSize - STRIPE_LEN - SECRET_MERGEACCS_START,
                                               ~(static_cast<std::uint64_t>(length) * PRIME64_2));
    return {low, high};
}

XXHash3::Hash128Result XXHash3::Hash128Dispatch(const std::uint8_t* input, std::size_t length,
                                                const std::uint8_t* secret, std::size_t secretSize,
                                                std::uint64_t seed) {
    // Shared with Digest128's short path; only the long path ignores the seed and uses the
    // secret's size.
    if (length <= 16) return xxh3_0to16_128(input, length, secret, seed);
    if (length <= 128) return xxh3_17to128_128(input, length, secret, seed);
    if (length <= MIDSIZE_MAX) return xxh3_129to240_128(input, length, secret, seed);
    return xxh3_hashLong_128(input, length, secret, secretSize);
}

void XXHash3::Hash128(std::span<std::uint64_t> destination, std::span<const std::uint8_t> input,
                      std::span<const std::uint8_t> secret, std::uint64_t seed) {
    CheckDestination(destination);
    // Checked here because the dispatch reads fixed secret offsets up to byte 134 without
    // checking.
    if (secret.size() < SECRET_SIZE_MIN) throw std::invalid_argument("An XXH3 secret needs at least 136 bytes");
    const Hash128Result result = Hash128Dispatch(input.data(), input.size(), secret.data(), secret.size(), seed);
    destination[0] = result.low64;
    destination[1] = result.high64;
}

// ---- streaming --------------------------------------------------------------

void XXHash3::ConsumeStripes(std::uint64_t* accumulators, std::int32_t& stripesSoFar, const std::uint8_t* input,
                             std::size_t nbStripes) const {
    // Works on a local copy: the lanes then stay in registers instead of being
    // reloaded after every store the compiler cannot prove unrelated to input.
    alignas(64) std::array<std::uint64_t, ACC_NB> lanes;
    std::memcpy(lanes.data(), accumulators, sizeof lanes);
    // Example for kSecret: perBlock 16; with soFar 10 and 40 stripes, 6 stripes finish the block
    // and scramble, then 32 go through the whole-block path, and 2 remain with soFar 2.
    const auto perBlock = static_cast<std::size_t>(nbStripesPerBlock);
    auto soFar = static_cast<std::size_t>(stripesSoFar);
    while (nbStripes > 0) {
        // Whole blocks only when at the start of a block, since each block's secret window starts
        // at offset 0.
        if (soFar == 0 && nbStripes >= perBlock) {
            // Whole blocks, the common case for large updates, as the one-shot form does them.
            const std::uint8_t* const blockEnd = input + (nbStripes / perBlock) * perBlock * STRIPE_LEN;
            for (; input != blockEnd; input += perBlock * STRIPE_LEN) {
                xxh3_accumulate(lanes.data(), input, secret.data(), perBlock);
                ScrambleAcc(lanes.data(), secret.data() + secretLimit);
            }
            // Fewer than perBlock stripes remain, so the next pass takes the partial path.
            nbStripes %= perBlock;
            continue;
        }
        const std::size_t toEndOfBlock = perBlock - soFar;
        const std::size_t now = std::min(nbStripes, toEndOfBlock);
        // The secret resumes where the current block left off, 8 bytes per stripe already
        // consumed.
        xxh3_accumulate(lanes.data(), input, secret.data() + soFar * SECRET_CONSUME_RATE, now);
        input += now * STRIPE_LEN;
        nbStripes -= now;
        soFar += now;
        if (soFar == perBlock) {
            ScrambleAcc(lanes.data(), secret.data() + secretLimit);
            soFar = 0;
        }
    }
    std::memcpy(accumulators, lanes.data(), sizeof lanes);
    // Written back through the reference so the next call continues mid-block.
    stripesSoFar = static_cast<std::int32_t>(soFar);
}

// Keeps between 1 and 256 bytes buffered once any input has arrived, consuming stripes only when
// more data is certain to follow, because the final stripe needs the special last-stripe secret.
void XXHash3::Update(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    const std::uint8_t* input = data.data();
    const std::uint8_t* const end = input + data.size();
    // Counted as the 32-bit word it is stored in; inputs never come near 2 GiB.
    totalLen = static_cast<std::int32_t>(static_cast<std::uint32_t>(totalLen) + static_cast<std::uint32_t>(data.size()));

    // <= keeps a full 256-byte buffer instead of consuming it; a total of 240 bytes or less
    // therefore stays entirely in the buffer.
    if (static_cast<std::size_t>(bufferedSize) + data.size() <= INTERNAL_BUFFER_SIZE) {
        std::memcpy(buffer.data() + bufferedSize, input, data.size());
        bufferedSize += static_cast<std::int32_t>(data.size());
        return;
    }

    // Tops the buffer up to 256 bytes and consumes its four stripes; its last 64 bytes stay in
    // place as the tail DigestLong may need.
    if (bufferedSize != 0) {
        const std::size_t loadSize = INTERNAL_BUFFER_SIZE - static_cast<std::size_t>(bufferedSize);
        std::memcpy(buffer.data() + bufferedSize, input, loadSize);
        input += loadSize;
        ConsumeStripes(acc.data(), nbStripesSoFar, buffer.data(), INTERNAL_BUFFER_STRIPES);
        bufferedSize = 0;
    }

    // Keep 1 to 256 bytes back: the last stripe is only known at the digest.
    if (static_cast<std::size_t>(end - input) > INTERNAL_BUFFER_SIZE) {
        // The - 1 keeps at least one byte back: 512 remaining gives units 1 and keeps 256; 257
        // remaining gives units 1 and keeps 1.
        const auto units = (static_cast<std::size_t>(end - input) - 1) / INTERNAL_BUFFER_SIZE;
        ConsumeStripes(acc.data(), nbStripesSoFar, input, units * INTERNAL_BUFFER_STRIPES);
        input += units * INTERNAL_BUFFER_SIZE;
        // The final stripe may reach back before the buffered tail.
        std::memcpy(buffer.data() + INTERNAL_BUFFER_SIZE - STRIPE_LEN, input - STRIPE_LEN, STRIPE_LEN);
    }

    // Between 1 and 256 bytes here; copying more than 192 overwrites the saved tail, but then at
    // least 64 bytes are buffered and the tail is not needed.
    const auto rest = static_cast<std::size_t>(end - input);
    std::memcpy(buffer.data(), input, rest);
    bufferedSize = static_cast<std::int32_t>(rest);
}

// Finishes the long form into the caller's array without touching the hasher's lanes or stripe
// count, which is what keeps Digest128 const.
void XXHash3::DigestLong(std::uint64_t* accumulators) const {
    std::memcpy(accumulators, acc.data(), sizeof(acc));
    const auto buffered = static_cast<std::size_t>(bufferedSize);
    const std::uint8_t* const lastStripeSecret = secret.data() + secretLimit - SECRET_LASTACC_START;
    // Example: 256 buffered gives (256 - 1) / 64 = 3 stripes, bytes 0-191, then the last stripe is
    // bytes 192-255 with the last-stripe secret.
    if (buffered >= STRIPE_LEN) {
        const std::size_t nbStripes = (buffered - 1) / STRIPE_LEN;
        // A local copy of the block position, so the member stays unchanged.
        std::int32_t stripesSoFar = nbStripesSoFar;
        ConsumeStripes(accumulators, stripesSoFar, buffer.data(), nbStripes);
        Accumulate512(accumulators, buffer.data() + buffered - STRIPE_LEN, lastStripeSecret);
    } else {
        // Example: 10 buffered takes the previous 54 input bytes from buffer bytes 202-255 and
        // appends the 10 buffered ones.
        std::array<std::uint8_t, STRIPE_LEN> lastStripe{};
        const std::size_t catchUp = STRIPE_LEN - buffered;
        std::memcpy(lastStripe.data(), buffer.data() + INTERNAL_BUFFER_SIZE - catchUp, catchUp);
        std::memcpy(lastStripe.data() + catchUp, buffer.data(), buffered);
        Accumulate512(accumulators, lastStripe.data(), lastStripeSecret);
    }
}

void XXHash3::Digest128(std::span<std::uint64_t> destination) const {
    CheckDestination(destination);
    // Read back as unsigned, so the 32-bit counter is compared as a byte count.
    const auto length = static_cast<std::uint64_t>(static_cast<std::uint32_t>(totalLen));
    // Above 240 bytes the streaming lanes hold the result; otherwise Update never consumed
    // anything and the buffer holds the whole input.
    if (length > MIDSIZE_MAX) {
        alignas(64) std::array<std::uint64_t, ACC_NB> accumulators{};
        DigestLong(accumulators.data());
        // The same two merges as xxh3_hashLong_128, with secretLimit standing for secretSize - 64.
        destination[0] = xxh3_merge_accs(accumulators.data(), secret.data() + SECRET_MERGEACCS_START,
                                         length * PRIME64_1);
        destination[1] = xxh3_merge_accs(accumulators.data(),
                                         secret.data() + secretLimit - SECRET_MERGEACCS_START,
                                         ~(length * PRIME64_2));
        return;
    }
    const Hash128Result result = Hash128Dispatch(buffer.data(), static_cast<std::size_t>(length), secret.data(),
                                                 secret.size(), seed);
    destination[0] = result.low64;
    destination[1] = result.high64;
}

void XXHash3::HashData128(std::span<std::uint64_t> destination, Stream& stream) {
    CheckDestination(destination);
    // After Dispose the read buffer is gone, so streaming through it is refused.
    if (disposed) throw std::logic_error("The hasher was disposed");
    const std::span<std::uint8_t> chunk(readBuffer.data(), ReadBufferSize);
    for (;;) {
        const std::size_t count = stream.Read(chunk);
        // A read of zero bytes is taken as the end of the stream.
        if (count < 1) break;
        Update(chunk.first(count));
    }
    Digest128(destination);
}

} // namespace TavlenLauncher::ZSTD
