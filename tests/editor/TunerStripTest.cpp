// The tuner strip's read-out rules, its menu and a few painted pixels.
#include "appkit/SettingsStore.h"
#include "constants/Palette.h"
#include "constants/SettingsKeys.h"
#include "rigwindow/AmpEditor.h"
#include "editor/HumLearner.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Preferences.h"
#include "processor/Product.h"
#include "editor/TunerMenu.h"
#include "editor/TunerReadout.h"
#include "editor/TunerStrip.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tonewell
{
namespace
{
// Runs one table through tunerview::mono and compares the result with the read-out texts. The
// cents text follows the frequency while the in-tune flag follows the needle, so a row can read "0
// C" and still not be tuned.
TEST (TunerReadout, NoteCentsAndColourTable)
{
    struct Case
    {
        float hz, needle;
        int hum;
        bool strobe;
        int locked;
        const char* name;
        int octave;
        const char* cents; // nullptr: no pitch
        bool tuned;
        int humShown;
    };
    const double e4 = tuner::noteHz (64, 440.0);
    // Worked rows at A4 = 440 Hz: 100 Hz lies 25.65 semitones below note 69, at 43.35, so it reads
    // as note 43 (G2) plus 35 cents. 120 Hz lies at 46.51 and goes up to note 47 (B2), 49 cents
    // flat. With E4 locked, 349.23 Hz is measured from 329.63 Hz and not from its own nearest
    // note, hence +100.
    const Case cases[] = {
        { 440.0f, 0.0f, 0, false, -1, "A", 4, "0 C", true, 0 },
        { float (440.0 * std::pow (2.0, 4.3 / 1200)), 4.3f, 0, false, -1, "A", 4, "+4 C", false, 0 },
        { 440.0f, 2.5f, 0, false, -1, "A", 4, "0 C", true, 0 },   // 2.5 cents is in tune
        { 440.0f, -2.6f, 0, false, -1, "A", 4, "0 C", false, 0 },
        { 100.0f, 0.0f, 50, false, -1, "G", 2, "+35 C", false, 50 }, // on a mains harmonic: never green
        { 120.0f, 0.0f, 60, false, -1, "B", 2, "-49 C", false, 60 },
        { 349.23f, 0.0f, 0, true, 64, "E", 4, "+100 C", true, 0 }, // the locked strobe note wins
        { 82.41f, -0.1f, 0, false, -1, "E", 2, "0 C", true, 0 },
        { 0.0f, 0.0f, 50, false, -1, nullptr, 0, nullptr, false, 0 }, // no pitch: no hum either
    };
    for (const auto& c : cases)
    {
        const auto m = tunerview::mono (c.hz, 440.0f, c.needle, c.hum, c.strobe, c.locked, c.locked >= 0 ? e4 : 0.0);
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (m.pitched, c.name != nullptr);
        EXPECT_EQ (m.tuned, c.tuned);
        EXPECT_EQ (m.hum, c.humShown);
        // A row without a pitch has a null name, which must not reach the text checks below.
        if (c.name == nullptr)
            continue;
        EXPECT_EQ (tunerview::noteName (m.note), c.name);
        EXPECT_EQ (tunerview::octaveOf (m.note), c.octave);
        EXPECT_EQ (tunerview::centsText (m.cents), c.cents);
    }
}

// Halves go to the even number, so 2.5 gives 2 and 0.5 gives 0. The sign does not come from the
// rounded number: 0.5 keeps its plus as "+0 C", while 0.4 and -0.4 show a bare zero.
TEST (TunerReadout, CentsTextSignAndRounding)
{
    const std::pair<double, const char*> cases[] = {
        { 0.4, "0 C" }, { 0.5, "+0 C" }, { 1.6, "+2 C" }, { -3.2, "-3 C" }, { 2.5, "+2 C" }, { -0.4, "0 C" }, { -49.6, "-50 C" },
    };
    for (const auto& [cents, text] : cases)
        EXPECT_EQ (tunerview::centsText (cents), text) << cents;
}

// The position is the cents plus 50, limited to 0..100 percent: 12.5 cents gives 62.5, and 300
// cents stays at 100.
TEST (TunerReadout, NeedleClampsAtFiftyCents)
{
    const std::pair<float, float> cases[] = { { -80.0f, 0.0f }, { -50.0f, 0.0f }, { -50.1f, 0.0f }, { 0.0f, 50.0f },
                                              { 12.5f, 62.5f }, { 50.0f, 100.0f }, { 300.0f, 100.0f } };
    for (const auto& [cents, percent] : cases)
        EXPECT_FLOAT_EQ (tunerview::needlePercent (cents), percent) << cents;
}

TEST (TunerReadout, StrobeRowRules)
{
    // Fast drift shows only the wash, slow drift only stripes, a weak harmonic nothing.
    const auto fast = tunerview::strobeRow (1, 14.0, 0.5f, 0.0);
    EXPECT_GT (fast.washAlpha, 0.0f);
    EXPECT_EQ (fast.stripe, 0.0f);

    // The size of the drift decides, not its sign: -8 still counts as slow.
    const auto slow = tunerview::strobeRow (1, -8.0, 0.5f, 0.0);
    EXPECT_EQ (slow.washAlpha, 0.0f);
    EXPECT_GT (slow.stripe, 0.0f);

    // With no drift at all a row would show stripes, so it is the strength of 0.05 that empties
    // this one.
    const auto weak = tunerview::strobeRow (2, 0.0, 0.05f, 0.3);
    EXPECT_EQ (weak.washAlpha, 0.0f);
    EXPECT_EQ (weak.stripe, 0.0f);

    // Harmonic 4: the drift counts four times, the stripes are 8 px apart and move with
    // the phase; a stripe is never narrower than 2 px nor wider than half a period.
    const auto fourth = tunerview::strobeRow (4, 3.5, 1.0f, 0.125);
    // A drift of 3.5 weighs as 14 here, the amount that gave harmonic 1 its wash above.
    EXPECT_GT (fourth.washAlpha, 0.0f);
    EXPECT_FLOAT_EQ (fourth.period, 8.0f);
    EXPECT_FLOAT_EQ (fourth.offset, 4.0f);
    EXPECT_GE (fourth.stripeWidth, 2.0f);
    EXPECT_LE (fourth.stripeWidth, 4.0f);
}

TEST (TunerReadout, PolyCellsBeyondTheResultsShowNothing)
{
    tuner::Analyzer analyzer;
    analyzer.applyTuning (tuner::tuningRow (4), 440.0); // bass, four strings
    ASSERT_EQ (tunerview::polyStringCount (analyzer), 4);
    // Results are written in by hand, so no audio is needed: the first value is the state a cell
    // passes on, the second the cents.
    auto& strings = analyzer.reading.strings;
    strings[0] = { 2, 70.0f };
    strings[1] = { 2, -2.5f };
    strings[2] = { 3, -120.0f };
    strings[3] = { 2, 1.0f }; // beyond the count below

    // The last argument is the number of results. 70 cents are cut to 50, and the direction
    // survives in the sharp flag.
    const auto far = tunerview::polyCell (analyzer, 0, 3);
    EXPECT_EQ (far.state, 2);
    EXPECT_FLOAT_EQ (far.cents, 50.0f);
    EXPECT_TRUE (far.sharp);
    EXPECT_FALSE (far.tuned);
    // -2.5 cents lies on the limit and still counts as in tune, as in the mono table.
    EXPECT_TRUE (tunerview::polyCell (analyzer, 1, 3).tuned);
    const auto flatFar = tunerview::polyCell (analyzer, 2, 3);
    EXPECT_EQ (flatFar.state, 3);
    EXPECT_FALSE (flatFar.sharp);
    // String 3 holds a result that would be in tune, but with three results index 3 is past the
    // end, so the stored values must not show.
    const auto beyond = tunerview::polyCell (analyzer, 3, 3);
    EXPECT_EQ (beyond.state, 0);
    EXPECT_FALSE (beyond.tuned);
    // The note comes from the tuning and not from the result, so it is there even for an empty
    // cell: 43 is the G of the fourth string.
    EXPECT_EQ (beyond.note, 43);
}

// The tuner menu's model and its actions.
TEST (TunerMenu, ItemsTicksAndTuningFamilies)
{
    tunermenu::State state;
    state.muted = true;
    state.display = 1;
    state.bass = true;
    state.tuningRow = 7;
    // Tuning ids count from the family's first row: the bass rows begin at 4, so row 7 becomes id
    // 200 + 3 = 203.
    const auto menu = tunermenu::build (state);

    juce::StringArray seen;
    // The second argument makes the iterator walk into submenus, where the display and tuning
    // choices are. The entries that open a submenu carry id 0.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        seen.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }
    EXPECT_TRUE (seen.contains ("1 MUTE *")) << seen.joinIntoString ("|");
    EXPECT_TRUE (seen.contains ("0 Display Strobe"));
    EXPECT_TRUE (seen.contains ("100 Needle"));
    EXPECT_TRUE (seen.contains ("101 Strobe *"));
    EXPECT_TRUE (seen.contains ("0 Tuning Drop D"));
    EXPECT_TRUE (seen.contains ("200 4 strings"));
    EXPECT_TRUE (seen.contains ("203 Drop D *"));
    EXPECT_FALSE (seen.contains ("204 Half step down *"));

    // Display 0 is a real choice, so -1 marks that the action has not been called.
    int toggles = 0, display = -1;
    juce::String tuning;
    tunermenu::Actions actions;
    actions.toggleMute = [&] { ++toggles; };
    actions.setDisplay = [&] (int m) { display = m; };
    actions.setTuning = [&] (const char* id) { tuning = id; };
    // 0 is a dismissed menu and the others match no item, so none of them may set off an action.
    for (int id : { 0, 2, 99, 209, 300 })
        tunermenu::handle (id, state, actions);
    EXPECT_EQ (toggles, 0);
    EXPECT_EQ (display, -1);
    EXPECT_TRUE (tuning.isEmpty());

    tunermenu::handle (1, state, actions);
    tunermenu::handle (100, state, actions);
    // Id 204 with the bass family is row 4 + 4 = 8, and the action gets that row's text id rather
    // than its number.
    tunermenu::handle (204, state, actions);
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (display, 0);
    EXPECT_EQ (tuning, "bass-half-down");

    // A foreign or missing id falls back to the family's first row.
    EXPECT_EQ (tuner::tuningRowForId ("guitar-drop-d", true), 4);
    // The flag picks the family, and the fallback is that family's first row: 0 for guitar, 4 for
    // bass.
    EXPECT_EQ (tuner::tuningRowForId ("bass-5", false), 0);
    EXPECT_EQ (tuner::tuningRowForId ("", true), 4);
}

// Choices made in the menus reach the product's settings file (a temporary folder in tests).
TEST (TunerMenu, TuningsDisplayAndMainsPersist)
{
    const auto& product = rigProduct();
    // The prefs functions write to this same store, so the raw keys can be read back here to check
    // the stored text.
    auto& store = vardo::appkit::SettingsStore::forName (product);

    prefs::setTuning (product, "bass-5"); // another family: the family's first row
    EXPECT_EQ (store.get (keys::tuner_tuning, {}).toString(), "guitar");
    prefs::setTuning (product, "guitar-drop-d");
    EXPECT_EQ (store.get (keys::tuner_tuning, {}).toString(), "guitar-drop-d");
    prefs::setTuning (product, nullptr);
    EXPECT_EQ (store.get (keys::tuner_tuning, {}).toString(), "guitar");

    prefs::setTunerDisplay (product, 1);
    EXPECT_EQ ((int) store.get (keys::tuner_display, 0), 1);
    // Back to display 0, so the strobe choice does not stay behind in the store.
    prefs::setTunerDisplay (product, 0);

    // A choice other than off is written under two keys: the current one and the last one that was
    // on.
    prefs::setHumMains (product, 3);
    EXPECT_EQ (store.get (keys::hum_mains, {}).toString(), "auto");
    EXPECT_EQ (store.get (keys::hum_last_on, {}).toString(), "auto");
    prefs::setHumMains (product, 0); // off keeps the last choice
    EXPECT_EQ (store.get (keys::hum_mains, {}).toString(), "off");
    EXPECT_EQ (store.get (keys::hum_last_on, {}).toString(), "auto");
    EXPECT_EQ (*prefs::humLastOn (product), 3);

    auto knobs = prefs::humtune::knobs (product);
    // The steps below index knobs[2], so a wrong count has to stop the test here.
    ASSERT_EQ (knobs.size(), 3u);
    knobs[2].set (2600.0f); // halfway keeps the earlier value
    EXPECT_FLOAT_EQ (*prefs::humUpTo (product), 2000.0f);
    // 2600 is 600 away from both 2000 and 3200, and 2601 is only 599 away from 3200, so it tips
    // over to the upper value.
    knobs[2].set (2601.0f);
    EXPECT_FLOAT_EQ (*prefs::humUpTo (product), 3200.0f);
    EXPECT_EQ (knobs[2].format (1200.0f), "1.2 kHz");
    knobs[2].set (2000.0f);
}

// A single press at (20, 10) of the component, not dragged. The modifiers carry the button, which
// is how a left click differs from a right one.
juce::MouseEvent click (juce::Component& on, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 10.0f }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now,
             { 20.0f, 10.0f }, now, 1, false };
}

// In the rig editor: a right click on the strip opens the tuner menu; MUTE from it is one
// undo step.
TEST (TunerStripInEditor, RightClickOpensTheMenuAndMuteIsOneUndoStep)
{
    // The processor is declared before the editor so that it is destroyed after it: a JUCE editor
    // must be gone before its processor.
    AmpProcessor processor (rigProduct());
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);

    int shown = 0;
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    // The hook takes the menu in place of a display and keeps the callback, so the test can play
    // the user's pick when it wants.
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        ++shown;
        caught = menu;
        answer = std::move (callback);
    });

    auto& strip = editor->getTuner();
    strip.mouseDown (click (strip, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (shown, 0);
    strip.mouseDown (click (strip, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ (shown, 1);
    // Without recursion the iterator sees top-level items only, and next() has to succeed once
    // before getItem() may be used.
    juce::PopupMenu::MenuItemIterator first (caught);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "MUTE");
    EXPECT_FALSE (first.getItem().isTicked);

    auto& workspace = processor.getWorkspace();
    // Taken just before the pick, so the checks count only the steps that the pick adds.
    const auto steps = workspace.activeSlot().undo.size();
    answer (tunermenu::mute);
    EXPECT_GT (processor.getParameterTree().getRawParameterValue ("tuner_mute")->load(), 0.5f);
    EXPECT_EQ (workspace.activeSlot().undo.size(), steps + 1);
    answer (0); // dismissed: nothing
    EXPECT_EQ (workspace.activeSlot().undo.size(), steps + 1);
    setMenuHook (nullptr);
}

// Painted pixels of the strip: background, the centre tick, the needle end and the mute blink.
class StripPixels : public ::testing::Test
{
protected:
    // Each call builds a new strip over the fixture's tracker, strobe and analyzer, so the picture
    // depends on their present values and not on an earlier painting. At scale 1 an image pixel is
    // a strip coordinate.
    juce::Image render()
    {
        TunerStrip strip (tracker, strobe, analyzer);
        strip.setBounds (0, 0, 400, 32);
        strip.isMuted = [this] { return muted; };
        strip.clock = [this] { return now; };
        strip.polyActive = [this] { return poly; };
        return strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f);
    }
    // Compares red, green and blue one by one and leaves alpha out. The tolerance allows for
    // blended edges.
    static bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
    // Counting over an area lets a test ask for enough pixels of a colour without knowing the
    // exact shape. The right and bottom edges are exclusive.
    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += near (image.getPixelAt (x, y), colour, 30) ? 1 : 0;
        return count;
    }

    tuner::PitchTracker tracker;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyzer;
    bool muted = false, poly = false;
    // Time for the strip's clock, in milliseconds, set by hand so that the blink does not depend
    // on real time.
    juce::uint32 now = 0;
};

TEST_F (StripPixels, NeedleSitsAtItsClampedEndAndMuteBlinks)
{
    // Scale: x 75 .. 325 (inner 14..386, name and cents boxes 52 wide, 9 px margins).
    auto quiet = render();
    EXPECT_TRUE (near (quiet.getPixelAt (200, 2), theme::panel, 2));
    EXPECT_TRUE (near (quiet.getPixelAt (200, 16), theme::lilac, 40)); // centre tick

    tracker.frequencyHz = 440.0f;
    tracker.cents = 80.0f; // beyond +50: the right end, orange
    auto sharp = render();
    // 80 cents clamps to 100 percent, which is x = 325, inside this area of 320 to 330. The next
    // check makes sure that nothing orange is left around the centre at 200.
    EXPECT_GT (countNear (sharp, { 320, 3, 10, 26 }, theme::orange), 10);
    EXPECT_EQ (countNear (sharp, { 190, 8, 20, 16 }, theme::orange), 0);

    tracker.frequencyHz = 0.0f;
    muted = true;
    now = 1000; // shown for 500 ms, hidden for 500 ms
    EXPECT_GT (countNear (render(), { 79, 9, 18, 14 }, theme::orange), 20);
    now = 1500;
    // 1000 / 500 = 2 is an even half-second and shows the label; 1500 / 500 = 3 is odd and hides
    // it.
    EXPECT_EQ (countNear (render(), { 79, 9, 18, 14 }, theme::orange), 0);
}

TEST_F (StripPixels, HumIsNeverGreen)
{
    // The needle stands at 0 cents, which would be green without the mains value.
    tracker.frequencyHz = 100.0f;
    tracker.cents = 0.0f;
    tracker.mainsHz = 50;
    const auto image = render();
    EXPECT_EQ (countNear (image, { 0, 0, 400, 32 }, theme::inTune), 0);

    // The counterpart: the same needle without hum does paint green, so the zero above is not just
    // a colour that the strip lacks.
    tracker.mainsHz = 0;
    tracker.frequencyHz = 440.0f;
    EXPECT_GT (countNear (render(), { 0, 0, 400, 32 }, theme::inTune), 10);
}

// A strip that records its tick's repaint requests.
struct WatchedStrip : TunerStrip
{
    using TunerStrip::TunerStrip;
    // Counts the request and paints nothing; the test paints through its own snapshots.
    void repaintStrip() override { ++asked; }
    int asked = 0;
};

// The tick repaints only when the picture changes: after each step the picture the strip
// last asked for equals a fresh painting, and a still tuner asks for nothing.
TEST_F (StripPixels, TheTickRepaintsOnlyAMovedPictureAndNothingGoesStale)
{
    WatchedStrip strip (tracker, strobe, analyzer);
    strip.setBounds (0, 0, 400, 32);
    strip.isMuted = [this] { return muted; };
    strip.clock = [this] { return now; };
    strip.polyActive = [this] { return poly; };
    const auto snapshot = [&] { return strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f); };
    // Exact equality, with no tolerance: one stale pixel is enough to fail. Both images must have
    // the same size.
    const auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool moves; // the picture changes
    };
    // The steps build on each other, so their order matters. At 1200 ms the blink is in the same
    // half-second as at 1000, so nothing moves. Unmuting follows a hidden blink, so the label is
    // already gone and the picture stays as it was.
    const std::vector<Step> steps {
        { "still", [] {}, false },
        { "a pitch", [&] { tracker.frequencyHz = 440.0f; tracker.cents = 3.0f; }, true },
        { "the same pitch", [] {}, false },
        { "cents move", [&] { tracker.cents = -12.0f; }, true },
        { "hum", [&] { tracker.mainsHz = 60; }, true },
        { "no pitch", [&] { tracker.frequencyHz = 0.0f; tracker.mainsHz = 0; }, true },
        { "muted, blink on", [&] { muted = true; now = 1000; }, true },
        { "blink on later", [&] { now = 1200; }, false },
        { "blink off", [&] { now = 1500; }, true },
        { "unmuted", [&] { muted = false; now = 2000; }, false },
        { "strobe", [&] { tracker.frequencyHz = 440.0f; strobe.strobeActive = 1; strobe.note = 69; strobe.noteHz = 440.0;
                          for (auto& b : strobe.bands) { b.strength = 1.0f; b.drift = 0.01; b.displayPhase = 0.1; } }, true },
        { "strobe turns", [&] { for (auto& b : strobe.bands) b.displayPhase = 0.3; }, true },
        { "strobe still", [] {}, false },
        { "poly view", [&] { strobe.strobeActive = 0; tracker.frequencyHz = 0.0f; poly = true; }, true },
        { "poly still", [] {}, false },
    };
    // A first tick before the loop lets the strip take in the starting state, so the "still" step
    // has something to be compared with.
    strip.timerCallback();
    auto screen = snapshot();
    for (const auto& step : steps)
    {
        step.change();
        strip.asked = 0;
        strip.timerCallback();
        const auto fresh = snapshot();
        // The variable screen stands for what a window would show: it gets the new picture only if
        // the strip asked for it. A change without a request leaves it old, and the next check
        // fails.
        if (strip.asked > 0)
            screen = fresh;
        EXPECT_TRUE (same (screen, fresh)) << step.what << ": a stale picture";
        // Without this check a strip that repaints at every tick would pass too.
        if (! step.moves)
        {
            EXPECT_EQ (strip.asked, 0) << step.what;
        }
    }
}
} // namespace
} // namespace tonewell
