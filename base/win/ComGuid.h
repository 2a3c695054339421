#pragma once

#include <windows.h>

#include <objbase.h>

namespace TavlenLauncher {

// The GUID written as "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; all zeros when the
// text is not one, so that a mistyped identifier shows as a creation that fails.
inline GUID GuidFromText(const wchar_t* text) {
    GUID guid{};
    ::CLSIDFromString(text, &guid);
    return guid;
}

} // namespace TavlenLauncher
