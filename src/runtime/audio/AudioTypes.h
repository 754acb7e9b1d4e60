#pragma once

namespace runtime {

// Registers "Audio::AudioSource" and "Audio::AudioListener". Safe to call again.
void register_audio_types();

}  // namespace runtime
