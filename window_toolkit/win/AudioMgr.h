#pragma once

#include <string>

namespace TavlenLauncher {

// Plays a sound resource without waiting for it to end.
class AudioMgr {
public:
    // UI thread only. Throws when name is not a resource; playback failures
    // (no sound device, bad data) are ignored.
    static void PlayVoice(const std::string& name);
};

} // namespace TavlenLauncher
