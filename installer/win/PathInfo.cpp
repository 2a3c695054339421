// The Windows half of PathInfo: the path rules and the drive's free space.
#include "PathInfo.h"

#include "InstallLogic.h"
#include "KnownFolder.h"
#include "PathNormalizer.h"
#include "PathValidator.h"

#include <shlobj.h>

#include <algorithm>

// winbase.h's 16-bit-era macro of that name would rename the drive query.
#undef GetFreeSpace

namespace TavlenLauncher::Installer {

// The checks run in order: absolute-path syntax, full-path resolution, the Windows folder, a bare
// drive root, then excess length. The first rule broken is the one reported, and every verdict
// after resolution carries the resolved folder.
PathInfo::Verdict PathInfo::Judge(const std::wstring& path) {
    using CommonLogic::PathValidator;
    if (!PathValidator::IsValidAbsolutePath(path)) return {L"", Problem::InvalidPath};
    std::wstring text = path;
    // Forward slashes become backslashes before resolution, so "C:/Games/X" is resolved as
    // "C:\Games\X".
    std::replace(text.begin(), text.end(), L'/', L'\\');
    auto folder = PathNormalizer::FullPath(text);
    if (!folder) return {L"", Problem::InvalidPath};
    if (PathValidator::PathInclude(*folder, KnownFolder::Path(FOLDERID_Windows)))
        return {std::move(*folder), Problem::InWindowsDirectory};
    if (PathValidator::IsDiskRoot(*folder)) return {std::move(*folder), Problem::DiskRoot};
    if (PathValidator::IsPathTooLong(*folder)) return {std::move(*folder), Problem::TooLong};
    return {std::move(*folder), std::nullopt};
}

PathInfo::Line PathInfo::Describe(const std::wstring& path, std::int64_t requiredSpace) {
    const Verdict verdict = Judge(path);
    if (verdict.problem) return ForProblem(*verdict.problem);
    // Only a path with no problem reaches the space check, which measures the drive letter of the
    // resolved folder rather than the typed text.
    return ForSpace(requiredSpace, InstallLogic::GetFreeSpace(InstallLogic::DriveLetter(verdict.folder)));
}

} // namespace TavlenLauncher::Installer
