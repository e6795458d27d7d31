// The game's videos by number, with their files and player modes.
#pragma once

#include <string>

namespace quendra::Vedio {

enum class VedieEnum { PV = 1, DrawCard = 2, Prophesy = 3, LightEnd = 4, OpenEyes = 5, FirstInPvp = 6, FirstInSL = 7 };

struct VedioEntry {
    std::string path;  // relative to the packaged content; empty for an unknown number
    int mode = 1;      // also the number the host is told; 3 hides the controls
};

inline VedioEntry VedioFor(int type) {
    switch (static_cast<VedieEnum>(type)) {
        case VedieEnum::PV: return {"Vedio/pv.mp4", 2};
        case VedieEnum::DrawCard: return {"Vedio/Gashapon.mp4", 1};
        case VedieEnum::Prophesy: return {"Vedio/Prophesy.mp4", 2};
        case VedieEnum::LightEnd: return {"Vedio/LightEnd.mp4", 2};
        case VedieEnum::OpenEyes: return {"Vedio/OpenEyes.mp4", 3};
        case VedieEnum::FirstInPvp: return {"Vedio/FirstInPvp.mp4", 2};
        case VedieEnum::FirstInSL: return {"Vedio/FirstInSL.mp4", 2};
    }
    return {};
}

}  // namespace quendra::Vedio
