/*
 * Builds the constant layout record of each of the three dashboards. Each public function starts
 * from its product's face geometry, copies that into a DashLayout, adds the emblem glow common to
 * all, then fills in the editor's own measures. Two products share one set of those measures and
 * the third sets its own. A field not set keeps the default from the struct, and callers get a
 * reference to a record that lives until the program ends.
 */
#include "dashboard/DashLayout.h"

#include <algorithm>
#include <iterator>

namespace tonewell::brasslark
{
namespace
{
// Wrapping the list's type this way keeps it out of template deduction. Without it a list of int
// literals for an unsigned char array would give two conflicting types for T.
template <typename T>
struct Exactly
{
    using type = T;
};

// Copies the listed values into an array, the list's type taken from the array.
template <typename T, size_t n>
void copyInto (T (&to)[n], std::initializer_list<typename Exactly<T>::type> from)
{
    // Copies no more than the array holds; with a shorter list the remaining elements keep their
    // values.
    std::copy_n (from.begin(), std::min (n, from.size()), std::begin (to));
}

// What BrassLark and TinFinch share beyond the geometry record.
void addSharedBrassLark (DashLayout& d)
{
    d.holeShift = 22;
    copyInto (d.over, { 0, 0, 0, 1, 0, 1 });
    d.room = 120;
    d.onKeys = 0;
    d.learn = { 567, 460, 430, 126 };
    d.faderInset = 1.7419f;
    d.levelCaptionWidth = 170;
    d.rowShade = 0.75f;
    d.toneNameDrop = 3;
    d.toneRowValue = 12;
}

// The emblem's glow is drawn in the same place on all three dashboards.
void addEmblemGlow (DashLayout& d)
{
    copyInto (d.emblemOutline, { { 790.1f, 292.5f }, { 880.9f, 292.5f }, { 902.7f, 313.2f }, { 880.5f, 374.7f },
                                 { 835.5f, 379 }, { 790.5f, 374.7f }, { 768.3f, 313.2f } });
    copyInto (d.emblemGlowPoints, { { 793, 296.8f }, { 878, 296.8f }, { 771.9f, 315.4f }, { 899.1f, 315.4f },
                                    { 796.5f, 371.9f }, { 874.5f, 371.9f } });
    d.emblemGlowRadius = 5.7f;
    d.emblemGlowBox = { 797, 295.8f, 77, 75 };
}

DashLayout fromGeometry (const face::DashboardGeometry& g)
{
    DashLayout d;
    // Assigns just the base part, so the fields DashLayout adds still have their defaults
    // afterwards.
    static_cast<face::DashboardGeometry&> (d) = g;
    addEmblemGlow (d);
    return d;
}
} // namespace

const DashLayout& brassLarkLayout()
{
    // A function-local static is initialised once even if several threads arrive together, and
    // later calls just return it.
    static const DashLayout layout = []
    {
        auto d = fromGeometry (face::brassLarkGeometry());
        addSharedBrassLark (d);
        return d;
    }();
    return layout;
}

const DashLayout& tinFinchLayout()
{
    static const DashLayout layout = []
    {
        auto d = fromGeometry (face::tinFinchGeometry());
        addSharedBrassLark (d);
        return d;
    }();
    return layout;
}

const DashLayout& copperWrenLayout()
{
    static const DashLayout layout = []
    {
        // The shared measures are not applied here, so whatever this block leaves out, such as
        // over, stays at its default.
        auto d = fromGeometry (face::copperWrenGeometry());
        d.holeShift = 27;
        d.room = 52;
        d.onKeys = 1;
        d.searchlightLeft = 4;
        d.searchlightRight = 5;
        d.tunerDial = { { 483, 627.5f }, 90, 1.012f, { 453, 654, 59, 22 } };
        d.learn = { 123, 531, 154, 91 };
        d.learnCaption = { 327.5f, 538 };
        d.learnSpare = { 327.5f, 620 };
        d.learnCaptionGap = 11.5f;
        d.meterDotCount = 0;
        d.meterDotSize = 9;
        d.faderInset = 2.3333f;
        d.lampDot = 11;
        d.levelCaptionWidth = 76;
        d.rowShade = 0.75f;
        d.toneNameDrop = 12;
        d.toneRowValue = 16;
        return d;
    }();
    return layout;
}
} // namespace tonewell::brasslark
