#pragma once

#include <cstdint>

namespace TavlenLauncher {

// What measuring a text needs from the font it is drawn with: the widths of one
// character in physical pixels and the scale from logical to physical pixels.
// The text field builds every width it uses from these, so the same arithmetic
// serves the screen and a test.
class ITextMeasurer {
public:
    // The character's leading space (A), its ink (B) and its trailing space (C).
    struct CharWidths {
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::int32_t c = 0;
    };

    virtual ~ITextMeasurer() = default;

    // False when the font gives no widths for ch: such a character is neither
    // measured nor drawn.
    virtual bool GetCharWidths(wchar_t ch, CharWidths& widths) = 0;
    // Physical pixels per logical pixel; always positive.
    virtual float Scale() const = 0;
};

} // namespace TavlenLauncher
