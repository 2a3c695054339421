/*
 * Wraps one Stream as a COM IStream for GDI+ decoders and owns it until the last reference goes.
 * Counting is atomic, so references may be released from any thread.
 */
#pragma once

#include "Stream.h"

#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <memory>

namespace TavlenLauncher {

// Presents one of our read-only streams as a COM IStream, for GDI+ decoders.
// Created with one reference; the last Release deletes it and the stream.
class ResourceStreamAdapter final : public IStream {
public:
    explicit ResourceStreamAdapter(std::unique_ptr<Stream> stream);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

private:
    // Private, so the object lives only on the heap and is deleted only through Release.
    ~ResourceStreamAdapter() = default;

    // Destroyed with the adapter, so the Stream lives exactly as long as the last reference.
    std::unique_ptr<Stream> stream;
    // Starts at 1 for the creator, who takes over that reference without an AddRef.
    std::atomic<ULONG> references{1};
};

} // namespace TavlenLauncher
