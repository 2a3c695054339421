#pragma once

#include "Win32Wrap.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ColorMatrix.h"
#include "EventSystem.h"
#include "GdiPlus.h"
#include "Graphics.h"
#include "RectangleArea.h"

namespace TavlenLauncher {

using Action = std::function<void()>;

// A borderless layered top-level window, painted off-screen and presented with
// per-pixel alpha. Windows are shared between the window map and their creators.
class BaseWindow : public std::enable_shared_from_this<BaseWindow> {
public:
    static constexpr UINT WM_APP_LOOM = 0x8001;
    static constexpr UINT WM_APP_REDRAW = 0x8002;

    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;
    virtual ~BaseWindow();

    virtual std::wstring WindowClassName() const = 0;
    virtual int WindowWidth() const = 0;
    virtual int WindowHeight() const = 0;
    virtual Win32Wrap::RECT ShadowMargin() const = 0;
    // True when handled; result is then what the window procedure answers.
    virtual bool OnClose(LRESULT& result) = 0;
    virtual bool OnDestroy(LRESULT& result) = 0;

    // Throws when the system makes no window (no display to put it on, say):
    // a window object without one would leave its program running unseen.
    // With an owner the window is owned by it: it stays above the owner in the
    // system's order and a window manager's, whatever is clicked or switched to.
    void CreateWindow(const std::wstring& title, HWND owner = nullptr);
    void ShowWindow();
    void CloseWindow();
    void MinWindow();
    void DestroyWindow();
    // Any thread.
    void AddLoom(Action action);
    void DoLoom();
    void OnResizeWindow();
    void SetDpiScale(float scale);
    void OnEnable(bool enabled);
    // Several things may disable a window at once: a message box over it, a
    // task of its own (a dialog, a wait). Each holds the window disabled while
    // it lasts, and the window is enabled again only when the last lets go, so
    // that the first to end never enables it beneath another. UI thread.
    void HoldDisabled();
    void ReleaseDisabled();
    bool HeldDisabled() const { return disableHolds > 0; }
    void RedrawWindowContent();
    void StartMouseTracking();

    static HICON hIcon();
    // Registers a window class for windows of this toolkit: the shared window
    // procedure, the executable's small icon, the given class cursor (null:
    // none), every other field zero. The class atom, or 0 when the system
    // refuses (a class of that name exists already, for one).
    static std::uint16_t RegisterToolkitClass(const wchar_t* className, HCURSOR cursor);
    // Never lets an exception out: one from a handler or a queued action is
    // written to standard output and the message answered with 0.
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The live window for a handle, or null.
    static std::shared_ptr<BaseWindow> FromHandle(HWND hwnd);

    // The physical size of a logical length at a scale: rounded half to even, at least 1.
    static int PhysicalLength(int logical, float scale);

    // Read access to the window's own state; only the window changes it.
    HWND Handle() const { return hwnd; }
    float DpiScale() const { return dpiScale; }
    bool MouseTracking() const { return mouseTracking; }
    Gdiplus::GpBitmap* BackBuffer() const { return backBuffer.get(); }
    Graphics* BufferGraphics() const { return bufferGraphics.get(); }

    // The parts the window is built from: the input router, the layout tree's
    // root and the look of disabled controls. The router is declared first, so
    // that it goes last: the components of the tree hold it to their end (a
    // text field's caret blink writes into it from a pool thread until the
    // field cancels it on its way out).
    EventSystem eventSystem;
    RectangleArea rootArea;
    ColorMatrix disabledMatrix;

protected:
    // The logical size the first back buffer is built with; a constructor cannot
    // reach the subclass's WindowWidth and WindowHeight yet.
    BaseWindow(int logicalWidth, int logicalHeight);

    // After the scale has changed and the back buffer was rebuilt at it: the
    // place for layout that depends on the scale (an area sized from a text
    // measured at it). Nothing by default.
    virtual void OnDpiScaleChanged() {}

    // The first step of every frame, on the UI thread, before anything is drawn:
    // a window brings what other threads wrote for it into its tree here, so
    // that one frame shows all of it as of one moment.
    virtual void PrepareFrame() {}

private:
    static LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Rebuild(int logicalWidth, int logicalHeight);
    void PostRedraw();
    void ProcessChar(int ch);

    // Declared before the drawing context, which refers to the bitmap and so is
    // destroyed first.
    UniqueGpBitmap backBuffer;
    std::unique_ptr<Graphics> bufferGraphics;
    HWND hwnd = nullptr;
    // The size of the frame last presented; none before the first or after a failure.
    SIZE presentedSize{0, 0};
    float dpiScale = 1.0f;
    bool mouseTracking = false;
    // How many holders keep the window disabled (HoldDisabled).
    int disableHolds = 0;

    std::mutex loomLock;
    std::deque<Action> loomQueue;

    static std::unordered_map<HWND, std::shared_ptr<BaseWindow>> windowMap;
};

} // namespace TavlenLauncher
