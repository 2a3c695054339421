#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TavlenLauncher {

// Edits the machine's list of renames and deletions due at the next restart
// ("PendingFileRenameOperations"): read once, trimmed in memory, written back once.
class MoveFileExPendingWrap {
public:
    // Reads the machine's list; never throws (a failed read leaves what was read).
    MoveFileExPendingWrap();
    // Starts from the given multi-string items instead of the registry.
    explicit MoveFileExPendingWrap(const std::vector<std::wstring>& strings);

    // Drops the pairs whose source is path, plain or with "\??\" or "*1\??\" in
    // front. Paths are compared as the file system compares them: both sides
    // made full paths (short names expanded, "." and ".." resolved) and letter
    // case ignored, so that any spelling of the same file matches. A source or
    // path that is no path on a drive ("X:\...") matches nothing.
    void Remove(std::wstring_view path);
    // Drops the pairs for the directory itself and for everything below it,
    // compared as Remove compares.
    void RemovePrefix(std::wstring_view directory);
    // Writes what remains back; never throws.
    void Save();

    // The list as it would be written: source, destination, source, ...
    std::vector<std::wstring> Strings() const;

    // Splits REG_MULTI_SZ data into its strings (the final NUL yields none).
    static std::vector<std::wstring> SplitMultiString(std::wstring_view data);

private:
    void Load(const std::vector<std::wstring>& strings);
    // Drops the pairs whose source is path or, with below, lies below it.
    void RemoveMatching(std::wstring_view path, bool below);

    // The platform's half of the comparison. ComparablePath: the full path of a
    // path on a drive, without trailing separators; nothing for any other text.
    // SameIgnoringCase: the file system's test of two such paths for equality.
    static std::optional<std::wstring> ComparablePath(std::wstring_view path);
    static bool SameIgnoringCase(std::wstring_view a, std::wstring_view b);

    // Source → destination, in the order read. A source that occurs in several
    // pairs keeps all of them, so that the machine's list survives unchanged
    // where nothing is removed.
    std::vector<std::pair<std::wstring, std::wstring>> pending;
    // An existing value could not be read: writing would replace the machine's
    // list with whatever part of it was understood, so Save leaves it alone.
    bool readFailed = false;
};

} // namespace TavlenLauncher
