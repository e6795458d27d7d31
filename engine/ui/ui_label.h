// UILabel: a widget that prints text with the toolkit's text wrapper. The layout is worked out
// on demand from the current fields, so fields set by templates or scripts need no refresh call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_widget.h"

namespace quendra {

enum class UILabelOverflow {
    ShrinkContent,  // smaller font until the text fits the rectangle
    ClampContent,   // what does not fit is left out
    ResizeFreely,   // the rectangle takes the size of the text; lines only at "\n"
    ResizeHeight,   // wraps at the width; the height follows the text
};

enum class UILabelAlignment { Left, Center, Right };

class UILabel : public UIWidget {
    QUENDRA_COMPONENT(UILabel)
public:
    std::string text;
    // A bitmap font, or else the name of a dynamic font.
    Ref<UIFont> bitmapFont;
    std::string trueTypeFont = "Arial";
    int fontSize = 20;
    UILabelOverflow overflowMethod = UILabelOverflow::ShrinkContent;
    UILabelAlignment alignment = UILabelAlignment::Left;
    int spacingX = 0;
    int spacingY = 0;
    int maxLineCount = 0;  // 0: no limit
    bool supportEncoding = true;

    // Dynamic font names → the platform font that draws them; a name not listed draws as itself.
    static inline std::map<std::string, std::string, std::less<>> fontTable;

    void SetText(std::string t) { text = std::move(t); }
    // The real font: reading it resolves the dynamic font again through `fontTable` (a label with
    // a bitmap font keeps it and resolves nothing).
    const std::string& realFont();
    // How often the dynamic font was resolved (tests).
    int fontResolutions() const { return fontResolutions_; }
    // The layout below is redone when a field changed since the last one (resizing the widget
    // for the resizing overflows), which is why these are not const.
    // Text as printed: wrapped, with "\n" between lines (markup kept).
    const std::string& processedText();
    const std::vector<TextLine>& lines();
    Vector2 printedSize();
    // Font size after shrinking.
    int finalFontSize();
    // Whether everything fitted.
    bool fits();
    // Left edge and top of a printed line in local space, after alignment.
    float LineX(size_t line);
    float LineY(size_t line);
    void ProcessText();

    TextStyle style(int size) const;
    // The font name that draws the text.
    std::string fontName() const;

    std::string materialKey() const override;
    void MakePixelPerfect() override;

private:
    struct Layout {
        std::string signature;
        WrapResult wrap;
        std::string processed;
        int finalSize = 0;
    };
    std::string Signature() const;
    Layout layout_;
    std::string realFont_;
    int fontResolutions_ = 0;
};

}  // namespace quendra
