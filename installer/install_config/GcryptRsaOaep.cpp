#include "GcryptRsaOaep.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

namespace TavlenLauncher::InstallConfigUtil {

namespace {

using UniqueMpi = unique_any<gcry_mpi, gcry_mpi_release>;

void InitializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gcry_check_version(GCRYPT_VERSION)) throw RsaException("libgcrypt is older than the one built against");
        // Nothing here is a long-lived secret worth locked memory.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

void Check(gcry_error_t error, const char* what) {
    if (error) throw RsaException(std::string(what) + ": " + gcry_strerror(error));
}

UniqueMpi ToMpi(std::span<const std::uint8_t> bytes) {
    gcry_mpi_t mpi = nullptr;
    Check(gcry_mpi_scan(&mpi, GCRYMPI_FMT_USG, bytes.data(), bytes.size(), nullptr), "RSA key import");
    return UniqueMpi(mpi);
}

} // namespace

GcryptRsaOaep::GcryptRsaOaep(const RsaKeyMaterial& key, RandomSource& random) : RsaOaepCipher(key), random(random) {
    InitializeLibrary();
    const UniqueMpi n = ToMpi(key.modulus);
    const UniqueMpi e = ToMpi(key.publicExponent);
    gcry_sexp_t sexp = nullptr;
    Check(gcry_sexp_build(&sexp, nullptr, "(public-key(rsa(n%m)(e%m)))", n.get(), e.get()), "RSA key import");
    publicKey.reset(sexp);
    if (!key.HasPrivateKey()) return;

    // libgcrypt wants p < q and u = p^-1 mod q.
    UniqueMpi p = ToMpi(key.prime1);
    UniqueMpi q = ToMpi(key.prime2);
    if (gcry_mpi_cmp(p.get(), q.get()) > 0) std::swap(p, q);
    const UniqueMpi d = ToMpi(key.privateExponent);
    const UniqueMpi u(gcry_mpi_new(0));
    if (!gcry_mpi_invm(u.get(), p.get(), q.get())) throw RsaException("RSA key import: primes are not coprime");
    sexp = nullptr;
    Check(gcry_sexp_build(&sexp, nullptr, "(private-key(rsa(n%m)(e%m)(d%m)(p%m)(q%m)(u%m)))", n.get(), e.get(), d.get(),
                          p.get(), q.get(), u.get()),
          "RSA key import");
    const UniqueSexp fullKey(sexp);
    Check(gcry_pk_testkey(fullKey.get()), "RSA key import");
    // The operations use n, e and d alone: with the primes, libgcrypt blinds the
    // CRT exponent with numbers from its own pool, whose first use on Windows
    // gathers entropy from system statistics for seconds (minutes under load).
    sexp = nullptr;
    Check(gcry_sexp_build(&sexp, nullptr, "(private-key(rsa(n%m)(e%m)(d%m)))", n.get(), e.get(), d.get()),
          "RSA key import");
    privateKey.reset(sexp);
}

std::vector<std::uint8_t> GcryptRsaOaep::EncryptChunk(std::span<const std::uint8_t> chunk) {
    // The OAEP seed (one SHA-1 length) comes from the random source (the system
    // generator in the program), never from libgcrypt's pool, which would have to
    // gather entropy first.
    std::array<std::uint8_t, 20> seed{};
    random.Fill(seed);
    gcry_sexp_t data = nullptr;
    Check(gcry_sexp_build(&data, nullptr, "(data(flags oaep)(hash-algo sha1)(value%b)(random-override%b))",
                          static_cast<int>(chunk.size()), chunk.data(), static_cast<int>(seed.size()), seed.data()),
          "RSA encrypt");
    const UniqueSexp dataOwner(data);
    gcry_sexp_t result = nullptr;
    Check(gcry_pk_encrypt(&result, data, publicKey.get()), "RSA encrypt");
    const UniqueSexp resultOwner(result);
    const UniqueSexp a(gcry_sexp_find_token(result, "a", 0));
    if (!a) throw RsaException("RSA encrypt: no cipher value");
    const UniqueMpi value(gcry_sexp_nth_mpi(a.get(), 1, GCRYMPI_FMT_USG));
    if (!value) throw RsaException("RSA encrypt: no cipher value");
    // The block is the cipher number left-padded with zero bytes to the key size.
    std::vector<std::uint8_t> block(kBlockSize);
    std::size_t written = 0;
    Check(gcry_mpi_print(GCRYMPI_FMT_USG, block.data(), block.size(), &written, value.get()), "RSA encrypt");
    std::rotate(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(written), block.end());
    return block;
}

std::vector<std::uint8_t> GcryptRsaOaep::DecryptBlock(std::span<const std::uint8_t> block) {
    // Blinding would draw from libgcrypt's pool; it guards against timing
    // attacks on a secret key, and this key ships inside the program.
    gcry_sexp_t data = nullptr;
    Check(gcry_sexp_build(&data, nullptr, "(enc-val(flags oaep no-blinding)(hash-algo sha1)(rsa(a%b)))",
                          static_cast<int>(block.size()), block.data()),
          "RSA decrypt");
    const UniqueSexp dataOwner(data);
    gcry_sexp_t result = nullptr;
    Check(gcry_pk_decrypt(&result, data, privateKey.get()), "RSA decrypt");
    const UniqueSexp resultOwner(result);
    const UniqueSexp value(gcry_sexp_find_token(result, "value", 0));
    if (!value) throw RsaException("RSA decrypt: no plain value");
    std::size_t length = 0;
    const char* bytes = gcry_sexp_nth_data(value.get(), 1, &length);
    if (!bytes) throw RsaException("RSA decrypt: no plain value");
    return {reinterpret_cast<const std::uint8_t*>(bytes), reinterpret_cast<const std::uint8_t*>(bytes) + length};
}

} // namespace TavlenLauncher::InstallConfigUtil
