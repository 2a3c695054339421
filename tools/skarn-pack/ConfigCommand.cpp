#include "Commands.h"
#include "FixedSequence.h"

#include "FileStream.h"
#include "InstallCfgCodec.h"
#include "Json.h"
#include "TextEncoding.h"
#include "XXHash3.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace SkarnPack {

using namespace TavlenLauncher::InstallConfigUtil;
using TavlenLauncher::FileStream;
using TavlenLauncher::TextEncoding;

int Config(const Options& options) {
    const std::string source(options.positional[0]);
    const std::string out(options.positional[1]);
    const std::vector<std::uint8_t> json = FileStream(source, FileStream::Mode::Read).ReadAll();

    // The stored plaintext is the writer's compact form, whatever the layout of
    // the source document.
    const ConfigValue document = Json::Parser::Parse(TextEncoding::Utf8ToUtf16(json));
    if (!document.IsMap()) throw std::runtime_error(source + " does not hold a JSON object");
    const std::wstring text = Json::Serializer::Serialize(document);

    // The same document gives the same resource on every build: the OAEP seeds
    // come from a sequence keyed by the document's digest.
    const std::string utf8 = TextEncoding::Utf16ToUtf8(text);
    std::uint64_t digest[2];
    TavlenLauncher::ZSTD::XXHash3::Hash128(digest, std::span(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()),
                                           TavlenLauncher::ZSTD::XXHash3::kSecret, 0);
    FixedSequence seeds(digest[0] ^ digest[1]);
    const auto encrypted = InstallCfgCodec::EncodeFromString(text, seeds);
    if (!encrypted) throw std::runtime_error("encryption failed");

    std::ofstream output(out, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(encrypted->data()), static_cast<std::streamsize>(encrypted->size()));
    output.close();
    if (!output) throw std::runtime_error("cannot write " + out);
    std::printf("%s: %zu bytes\n", out.c_str(), encrypted->size());
    return 0;
}

} // namespace SkarnPack
