// Label layout.
#include "engine/ui/ui_label.h"

#include <algorithm>
#include <climits>

namespace quendra {

// Lays out label text through TextMeasurer and caches the result. Accessors that need the layout
// call ProcessText first, which rebuilds it only when the signature of its inputs has changed. The
// two resizing modes also write width and height, so merely reading the layout can change the
// widget's size.
TextStyle UILabel::style(int size) const { return {size, spacingX, spacingY, supportEncoding}; }

std::string UILabel::fontName() const {
    if (UIFont* f = bitmapFont.Get()) return f->isDynamic() ? f->dynamicFont : f->fontName;
    return trueTypeFont;
}

std::string UILabel::Signature() const {
    // The separator keeps text and font name from running together. A new property that affects
    // wrapping must be added here, or the cached layout goes stale; alignment is left out because
    // LineX reads it on each call.
    return text + '\x1f' + fontName() + '\x1f' + std::to_string(fontSize) + ',' + std::to_string(width) + ',' +
           std::to_string(height) + ',' + std::to_string(static_cast<int>(overflowMethod)) + ',' +
           std::to_string(spacingX) + ',' + std::to_string(spacingY) + ',' + std::to_string(maxLineCount) + ',' +
           (supportEncoding ? "1" : "0");
}

void UILabel::ProcessText() {
    std::string sig = Signature();
    if (sig == layout_.signature && !layout_.signature.empty()) return;
    Layout l;
    int size = std::max(0, fontSize);
    switch (overflowMethod) {
        case UILabelOverflow::ShrinkContent: {
            l.wrap = TextMeasurer::Wrap(text, style(size), width, height, maxLineCount);
            // Steps down one size at a time and stops at the first that fits: from 20 to 17 takes
            // four Wrap calls. At size 1 it gives up, and fits may still be false.
            while (!l.wrap.fits && size > 1) {
                --size;
                l.wrap = TextMeasurer::Wrap(text, style(size), width, height, maxLineCount);
            }
            break;
        }
        case UILabelOverflow::ClampContent:
            l.wrap = TextMeasurer::Wrap(text, style(size), width, height, maxLineCount);
            break;
        case UILabelOverflow::ResizeFreely: {
            // Half of INT_MAX stands for no limit and leaves headroom for sums; maxLineCount still
            // applies.
            l.wrap = TextMeasurer::Wrap(text, style(size), INT_MAX / 2, INT_MAX / 2, maxLineCount);
            width = l.wrap.width();
            // At least one font size high, so the label does not collapse when the wrapped text
            // has no height.
            height = std::max(l.wrap.height(style(size)), size);
            break;
        }
        case UILabelOverflow::ResizeHeight:
            l.wrap = TextMeasurer::Wrap(text, style(size), width, INT_MAX / 2, maxLineCount);
            height = std::max(l.wrap.height(style(size)), size);
            break;
    }
    l.finalSize = size;
    l.processed = l.wrap.text();
    // Taken after resizing, so the new size does not count as a change.
    l.signature = Signature();
    layout_ = std::move(l);
}

const std::string& UILabel::processedText() {
    ProcessText();
    return layout_.processed;
}

const std::vector<TextLine>& UILabel::lines() {
    ProcessText();
    return layout_.wrap.lines;
}

Vector2 UILabel::printedSize() {
    ProcessText();
    // Uses the final size, not fontSize, because shrinking may have reduced it.
    return {static_cast<float>(layout_.wrap.width()), static_cast<float>(layout_.wrap.height(style(layout_.finalSize)))};
}

int UILabel::finalFontSize() {
    ProcessText();
    return layout_.finalSize;
}

bool UILabel::fits() {
    ProcessText();
    return layout_.wrap.fits;
}

float UILabel::LineX(size_t line) {
    ProcessText();
    auto c = localCorners();
    int w = line < layout_.wrap.lines.size() ? layout_.wrap.lines[line].width : 0;
    switch (alignment) {
        case UILabelAlignment::Left: return c[0].x;
        case UILabelAlignment::Center: return (c[0].x + c[2].x - static_cast<float>(w)) / 2;
        case UILabelAlignment::Right: return c[2].x - static_cast<float>(w);
    }
    return c[0].x;
}

float UILabel::LineY(size_t line) {
    ProcessText();
    auto c = localCorners();
    return c[1].y - static_cast<float>(line) * static_cast<float>(layout_.finalSize + spacingY);
}

std::string UILabel::materialKey() const {
    if (text.empty()) return {};
    return "font:" + fontName();
}

void UILabel::MakePixelPerfect() {
    // Measures at the full fontSize without shrinking. The cached layout is not touched here, but
    // a changed width or height alters the signature and forces a rebuild on next use.
    TextStyle s = style(std::max(0, fontSize));
    WrapResult r = TextMeasurer::Wrap(text, s, INT_MAX / 2, INT_MAX / 2, maxLineCount);
    width = r.width();
    height = std::max(r.height(s), s.fontSize);
}

const std::string& UILabel::realFont() {
    if (bitmapFont.Get()) return realFont_;
    // A name that is not in the table resolves to itself.
    auto it = fontTable.find(trueTypeFont);
    realFont_ = it != fontTable.end() ? it->second : trueTypeFont;
    ++fontResolutions_;
    return realFont_;
}

}  // namespace quendra
