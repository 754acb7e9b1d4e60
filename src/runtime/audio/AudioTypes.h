#pragma once

namespace runtime {

class Registry;

// Registers "Audio::AudioSource" and "Audio::AudioListener" with `r`.
void register_audio_types(Registry& r);

}  // namespace runtime
