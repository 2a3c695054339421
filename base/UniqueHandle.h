#pragma once

#include <memory>

namespace TavlenLauncher {

// Calls the given release function on a non-null pointer or handle.
template <auto Close> struct CallClose {
    template <class T> void operator()(T* value) const noexcept { Close(value); }
};

// One owner template for every handle kind: each kind is a short alias naming its
// release function. Handles of the Windows headers are pointers to opaque structs,
// so T is the pointee (HDC__ for HDC).
template <class T, auto Close> using unique_any = std::unique_ptr<T, CallClose<Close>>;

} // namespace TavlenLauncher
