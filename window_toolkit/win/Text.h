#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "GdiPlus.h"
#include "Graphic.h"

namespace TavlenLauncher {

class Text : public Graphic {
public:
    Text();

    // Not owned: fonts belong to the font cache. Null draws in the default GUI font.
    Gdiplus::GpFont* font = nullptr;
    UniqueGpSolidFill brush;
    UniqueGpStringFormat stringFormat;

    // Any thread: a background task may replace a line (the installer's progress
    // text) while the UI thread paints it. The text is one immutable string
    // swapped as a whole, so a paint draws either the old or the new one.
    void SetText(std::wstring value);
    std::wstring GetText() const;
    // UI thread: paints show the text as it is now, until the next Hold, while
    // SetText goes on replacing it. A window that shows the line beside other
    // state written with it holds it at the start of each frame, where it reads
    // that state too.
    void Hold();

    void MatrixInvalid() override;
    void Draw(Graphics& g) override;

    // The stock DEFAULT_GUI_FONT as a drawing-library font, made once per process.
    static Gdiplus::GpFont* DefaultFont();

private:
    // Held only while the pointer is copied or replaced, never while drawing.
    mutable std::mutex textLock;
    std::shared_ptr<const std::wstring> text;
    // What paints show once the line is held.
    std::shared_ptr<const std::wstring> held;
};

} // namespace TavlenLauncher
