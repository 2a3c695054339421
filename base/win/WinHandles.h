#pragma once

// Owners for the Windows handle kinds the program holds: one alias of unique_any
// per kind, each naming the call that releases it, so that no code releases a
// handle by hand and every path (an exception included) releases it once.
#include <windows.h>

#include <objbase.h>

#include <utility>

#include "UniqueHandle.h"

namespace TavlenLauncher {

namespace WinRelease {
inline void ScreenDc(HDC__* dc) { ::ReleaseDC(nullptr, dc); }
inline void MemoryDc(HDC__* dc) { ::DeleteDC(dc); }
inline void GdiObject(void* object) { ::DeleteObject(static_cast<HGDIOBJ>(object)); }
inline void Com(IUnknown* object) { object->Release(); }
} // namespace WinRelease

// A kernel object (mutex, event, process, thread) whose failure value is null.
// CreateFile answers INVALID_HANDLE_VALUE instead: store nullptr in that case.
using UniqueHandle = unique_any<void, ::CloseHandle>;
// CreateFile and CreateNamedPipe fail with INVALID_HANDLE_VALUE rather than null:
// their result becomes an empty owner then.
inline UniqueHandle FromFileHandle(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}
// A mutex this thread holds (its wait succeeded), released with ReleaseMutex. The
// mutex's own handle needs its UniqueHandle besides, declared before this.
using UniqueHeldMutex = unique_any<void, ::ReleaseMutex>;
// An open registry key; never one of the predefined roots (HKEY_LOCAL_MACHINE ...).
using UniqueHKey = unique_any<HKEY__, ::RegCloseKey>;
// Memory the system allocated for the caller with LocalAlloc
// (FORMAT_MESSAGE_ALLOCATE_BUFFER, CommandLineToArgvW ...).
template <class T = void> using UniqueLocalMemory = unique_any<T, ::LocalFree>;
// The screen's device context from GetDC(nullptr).
using UniqueScreenDc = unique_any<HDC__, WinRelease::ScreenDc>;
// A device context of our own from CreateCompatibleDC.
using UniqueMemoryDc = unique_any<HDC__, WinRelease::MemoryDc>;
// GDI objects that DeleteObject frees.
using UniqueHBitmap = unique_any<HBITMAP__, WinRelease::GdiObject>;
using UniqueHRgn = unique_any<HRGN__, WinRelease::GdiObject>;
using UniqueHFont = unique_any<HFONT__, WinRelease::GdiObject>;
// One reference to a COM object: the owner releases it.
template <class T> using ComPtr = unique_any<T, WinRelease::Com>;
// Text the shell hands out in COM task memory (display names, known-folder paths).
using UniqueCoTaskMemString = unique_any<wchar_t, ::CoTaskMemFree>;
// The process's environment block as GetEnvironmentStringsW hands it out.
using UniqueEnvironmentStrings = unique_any<wchar_t, ::FreeEnvironmentStringsW>;

// CoCreateInstance's shape: code that creates shell objects takes it as a
// parameter, so that a test can watch what is created and released.
using CreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                                LPVOID* object);

// Lends an owner's slot to a call that fills an out parameter (CoCreateInstance,
// QueryInterface, IFileDialog::GetResult ...): what the owner held is released
// first, and the owner takes what the call stored when the full expression ends,
// so test the owner in a statement of its own, after the call.
template <class Owner> class OutParam {
public:
    using Pointer = typename Owner::pointer;
    explicit OutParam(Owner& owner) noexcept : owner(owner) { owner.reset(); }
    OutParam(const OutParam&) = delete;
    OutParam& operator=(const OutParam&) = delete;
    ~OutParam() { owner.reset(stored); }

    operator Pointer*() noexcept { return &stored; }
    operator void**() noexcept { return reinterpret_cast<void**>(&stored); }

private:
    Owner& owner;
    Pointer stored = nullptr;
};
template <class Owner> OutParam<Owner> PutOut(Owner& owner) noexcept { return OutParam<Owner>(owner); }

// Selects a GDI object into a device context and, at the end of the owner's
// life, puts back the one it replaced, so that the object can be deleted
// afterwards: a DC must never be left holding an object that is about to be
// freed. Declare it after the owners of the DC and the object (as a local or
// as a member), so that it is undone before either is released. Movable: the
// duty to put back goes with the move, and an empty owner puts back nothing.
class ScopedSelectObject {
public:
    ScopedSelectObject() = default;
    ScopedSelectObject(HDC dc, HGDIOBJ object) : dc(dc), previous(::SelectObject(dc, object)) {}
    ScopedSelectObject(ScopedSelectObject&& other) noexcept
        : dc(other.dc), previous(std::exchange(other.previous, nullptr)) {}
    ScopedSelectObject& operator=(ScopedSelectObject&& other) noexcept {
        if (this != &other) {
            Restore();
            dc = other.dc;
            previous = std::exchange(other.previous, nullptr);
        }
        return *this;
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
    ~ScopedSelectObject() { Restore(); }

    // False when the selection failed or the owner is empty (nothing then needs restoring).
    explicit operator bool() const { return previous != nullptr && previous != HGDI_ERROR; }

private:
    void Restore() noexcept {
        if (*this) {
            ::SelectObject(dc, previous);
        }
        previous = nullptr;
    }

    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
};

} // namespace TavlenLauncher
