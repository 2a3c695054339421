#pragma once

#include "LauncherBtn.h"
#include "RawImage.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

// What the close and minimise buttons share: a 30 x 30 square with a 20 x 20 icon,
// never a Tab stop, whose hover shows as a flat coloured background (hoverMatrix
// is that colour) rather than as a brightened look.
class CaptionButton : public UI::LauncherBtn {
public:
    // Fills the button and is invisible except while the pointer is over it.
    RawImage* hoverBackground = nullptr;

    // Hover and focus give no state tint.
    ColorMatrix GetControlMatrix() override;
    void OnMouseEnter(EventSystem& es) override;
    void OnMouseExit(EventSystem& es) override;

protected:
    CaptionButton(int r, int g, int b, float alpha);

    // The 30 x 30 area at (x, y) of parent with the icon on a child area; the
    // button is then added to the returned area and dressed with Dress.
    static RectangleArea* MakeArea(RectangleArea& parent, int x, int y, const char* icon);
    // Adds the hover background to the button's own area, under the icon.
    static void Dress(CaptionButton& button);

private:
    void ShowBackground(const ColorMatrix& colour);
};

} // namespace TavlenLauncher::CommonUI
