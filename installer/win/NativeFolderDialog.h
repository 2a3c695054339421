#pragma once

#include "WinHandles.h"

#include <string>
#include <string_view>

namespace TavlenLauncher::Installer {

// The system's file-open dialog in folder-picking mode.
class NativeFolderDialog {
public:
    // The options given to the dialog: their union, 0x860, replaces its own.
    enum FILEOPENDIALOGOPTIONS : DWORD {
        FOS_PICKFOLDERS = 0x20,
        FOS_PATHMUSTEXIST = 0x800,
        FOS_FORCEFILESYSTEM = 0x40,
    };

    // Shows the dialog and blocks until it closes. True with the chosen folder's
    // file-system path in folder; false with folder emptied when the user
    // cancelled or anything failed. An empty title leaves the dialog's own. With
    // an owner window (which may belong to another thread) the dialog is owned
    // by it and so stays above it; the caller keeps the owner disabled while the
    // dialog is up. Every object obtained is released before it returns. Never
    // throws; the calling thread must be able to create COM objects.
    static bool ShowDialog(std::wstring& folder, std::wstring_view title, HWND owner = nullptr,
                           CreateInstanceFunction createInstance = ::CoCreateInstance);
};

} // namespace TavlenLauncher::Installer
