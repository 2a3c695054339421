#include "ClipboradUtil.h"

#include <cstring>

#include "EncodingUtil.h"
#include "UniqueHandle.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

namespace {

constexpr UINT kMovableZeroed = GMEM_MOVEABLE | GMEM_ZEROINIT; // 0x42

void FreeGlobal(void* memory) { Win32Wrap::GlobalFree(static_cast<HGLOBAL>(memory)); }
using UniqueGlobal = unique_any<void, FreeGlobal>;

// The clipboard, open for the scope's length and closed on every path.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : open(Win32Wrap::OpenClipboard(owner)) {}
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    ~OpenClipboardScope() {
        if (open) {
            Win32Wrap::CloseClipboard();
        }
    }
    explicit operator bool() const { return open; }

private:
    bool open;
};

// A global memory block locked for the scope's length.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL memory) : memory(memory), pointer(Win32Wrap::GlobalLock(memory)) {}
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    ~GlobalLockScope() {
        if (pointer != nullptr) {
            Win32Wrap::GlobalUnlock(memory);
        }
    }
    void* Pointer() const { return pointer; }
    // The block's size; GlobalSize has no declaration of its own among the wrapped calls.
    std::size_t Size() const { return ::GlobalSize(memory); }

private:
    HGLOBAL memory;
    void* pointer;
};

// Copies count bytes into a new zeroed block of size bytes and hands it to the
// clipboard. The block is freed unless the clipboard took it.
bool PutOnClipboard(UINT format, const void* bytes, std::size_t count, std::size_t size) {
    // GlobalAlloc is not among the wrapped declarations either; it is called as the system names it.
    UniqueGlobal memory(::GlobalAlloc(kMovableZeroed, size));
    if (!memory) {
        return false;
    }
    {
        const GlobalLockScope lock(memory.get());
        if (lock.Pointer() == nullptr) {
            return false;
        }
        if (count > 0) {
            std::memcpy(lock.Pointer(), bytes, count);
        }
    }
    if (Win32Wrap::SetClipboardData(format, memory.get()) == nullptr) {
        return false;
    }
    memory.release(); // the clipboard owns it now
    return true;
}

} // namespace

bool ClipboradUtil::CopyToClipboard(HWND owner, const std::wstring& text) {
    const OpenClipboardScope clipboard(owner);
    if (!clipboard) {
        return false;
    }
    Win32Wrap::EmptyClipboard();
    // The zeroed extra byte is the terminator. A failure here does not stop the Unicode copy.
    const std::string ansi = EncodingUtil::GetSysAnsiEncoding().GetBytes(text);
    PutOnClipboard(CF_TEXT, ansi.data(), ansi.size(), ansi.size() + 1);
    const std::size_t unicodeBytes = (text.size() + 1) * sizeof(wchar_t);
    return PutOnClipboard(CF_UNICODETEXT, text.c_str(), unicodeBytes, unicodeBytes);
}

bool ClipboradUtil::PasteFromClipboard(HWND owner, std::wstring& text) {
    text.clear();
    const OpenClipboardScope clipboard(owner);
    if (!clipboard) {
        return false;
    }
    if (HANDLE unicode = Win32Wrap::GetClipboardData(CF_UNICODETEXT)) {
        const GlobalLockScope lock(unicode);
        if (lock.Pointer() != nullptr) {
            const auto* units = static_cast<const wchar_t*>(lock.Pointer());
            const std::size_t capacity = lock.Size() / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < capacity && units[length] != L'\0') {
                ++length;
            }
            text.assign(units, length);
            return true;
        }
    }
    if (HANDLE ansi = Win32Wrap::GetClipboardData(CF_TEXT)) {
        const GlobalLockScope lock(ansi);
        if (lock.Pointer() != nullptr) {
            const auto* bytes = static_cast<const char*>(lock.Pointer());
            const std::size_t capacity = lock.Size();
            std::size_t length = 0;
            while (length < capacity && bytes[length] != '\0') {
                ++length;
            }
            text = EncodingUtil::GetSysAnsiEncoding().GetString(std::string_view(bytes, length));
            return true;
        }
    }
    return false;
}

} // namespace TavlenLauncher
