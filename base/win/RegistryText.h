#pragma once

#include <windows.h>

#include <string>

namespace TavlenLauncher {

// The one reader of registry string values: the size query and the read are two
// calls, and another process may rewrite the value in between.
class RegistryText {
public:
    enum class Result {
        Read,      // data holds the value
        Missing,   // no value of that name
        OtherType, // the value is not of the type asked for
        Failed,    // the key or the value could not be read
    };

    // Reads the value name under key whole when it is of the given type
    // (REG_SZ, REG_MULTI_SZ ...): the UTF-16 units as stored, terminators
    // included (an odd last byte is dropped). A value that grows between the
    // size query and the read is read again at its new size. On any result but
    // Read, data is left empty.
    static Result Read(HKEY key, const wchar_t* name, DWORD type, std::wstring& data);
};

} // namespace TavlenLauncher
