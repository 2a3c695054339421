/*
 * Builds the text and tint of the line under the install-path field: a fixed message for each path
 * problem, or the required and free sizes formatted by InstallLogic::GetDispSize.
 */
#include "PathInfo.h"

#include "InstallLogic.h"

namespace TavlenLauncher::Installer {

PathInfo::Line PathInfo::ForProblem(Problem problem) {
    switch (problem) {
    case Problem::InvalidPath:
        return {L"路径非法", kProblemTint};
    case Problem::InWindowsDirectory:
        return {L"路径是系统目录", kProblemTint};
    case Problem::DiskRoot:
        return {L"请不要安装到磁盘根目录", kProblemTint};
    case Problem::TooLong:
        // TooLong shares the return after the switch, which also serves any value outside the
        // enumeration.
        break;
    }
    return {L"路径过长，可能导致程序无法正常运行", kProblemTint};
}

PathInfo::Line PathInfo::ForSpace(std::int64_t requiredSpace, std::int64_t freeSpace) {
    return {L"所需空间: " + InstallLogic::GetDispSize(requiredSpace) + L"  剩余空间: " +
                InstallLogic::GetDispSize(freeSpace),
            freeSpace < requiredSpace ? kProblemTint : kSpaceTint};
}

} // namespace TavlenLauncher::Installer
