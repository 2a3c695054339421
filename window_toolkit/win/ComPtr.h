#pragma once

#include "UniqueHandle.h"

#include <objbase.h>

#include <utility>

namespace TavlenLauncher {

// Owns one reference to a COM interface and releases it on every path. Move-only,
// so a reference is never released twice or forgotten by a copy.
template <class T> class com_ptr {
public:
    com_ptr() = default;
    // Takes over a reference the caller already holds.
    explicit com_ptr(T* adopted) noexcept : pointer(adopted) {}
    com_ptr(com_ptr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    com_ptr& operator=(com_ptr&& other) noexcept {
        if (this != &other) {
            reset();
            pointer = std::exchange(other.pointer, nullptr);
        }
        return *this;
    }
    com_ptr(const com_ptr&) = delete;
    com_ptr& operator=(const com_ptr&) = delete;
    ~com_ptr() { reset(); }

    T* get() const noexcept { return pointer; }
    T* operator->() const noexcept { return pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }

    void reset() noexcept {
        if (T* old = std::exchange(pointer, nullptr)) old->Release();
    }
    // The slot an out parameter fills; whatever was held is released first.
    T** put() noexcept {
        reset();
        return &pointer;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

private:
    T* pointer = nullptr;
};

// Text the shell hands out in COM task memory (display names, known-folder paths).
using unique_cotaskmem_string = unique_any<wchar_t, ::CoTaskMemFree>;

// CoCreateInstance's shape: the shell wrappers take it as a parameter so that a
// test can watch what they create.
using CreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                                LPVOID* object);

} // namespace TavlenLauncher
