#include "GcryptRsaOaep.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

namespace TavlenLauncher::InstallConfigUtil {

namespace {

using UniqueMpi = unique_any<gcry_mpi, gcry_mpi_release>;
using UniqueSexp = unique_any<gcry_sexp, gcry_sexp_release>;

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

// gcry_sexp_build's arguments are C varargs: each must be an int, a pointer or
// an MPI, as the format asks.
template <class... Arguments>
UniqueSexp Build(const char* what, const char* format, Arguments... arguments) {
    gcry_sexp_t sexp = nullptr;
    Check(gcry_sexp_build(&sexp, nullptr, format, arguments...), what);
    return UniqueSexp(sexp);
}

// Runs gcry_pk_encrypt or gcry_pk_decrypt and gives the result's part named token.
UniqueSexp Apply(gcry_error_t (*operation)(gcry_sexp_t*, gcry_sexp_t, gcry_sexp_t), const UniqueSexp& data,
                 const UniqueSexp& key, const char* token, const char* what) {
    gcry_sexp_t result = nullptr;
    Check(operation(&result, data.get(), key.get()), what);
    const UniqueSexp resultOwner(result);
    return UniqueSexp(gcry_sexp_find_token(result, token, 0));
}

} // namespace

GcryptRsaOaep::GcryptRsaOaep(const RsaKeyMaterial& key, RandomSource& random) : RsaOaepCipher(key), random(random) {
    InitializeLibrary();
    const UniqueMpi n = ToMpi(key.modulus);
    const UniqueMpi e = ToMpi(key.publicExponent);
    publicKey = Build("RSA key import", "(public-key(rsa(n%m)(e%m)))", n.get(), e.get());
    if (!key.HasPrivateKey()) return;

    // libgcrypt wants p < q and u = p^-1 mod q.
    UniqueMpi p = ToMpi(key.prime1);
    UniqueMpi q = ToMpi(key.prime2);
    if (gcry_mpi_cmp(p.get(), q.get()) > 0) std::swap(p, q);
    const UniqueMpi d = ToMpi(key.privateExponent);
    const UniqueMpi u(gcry_mpi_new(0));
    if (!gcry_mpi_invm(u.get(), p.get(), q.get())) throw RsaException("RSA key import: primes are not coprime");
    const UniqueSexp fullKey = Build("RSA key import", "(private-key(rsa(n%m)(e%m)(d%m)(p%m)(q%m)(u%m)))", n.get(),
                                     e.get(), d.get(), p.get(), q.get(), u.get());
    Check(gcry_pk_testkey(fullKey.get()), "RSA key import");
    // The operations use n, e and d alone: with the primes, libgcrypt blinds the
    // CRT exponent with numbers from its own pool, whose first use on Windows
    // gathers entropy from system statistics for seconds (minutes under load).
    privateKey = Build("RSA key import", "(private-key(rsa(n%m)(e%m)(d%m)))", n.get(), e.get(), d.get());
}

std::vector<std::uint8_t> GcryptRsaOaep::EncryptChunk(std::span<const std::uint8_t> chunk) {
    // The OAEP seed (one SHA-1 length) comes from the random source (the system
    // generator in the program), never from libgcrypt's pool, which would have to
    // gather entropy first.
    std::array<std::uint8_t, 20> seed{};
    random.Fill(seed);
    const UniqueSexp data = Build("RSA encrypt", "(data(flags oaep)(hash-algo sha1)(value%b)(random-override%b))",
                                  static_cast<int>(chunk.size()), chunk.data(), static_cast<int>(seed.size()),
                                  seed.data());
    const UniqueSexp a = Apply(gcry_pk_encrypt, data, publicKey, "a", "RSA encrypt");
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
    const UniqueSexp data = Build("RSA decrypt", "(enc-val(flags oaep no-blinding)(hash-algo sha1)(rsa(a%b)))",
                                  static_cast<int>(block.size()), block.data());
    const UniqueSexp value = Apply(gcry_pk_decrypt, data, privateKey, "value", "RSA decrypt");
    if (!value) throw RsaException("RSA decrypt: no plain value");
    std::size_t length = 0;
    const char* bytes = gcry_sexp_nth_data(value.get(), 1, &length);
    if (!bytes) throw RsaException("RSA decrypt: no plain value");
    return {reinterpret_cast<const std::uint8_t*>(bytes), reinterpret_cast<const std::uint8_t*>(bytes) + length};
}

} // namespace TavlenLauncher::InstallConfigUtil
