#include "MutexHelper.h"

#include "TextEncoding.h"

#include <span>

namespace TavlenLauncher::CommonLogic {
namespace {

constexpr std::uint32_t kSynchronize = 0x00100000;

// The client end of a pipe, or nothing; the reason stays in LastWin32Error.
UniqueHandle OpenPipe(const std::wstring& name, std::uint32_t access) {
    const HANDLE pipe = Win32Wrap::CreateFile(L"\\\\.\\pipe\\" + name, access, 0, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (pipe == nullptr || pipe == INVALID_HANDLE_VALUE) return nullptr;
    return UniqueHandle(pipe);
}

// The errors that say no pipe of that name is served. Every other refusal comes
// from a pipe that stands: all its instances busy, or a direction or security
// that does not admit this client.
bool MeansNoSuchPipe(std::uint32_t error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_PATHNAME ||
           error == ERROR_INVALID_NAME;
}

} // namespace

UniqueHandle MutexHelper::CreateMutex(const std::wstring& name) {
    // Win32Wrap clears the last error before the call and keeps it right after.
    UniqueHandle mutex(Win32Wrap::CreateMutex(nullptr, false, name));
    if (!mutex) return nullptr;
    // An existing mutex is opened rather than created; the owner closes it here.
    if (Win32Wrap::LastWin32Error() == ERROR_ALREADY_EXISTS) return nullptr;
    return mutex;
}

bool MutexHelper::CheckMutex(const std::wstring& name) {
    return UniqueHandle(Win32Wrap::OpenMutex(kSynchronize, false, name)) != nullptr;
}

bool MutexHelper::ExistNamePipe(const std::wstring& name) {
    if (OpenPipe(name, GENERIC_READ | GENERIC_WRITE)) return true;
    // A launcher serving one client at a time answers a second client "busy", and
    // one serving an inbound-only pipe refuses a client that asks to read: both
    // run, and counting them absent would let the installer overwrite the files
    // of a running launcher.
    return !MeansNoSuchPipe(Win32Wrap::LastWin32Error());
}

void MutexHelper::SendCloseToNamePipe(const std::wstring& name, const std::wstring& message) {
    // Write access only: a pipe that takes no replies admits such a client too.
    const auto pipe = OpenPipe(name, GENERIC_WRITE);
    if (!pipe) return;
    const std::string bytes = TextEncoding::Utf16ToUtf8(message);
    std::uint32_t written = 0;
    Win32Wrap::WriteFile(pipe.get(),
                         std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                         static_cast<std::uint32_t>(bytes.size()), written, nullptr);
}

} // namespace TavlenLauncher::CommonLogic
