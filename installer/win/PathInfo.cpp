// The Windows half of PathInfo: the path rules and the drive's free space.
#include "PathInfo.h"

#include "InstallLogic.h"
#include "KnownFolder.h"
#include "PathValidator.h"

#include <shlobj.h>

namespace TavlenLauncher::Installer {

PathInfo::Line PathInfo::Describe(const std::wstring& path, std::int64_t requiredSpace) {
    using CommonLogic::PathValidator;
    if (!PathValidator::IsValidAbsolutePath(path)) return ForProblem(Problem::InvalidPath);
    if (PathValidator::PathInclude(path, KnownFolder::Path(FOLDERID_Windows)))
        return ForProblem(Problem::InWindowsDirectory);
    if (PathValidator::IsDiskRoot(path)) return ForProblem(Problem::DiskRoot);
    if (PathValidator::IsPathTooLong(path)) return ForProblem(Problem::TooLong);
    return ForSpace(requiredSpace, InstallLogic::GetFreeSpace(InstallLogic::DriveLetter(path)));
}

} // namespace TavlenLauncher::Installer
