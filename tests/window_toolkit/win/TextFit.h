#pragma once

// Whether a window's texts are drawn whole at its current scale. The typographic
// string format lays out only lines that fit whole in a text's area: a line a
// fraction of a pixel taller than the area, or a line wrapped below it, is not
// drawn at all, and the area shows nothing where its text should be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseWindow.h"
#include "GdiPlus.h"
#include "Text.h"

namespace TavlenLauncher::Testing {

// Every character of the text is laid out in its area, measured on the window's
// own drawing context (its scale) with the text's own font and string format.
inline ::testing::AssertionResult DrawsWhole(BaseWindow& window, const Text& text) {
    const std::wstring content = text.GetText();
    const IntRect rect = text.Area()->Rect();
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.X), static_cast<Gdiplus::REAL>(rect.Y),
                                static_cast<Gdiplus::REAL>(rect.Width), static_cast<Gdiplus::REAL>(rect.Height));
    Gdiplus::RectF bound(0, 0, 0, 0);
    INT fitted = 0;
    INT lines = 0;
    ThrowIfFailed(Gdiplus::DllExports::GdipMeasureString(
        window.BufferGraphics()->Get(), content.c_str(), static_cast<INT>(content.size()),
        text.font != nullptr ? text.font : Text::DefaultFont(), &layout, text.stringFormat.get(), &bound, &fitted,
        &lines));
    if (fitted == static_cast<INT>(content.size())) {
        return ::testing::AssertionSuccess();
    }
    Gdiplus::RectF unbounded(0, 0, 0, 0);
    Gdiplus::RectF needed(0, 0, 0, 0);
    ThrowIfFailed(Gdiplus::DllExports::GdipMeasureString(
        window.BufferGraphics()->Get(), content.c_str(), static_cast<INT>(content.size()),
        text.font != nullptr ? text.font : Text::DefaultFont(), &unbounded, text.stringFormat.get(), &needed, nullptr,
        nullptr));
    return ::testing::AssertionFailure() << "at scale " << window.DpiScale() << " only " << fitted << " of "
                                         << content.size() << " characters fit in " << rect.Width << " x "
                                         << rect.Height << " (the text needs " << needed.Width << " x "
                                         << needed.Height << ")";
}

// The texts of the window's whole tree that have something to draw.
inline std::vector<Text*> TextsOf(BaseWindow& window) {
    std::vector<Text*> texts;
    window.rootArea.GetComponentsInChildren(texts);
    std::erase_if(texts, [](const Text* text) { return text->GetText().empty(); });
    return texts;
}

} // namespace TavlenLauncher::Testing
