// Audio clips from WAVE bytes.
#include "engine/audio/audio_clip.h"

#include "engine/audio/wav_format.h"

namespace quendra {

// Builds clips either as a bare format and length or from WAVE bytes, which are checked by
// ParseWav before anything is copied. Create leaves the sample data empty, and one non-positive
// argument leaves all three numbers at 0, so length() is 0.
std::shared_ptr<AudioClip> AudioClip::Create(std::string assetName, int64_t samples, int channels, int frequency) {
    std::shared_ptr<AudioClip> c(new AudioClip(std::move(assetName)));
    if (samples > 0 && channels > 0 && frequency > 0) {
        c->samples_ = samples;
        c->channels_ = channels;
        c->frequency_ = frequency;
    }
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string assetName, std::string_view bytes, std::string* error) {
    auto info = ParseWav(bytes, error);
    if (!info) return nullptr;
    std::shared_ptr<AudioClip> c(new AudioClip(std::move(assetName)));
    c->channels_ = info->channels;
    c->frequency_ = info->frequency;
    c->samples_ = info->frames;
    c->bits_ = info->bitsPerSample;
    // Only the whole frames are copied; headers and trailing chunks are left out.
    c->pcm_.assign(bytes.substr(info->dataOffset, info->dataSize));
    return c;
}

void AudioClip::ReleaseContents() {
    // Frequency stays, so length() becomes 0 / frequency, which is 0.
    samples_ = 0;
    pcm_.clear();
    pcm_.shrink_to_fit();
}

}  // namespace quendra
