// AudioClip: a sound's format and length, from a WAVE file (the samples are kept as read).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace quendra {

class AudioClip : public Asset {
public:
    static constexpr AssetType kType = AssetType::Audio;

    // `samples` per channel; silent, 16-bit.
    static std::shared_ptr<AudioClip> Create(std::string assetName, int64_t samples, int channels, int frequency);
    // Null with the reason in `error` for bytes that are not a playable WAVE file.
    static std::shared_ptr<AudioClip> FromWav(std::string assetName, std::string_view bytes, std::string* error = nullptr);

    AssetType type() const override { return kType; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t samples() const { return samples_; }
    int bitsPerSample() const { return bits_; }
    // Seconds: samples / frequency (0 once unloaded).
    float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0; }
    const std::string& pcm() const { return pcm_; }

protected:
    void ReleaseContents() override;

private:
    explicit AudioClip(std::string assetName) : Asset(std::move(assetName)) {}
    int channels_ = 0;
    int frequency_ = 0;
    int64_t samples_ = 0;
    int bits_ = 16;
    std::string pcm_;
};

}  // namespace quendra
