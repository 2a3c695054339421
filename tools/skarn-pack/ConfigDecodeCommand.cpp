/*
 * Prints the plaintext of an install configuration: the file is decrypted to UTF-16 text,
 * converted to UTF-8 and written to standard output with a newline. A file that does not decode
 * throws, and main then exits with code 1.
 */
#include "Commands.h"

#include "FileStream.h"
#include "InstallCfgCodec.h"
#include "TextEncoding.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace SkarnPack {

using namespace TavlenLauncher::InstallConfigUtil;
using TavlenLauncher::FileStream;
using TavlenLauncher::TextEncoding;

int ConfigDecode(const Options& options) {
    const std::string source(options.positional[0]);
    const std::vector<std::uint8_t> bytes = FileStream(source, FileStream::Mode::Read).ReadAll();
    const auto text = InstallCfgCodec::DecodeToString(bytes);
    if (!text) throw std::runtime_error(source + " does not decrypt with the program's key");
    const std::string utf8 = TextEncoding::Utf16ToUtf8(*text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

} // namespace SkarnPack
