/*
 * Decides how much of a picture must be redrawn when it is handed a layout. handTo first compares
 * the stored and new layouts with same, which works through the knob, key and group comparisons. A
 * difference there replaces the whole layout and drops the cache; otherwise only the keys' lit
 * flags are checked, and with those equal too the picture is left untouched.
 */
#include "console/PictureLayout.h"

#include <algorithm>

namespace tonewell::face
{
namespace
{
template <typename T, typename Equal>
bool sameList (const std::vector<T>& a, const std::vector<T>& b, Equal equal)
{
    // The size test comes first because std::equal reads b for as many elements as a has.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), equal);
}
} // namespace

bool PictureLayout::sameKnob (const ConsoleLayout::Knob& a, const ConsoleLayout::Knob& b)
{
    return a.box == b.box && a.captionBox == b.captionBox && a.caption == b.caption && a.index == b.index
        && a.parameterId == b.parameterId && a.curve == b.curve;
}

// The lit flag is not compared here: handTo checks it apart, and comparing it would drop the cache
// at every key switch.
bool PictureLayout::sameKey (const ConsoleLayout::Key& a, const ConsoleLayout::Key& b)
{
    return a.box == b.box && a.captionBox == b.captionBox && a.text == b.text && a.shown == b.shown
        && a.captionOnKey == b.captionOnKey;
}

bool PictureLayout::sameGroup (const ConsoleLayout::Group& a, const ConsoleLayout::Group& b)
{
    return a.box == b.box && a.text == b.text;
}

bool PictureLayout::same (const ConsoleLayout& a, const ConsoleLayout& b)
{
    return sameList (a.knobPlaces, b.knobPlaces, sameKnob) && a.knobScale == b.knobScale && a.curveHeight == b.curveHeight
        && sameList (a.keyPlaces, b.keyPlaces, sameKey) && sameList (a.groups, b.groups, sameGroup)
        && a.firstControlKey == b.firstControlKey && a.keyFrame == b.keyFrame && a.keyScale == b.keyScale;
}

bool PictureLayout::handTo (Picture& picture, const ConsoleLayout& layout)
{
    if (same (picture.layout, layout))
    {
        // A key switched on or off changes only its caption's ink, drawn live over the
        // cached layers.
        bool litChanged = false;
        // Both lists have the same length here, since same returned true, so one index serves
        // both.
        for (size_t i = 0; i < layout.keyPlaces.size(); ++i)
            litChanged = litChanged || picture.layout.keyPlaces[i].lit != layout.keyPlaces[i].lit;
        if (! litChanged)
            return false;
        picture.layout.keyPlaces = layout.keyPlaces;
        picture.repaint();
        return true;
    }
    picture.layout = layout;
    picture.dropCache();
    picture.repaint();
    return true;
}
} // namespace tonewell::face
