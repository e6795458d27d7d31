// Console rendering of the loading screen.
#include "update/loading_status.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_label.h"
#include "net/net_work_panel_ui.h"
#include "update/loading_ui.h"

namespace quendra {
namespace {

// Terminal cells of a UTF-8 text: wide characters take two.
size_t Cells(const std::string& s) {
    size_t cells = 0;
    for (size_t pos = 0; pos < s.size();) {
        char32_t cp = DecodeUtf8(s, pos);
        cells += TextMeasurer::GlyphAdvance(cp, 10) == 10 ? 2 : 1;
    }
    return cells;
}

std::string LabelText(const Ref<UILabel>& l) {
    UILabel* label = l.Get();
    if (!label || !label->gameObject()->activeInHierarchy()) return {};
    return TextMeasurer::StripMarkup(label->text);
}

}  // namespace

std::string LoadingStatus::Line(LoadingUI& ui, bool waiting) {
    std::string title = ui.TitleLabel ? TextMeasurer::StripMarkup(ui.TitleLabel->text) : std::string();
    std::string line = "[" + std::string(LoadingTypeName(ui.MyType)) + "]";
    if (!title.empty()) line += " " + title;
    float v = std::clamp(ui.showValue, 0.0f, 1.0f);
    int filled = static_cast<int>(std::lround(v * kBarCells));
    line += " [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarCells - filled), '.') + "] ";
    line += LoadingUI::PercentText(v);
    std::string info = LabelText(ui.InfoLabel);
    if (!info.empty()) line += " " + info;
    if (waiting) line += " (waiting for the network)";
    return line;
}

std::string LoadingStatus::Frame() {
    LoadingUI* ui = LoadingUI::Instance();
    if (!ui) {
        // End the redrawn line so what follows starts on a line of its own.
        std::string out = hadScreen_ && terminal_ && lastWidth_ > 0 ? "\n" : "";
        hadScreen_ = false;
        lastLine_.clear();
        lastWidth_ = 0;
        lastType_ = LoadingType::None;
        lastTenth_ = -1;
        return out;
    }
    hadScreen_ = true;
    std::string line = Line(*ui, NetWorkPanelUI::isShow());
    if (terminal_) {
        if (line == lastLine_) return {};
        lastLine_ = line;
        size_t width = Cells(line);
        std::string out = "\r" + line;
        // Blank out the rest of a longer previous line, then come back to the end of this one.
        if (width < lastWidth_) out += std::string(lastWidth_ - width, ' ') + "\r" + line;
        lastWidth_ = width;
        return out;
    }
    // Tenths from the thousandths, so 0.3 reached in steps of 0.03 counts as three tenths.
    int tenth = static_cast<int>(std::lround(static_cast<double>(ui->showValue) * 1000.0)) / 100;
    if (ui->MyType == lastType_ && tenth <= lastTenth_) return {};
    lastType_ = ui->MyType;
    lastTenth_ = tenth;
    return line + "\n";
}

}  // namespace quendra
