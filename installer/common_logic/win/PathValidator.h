#pragma once

#include <cstdint>
#include <string_view>

namespace TavlenLauncher::CommonLogic {

// Judges install-directory texts (UTF-16). Every rule answers a plain bool and
// never throws: a rule that fails inside (a text the platform refuses to
// normalise, an unreadable drive list) answers false. Stateless, so any thread
// may call any rule.
class PathValidator {
public:
    // An absolute path on a present drive whose every segment is a usable file
    // name. A bare drive root passes; callers refuse roots with IsDiskRoot.
    static bool IsValidAbsolutePath(std::wstring_view path);
    // root (at least one character) starts with the letter of a present drive.
    static bool IsValidDriver(std::wstring_view root);
    // One path segment naming a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9),
    // in any case and with any trailing dots.
    static bool IsReservedName(std::wstring_view name);
    // The path is the root of its drive or share.
    static bool IsDiskRoot(std::wstring_view path);
    // More than 70 UTF-16 units and more than 140 UTF-8 bytes.
    static bool IsPathTooLong(std::wstring_view path);
    // The UTF-8 length of text: a lone surrogate counts 3, as its replacement
    // character would. Saturates at the largest 32-bit value.
    static std::int32_t GetUtf8ByteCount(std::wstring_view text);
    // path is directory or lies below it (case ignored, as the invariant culture
    // compares); a sibling sharing directory's leading characters is not below it.
    static bool PathInclude(std::wstring_view path, std::wstring_view directory);
    // text holds one of "#%^[]", which some consumers of the path cannot take.
    static bool IsPathContainsInvalidChar(std::wstring_view path);
};

} // namespace TavlenLauncher::CommonLogic
