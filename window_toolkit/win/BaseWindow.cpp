#include "BaseWindow.h"

#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ColorMatrixHelper.h"
#include "ExceptionText.h"
#include "FloatConvert.h"
#include "Graphic.h"
#include "NChit.h"
#include "WinHandles.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

std::unordered_map<HWND, std::shared_ptr<BaseWindow>> BaseWindow::windowMap;

namespace {

constexpr UINT kWmDpiChanged = 0x02E0;
constexpr UINT kWmMouseLeave = 0x02A3;

int LowSigned(LPARAM value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uintptr_t>(value) & 0xFFFF));
}

int HighSigned(LPARAM value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFF));
}

int ToLogical(int physical, float scale) {
    return FloatConvert::RoundToInt32(static_cast<float>(physical) / scale);
}

// Never throws: it runs where nothing may leave for the system's frames.
template <class Failure> void ReportHandlerError(UINT msg, const Failure& failure) noexcept {
    char where[48];
    std::snprintf(where, sizeof where, "Window procedure (message 0x%04X)", msg);
    WriteErrorLine(where, failure);
}

struct AppIcon {
    unique_any<HICON__, ::DestroyIcon> icon;
};

} // namespace

BaseWindow::BaseWindow(int logicalWidth, int logicalHeight) : eventSystem(this, rootArea) {
    disabledMatrix = ColorMatrixHelper::CreateColorMatrixF(1.0f, 0.6f, 0.6f, 0.6f);
    rootArea.SetPivot({0.0f, 0.0f});
    rootArea.UpdateRectangle();
    Rebuild(logicalWidth, logicalHeight);
}

BaseWindow::~BaseWindow() {
    // The drawing context refers to the bitmap: release it first.
    bufferGraphics.reset();
    backBuffer.reset();
}

int BaseWindow::PhysicalLength(int logical, float scale) {
    const float physical = static_cast<float>(logical) * scale;
    const int rounded = FloatConvert::RoundToInt32(physical);
    return rounded < 1 ? 1 : rounded;
}

void BaseWindow::OnResizeWindow() {
    Rebuild(WindowWidth(), WindowHeight());
}

void BaseWindow::Rebuild(int logicalWidth, int logicalHeight) {
    rootArea.SetSizeDelta({static_cast<float>(logicalWidth), static_cast<float>(logicalHeight)});
    bufferGraphics.reset();
    backBuffer.reset();
    const int width = PhysicalLength(logicalWidth, dpiScale);
    const int height = PhysicalLength(logicalHeight, dpiScale);
    GpBitmap* bitmap = nullptr;
    ThrowIfFailed(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap));
    backBuffer.reset(bitmap);
    GpGraphics* graphics = nullptr;
    ThrowIfFailed(GdipGetImageGraphicsContext(bitmap, &graphics));
    bufferGraphics = std::make_unique<Graphics>(graphics, dpiScale);
    ThrowIfFailed(GdipScaleWorldTransform(graphics, dpiScale, dpiScale, MatrixOrderPrepend));
    ThrowIfFailed(GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor));
    ThrowIfFailed(GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf));
    ThrowIfFailed(GdipSetTextRenderingHint(graphics, TextRenderingHintClearTypeGridFit));
    eventSystem.dirty = true;
}

void BaseWindow::CreateWindow(const std::wstring& title, HWND owner) {
    const HWND created = Win32Wrap::CreateWindowExW(0x00080000, WindowClassName(), title, 0x90000000u, 100, 100,
                                                    WindowWidth(), WindowHeight(), owner, nullptr, nullptr, nullptr);
    if (created == nullptr) {
        throw std::runtime_error("Error creating window handle.");
    }
    hwnd = created;
    eventSystem.SetWindowHandle(hwnd);
    if (!windowMap.emplace(hwnd, shared_from_this()).second) {
        throw std::runtime_error("An item with the same key has already been added.");
    }
    try {
        // 0 is the query's failure answer (no window): a scale of 0 would collapse the frame.
        const std::uint32_t dpi = Win32Wrap::GetDpiForWindow(hwnd);
        if (dpi != 0) {
            SetDpiScale(static_cast<float>(dpi) / 96.0f);
        }
    } catch (...) {
        // Older systems have no per-window DPI: the window keeps scale 1.
    }
}

void BaseWindow::ShowWindow() {
    RedrawWindowContent();
    Win32Wrap::ShowWindow(hwnd, SW_SHOW);
    Win32Wrap::UpdateWindow(hwnd);
}

void BaseWindow::CloseWindow() {
    Win32Wrap::PostMessage(hwnd, WM_CLOSE, 0, 0);
}

void BaseWindow::MinWindow() {
    Win32Wrap::PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void BaseWindow::DestroyWindow() {
    Win32Wrap::DestroyWindow(hwnd);
}

void BaseWindow::AddLoom(Action action) {
    {
        std::lock_guard lock(loomLock);
        loomQueue.push_back(std::move(action));
    }
    Win32Wrap::PostMessage(hwnd, WM_APP_LOOM, 0, 0);
}

void BaseWindow::DoLoom() {
    for (;;) {
        Action next;
        {
            std::lock_guard lock(loomLock);
            if (loomQueue.empty()) {
                return;
            }
            next = std::move(loomQueue.front());
            loomQueue.pop_front();
        }
        if (next) {
            next();
        }
    }
}

void BaseWindow::SetDpiScale(float scale) {
    if (std::fabs(dpiScale - scale) > 0.001f) {
        dpiScale = scale;
        eventSystem.SetDpiScale(scale);
        OnResizeWindow();
        OnDpiScaleChanged();
    }
}

void BaseWindow::HoldDisabled() {
    if (disableHolds++ == 0) {
        Win32Wrap::EnableWindow(hwnd, FALSE);
    }
}

void BaseWindow::ReleaseDisabled() {
    if (disableHolds > 0 && --disableHolds == 0) {
        Win32Wrap::EnableWindow(hwnd, TRUE);
    }
}

void BaseWindow::OnEnable(bool enabled) {
    const ColorMatrix matrix = enabled ? ColorMatrixHelper::Identity() : disabledMatrix;
    std::vector<IGraphic*> graphics;
    rootArea.GetComponentsInChildren(graphics);
    for (IGraphic* graphic : graphics) {
        graphic->SetControlMatrix(matrix);
    }
    eventSystem.dirty = true;
    PostRedraw();
}

void BaseWindow::RedrawWindowContent() {
    PrepareFrame();
    ThrowIfFailed(GdipGraphicsClear(bufferGraphics->Get(), 0x00FFFFFF));
    std::vector<IGraphic*> graphics;
    rootArea.GetComponentsInChildrenActiveOnly(graphics);
    for (IGraphic* graphic : graphics) {
        graphic->Draw(*bufferGraphics);
    }

    const UniqueScreenDc screen(Win32Wrap::GetDC(nullptr));
    const UniqueMemoryDc memoryDc(Win32Wrap::CreateCompatibleDC(screen.get()));
    HBITMAP exported = nullptr;
    GdipCreateHBITMAPFromBitmap(backBuffer.get(), &exported, 0);
    const UniqueHBitmap frame(exported);
    const ScopedSelectObject selected(memoryDc.get(), frame.get());
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(backBuffer.get(), &width);
    GdipGetImageHeight(backBuffer.get(), &height);
    SIZE size{static_cast<LONG>(width), static_cast<LONG>(height)};
    POINT source{0, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The frame names itself whole as the changed part. Where the system
    // composes the window from the frame that changes nothing; under Wine it
    // has the frame blended over a copy of the previous one instead of into a
    // fresh zeroed buffer whose pages are each read, then written: every such
    // write faults and flushes the TLB of each processor running a thread of
    // the process. With the install task busy on another processor that was
    // about 8 ms of every frame, and a frame waited as long as the host kept
    // that processor descheduled. A frame of another size than the last goes
    // the plain way (a changed part means nothing against a surface of another
    // size), as does one the system refuses with the rectangle.
    const ::RECT whole{0, 0, size.cx, size.cy};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof(info);
    info.hdcDst = screen.get();
    info.psize = &size;
    info.hdcSrc = memoryDc.get();
    info.pptSrc = &source;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = &whole;
    const bool sameSize = size.cx == presentedSize.cx && size.cy == presentedSize.cy;
    bool presented = sameSize && Win32Wrap::UpdateLayeredWindowIndirect(hwnd, info);
    if (!presented) {
        presented = Win32Wrap::UpdateLayeredWindow(hwnd, screen.get(), nullptr, &size, memoryDc.get(), &source, 0,
                                                   blend, ULW_ALPHA);
    }
    presentedSize = presented ? size : SIZE{0, 0};
}

void BaseWindow::StartMouseTracking() {
    if (!mouseTracking) {
        TRACKMOUSEEVENT request{};
        request.cbSize = sizeof(TRACKMOUSEEVENT);
        request.dwFlags = TME_LEAVE;
        request.hwndTrack = hwnd;
        request.dwHoverTime = 0;
        mouseTracking = Win32Wrap::TrackMouseEvent(request);
    }
}

HICON BaseWindow::hIcon() {
    static AppIcon appIcon;
    if (!appIcon.icon) {
        wchar_t path[MAX_PATH * 4] = {};
        ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
        WORD index = 0;
        appIcon.icon.reset(::ExtractAssociatedIconW(nullptr, path, &index));
    }
    return appIcon.icon.get();
}

std::uint16_t BaseWindow::RegisterToolkitClass(const wchar_t* className, HCURSOR cursor) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.lpfnWndProc = &BaseWindow::WndProc;
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = className;
    windowClass.hIconSm = hIcon();
    return Win32Wrap::RegisterClassExW(windowClass);
}

std::shared_ptr<BaseWindow> BaseWindow::FromHandle(HWND hwnd) {
    const auto found = windowMap.find(hwnd);
    return found != windowMap.end() ? found->second : nullptr;
}

void BaseWindow::PostRedraw() {
    Win32Wrap::PostMessage(hwnd, WM_APP_REDRAW, 0, 0);
}

void BaseWindow::ProcessChar(int ch) {
    if (IFocusable* focused = eventSystem.Focused()) {
        focused->OnChar(eventSystem, ch);
    }
    eventSystem.dirty = true;
    PostRedraw();
}

LRESULT CALLBACK BaseWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The boundary of every handler and queued action. An exception must not
    // unwind through the system's frames (whatever it did there is undefined,
    // at best the process ends with no trace, mid-installation): it is written
    // to standard output, and the message counts as handled with the result 0.
    // That result never turns a close into the default destruction, and the
    // window goes on taking messages.
    try {
        return HandleMessage(hwnd, msg, wParam, lParam);
    } catch (const std::exception& error) {
        ReportHandlerError(msg, error);
    } catch (...) {
        ReportHandlerError(msg, kUnknownException);
    }
    return 0;
}

LRESULT BaseWindow::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Looked up afresh for every message and held by a shared reference: a handler
    // may destroy the window (and so leave the map) before it returns.
    const std::shared_ptr<BaseWindow> window = FromHandle(hwnd);
    switch (msg) {
    case WM_DESTROY: {
        const bool known = windowMap.erase(hwnd) > 0;
        LRESULT result = 0;
        if (known) {
            // Focus, press and hover end with the window: a focused text field
            // stops its caret blink and gives back its input context while the
            // window still exists.
            window->eventSystem.LoseFocus();
            if (window->OnDestroy(result)) {
                return result;
            }
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_ACTIVATE:
        if (window && (static_cast<std::uint64_t>(wParam) & 0xFFFFFFFFu) == 0) {
            window->eventSystem.LoseFocus();
            window->PostRedraw();
        }
        return 0;
    case WM_ENABLE:
        if (window) {
            // Enabled from outside (a system dialog owned by the window re-enables
            // it as it ends) while a box or a task still holds it: it goes back
            // at once, before this thread takes any input for it.
            if (wParam != 0 && window->HeldDisabled()) {
                Win32Wrap::EnableWindow(hwnd, FALSE);
                return 0;
            }
            window->OnEnable(wParam != 0);
        }
        return 0;
    case WM_CLOSE: {
        LRESULT result = 0;
        if (window && window->OnClose(result)) {
            return result;
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CONTEXTMENU:
        if (window) {
            window->eventSystem.ShowInputFieldContextMenu(hwnd, static_cast<std::int16_t>(LowSigned(lParam)),
                                                          static_cast<std::int16_t>(HighSigned(lParam)));
            window->eventSystem.dirty = true;
            window->PostRedraw();
        }
        return 0;
    case WM_NCHITTEST: {
        POINT point{LowSigned(lParam), HighSigned(lParam)};
        Win32Wrap::ScreenToClient(hwnd, point);
        if (!window) {
            return point.y <= 50 ? HTCAPTION : HTCLIENT;
        }
        const int x = ToLogical(point.x, window->dpiScale);
        const int y = ToLogical(point.y, window->dpiScale);
        RectangleArea* area = window->eventSystem.GetTargetArea(x, y);
        if (area->GetComponent<NChit>() != nullptr) {
            window->eventSystem.EnterNC();
            return HTCAPTION;
        }
        return HTCLIENT;
    }
    case WM_KEYDOWN:
        if (window) {
            const bool handled = window->eventSystem.OnKeyDown(static_cast<std::int32_t>(wParam));
            window->PostRedraw();
            if (handled) {
                return 0;
            }
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        // One UTF-16 unit, as typed: the loop fetches in the Unicode form, and the
        // system itself joins the two bytes of a character that a program in a
        // double-byte code page sends or posts in the ANSI form.
        if (window) {
            window->ProcessChar(static_cast<std::int32_t>(wParam));
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_IME_STARTCOMPOSITION:
        if (window) {
            window->eventSystem.OnImeNotify();
            window->PostRedraw();
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_IME_ENDCOMPOSITION:
        if (window) {
            window->eventSystem.OnEndComposition();
            window->eventSystem.dirty = true;
            window->PostRedraw();
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_IME_COMPOSITION:
        if (window) {
            const bool handled = window->eventSystem.ImeComposition(lParam);
            window->PostRedraw();
            if (handled) {
                return 0;
            }
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEMOVE:
        if (window) {
            window->eventSystem.MouseMove(ToLogical(LowSigned(lParam), window->dpiScale),
                                          ToLogical(HighSigned(lParam), window->dpiScale));
            window->StartMouseTracking();
            window->PostRedraw();
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (window) {
            window->eventSystem.MouseDown(ToLogical(LowSigned(lParam), window->dpiScale),
                                          ToLogical(HighSigned(lParam), window->dpiScale));
            Win32Wrap::SetCapture(hwnd);
            window->PostRedraw();
        }
        return 0;
    case WM_LBUTTONUP:
        if (window) {
            Win32Wrap::ReleaseCapture();
            window->eventSystem.MouseUp(ToLogical(LowSigned(lParam), window->dpiScale),
                                        ToLogical(HighSigned(lParam), window->dpiScale));
            window->PostRedraw();
        }
        return 0;
    case WM_IME_NOTIFY:
        if (window && (wParam == IMN_CHANGECANDIDATE || wParam == IMN_OPENCANDIDATE)) {
            window->eventSystem.OnImeNotify();
            window->PostRedraw();
        }
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    case kWmMouseLeave:
        if (window) {
            window->mouseTracking = false;
            window->eventSystem.EnterNC();
            window->PostRedraw();
        }
        return 0;
    case kWmDpiChanged: {
        const float scale = static_cast<float>(static_cast<std::int16_t>(wParam & 0xFFFF)) / 96.0f;
        if (lParam != 0) {
            const auto* suggested = reinterpret_cast<const ::RECT*>(lParam);
            Win32Wrap::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                                    suggested->bottom - suggested->top, SWP_NOZORDER);
        }
        if (window) {
            window->SetDpiScale(scale);
            window->RedrawWindowContent();
        }
        return 0;
    }
    case WM_APP_LOOM:
        if (window) {
            window->DoLoom();
        }
        return 0;
    case WM_APP_REDRAW:
        if (window && window->eventSystem.dirty.exchange(false)) {
            window->RedrawWindowContent();
        }
        return 0;
    default:
        return Win32Wrap::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace TavlenLauncher
