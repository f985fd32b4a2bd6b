/*
 * Paints the tuner strip and its menu, the gate, limiter and input menus, the learn overlay and
 * the standalone input picker. The tuner's results are written straight into its tracker, strobe
 * and analyzer, with no audio analysed. The learners do run: the code stores input levels and
 * calls their timer callbacks by hand, so the same ticks give the same curve each time. The picker
 * gets a made-up six-input interface and one block of sine waves. Several pictures build on the
 * state left by the one before, so their order matters.
 */
#include "devtools/GalleryLearn.h"

#include "constants/Palette.h"
#include "devtools/MenuPicture.h"
#include "editor/GateConsole.h"
#include "editor/HumLearner.h"
#include "editor/InputMenu.h"
#include "editor/InputPicker.h"
#include "editor/LearnOverlay.h"
#include "editor/TunerMenu.h"
#include "editor/TunerStrip.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/Tuning.h"

#include <cmath>
#include <memory>

namespace tonewell::devtools
{
namespace
{
// A part on the editor's ground with a margin.
class Ground : public juce::Component
{
public:
    // Shows the caller's part without owning it, 10 px in from each edge: a strip of 722 x 32
    // gives a picture of 742 x 52.
    Ground (juce::Component& part, int w, int h)
    {
        addAndMakeVisible (part);
        part.setBounds (10, 10, w, h);
        setSize (w + 20, h + 20);
    }
    void paint (juce::Graphics& g) override { g.fillAll (theme::ground); }
};

// What a tuner strip reads, kept apart from the strip so that one state can be changed and
// pictured again.
struct TunerState
{
    tuner::PitchTracker tracker;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyzer;
    bool poly = false;
    bool muted = false;
};

juce::Image strip (TunerState& s)
{
    TunerStrip view (s.tracker, s.strobe, s.analyzer);
    // The callbacks refer to the caller's state, which is fine because the view ends with this
    // function.
    view.polyActive = [&s] { return s.poly; };
    view.isMuted = [&s] { return s.muted; };
    view.clock = [] { return juce::uint32 (0); }; // the mute icon in its shown half
    Ground picture (view, 722, 32);
    return snapshot (picture);
}

void pitch (TunerState& s, double midi, float cents)
{
    // The frequency and the cents must agree, so both come from the same offset: note 69 with 12
    // cents asks for the pitch of note 69.12, slightly above 440 Hz.
    s.tracker.frequencyHz = float (tuner::noteHz (midi + cents / 100.0, 440.0));
    s.tracker.cents = cents;
}

void tunerStates (std::vector<Shot>& shots)
{
    {
        TunerState s;
        pitch (s, 69, 12.0f);
        shots.push_back ({ "tuner-needle", "Tuner strip, needle: A4 12 cents sharp", strip (s) });
        pitch (s, 40, -1.5f);
        shots.push_back ({ "tuner-needle-in-tune", "Needle: low E within 2.5 cents, green", strip (s) });
        pitch (s, 45, -80.0f);
        shots.push_back ({ "tuner-needle-clamped", "Needle: 80 cents flat, held at the left end", strip (s) });
        // A frequency of 0 stands for no pitch. The cents of the previous picture are still in the
        // tracker.
        s.tracker.frequencyHz = 0.0f;
        s.muted = true;
        shots.push_back ({ "tuner-needle-muted", "Needle without a pitch while the tuner mutes the output", strip (s) });
    }
    {
        TunerState s;
        // 100 Hz is the second harmonic of 50 Hz mains.
        s.tracker.frequencyHz = 100.0f;
        s.tracker.cents = 0.3f;
        s.tracker.mainsHz = 50;
        shots.push_back ({ "tuner-hum", "A steady tone on a mains harmonic: HUM 50, dimmed, never green", strip (s) });
        // Everything else stays as in the picture before, so the two differ only in the view.
        s.strobe.strobeActive = 1;
        shots.push_back ({ "tuner-hum-strobe", "The same in the strobe view: lilac stripes", strip (s) });
    }
    {
        TunerState s;
        pitch (s, 64, 4.0f);
        s.strobe.strobeActive = 1;
        s.strobe.note = 64;
        s.strobe.noteHz = tuner::noteHz (64, 440.0);
        const double drifts[] = { 0.6, 1.2, 4.0 };
        const float levels[] = { 0.9f, 0.5f, 0.3f };
        for (int r = 0; r < 3; ++r)
        {
            // Each row starts at a different phase, 0.15, 0.30 and 0.45, so their stripes do not
            // line up.
            s.strobe.bands[r].displayPhase = 0.15 * (r + 1);
            s.strobe.bands[r].drift = drifts[r];
            s.strobe.bands[r].strength = levels[r];
        }
        shots.push_back ({ "tuner-strobe", "Strobe: E4 4 cents sharp, three harmonic rows (the 4th drifts fast: wash only)", strip (s) });
    }
    {
        TunerState s;
        s.poly = true;
        // The tuning is applied first and the reading then filled in by hand, so that applying it
        // cannot disturb the values written below.
        s.analyzer.applyTuning (tuner::tuningRow (0), 440.0);
        auto& r = s.analyzer.reading;
        r.windowMs = 200.0f;
        r.stringCount = 5; // the sixth string has no result yet
        // The first number is the kind of result, the second the cents. Read with the caption,
        // kind 2 is a measured string (in tune at -1, sharp at 14, flat at -38), 1 is the pluck
        // cue and 3 is far off, here by -140.
        r.strings[0] = { 2, -1.0f };
        r.strings[1] = { 2, 14.0f };
        r.strings[2] = { 1, 0.0f };
        r.strings[3] = { 3, -140.0f };
        r.strings[4] = { 2, -38.0f };
        shots.push_back ({ "tuner-poly", "Polyphonic view: in tune, sharp, pluck cue, far flat, flat, no result", strip (s) });
    }
    {
        tunermenu::State state;
        state.muted = true;
        state.display = 1;
        MenuPicture picture (tunermenu::build (state));
        shots.push_back ({ "menu-tuner", "Tuner menu: mute on, strobe display, standard tuning", snapshot (picture) });
    }
}

void learnStates (std::vector<Shot>& shots)
{
    AmpProcessor processor (rigProduct());
    auto& tree = processor.getParameterTree();
    // The level in dB that both the gate console and the hum learner read; the loops below write
    // it in place of an audio thread.
    std::atomic<float> input { -72.0f };

    GateConsole console (tree, input);
    {
        MenuPicture picture (console.buildMenu());
        shots.push_back ({ "menu-gate", "GATE menu with the gate off", snapshot (picture) });
        MenuPicture limiter (limitermenu::build (tree, false));
        shots.push_back ({ "menu-limiter", "LIMIT menu, limiter on at its default ceiling", snapshot (limiter) });
        inputmenu::State in;
        in.choice = 2;
        in.mains = 3;
        in.autoLabel = inputmenu::autoLabel (true, true, 60);
        // The knobs belong to the product, so they are looked up from the processor rather than
        // written here.
        in.knobs = prefs::humtune::knobs (processor.getProduct());
        MenuPicture input (inputmenu::build (in));
        shots.push_back ({ "menu-input", "IN menu: both inputs, the hum remover on automatic and hearing 60 Hz", snapshot (input) });
    }

    LearnOverlay overlay;
    juce::String result;
    // Set before the learning begins, so that the closing message ends up in result for the last
    // gate picture.
    console.onStatus = [&result] (const juce::String& text) { result = text; };
    console.learner.begin();
    overlay.showGateLearn (console.learner);
    for (int t = 0; t < 50; ++t)
    {
        // A noise floor that wavers by 4 dB around -72, with one bump at tick 30 that reaches
        // about -62.7 dB. Without it the level never passes -68.
        input.store (-72.0f + 4.0f * std::sin (0.7f * float (t)) + (t == 30 ? 6.0f : 0.0f));
        console.learner.timerCallback();
    }
    {
        Ground picture (overlay, 580, 330);
        shots.push_back ({ "learn-gate-progress", "Gate learn after 50 ticks: level curve and the proposed threshold", snapshot (picture) });
    }
    // Goes on to 90 ticks without storing a new level, so the learner keeps hearing the one from
    // tick 49. The result shown next relies on the learner having reported by then.
    for (int t = 50; t < 90; ++t)
        console.learner.timerCallback();
    overlay.showResult (result);
    {
        Ground picture (overlay, 580, 330);
        shots.push_back ({ "learn-gate-done", "Gate learn done: the result line", snapshot (picture) });
    }

    HumLearner::Mains mains;
    dsp::HumLearning state;
    // Passed to the learner by address, so it is declared before it and outlives it.
    const float width = 3.0f;
    HumLearner hum (mains, state, input, &width);
    hum.begin();
    overlay.showHumLearn (hum);
    // Set after begin(), so that the ticks below count as listening and not as settling.
    state.settleMs = 0.0f;
    for (int t = 0; t < 40; ++t)
    {
        // The elapsed time is normally not ours to write, but nothing else advances it here. Steps
        // of 33 ms match a tick at about 30 Hz, so the last of the 40 ticks stands at 1287 ms.
        state.elapsedMs = 33.0f * float (t);
        input.store (-66.0f + 1.5f * std::sin (0.4f * float (t)));
        hum.timerCallback();
    }
    {
        Ground picture (overlay, 580, 330);
        shots.push_back ({ "learn-hum-progress", "Hum learn listening: STAY QUIET and the level so far", snapshot (picture) });
    }
    // The result is filled in by hand and does not come from the ticks above, so the line always
    // reads 50 Hz at -41.6 dB.
    HumLearner::Take take;
    take.kind = 0;
    take.status = 0;
    take.found = true;
    take.hz = 50;
    take.levelDb = -41.6f;
    overlay.showResult (humTakeText (take));
    {
        Ground picture (overlay, 580, 330);
        shots.push_back ({ "learn-hum-done", "Hum learn done: the mains found and its level", snapshot (picture) });
    }
    // The learning was never run to its end, so it is called off before its locals go away.
    hum.cancel();
}

void pickerStates (std::vector<Shot>& shots)
{
    standaloneInputs::Picker picker (nullptr);
    // Stands in for a device that has just started: it gives the picker six input names and the
    // sample rate, and has to come before the first choice.
    picker.deviceStarted ("Gallery interface", { "in 1", "in 2", "in 3", "in 4", "in 5", "in 6" }, 48000.0);
    // One bit per input, the lowest being input 1, so 0b11 is inputs 1 and 2. False mixes them;
    // true, used further down, makes the two a stereo pair.
    picker.choose ({ 0b11, false });

    // Some inputs carry signal: a guitar, a hot microphone, a quiet line.
    const float amplitudes[] = { 0.3f, 0.8f, 0.0f, 0.02f, 0.0f, 0.004f };
    std::vector<std::vector<float>> inputs (6, std::vector<float> (480));
    std::vector<const float*> pointers;
    for (size_t i = 0; i < 6; ++i)
    {
        for (size_t s = 0; s < 480; ++s)
            inputs[i][s] = amplitudes[i] * std::sin (0.05f * float (s) * float (i + 1));
        pointers.push_back (inputs[i].data());
    }
    std::vector<float> l (480), r (480);
    // Run so that the router sees the signal that the meters show. The mixed output in l and r is
    // not used.
    picker.router.route (pointers.data(), 6, l.data(), r.data(), 480);

    standaloneInputs::InputList list (picker);
    // Refreshed after the routing, so the list picks up the levels just measured.
    list.refresh();
    int w = 0, h = 0;
    list.getIdealSize (w, h);
    Ground picture (list, w, h);
    shots.push_back ({ "picker-inputs", "Input picker: six interface inputs with meters, 1 and 2 mixed into the rig", snapshot (picture) });

    // Bits 1 and 3 are inputs 2 and 4. The same block is routed again under the new choice before
    // a second list is made.
    picker.choose ({ 0b1010, true });
    picker.router.route (pointers.data(), 6, l.data(), r.data(), 480);
    standaloneInputs::InputList stereo (picker);
    stereo.refresh();
    Ground stereoPicture (stereo, w, h);
    shots.push_back ({ "picker-stereo", "Input picker: inputs 2 and 4 as a stereo pair (L, R)", snapshot (stereoPicture) });

    // The IN menu of the standalone program, opened on input 1, after a click on input 2:
    // the header follows the pick while the menu stays open.
    picker.choose ({ 0b1, false });
    inputmenu::State in;
    in.picker = &picker;
    const auto menu = inputmenu::build (in);
    // The input list sits inside the menu as a custom component, so it is found by walking the
    // items and testing their type.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (auto* inputs = dynamic_cast<standaloneInputs::InputList*> (it.getItem().customComponent.get()))
        {
            // The menu was never opened and so has not laid the list out; it needs its size before
            // a click position means anything.
            inputs->setSize (w, h);
            // One cell width plus 10 px from the left edge falls in the second cell of the first
            // row, which is input 2.
            const juce::Point<float> second (float (standaloneInputs::InputList::left + standaloneInputs::InputList::cellW + 10),
                                             float (standaloneInputs::InputList::top + 10));
            inputs->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), second, {}, 1.0f, 0, 0, 0, 0, inputs,
                                               inputs, juce::Time(), second, juce::Time(), 1, false));
        }
    // Made from the same menu object that took the click, not a rebuilt one, as the picture is to
    // show the open menu's header following the pick.
    MenuPicture picked (menu);
    shots.push_back ({ "menu-input-picked", "IN menu of the standalone program: input 2 clicked while it is open, the header says IN  2",
                       snapshot (picked) });
}
} // namespace

void tunerAndLearnStates (std::vector<Shot>& shots)
{
    tunerStates (shots);
    learnStates (shots);
    pickerStates (shots);
}
} // namespace tonewell::devtools
