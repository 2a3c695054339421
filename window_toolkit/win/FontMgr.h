#pragma once

#include "GdiPlus.h"

#include <string>

namespace TavlenLauncher {

// Fonts by typeface and pixel size, made once and shared for the life of the
// process. The empty name stands for the default family ("微软雅黑"), or where
// that face is missing (a Wine prefix, for one) for a stand-in that still draws
// the windows' texts; any other name is that of a font resource, and its font
// uses the family the file declares.
class FontMgr {
public:
    // UI thread only. Throws when name is not a font resource.
    static Gdiplus::GpFont* GetFont(int pixelSize, const std::string& name);
};

} // namespace TavlenLauncher
