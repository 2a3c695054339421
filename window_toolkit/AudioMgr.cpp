#include "AudioMgr.h"

#include "ResMgr.h"

#include <mmsystem.h>

namespace TavlenLauncher {

void AudioMgr::PlayVoice(const std::string& name) {
    // The cached bytes stay in place for the life of the process, so the
    // asynchronous playback may go on reading them after this returns.
    const auto& wave = ResMgr::GetWav(name);
    PlaySoundW(reinterpret_cast<LPCWSTR>(wave.data()), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

} // namespace TavlenLauncher
