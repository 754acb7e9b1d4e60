#include "runtime/audio/AudioTypes.h"

#include "runtime/Registry.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"

namespace runtime {

void register_audio_types() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = Registry::global();
    r.add<AudioSource>("Audio::AudioSource");
    r.add<AudioListener>("Audio::AudioListener");
}

}  // namespace runtime
