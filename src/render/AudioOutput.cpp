/*
 * Mirrors the engine's list of playing voices onto mixer channels. The constructor opens the
 * device; if that fails, open_ stays false and sync returns at once. Otherwise each sync starts a
 * channel for voices it has no record of, sets the gain of those still playing and halts those
 * that left the list. chunk_for supplies the PCM and keeps it in pcm_, and channels hold bare
 * pointers into it, so an entry has to outlive its playback.
 */
#include "render/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"

namespace render {

namespace {

constexpr int kChannels = 64;

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes a screen of its own errors to stderr when it finds no sound
// card, before SDL can say so in one line. SDL loads libasound itself at run
// time; loading it here first lets the game take its error handler.
void quiet_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // The handle is never closed, so the library and the handler set in it are still in place when
    // SDL opens it.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) set_handler(&ignore_alsa_error);
}

void no_sound(const char* why) {
    runtime::Log::warning(std::string("No sound, the game goes on silent: ") + why);
}

}  // namespace

AudioOutput::AudioOutput() {
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        no_sound(SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        no_sound(Mix_GetError());
        // Undone here because the destructor returns early while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may open at another rate than the one asked for, and chunk_for resamples to the
    // rate found here.
    Mix_QuerySpec(&frequency, &format, &channels);
    rate_ = frequency > 0 ? frequency : 44100;
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

AudioOutput::~AudioOutput() {
    if (!open_) return;
    // Stops playback before the members go, since pcm_ owns the samples the channels read.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioOutput::chunk_for(const std::shared_ptr<const runtime::AudioClip>& clip) {
    auto& p = pcm_[clip.get()];
    // The key is an address, which a new clip can reuse once the old one is gone, so a hit counts
    // only while the weak pointer is alive.
    if (p.samples && !p.clip.expired()) return &p.chunk;
    // Mono floats at the clip's rate become interleaved stereo at the
    // device's rate (linear resampling).
    const auto& in = clip->samples();
    // Clip samples per device frame: a 22050 Hz clip on a 44100 Hz device gives 0.5.
    const double step = static_cast<double>(clip->sample_rate()) / static_cast<double>(rate_);
    // Counts the frames whose position does not pass the last sample: 5 samples at step 0.5 give
    // floor(4 / 0.5) + 1 = 9, the last one at position 4.
    const std::size_t frames =
        in.empty()
            ? 0
            : static_cast<std::size_t>(std::floor(static_cast<double>(in.size() - 1) / step)) + 1;
    p.samples = std::make_unique<std::int16_t[]>(std::max<std::size_t>(frames, 1) * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double at = static_cast<double>(i) * step;
        std::size_t k = static_cast<std::size_t>(at);
        double f = at - static_cast<double>(k);
        // The last sample has no right neighbour, so it is blended with itself.
        float a = in[k], b = k + 1 < in.size() ? in[k + 1] : a;
        float v = std::clamp(static_cast<float>(a + (b - a) * f), -1.0f, 1.0f);
        auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        p.samples[i * 2] = s;
        p.samples[i * 2 + 1] = s;
    }
    p.clip = clip;
    // Zero tells SDL_mixer that the buffer is not its own to free; p.samples owns it.
    p.chunk.allocated = 0;
    p.chunk.abuf = reinterpret_cast<Uint8*>(p.samples.get());
    p.chunk.alen = static_cast<Uint32>(frames * 2 * sizeof(std::int16_t));
    p.chunk.volume = MIX_MAX_VOLUME;
    return &p.chunk;
}

void AudioOutput::sync(runtime::Engine& engine) {
    if (!open_) return;
    auto* audio = engine.find_service<runtime::AudioSystem>();
    std::set<std::uint64_t> sounding;
    if (audio) {
        for (const auto& v : audio->playing()) {
            sounding.insert(v.voice);
            auto found = channels_.find(v.voice);
            if (found == channels_.end()) {
                // The voice's clip, kept alive by the source while it plays.
                std::shared_ptr<const runtime::AudioClip> clip;
                for (const auto& voice : v.source->voices())
                    if (voice.id == v.voice) clip = voice.clip;
                // No record is made here, so the voice is tried again at the next sync.
                if (!clip || clip->samples().empty()) continue;
                Mix_Chunk* chunk = chunk_for(clip);
                int channel = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
                // Every channel busy: this voice stays silent.
                found = channels_.emplace(v.voice, Channel{channel, chunk}).first;
            }
            Channel& ch = found->second;
            // A channel the mixer finished may already serve another voice.
            if (ch.channel >= 0 &&
                (!Mix_Playing(ch.channel) || Mix_GetChunk(ch.channel) != ch.chunk))
                ch.channel = -1;
            // A gain of 0.5 becomes 64 of the mixer's 128 steps.
            if (ch.channel >= 0)
                Mix_Volume(ch.channel, static_cast<int>(std::lround(std::clamp(v.gain, 0.0f, 1.0f) *
                                                                    MIX_MAX_VOLUME)));
        }
    }
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (!sounding.count(it->first)) {
            const Channel& ch = it->second;
            // The channel may have moved on to another voice, so it is halted only if it still
            // carries this chunk.
            if (ch.channel >= 0 && Mix_GetChunk(ch.channel) == ch.chunk)
                Mix_HaltChannel(ch.channel);
            it = channels_.erase(it);
        } else {
            ++it;
        }
    }
    // Every 300th sync drops the PCM of dead clips, but only when no voice record and no playing
    // channel still points at the chunk.
    if (++frames_ % 300 == 0) {
        for (auto it = pcm_.begin(); it != pcm_.end();) {
            bool in_use = false;
            for (const auto& [voice, ch] : channels_)
                in_use = in_use || ch.chunk == &it->second.chunk;
            for (int i = 0; i < kChannels; ++i)
                in_use = in_use || (Mix_Playing(i) && Mix_GetChunk(i) == &it->second.chunk);
            it = (!in_use && it->second.clip.expired()) ? pcm_.erase(it) : std::next(it);
        }
    }
}

}  // namespace render
