/*
 * Tests the install-config codec, which encrypts bytes with RSA-OAEP under the program's 2048-bit
 * key pair. The data is cut into chunks of at most 214 bytes and each chunk becomes one 256-byte
 * block, so 215 bytes already take 512. The tests cover the stored PEM texts, block counts,
 * randomised padding, the UTF-16 text wrappers, and refusal of damaged keys and cipher texts as an
 * empty optional. Interoperation with OpenSSL is checked everywhere through a recorded vector and,
 * off Windows, by running the openssl tool on temporary files in both directions.
 */
#include "DerReader.h"
#include "ForeignKey.h"
#include "InstallCfgCodec.h"
#include "RsaKeyMaterial.h"
#include "RsaOaepCipher.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using namespace TavlenLauncher::InstallConfigUtil;
using TavlenLauncher::TextEncoding;
using Bytes = std::vector<std::uint8_t>;


// Written by make-openssl-vector.sh: the OpenSSL tool encrypted this document with
// the program's public key.
constexpr std::string_view kOpenSslDocument =
    R"({"install":{"installExe":"U2thcm5TZXR1cC5leGU="},"channel":"\u4e2d\u6587","note":"produced by openssl pkeyutl, split at 214 bytes: 0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"})";
// Hex pairs separated by blanks, which FromHex turns back into the cipher bytes.
constexpr std::string_view kOpenSslBlocks =
    "53 6c 67 09 30 6c da 51 90 3e 6d d1 7a d7 a5 1e 97 a4 3c c3 c1 28 38 60 f7 ba ab 6e 0a 86 2a a5 "
    "74 11 79 fa ef 2c b5 b0 0b 6e 0b 22 51 99 e5 95 53 27 a8 6b 44 f8 b5 dc 95 e3 2e 05 18 26 42 64 "
    "f7 d2 54 f1 93 ac 56 f4 ca 02 70 3c 8e e4 ec 13 bd ab 4c 26 e8 b3 3e ee 6b 6c db af a3 b5 92 34 "
    "ed 66 ea b5 3d 27 d7 f1 be 3b 93 57 bb 26 d4 39 2c 83 0c 11 24 81 27 64 36 16 82 64 6d ea b0 5f "
    "72 bc d6 20 73 d3 58 e4 d4 50 f8 2c 33 1e 91 4d 7a f6 f7 60 d3 ca 86 7d 37 8b a4 be 05 67 d5 ae "
    "38 f2 f2 b8 e1 21 48 02 e9 62 a1 0f 86 35 34 f6 f8 89 f7 0b c9 d4 70 b6 4b 0c 8e c3 09 df e9 b3 "
    "ad 8f 2c 0e ec 4c de 66 bb 9e 6a f0 65 5a f7 0d 39 e3 f9 84 1b 82 69 9d 7b f2 f5 62 cc 0b 6e 58 "
    "da 55 4e 1e 99 eb 0e 0c b3 63 c1 09 7f 94 42 a6 e3 95 67 ef 9a 53 e6 fa f7 64 e2 70 01 6b 79 c7 "
    "8c 2d 78 5b 02 3d 0d 12 80 eb 7a 97 38 f5 ab f9 8c 09 d4 bd 04 2d 31 52 b2 20 88 58 e2 75 74 bc "
    "d2 09 55 06 dc 9d 0f 3f b3 ad 60 de 39 4c 8c b5 aa a3 f8 dd 39 c3 40 5a b3 87 91 e5 03 d4 a8 af "
    "08 ab 03 fc c6 f0 6f ec d4 de b1 59 13 70 ec 87 3d 04 87 0a 24 5c 9c 24 3e df 60 1c 58 ba 88 b7 "
    "be 2d 9f e4 49 5d 06 74 85 0f 70 ba 43 a1 c1 e9 55 b1 d7 eb 52 c5 9c e4 e7 1d ed 9d 85 9a b0 ee "
    "33 1f f1 06 e9 e2 b7 ab ba aa 12 20 c7 33 39 60 f0 af 8e aa 86 c7 0e cd 4f 9c 99 87 63 14 93 1d "
    "b0 31 e7 35 f6 0b dd cf 51 c5 0e 57 3a 57 42 e7 f5 45 55 ee 3f 4b 92 68 b8 98 df 8d 87 03 0f 36 "
    "33 09 5b 91 20 39 99 86 57 ab 61 c9 94 b0 60 e9 cb ea 1c 44 70 b3 21 ba f5 a3 47 90 09 72 f9 ee "
    "79 22 75 26 4e bf 0f 16 ae 7e ca d2 bc 9d c6 b6 f8 2b b3 54 f0 07 7e 7d d5 f4 53 7b 3c 40 b6 c2";

// Reads two hex digits at a time and skips single blanks, so "0a ff" gives {0x0A, 0xFF}. A lone
// digit at the end is dropped, because a pair needs i + 1 in range.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// Each byte is i * 7 + 3 modulo 256 (3, 10, 17, ..., then 6 at i = 37). Since 7 is odd, the
// pattern repeats only every 256 bytes, so a lost, shifted or swapped chunk shows in the
// comparison.
Bytes Filled(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Besides label and size, each key text must use CRLF throughout and end without a final line
// break (lines = line breaks + 1). The ASSERT keeps pem[pos - 1] from reading before the text.
TEST(InstallCfgKeys, StoredInTheAgreedPemForms) {
    struct {
        std::string_view pem;
        std::string_view label;
        std::size_t lines;
        std::size_t characters;
    } const keys[] = {{InstallCfgCodec::DecodeKey, "PRIVATE KEY", 28, 1730},
                      {InstallCfgCodec::EncodeKey, "RSA PUBLIC KEY", 8, 432}};
    for (const auto& key : keys) {
        EXPECT_EQ(DerReader::PemLabel(key.pem), key.label);
        EXPECT_EQ(key.pem.size(), key.characters);
        const auto lineEnds = static_cast<std::size_t>(std::count(key.pem.begin(), key.pem.end(), '\n'));
        EXPECT_EQ(lineEnds + 1, key.lines);
        std::size_t pos = 0;
        while ((pos = key.pem.find('\n', pos)) != std::string_view::npos) {
            ASSERT_GT(pos, 0u);
            EXPECT_EQ(key.pem[pos - 1], '\r');
            ++pos;
        }
    }
}

// A 2048-bit modulus gives the 256-byte blocks the other tests expect. Equal modulus and exponent
// show that the two texts form one pair.
TEST(InstallCfgKeys, HalvesBelongToOneKeyPair) {
    const auto privateKey = RsaKeyMaterial::FromPem(InstallCfgCodec::DecodeKey);
    const auto publicKey = RsaKeyMaterial::FromPem(InstallCfgCodec::EncodeKey);
    EXPECT_TRUE(privateKey.HasPrivateKey());
    EXPECT_FALSE(publicKey.HasPrivateKey());
    EXPECT_EQ(privateKey.ModulusBits(), 2048u);
    EXPECT_EQ(privateKey.modulus, publicKey.modulus);
    EXPECT_EQ(privateKey.publicExponent, publicKey.publicExponent);
}

// Damaged or foreign key texts are refused with the key error, and the codec
// turns every one of them into "nothing".
TEST(RsaKeyMaterial, RefusesDamagedKeys) {
    const std::string privatePem(InstallCfgCodec::DecodeKey);
    const std::string publicPem(InstallCfgCodec::EncodeKey);
    auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Cutting the Base64 body in the middle keeps a well-formed PEM frame.
    auto cutBody = [](const std::string& pem, std::size_t keep) {
        // Keeps the header line and the first keep characters of the body, counting the body's own
        // CRLFs, then adds CRLF and the original footer.
        const std::size_t bodyStart = pem.find('\n') + 1;
        const std::size_t footer = pem.find("-----END");
        return pem.substr(0, bodyStart + keep) + "\r\n" + pem.substr(footer);
    };
    // The rows cover no text, text without a PEM frame, a label that does not fit the body, a
    // public body under a private label, a cut footer, bodies cut short, an altered body and a
    // character outside Base64. Each must throw KeyFormatException from FromPem, and EncodeWithKey
    // must return no value instead of throwing.
    const std::string cases[] = {
        "",
        "not a key",
        replaced(publicPem, "RSA PUBLIC KEY-----\r\n", "PUBLIC KEY-----\r\n"),
        replaced(publicPem, "BEGIN RSA PUBLIC KEY", "BEGIN RSA PRIVATE KEY"),
        publicPem.substr(0, publicPem.size() - 10),
        cutBody(privatePem, 64),
        cutBody(privatePem, 800),
        cutBody(publicPem, 64),
        replaced(privatePem, "MII", "MIJ"),
        replaced(publicPem, "MII", "M*I"),
    };
    const Bytes data = Filled(10);
    for (const auto& pem : cases) {
        EXPECT_THROW(RsaKeyMaterial::FromPem(pem), KeyFormatException) << pem;
        EXPECT_FALSE(InstallCfgCodec::EncodeWithKey(data, pem).has_value()) << pem;
    }
}

// 214 bytes is the OAEP room in a 256-byte block with SHA-1 (256 - 2 * 20 - 2). So 428 bytes fill
// two blocks exactly, 429 need a third, and 2000 bytes take ten chunks, or 2560 bytes.
TEST(InstallCfgCodec, BlockCountFollowsChunkSize) {
    struct {
        std::size_t plainSize;
        std::size_t cipherSize;
    } const cases[] = {{1, 256}, {213, 256}, {214, 256}, {215, 512}, {428, 512}, {429, 768}, {2000, 2560}};
    for (const auto& c : cases) {
        const Bytes plain = Filled(c.plainSize);
        const auto encrypted = InstallCfgCodec::EncodeWithKey(plain, InstallCfgCodec::EncodeKey);
        ASSERT_TRUE(encrypted.has_value()) << c.plainSize;
        EXPECT_EQ(encrypted->size(), c.cipherSize);
        EXPECT_EQ(InstallCfgCodec::DecodeWithKey(*encrypted, InstallCfgCodec::DecodeKey), plain) << c.plainSize;
    }
}

// OAEP draws a random seed per block, so two encodings of the same 300 bytes differ in content but
// not in size, and each still decodes.
TEST(InstallCfgCodec, FreshSeedEveryEncoding) {
    const Bytes plain = Filled(300);
    const auto first = InstallCfgCodec::EncodeWithKey(plain, InstallCfgCodec::EncodeKey);
    const auto second = InstallCfgCodec::EncodeWithKey(plain, InstallCfgCodec::EncodeKey);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), second->size());
    EXPECT_NE(*first, *second);
    EXPECT_EQ(InstallCfgCodec::DecodeWithKey(*first, InstallCfgCodec::DecodeKey), plain);
    EXPECT_EQ(InstallCfgCodec::DecodeWithKey(*second, InstallCfgCodec::DecodeKey), plain);
}

// The private key text also carries the modulus and public exponent, which is all that encryption
// needs.
TEST(InstallCfgCodec, PrivateKeyTextAlsoEncodes) {
    const Bytes plain = Filled(50);
    const auto encrypted = InstallCfgCodec::EncodeWithKey(plain, InstallCfgCodec::DecodeKey);
    ASSERT_TRUE(encrypted.has_value());
    EXPECT_EQ(InstallCfgCodec::DecodeWithKey(*encrypted, InstallCfgCodec::DecodeKey), plain);
}

// Empty input gives no value rather than zero blocks, for bytes, cipher text and text alike.
TEST(InstallCfgCodec, EmptyDataGivesNothing) {
    EXPECT_FALSE(InstallCfgCodec::EncodeWithKey({}, InstallCfgCodec::EncodeKey).has_value());
    EXPECT_FALSE(InstallCfgCodec::DecodeWithKey({}, InstallCfgCodec::DecodeKey).has_value());
    EXPECT_FALSE(InstallCfgCodec::EncodeFromString(L"").has_value());
}

// Every damaged cipher text decodes to nothing, whole.
TEST(InstallCfgCodec, DamagedCipherTextGivesNothing) {
    // 400 bytes need two chunks, so the good cipher text is two blocks. The variants below cut it
    // off the 256-byte grid, flip a bit in either block, use values the padding check or the
    // modulus refuses, or come from the foreign key.
    const Bytes plain = Filled(400);
    const auto good = InstallCfgCodec::EncodeWithKey(plain, InstallCfgCodec::EncodeKey);
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(good->size(), 512u);
    auto flipped = [&](std::size_t byte, int bit) {
        Bytes bytes = *good;
        bytes[byte] ^= static_cast<std::uint8_t>(1 << bit);
        return bytes;
    };
    const auto foreign = InstallCfgCodec::EncodeWithKey(plain, kForeignPublicKey);
    ASSERT_TRUE(foreign.has_value());
    struct {
        const char* name;
        Bytes data;
    } const cases[] = {
        {"one byte", Bytes(1, 0)},
        {"first block cut", Bytes(good->begin(), good->begin() + 255)},
        {"second block cut", Bytes(good->begin(), good->begin() + 511)},
        {"300 bytes", Bytes(good->begin(), good->begin() + 300)},
        {"block plus one byte", Bytes(good->begin(), good->begin() + 257)},
        {"flip first bit", flipped(0, 7)},
        {"flip middle bit", flipped(100, 3)},
        {"flip last bit of second block", flipped(511, 0)},
        {"all zero", Bytes(512, 0)},
        {"all ones (above the modulus)", Bytes(512, 0xFF)},
        {"other key", *foreign},
    };
    // Even when the first block is intact, as in the second-block cut, the result must be no value
    // at all, never the part that decoded.
    for (const auto& c : cases)
        EXPECT_FALSE(InstallCfgCodec::DecodeWithKey(c.data, InstallCfgCodec::DecodeKey).has_value()) << c.name;
    // Decoding needs the private exponent, which the public key text lacks.
    EXPECT_FALSE(InstallCfgCodec::DecodeWithKey(*good, InstallCfgCodec::EncodeKey).has_value())
        << "a public key cannot decode";
}

TEST(InstallCfgCodec, TextRoundTripAndEncodingBoundary) {
    // A CJK character straddles the 214-byte cut: 213 ASCII bytes then 3 bytes.
    const std::wstring text = std::wstring(213, L'a') + L"\u4e2d" + L"\U0001F600";
    // The three UTF-8 bytes of U+4E2D fill positions 213 to 215, and the emoji adds four bytes,
    // for 220 in all, hence two blocks. Decoding must rejoin the character split across them.
    const auto encrypted = InstallCfgCodec::EncodeFromString(text);
    ASSERT_TRUE(encrypted.has_value());
    EXPECT_EQ(encrypted->size(), 512u);
    // The expectation is the text after a UTF-8 round trip, so it equals the text itself when that
    // conversion loses nothing.
    EXPECT_EQ(InstallCfgCodec::DecodeToString(*encrypted), TextEncoding::Utf8ToUtf16(TextEncoding::Utf16ToUtf8(text)));

    // A low surrogate with no high one before it cannot be written as UTF-8 and comes back as
    // U+FFFD.
    const std::wstring loneSurrogate{L'x', wchar_t(0xDC00)};
    const auto replaced = InstallCfgCodec::EncodeFromString(loneSurrogate);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(InstallCfgCodec::DecodeToString(*replaced), (std::wstring{L'x', wchar_t(0xFFFD)}));

    // Raw bytes bypass the text wrapper. The byte-order mark EF BB BF is kept as U+FEFF rather
    // than stripped, and 0xFF, never valid in UTF-8, becomes U+FFFD.
    const std::string withMark = "\xEF\xBB\xBF{}\xFF";
    const auto marked = InstallCfgCodec::EncodeWithKey(
        std::span(reinterpret_cast<const std::uint8_t*>(withMark.data()), withMark.size()), InstallCfgCodec::EncodeKey);
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(InstallCfgCodec::DecodeToString(*marked), (std::wstring{wchar_t(0xFEFF), L'{', L'}', wchar_t(0xFFFD)}));
}

// Independent peer: blocks the OpenSSL tool made decode to the document it was given.
TEST(InstallCfgCodec, DecodesBlocksMadeByOpenSsl) {
    // Because the vector is stored in the source, this check against an independent implementation
    // runs on every platform.
    const auto plain = InstallCfgCodec::DecodeWithKey(FromHex(kOpenSslBlocks), InstallCfgCodec::DecodeKey);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(AsText(*plain), kOpenSslDocument);
}

#ifndef _WIN32
// The OpenSSL command-line tool as an independent peer, with the program's pair.
class OpenSslInterop : public testing::Test {
protected:
    void SetUp() override {
        // std::system gives 0 only when the command ran and succeeded, so a missing tool fails
        // here rather than partway through a test.
        ASSERT_EQ(std::system("openssl version >/dev/null 2>&1"), 0)
            << "the openssl command-line tool is required for this test (Debian package openssl)";
        // The test name plus a random number keeps runs and neighbouring tests out of each other's
        // files. TearDown removes the folder whatever the outcome.
        directory = std::filesystem::temp_directory_path() /
                    ("skarn-openssl-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     "-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(directory);
        WriteFile("private.pem", InstallCfgCodec::DecodeKey);
        WriteFile("public.pem", InstallCfgCodec::EncodeKey);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    void WriteFile(const std::string& name, std::string_view bytes) const {
        std::ofstream(directory / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadFile(const std::string& name) const {
        std::ifstream file(directory / name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // Runs openssl pkeyutl with OAEP and SHA-1 on one file.
    void PkeyUtl(const std::string& operation, const std::string& in, const std::string& out) const {
        // Both the OAEP digest and the MGF1 digest are SHA-1 to match the codec. Single quotes
        // keep blanks in the temporary path intact for the shell.
        const std::string command = "openssl pkeyutl " + operation + " -in '" + (directory / in).string() + "' -out '" +
                                    (directory / out).string() +
                                    "' -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1"
                                    " -pkeyopt rsa_mgf1_md:sha1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::string Key(const char* name) const { return "'" + (directory / name).string() + "'"; }

    std::filesystem::path directory;
};

TEST_F(OpenSslInterop, OpenSslDecryptsOurBlocks) {
    // 214 bytes is the largest chunk one block holds, so each size gives exactly one block for
    // openssl to decrypt whole.
    for (std::size_t size : {1, 57, 214}) {
        const Bytes plain = Filled(size);
        const auto block = InstallCfgCodec::EncodeWithKey(plain, InstallCfgCodec::EncodeKey);
        ASSERT_TRUE(block.has_value());
        ASSERT_EQ(block->size(), 256u);
        WriteFile("block", AsText(*block));
        PkeyUtl("-decrypt -inkey " + Key("private.pem"), "block", "plain");
        EXPECT_EQ(ReadFile("plain"), plain) << size;
    }
}

TEST_F(OpenSslInterop, WeDecryptOpenSslBlocks) {
    for (std::size_t size : {1, 100, 214}) {
        const Bytes plain = Filled(size);
        WriteFile("plain", AsText(plain));
        PkeyUtl("-encrypt -pubin -inkey " + Key("public.pem"), "plain", "block");
        const Bytes block = ReadFile("block");
        // No size tried exceeds the 214-byte chunk, so openssl must write exactly one 256-byte
        // block.
        ASSERT_EQ(block.size(), 256u);
        EXPECT_EQ(InstallCfgCodec::DecodeWithKey(block, InstallCfgCodec::DecodeKey), plain) << size;
    }
}
#endif

} // namespace
