// SPDX-License-Identifier: GPL-3.0-or-later
// Sound: the PC speaker's tones and bell as square waves on SDL's audio device, opened at the
// first sound.

#include <vector>

#include "host/window/window.h"

namespace window {

namespace {

constexpr int AudioRate = 44100;

bool openAudio() {
    if (!win.audioTried) {
        win.audioTried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = AudioRate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            win.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (win.audio) SDL_PauseAudioDevice(win.audio, 0);
        }
    }
    return win.audio != 0;
}

// A square wave like the PC speaker's, queued on the audio device.
void queueSquareWave(int frequencyHz, int durationMs) {
    if (frequencyHz <= 0 || frequencyHz > AudioRate / 2 || durationMs <= 0 || !openAudio()) return;
    std::vector<int16_t> samples(size_t(AudioRate) * durationMs / 1000);
    double halfPeriod = AudioRate / (2.0 * frequencyHz);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int(i / halfPeriod) % 2) ? -6000 : 6000;
    SDL_QueueAudio(win.audio, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
}

}  // namespace

void tone(int frequencyHz, int durationMs) {
    queueSquareWave(frequencyHz, durationMs);
    if (durationMs > 0) SDL_Delay(Uint32(durationMs));
}

void bell() { queueSquareWave(750, 150); }

}  // namespace window
