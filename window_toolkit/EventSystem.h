#pragma once

#include <atomic>
#include <cstdint>

#include "IFocusable.h"
#include "IPointerClick.h"
#include "IPoniterMove.h"

namespace TavlenLauncher {

class BaseWindow;
class RectangleArea;

// The per-window input router: hover, press, focus, Tab order, and the window's
// repaint flag. Everything but the flag belongs to the UI thread.
class EventSystem {
public:
    // owner may be null where no window exists (layout and routing without a screen).
    EventSystem(BaseWindow* owner, RectangleArea& root);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    RectangleArea* GetTargetArea(int x, int y) const;
    void MouseMove(int x, int y);
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void EnterNC();
    void LoseFocus();
    void EnsureFocusOn(IFocusable* target);
    bool OnKeyDown(int vk);
    void CycleFocus(bool reverse);
    void ShowInputFieldContextMenu(void* hwnd, std::int16_t x, std::int16_t y);
    void OnEndComposition();
    bool ImeComposition(std::intptr_t lParam);
    void OnImeNotify();

    // The window's scale from logical to physical pixels and its handle (an HWND
    // where windows exist, opaque here), both handed in by the window: components
    // reach them through the router. 1 and null while no window has set them.
    void SetDpiScale(float scale) { dpiScale = scale; }
    float DpiScale() const { return dpiScale; }
    void SetWindowHandle(void* handle) { windowHandle = handle; }
    void* WindowHandle() const { return windowHandle; }

    BaseWindow* Owner() const { return owner; }
    IPoniterMove* Hovered() const { return hovered; }
    IPointerClick* Pressed() const { return pressed; }
    IFocusable* Focused() const { return focused; }

    // Written from any thread without a lock; each access is indivisible.
    std::atomic<bool> dirty{true};

private:
    void MoveFocusTo(IFocusable* target);
    static bool IsShiftDown();

    BaseWindow* owner;
    RectangleArea& root;
    float dpiScale = 1.0f;
    void* windowHandle = nullptr;
    IPoniterMove* hovered = nullptr;
    IPointerClick* pressed = nullptr;
    IFocusable* focused = nullptr;
};

} // namespace TavlenLauncher
