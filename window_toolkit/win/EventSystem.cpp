/*
 * Reads the Shift key and places a text field's context menu, converting between client pixels,
 * screen coordinates and logical units through dpiScale.
 */
#include "EventSystem.h"

#include "FloatConvert.h"
#include "ITextInputTarget.h"
#include "RectangleArea.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

bool EventSystem::IsShiftDown() {
    return (static_cast<std::uint16_t>(Win32Wrap::GetKeyState(VK_SHIFT)) & 0x8000) != 0;
}

void EventSystem::ShowInputFieldContextMenu(void* hwnd, std::int16_t x, std::int16_t y) {
    const float scale = dpiScale;
    auto* window = static_cast<HWND>(hwnd);
    // Windows reports (-1, -1) when the menu is opened from the keyboard. The menu then opens at
    // the focused field's bottom-left corner instead of at the pointer.
    if (x == -1 && y == -1) {
        auto* field = dynamic_cast<ITextInputTarget*>(focused);
        if (field == nullptr || field->Area() == nullptr) {
            return;
        }
        const IntRect& rect = field->Area()->Rect();
        const float left = static_cast<float>(rect.X) * scale;
        // Y and Height are added in 64 bits so the sum cannot overflow before scaling.
        const float bottom = static_cast<float>(static_cast<std::int64_t>(rect.Y) + rect.Height) * scale;
        POINT point{FloatConvert::RoundToInt32(left), FloatConvert::RoundToInt32(bottom)};
        Win32Wrap::ClientToScreen(window, point);
        field->ShowContextMenu(*this, point.x, point.y);
        return;
    }
    POINT point{x, y};
    Win32Wrap::ScreenToClient(window, point);
    // Dividing client pixels by the scale gives logical units; for example, at scale 1.5 pixel 150
    // is logical 100.
    const int logicalX = FloatConvert::RoundToInt32(static_cast<float>(point.x) / scale);
    const int logicalY = FloatConvert::RoundToInt32(static_cast<float>(point.y) / scale);
    auto* field = GetTargetArea(logicalX, logicalY)->GetComponentInParent<ITextInputTarget>();
    if (field == nullptr) {
        return;
    }
    // The field under the pointer takes focus before its menu opens at the original screen point.
    EnsureFocusOn(field);
    field->ShowContextMenu(*this, x, y);
}

} // namespace TavlenLauncher
