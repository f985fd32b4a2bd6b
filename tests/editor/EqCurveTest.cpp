// The EQ picture's mapping, handle picking and gestures: what a drag, a click, a double-click
// or the wheel reports.
#include "editor/EqCurve.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tonewell
{
namespace
{
// Collects what the curve reports, in order of arrival, so that a test can compare whole sequences
// and also notice a report that should not have come.
struct Reports
{
    std::vector<std::tuple<int, double, double>> drags;
    std::vector<std::pair<int, int>> slopeSteps;
    std::vector<std::pair<int, bool>> gestures;
    std::vector<std::pair<int, float>> wheels;
    std::vector<double> emptyDoubleClicks;
    std::vector<int> handleDoubleClicks;
    int clicks = 0;

    // The callbacks keep a pointer to this object, so it must not be moved or destroyed while the
    // curve can still call them.
    void listen (EqCurve& c)
    {
        c.onDrag = [this] (int h, double hz, double db) { drags.emplace_back (h, hz, db); };
        c.onSlopeStep = [this] (int h, int steps) { slopeSteps.emplace_back (h, steps); };
        c.onGesture = [this] (int h, bool begin) { gestures.emplace_back (h, begin); };
        c.onWheel = [this] (int h, float delta) { wheels.emplace_back (h, delta); };
        c.onDoubleClickEmpty = [this] (double hz) { emptyDoubleClicks.push_back (hz); };
        c.onDoubleClickHandle = [this] (int h) { handleDoubleClicks.push_back (h); };
        c.onClick = [this] { ++clicks; };
    }
};

EqCurve::Handle handle (double hz, double db, int kind)
{
    // The fields not set here keep their defaults, including shown, which a test clears when it
    // needs a hidden handle.
    EqCurve::Handle h;
    h.hz = hz;
    h.db = db;
    h.kind = kind;
    return h;
}

// GoogleTest builds a new fixture for each test, so every test starts with empty reports and a
// curve of 600 x 200.
class Curve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        curve.setSize (600, 200);
        reports.listen (curve);
    }
    juce::Point<float> at (int h) const
    {
        // Goes through the curve's own mapping, so a press lands on the handle without pixel
        // positions being written into the tests.
        const auto& x = curve.handles[static_cast<size_t> (h)];
        return { static_cast<float> (curve.xForHz (x.hz)), static_cast<float> (curve.yForDb (x.db)) };
    }

    // A flat response of 0 dB: these tests are about the handles and the mapping, not the drawn
    // shape.
    EqCurve curve { [] (double) { return 0.0; } };
    Reports reports;
};
} // namespace

TEST_F (Curve, FrequencyAndGainMapToPixelsAndBack)
{
    EXPECT_NEAR (curve.xForHz (20.0), 0.0, 1e-9);
    EXPECT_NEAR (curve.xForHz (20000.0), 600.0, 1e-9);
    // The 30 dB from +15 to -15 cover 194 - 6 = 188 px, about 6.27 px per dB, with 0 dB in the
    // middle at 100.
    EXPECT_NEAR (curve.yForDb (15.0), 6.0, 1e-9) << "+15 dB lies 6 px under the top";
    EXPECT_NEAR (curve.yForDb (-15.0), 194.0, 1e-9);
    EXPECT_NEAR (curve.yForDb (0.0), 100.0, 1e-9);
    // The tolerance grows with the frequency, since the rounding error of a double does so too.
    for (double hz : { 20.0, 63.0, 440.0, 1000.0, 7500.0, 20000.0 })
        EXPECT_NEAR (curve.hzForX (curve.xForHz (hz)), hz, hz * 1e-9) << hz;
    for (double db : { -15.0, -4.5, 0.0, 2.25, 15.0 })
        EXPECT_NEAR (curve.dbForY (curve.yForDb (db)), db, 1e-9) << db;
    // Positions beyond either edge give the end frequencies. The gain is not held in this way, as
    // the drag test shows.
    EXPECT_DOUBLE_EQ (curve.hzForX (-30.0), 20.0);
    EXPECT_DOUBLE_EQ (curve.hzForX (900.0), 20000.0);
}

TEST_F (Curve, HandlesArePickedWithinTheirRadiiAndTheLowerIndexWinsATie)
{
    curve.handles = { handle (100.0, 6.0, EqCurve::Handle::gainOnly), handle (1000.0, 0.0, EqCurve::Handle::cut),
                      handle (100.0, 6.0, EqCurve::Handle::free) };
    const auto disc = at (0);
    const float cutX = at (1).x;
    struct Case
    {
        juce::Point<float> p;
        int expected;
        const char* what;
    };
    // A disc is picked by its distance in both directions, strictly under 11 px. A cut handle is
    // picked by its horizontal distance alone, so it can be grabbed at any height.
    const Case cases[] = {
        { disc, 0, "two handles on one spot: the lower index" },
        { disc + juce::Point<float> (0.0f, 10.9f), 0, "10.9 px from a disc" },
        { disc + juce::Point<float> (0.0f, 11.0f), -1, "11 px from a disc is outside" },
        { { cutX + 5.4f, 20.0f }, 1, "5.4 px beside a cut line, anywhere up it" },
        { { cutX - 5.6f, 190.0f }, -1, "5.6 px beside a cut line is outside" },
        { { 590.0f, 100.0f }, -1, "empty space" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (curve.handleAt (c.p), c.expected) << c.what;

    // Handle 2 lies on the same spot as handle 0, so hiding the first must uncover it and not
    // leave the place empty.
    curve.handles[0].shown = false;
    EXPECT_EQ (curve.handleAt (disc), 2) << "a hidden handle is never picked";
}

TEST_F (Curve, DragsReportByHandleKindAndCutHandlesStepTheSlopeEvery28Pixels)
{
    curve.handles = { handle (200.0, 3.0, EqCurve::Handle::gainOnly), handle (80.0, 0.0, EqCurve::Handle::cut),
                      handle (2000.0, -3.0, EqCurve::Handle::free) };

    // Gain-only: the frequency stays; the gain follows and is not clamped here.
    auto p = at (0);
    curve.mouseDown (test::mouseAt (curve, p));
    // The drag also moves 50 px sideways, which a gain-only handle must ignore. At y 2 the pointer
    // is above the +15 dB line, and the reported gain is (100 - 2) / 6.27, about 15.6 dB.
    curve.mouseDrag (test::mouseAt (curve, { p.x + 50.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier, p));
    curve.mouseUp (test::mouseAt (curve, { p.x + 50.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier, p));
    ASSERT_EQ (reports.drags.size(), 1u);
    EXPECT_EQ (std::get<0> (reports.drags[0]), 0);
    EXPECT_DOUBLE_EQ (std::get<1> (reports.drags[0]), 200.0);
    EXPECT_NEAR (std::get<2> (reports.drags[0]), curve.dbForY (2.0), 1e-9);
    EXPECT_GT (std::get<2> (reports.drags[0]), 15.0);
    EXPECT_EQ (reports.gestures, (std::vector<std::pair<int, bool>> { { 0, true }, { 0, false } }));

    // Free: both follow.
    p = at (2);
    curve.mouseDown (test::mouseAt (curve, p));
    curve.mouseDrag (test::mouseAt (curve, { 300.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier, p));
    curve.mouseUp (test::mouseAt (curve, { 300.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier, p));
    EXPECT_NEAR (std::get<1> (reports.drags.back()), curve.hzForX (300.0), 1e-9);
    EXPECT_NEAR (std::get<2> (reports.drags.back()), curve.dbForY (60.0), 1e-9);

    // Cut: 27 px down is no step, 28 px is one (steeper), and the anchor moves by whole steps.
    reports.drags.clear();
    p = { static_cast<float> (curve.xForHz (80.0)), 40.0f };
    curve.mouseDown (test::mouseAt (curve, p));
    // From the press at 40, 67 is 27 px and no step; 68 gives one and moves the anchor there. 95
    // is again 27 px from it, 96 gives the second step. Back at 40 the pointer is 56 px above the
    // anchor, which makes -2 in one report.
    const float ys[] = { 67.0f, 68.0f, 95.0f, 96.0f, 40.0f };
    for (float y : ys)
        curve.mouseDrag (test::mouseAt (curve, { p.x + 20.0f, y }, juce::ModifierKeys::leftButtonModifier, p));
    curve.mouseUp (test::mouseAt (curve, { p.x + 20.0f, 40.0f }, juce::ModifierKeys::leftButtonModifier, p));
    EXPECT_EQ (reports.slopeSteps, (std::vector<std::pair<int, int>> { { 1, 1 }, { 1, 1 }, { 1, -2 } }));
    // Every move reports a drag, even one without a slope step, because the frequency follows the
    // pointer independently of the slope.
    ASSERT_EQ (reports.drags.size(), 5u);
    EXPECT_NEAR (std::get<1> (reports.drags[0]), curve.hzForX (p.x + 20.0f), 1e-9);
    EXPECT_DOUBLE_EQ (std::get<2> (reports.drags[0]), 0.0);
}

TEST_F (Curve, ClicksDoubleClicksAndTheWheel)
{
    curve.handles = { handle (500.0, 0.0, EqCurve::Handle::gainOnly) };
    juce::Component window;
    window.setSize (600, 200);
    window.addAndMakeVisible (curve);
    // Without a display the window cannot be shown, so the delayed single click is checked only
    // where there is one.
    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    if (onScreen)
    {
        window.addToDesktop (0);
        window.setVisible (true);
    }
    // Runs the message loop for 500 ms, longer than the 400 ms click delay, so a pending report
    // has had time to arrive.
    auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (500); };
    const juce::Point<float> empty { 550.0f, 30.0f };

    curve.mouseDown (test::mouseAt (curve, empty));
    curve.mouseUp (test::mouseAt (curve, empty));
    settle();
    if (onScreen)
    {
        EXPECT_EQ (reports.clicks, 1) << "a single click on empty space is reported after 400 ms";
    }

    // A double-click: the first click's report is cancelled; the frequency goes out instead.
    reports.clicks = 0;
    curve.mouseDown (test::mouseAt (curve, empty));
    curve.mouseUp (test::mouseAt (curve, empty));
    curve.mouseDoubleClick (test::mouseAt (curve, empty, juce::ModifierKeys::leftButtonModifier, empty, 2));
    // The second press and release come after the double-click and must not start a new delayed
    // click.
    curve.mouseDown (test::mouseAt (curve, empty, juce::ModifierKeys::leftButtonModifier, empty, 2));
    curve.mouseUp (test::mouseAt (curve, empty, juce::ModifierKeys::leftButtonModifier, empty, 2));
    settle();
    EXPECT_EQ (reports.clicks, 0);
    ASSERT_EQ (reports.emptyDoubleClicks.size(), 1u);
    EXPECT_NEAR (reports.emptyDoubleClicks[0], curve.hzForX (550.0), 1e-9);

    curve.mouseDoubleClick (test::mouseAt (curve, at (0), juce::ModifierKeys::leftButtonModifier, at (0), 2));
    EXPECT_EQ (reports.handleDoubleClicks, std::vector<int> { 0 });

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    curve.mouseWheelMove (test::mouseAt (curve, empty), wheel);
    EXPECT_TRUE (reports.wheels.empty()) << "the wheel over empty space does nothing";
    // The wheel's amount is passed on unchanged with the index of the handle under the pointer.
    curve.mouseWheelMove (test::mouseAt (curve, at (0)), wheel);
    EXPECT_EQ (reports.wheels, (std::vector<std::pair<int, float>> { { 0, 0.25f } }));
    // The window does not own the curve, which belongs to the fixture and outlives it, so the two
    // are separated before the window is destroyed.
    window.removeChildComponent (&curve);
}

TEST_F (Curve, NarrowCurvesKeepTheEndLabelsAndDropWhatOverlaps)
{
    auto texts = [this] {
        juce::StringArray t;
        for (const auto& l : curve.frequencyLabels())
            t.add (l.text);
        return t.joinIntoString (",");
    };
    curve.setSize (600, 200);
    // The order shows the priority: both end labels are placed first, then the inner ones from low
    // to high. When space runs out, inner labels give way to those already placed.
    EXPECT_EQ (texts(), "20,20K,50,100,200,500,1K,2K,5K,10K");
    curve.setSize (120, 200);
    const auto narrow = texts();
    EXPECT_TRUE (narrow.startsWith ("20,20K")) << narrow;
    EXPECT_LT (curve.frequencyLabels().size(), 6u) << narrow;
    curve.setSize (2, 60);
    EXPECT_TRUE (texts().startsWith ("20")) << "even a sliver keeps the lowest label";

    // Tiny sizes still paint (a two-point curve) without trouble.
    juce::Image image (juce::Image::ARGB, 2, 60, true);
    juce::Graphics g (image);
    curve.paintEntireComponent (g, true);
}
} // namespace tonewell
