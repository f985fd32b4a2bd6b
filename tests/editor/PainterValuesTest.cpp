// Every picture that draws a value, given what a host or a user can set: 0, the ends of its
// range, values beyond them, NaN and ±Inf, at sizes from nothing to wide. A paint must return
// (a hang shows as the test's timeout) and still draw its panel.
#include "editor/EqCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tonewell
{
namespace painted
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each value goes into every input of a picture at once.
const double values[] = { 0.0, -0.0, 1.0, -1.0, 20.0, 20000.0, 1.0e-300, -1.0e-300, 1.0e300, -1.0e300, inf, -inf, nan };

struct Size
{
    int w, h;
};
const Size sizes[] = { { 0, 0 }, { 1, 1 }, { 2, 200 }, { 600, 1 }, { 3, 3 }, { 600, 200 }, { 2400, 40 }, { 40, 900 } };

struct Painter
{
    const char* name;
    std::function<std::unique_ptr<juce::Component> (double value)> make;
};

std::unique_ptr<juce::Component> eqCurve (double v)
{
    auto curve = std::make_unique<EqCurve> ([v] (double) { return v; });
    for (int kind : { EqCurve::Handle::gainOnly, EqCurve::Handle::cut, EqCurve::Handle::free })
    {
        EqCurve::Handle both, hzOnly, dbOnly;
        both.kind = hzOnly.kind = dbOnly.kind = kind;
        both.hz = hzOnly.hz = v;
        both.db = dbOnly.db = v;
        curve->handles.insert (curve->handles.end(), { both, hzOnly, dbOnly });
    }
    curve->markers.push_back ({ v, juce::Colours::white });
    return curve;
}

const Painter painters[] = {
    { "EqCurve", eqCurve },
};

// Paints into an image of the component's size (at least one pixel) and says whether
// anything was drawn.
bool paintsSomething (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (c.getWidth(), 1), std::max (c.getHeight(), 1), true);
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}
} // namespace painted

using painted::inf;
using painted::nan;

TEST (PainterValues, EveryPictureDrawsAnyValueAtAnySize)
{
    for (const auto& painter : painted::painters)
        for (double v : painted::values)
            for (const auto& size : painted::sizes)
            {
                SCOPED_TRACE (juce::String (painter.name) + " at " + juce::String (v) + ", " + juce::String (size.w) + "x"
                              + juce::String (size.h));
                auto picture = painter.make (v);
                picture->setSize (size.w, size.h);
                const bool drawn = painted::paintsSomething (*picture);
                if (size.w >= 20 && size.h >= 20)
                {
                    EXPECT_TRUE (drawn) << "the panel still shows";
                }
                // Twice: a picture that keeps layers between paints reuses them.
                painted::paintsSomething (*picture);
            }
}

TEST (PainterValues, AnEqCutBeyondThePictureIsDrawnOffItsPanel)
{
    EqCurve curve { [] (double) { return 0.0; } };
    curve.setSize (600, 200);
    for (double hz : { 0.0, -5.0, nan, -inf })
        EXPECT_LT (curve.xForHz (hz), 0.0) << hz;
    EXPECT_GT (curve.xForHz (inf), 600.0);
    for (double hz : { 0.0, nan, inf, -inf, 1.0e300 })
        EXPECT_TRUE (std::isfinite (curve.xForHz (hz))) << hz;
    for (double db : { nan, inf, -inf, 1.0e300 })
        EXPECT_TRUE (std::isfinite (curve.yForDb (db))) << db;
    EXPECT_LT (curve.yForDb (inf), 0.0) << "an endless boost lies above the panel";
    EXPECT_GT (curve.yForDb (-inf), 200.0);
}
} // namespace tonewell

#include "ValueSweep.h"
#include "../au/ToleratedHostAssertion.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "rigwindow/AmpEditor.h"

namespace tonewell
{
// The rig's editor with every block in the strip, every parameter and every meter at each
// extreme value: after its timers ran, the whole editor and each of its pictures paint at
// every size.
TEST (PainterValues, TheRigEditorPaintsEveryExtremeValueAtEverySize)
{
    // JUCE's ranges assert that what they convert lies in their range; NaN does not, and
    // comes out as NaN, which is what the pictures are given here.
    const hosted::ToleratedHostAssertion nanInRanges { "juce_NormalisableRange.h" };
    for (const auto& v : test::sweptValues())
    {
        SCOPED_TRACE (v.name);
        AmpProcessor processor (rigProduct());
        processor.keepDisplaysFed (true);
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID().endsWith ("_present"))
                    ranged->setValueNotifyingHost (1.0f);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        test::setEveryParameter (processor, v);
        test::setEveryMeter (processor, v.normalised >= 0.0f ? (v.normalised > 0.5f ? 24.0f : -200.0f) : v.raw);
        processor.timerCallback();
        test::fireTimers (*editor);
        test::paintEverySize (*editor);
        test::fireTimers (*editor);
        test::paintEverySize (*editor);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}
} // namespace tonewell
