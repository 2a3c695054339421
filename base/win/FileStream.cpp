/*
 * Windows halves of FileStream over a HANDLE kept in nativeHandle as an integer. Each call goes to
 * the Win32 file API, and Fail turns a failure into an IOException, passing GetLastError's code
 * through WindowsError to get its text.
 */
#include "FileStream.h"

#include "WindowsError.h"

#include <windows.h>

#include <algorithm>

namespace TavlenLauncher {

namespace {

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t maximumChunk = 1u << 30;

} // namespace

void FileStream::Fail(const std::string& what, int errorCode) const {
    throw IOException(what + " \"" + reinterpret_cast<const char*>(path.u8string().c_str()) +
                      "\": " + WindowsError::DescribeCode(WindowsError::AsHresult(static_cast<DWORD>(errorCode))));
}

void FileStream::OpenNative(Mode openMode) {
    // Both modes let other handles only read the file; CREATE_ALWAYS truncates a file that exists
    // or creates one that does not.
    const HANDLE handle = openMode == Mode::Read
        ? CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
        : CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        Fail(openMode == Mode::Read ? "Cannot open file" : "Cannot create file", static_cast<int>(GetLastError()));
    nativeHandle = reinterpret_cast<std::intptr_t>(handle);
}

std::size_t FileStream::ReadNative(std::span<std::uint8_t> buffer) {
    DWORD count = 0;
    // At most one chunk of 2^30 bytes is read per call. Read allows a count shorter than the
    // buffer, and ReadAll keeps reading until it gets 0.
    const auto request = static_cast<DWORD>(std::min(buffer.size(), maximumChunk));
    if (!ReadFile(AsHandle(nativeHandle), buffer.data(), request, &count, nullptr))
        Fail("Cannot read file", static_cast<int>(GetLastError()));
    return count;
}

void FileStream::WriteNative(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        DWORD count = 0;
        const auto request = static_cast<DWORD>(std::min(data.size(), maximumChunk));
        if (!WriteFile(AsHandle(nativeHandle), data.data(), request, &count, nullptr))
            Fail("Cannot write file", static_cast<int>(GetLastError()));
        // A write larger than a chunk goes in pieces: 3 GiB takes three calls of 2^30 bytes each.
        data = data.subspan(count);
    }
}

std::int64_t FileStream::SeekNative(std::int64_t offset) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER result{};
    // FILE_CURRENT moves relative to the current position, and result receives the new absolute
    // offset.
    if (!SetFilePointerEx(AsHandle(nativeHandle), distance, &result, FILE_CURRENT))
        Fail("Cannot seek in file", static_cast<int>(GetLastError()));
    return result.QuadPart;
}

std::int64_t FileStream::LengthNative() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(AsHandle(nativeHandle), &size))
        Fail("Cannot get the length of file", static_cast<int>(GetLastError()));
    return size.QuadPart;
}

void FileStream::CloseNative() {
    const HANDLE handle = AsHandle(nativeHandle);
    // Cleared before CloseHandle, so that a failure still leaves the stream closed and it is never
    // closed twice.
    nativeHandle = -1;
    if (!CloseHandle(handle)) Fail("Cannot close file", static_cast<int>(GetLastError()));
}

} // namespace TavlenLauncher
