#pragma once

// Win32Wrap takes the character-set macros off CreateMutex and CreateFile, so
// that the operations below keep their plain names in every file that sees them.
#include "Win32Wrap.h"

#include "WinHandles.h"

#include <string>

namespace TavlenLauncher::CommonLogic {

// Named mutexes that tell the installer and the uninstaller of the product apart
// from a second copy of themselves, and the launcher's named pipe. Nothing here
// throws: every failure has a plain answer.
class MutexHelper {
public:
    // A newly created named mutex, not owned by any thread (only its existence
    // carries meaning); empty when creating it failed or a mutex of that name
    // already existed.
    static UniqueHandle CreateMutex(const std::wstring& name);

    // A mutex of that name exists and may be opened for waiting.
    static bool CheckMutex(const std::wstring& name);

    // A program serves the pipe "\\.\pipe\" + name. Only "not found" means no:
    // a pipe whose every instance is busy with another client, or one that
    // refuses this client (an inbound-only pipe refuses a reader), counts as served.
    static bool ExistNamePipe(const std::wstring& name);

    // Writes message as UTF-8, without terminator, to the pipe "\\.\pipe\" + name
    // and reads no reply; the pipe is opened for writing only, so that a duplex
    // and an inbound-only pipe both take it. A pipe that cannot be opened or
    // written is ignored; the caller finds out by checking the pipe again later.
    static void SendCloseToNamePipe(const std::wstring& name, const std::wstring& message);
};

} // namespace TavlenLauncher::CommonLogic
