/*
 * Adds the audio component types to the registry it is given, source first.
 */
#include "runtime/audio/AudioTypes.h"

#include "runtime/Registry.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"

namespace runtime {

void register_audio_types(Registry& r) {
    r.add<AudioSource>();
    r.add<AudioListener>();
}

}  // namespace runtime
