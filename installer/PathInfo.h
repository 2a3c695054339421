#pragma once

#include <cstdint>
#include <string>

namespace TavlenLauncher::Installer {

// The line under the install-path field: the path's problem in red, or the
// required and the free space, grey while the space suffices.
class PathInfo {
public:
    // A colour the line's text is drawn in: r, g, b from 0 to 255 and an alpha
    // factor, as the toolkit makes colour matrices from them.
    struct Tint {
        int r = 0;
        int g = 0;
        int b = 0;
        float alpha = 1.0f;
        friend bool operator==(const Tint&, const Tint&) = default;
    };

    struct Line {
        std::wstring text;
        Tint tint;
        friend bool operator==(const Line&, const Line&) = default;
    };

    // The problems the line reports, in the order they are looked for.
    enum class Problem { InvalidPath, InWindowsDirectory, DiskRoot, TooLong };

    static constexpr Tint kProblemTint{255, 0, 0, 1.0f};
    static constexpr Tint kSpaceTint{151, 151, 151, 1.0f};

    static Line ForProblem(Problem problem);
    // Red when freeSpace is below requiredSpace; exactly enough is enough.
    static Line ForSpace(std::int64_t requiredSpace, std::int64_t freeSpace);

#if defined(_WIN32)
    // The line for an install-directory text: the first of the problems above
    // that the path rules find, else the space line for the path's drive.
    static Line Describe(const std::wstring& path, std::int64_t requiredSpace);
#endif
};

} // namespace TavlenLauncher::Installer
