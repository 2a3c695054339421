#pragma once

#include <cstdint>
#include <optional>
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

    // What the path rules make of an install-directory text.
    struct Verdict {
        // The folder the text names, as the system resolves it (see
        // PathNormalizer::FullPath): the folder the rules judged and the one to
        // install into. Empty when the text names no folder.
        std::wstring folder;
        // The first of the problems above, in their order; none when the folder
        // may be installed into.
        std::optional<Problem> problem;
    };

    // The path line and the install button both judge through this, so that the
    // line never shows the space line for a folder the button refuses. The
    // validity rule reads the text itself (it must show its own drive); the
    // others read the folder. Windows only, as the path rules are.
    static Verdict Judge(const std::wstring& path);

    // The line for an install-directory text: the problem Judge finds, else the
    // space line for the folder's drive. Windows only.
    static Line Describe(const std::wstring& path, std::int64_t requiredSpace);
};

} // namespace TavlenLauncher::Installer
