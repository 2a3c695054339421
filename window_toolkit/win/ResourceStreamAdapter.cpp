/*
 * Implements COM's IStream over a read-only Stream so GDI+ can decode from it. Reads loop until
 * they are filled or the stream ends, and seeks are turned into the relative moves the Stream
 * takes. Writing, resizing and cloning are refused, and exceptions become error codes so that none
 * crosses the COM boundary.
 */
#include "ResourceStreamAdapter.h"

#include <cstring>
#include <span>

namespace TavlenLauncher {

ResourceStreamAdapter::ResourceStreamAdapter(std::unique_ptr<Stream> stream) : stream(std::move(stream)) {}

HRESULT ResourceStreamAdapter::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // Only these three interfaces are given out, all as the same object, each with a new
    // reference.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ResourceStreamAdapter::AddRef() { return ++references; }

ULONG ResourceStreamAdapter::Release() {
    const ULONG left = --references;
    // The count left is taken from the decrement itself, since members cannot be read after
    // delete.
    if (left == 0) delete this;
    return left;
}

HRESULT ResourceStreamAdapter::Read(void* buffer, ULONG size, ULONG* read) {
    try {
        ULONG total = 0;
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        while (total < size) {
            // The underlying Read may return fewer bytes than asked for, so it is called again
            // until 0 marks the end.
            const auto got = stream->Read(std::span(bytes + total, size - total));
            if (got == 0) break;
            total += static_cast<ULONG>(got);
        }
        if (read) *read = total;
        // A short read is S_FALSE and not an error; the bytes counted so far are still reported.
        return total == size ? S_OK : S_FALSE;
    } catch (...) {
        if (read) *read = 0;
        return STG_E_READFAULT;
    }
}

HRESULT ResourceStreamAdapter::Write(const void*, ULONG, ULONG* written) {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT ResourceStreamAdapter::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    try {
        std::int64_t target = move.QuadPart;
        // The target is made absolute first: at position 10, STREAM_SEEK_CUR with -3 gives 7.
        if (origin == STREAM_SEEK_CUR) target += stream->Position();
        else if (origin == STREAM_SEEK_END) target += stream->Length();
        else if (origin != STREAM_SEEK_SET) return STG_E_INVALIDFUNCTION;
        if (target < 0) return STG_E_INVALIDFUNCTION;
        // The Stream seeks relative to where it is, so it gets the difference: from 10 to an
        // absolute 4 it moves -6.
        stream->Seek(target - stream->Position());
        if (position) position->QuadPart = static_cast<ULONGLONG>(stream->Position());
        return S_OK;
    } catch (...) {
        return STG_E_INVALIDFUNCTION;
    }
}

HRESULT ResourceStreamAdapter::SetSize(ULARGE_INTEGER) { return STG_E_ACCESSDENIED; }

HRESULT ResourceStreamAdapter::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

// Nothing is ever written, so there is nothing to commit or revert.
HRESULT ResourceStreamAdapter::Commit(DWORD) { return S_OK; }
HRESULT ResourceStreamAdapter::Revert() { return S_OK; }
HRESULT ResourceStreamAdapter::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT ResourceStreamAdapter::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT ResourceStreamAdapter::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    try {
        // Zeroing leaves the name null whatever the flags, so the caller has no string to free.
        std::memset(stat, 0, sizeof(*stat));
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(stream->Length());
        stat->grfMode = STGM_READ;
        return S_OK;
    } catch (...) {
        return STG_E_ACCESSDENIED;
    }
}

HRESULT ResourceStreamAdapter::Clone(IStream** copy) {
    // Clearing the out pointer first means a caller that ignores the error never reads garbage.
    if (copy) *copy = nullptr;
    return E_NOTIMPL;
}

} // namespace TavlenLauncher
