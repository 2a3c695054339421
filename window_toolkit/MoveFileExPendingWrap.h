#pragma once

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

    // Drops the pairs whose source is path, plain or with "\??\" or "*1\??\" in front.
    void Remove(std::wstring_view path);
    // Drops the pairs for the directory itself and for everything below it.
    void RemovePrefix(std::wstring_view directory);
    // Writes what remains back; never throws.
    void Save();

    // The list as it would be written: source, destination, source, ...
    std::vector<std::wstring> Strings() const;

    // Splits REG_MULTI_SZ data into its strings (the final NUL yields none).
    static std::vector<std::wstring> SplitMultiString(std::wstring_view data);

private:
    void Load(const std::vector<std::wstring>& strings);

    // Source → destination, in the order read. A source that occurs in several
    // pairs keeps all of them, so that the machine's list survives unchanged
    // where nothing is removed.
    std::vector<std::pair<std::wstring, std::wstring>> pending;
    // An existing value could not be read: writing would replace the machine's
    // list with whatever part of it was understood, so Save leaves it alone.
    bool readFailed = false;
};

} // namespace TavlenLauncher
