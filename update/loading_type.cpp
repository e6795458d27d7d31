// Stage names and title lines.
#include "update/loading_type.h"

namespace quendra {

// Maps each loading stage to its printable name and to the line of the title text it shows. The
// names serve the console status line and are also the keys under which scripts see the stages, so
// changing one changes the script interface.
const char* LoadingTypeName(LoadingType type) {
    switch (type) {
        case LoadingType::None: return "None";
        case LoadingType::ToumingState: return "ToumingState";
        case LoadingType::WaitPlayVideo: return "WaitPlayVideo";
        case LoadingType::WaitNetWork: return "WaitNetWork";
        case LoadingType::Wait: return "Wait";
        case LoadingType::FristOpen: return "FristOpen";
        case LoadingType::QuickUpdata: return "QuickUpdata";
        case LoadingType::Check: return "Check";
        case LoadingType::Updata: return "Updata";
        case LoadingType::Loading: return "Loading";
        case LoadingType::LoadingOver: return "LoadingOver";
        case LoadingType::LoadingFinish: return "LoadingFinish";
    }
    // Reached only by a number cast to the enum that matches no stage.
    return "?";
}

// The result is a zero-based index into loadingString, so reordering the title text means changing
// these numbers. Several stages may share a line, as None, ToumingState and Wait do.
int LoadingTitleLine(LoadingType type) {
    switch (type) {
        case LoadingType::None:
        case LoadingType::ToumingState:
        case LoadingType::Wait: return 0;
        case LoadingType::FristOpen: return 1;
        case LoadingType::QuickUpdata: return 2;
        case LoadingType::Check: return 3;
        case LoadingType::Updata: return 4;
        case LoadingType::Loading: return 5;
        case LoadingType::WaitPlayVideo:
        case LoadingType::WaitNetWork:
        case LoadingType::LoadingOver:
        case LoadingType::LoadingFinish: return -1;
    }
    return -1;
}

}  // namespace quendra
