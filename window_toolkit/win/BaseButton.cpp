/*
 * Gives buttons their click sound: the CLICKSND resource, played without waiting.
 */
#include "BaseButton.h"

#include "AudioMgr.h"

namespace TavlenLauncher {

void BaseButton::PlayClickSound() {
    AudioMgr::PlayVoice("CLICKSND");
}

} // namespace TavlenLauncher
