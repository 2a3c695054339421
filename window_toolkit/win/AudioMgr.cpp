#include "AudioMgr.h"

#include "ResMgr.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

void AudioMgr::PlayVoice(const std::string& name) {
    // The cached bytes stay in place for the life of the process, so the
    // asynchronous playback may go on reading them after this returns.
    const auto& wave = ResMgr::GetWav(name);
    Win32Wrap::PlaySound(wave, nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

} // namespace TavlenLauncher
