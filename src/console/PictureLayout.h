#pragma once

#include "face/ConsoleLayout.h"
#include "face/Picture.h"

namespace tonewell::face
{
// The picture keeps its own copy of the console's layout to draw curves, captions and
// the key frame into its cached base. Handing it an equal layout must cost no re-render,
// so switching between channels that look alike stays cheap. Message thread.
class PictureLayout
{
public:
    // Every field equal: numbers exactly, texts by content, lists element by element.
    static bool same (const ConsoleLayout& a, const ConsoleLayout& b);

    // Gives the picture a copy of `layout` when it differs from the one it has, drops its
    // cached base and repaints it; true when it changed. Keys that only went on or off
    // keep the cached base: the picture gets their lit flags and a repaint.
    static bool handTo (Picture& picture, const ConsoleLayout& layout);

private:
    static bool sameKnob (const ConsoleLayout::Knob& a, const ConsoleLayout::Knob& b);
    static bool sameKey (const ConsoleLayout::Key& a, const ConsoleLayout::Key& b);
    static bool sameGroup (const ConsoleLayout::Group& a, const ConsoleLayout::Group& b);
};
} // namespace tonewell::face
