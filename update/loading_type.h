// The stages of the loading screen and the title line each one shows.
#pragma once

namespace quendra {

enum class LoadingType : int {
    None = 0,
    ToumingState = 1,
    WaitPlayVideo = 2,
    WaitNetWork = 3,
    Wait = 4,
    FristOpen = 5,
    QuickUpdata = 6,
    Check = 7,
    Updata = 8,
    Loading = 9,
    LoadingOver = 10,
    LoadingFinish = 11,
};

inline constexpr LoadingType kAllLoadingTypes[] = {
    LoadingType::None,      LoadingType::ToumingState, LoadingType::WaitPlayVideo, LoadingType::WaitNetWork,
    LoadingType::Wait,      LoadingType::FristOpen,    LoadingType::QuickUpdata,   LoadingType::Check,
    LoadingType::Updata,    LoadingType::Loading,      LoadingType::LoadingOver,   LoadingType::LoadingFinish,
};

const char* LoadingTypeName(LoadingType type);
// Line of the title text shown for the stage; -1 for an empty title.
int LoadingTitleLine(LoadingType type);

}  // namespace quendra
