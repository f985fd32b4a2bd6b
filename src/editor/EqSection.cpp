/*
 * Keeps a set of EQ knobs, a draggable response curve and the low and high cut controls in step
 * with the plugin's parameters. The parameters hold the state: mouse gestures and knob moves write
 * to them, and refresh() reads them back, redesigns a private filter cascade when the settings
 * differ, and rebuilds the curve's handles. The constructor wires up a guitar layout with no
 * parent component; setStandard() may then switch it to bass, and it puts the controls into a
 * block and starts the timer. That timer serves the spectra drawn under the curve, which need
 * setTaps() first.
 */
#include "editor/EqSection.h"

#include "chain/BiquadChain.h"
#include "constants/ChoiceLists.h"
#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tonewell
{
namespace
{
const juce::Colour textColour (0xffa6a2bd);
const juce::Colour highPassColour (0xffff8a3d);
const juce::Colour lowPassColour (0xff9778ff);

juce::String eqId (const char* suffix)
{
    return juce::String ("preamp_eq_") + suffix;
}

// The frequency parameter of handles 0..6, then the Qs, slopes, band 3's switch and gain.
const char* const refreshSuffixes[14] = { "lo_hz", "b1_hz", "b2_hz", "b3_hz", "hi_hz", "hpf_hz", "lpf_hz",
                                          "b1_q",  "b2_q",  "b3_q",  "hpf_slope", "lpf_slope", "b3_on", "b3_db" };

// Every EQ parameter, in the order RESET walks them.
const char* const resetSuffixes[] = { "hpf_on", "hpf_hz", "hpf_slope", "lo_db", "lo_hz", "b1_db", "b1_hz", "b1_q", "b2_db", "b2_hz",
                                      "b2_q",   "b3_on",  "b3_db",     "b3_hz", "b3_q",  "hi_db", "hi_hz", "lpf_on", "lpf_hz", "lpf_slope" };

// Turns a slope parameter's choice index into the number its list entry starts with. The index is
// rounded and clamped, so a value past either end takes the nearest entry; the list must not be
// empty.
int slopeNumber (float choice)
{
    return slopeChoices[juce::jlimit (0, slopeChoices.size() - 1, juce::roundToInt (choice))].getIntValue();
}
} // namespace

EqSection::SlopeCombo::~SlopeCombo() = default;

// getText wins over getIndex, so a combo given both shows the free text. The box is worked out
// here and not in paint() because it can reach outside the component.
std::pair<juce::String, juce::Rectangle<float>> EqSection::SlopeCombo::textAndBox() const
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    if (getText)
    {
        const auto text = getText();
        const float tw = ui::textWidth (text, ui::font (13.0f), 0.04f);
        // Text too wide for the space left of the chevron keeps its right edge at w - 12 and grows
        // leftwards past the component. With w = 40 and tw = 30, 28 <= 32 holds, so the box starts
        // at x = -4 and is 32 wide. Painting must be unclipped for that part to show.
        if (w - 12.0f <= tw + 2.0f)
            return { text, { w - 12.0f - (tw + 2.0f), 0.0f, tw + 2.0f, h } };
        return { text, { 0.0f, 0.0f, std::max (w - 11.0f, 0.0f), h } };
    }
    if (getIndex)
    {
        const auto& names = slopeChoices;
        const int index = juce::jlimit (0, names.size() - 1, getIndex());
        return { names[index] + " DB", { 0.0f, 0.0f, std::max (w - 11.0f, 0.0f), h } };
    }
    return {};
}

void EqSection::SlopeCombo::paint (juce::Graphics& g)
{
    if (! getIndex && ! getText)
        return;
    const auto [text, box] = textAndBox();
    g.setColour (textColour);
    ui::drawText (g, text, ui::font (13.0f), juce::Justification::centred, box, 0.04f);

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The chevron spans w - 12 to w - 6, which is why the text boxes above stop at w - 12 or w -
    // 11.
    juce::Path chevron;
    chevron.startNewSubPath (w - 12.0f, h / 2.0f - 1.0f);
    chevron.lineTo (w - 9.0f, h / 2.0f + 2.0f);
    chevron.lineTo (w - 6.0f, h / 2.0f - 1.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void EqSection::SlopeCombo::mouseDown (const juce::MouseEvent&)
{
    // An onClick handler replaces the slope menu altogether; the bass layout uses this to open its
    // own menus.
    if (onClick)
    {
        onClick();
        return;
    }
    if (! getIndex || ! setIndex)
        return;
    const auto& names = slopeChoices;
    const int current = getIndex();
    // Item IDs are the index plus one because a popup menu reports 0 when it is dismissed; the
    // callback takes the one off again.
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i] + " dB/oct", true, current == i);
    const auto at = juce::Desktop::getMousePosition();
    // The menu's answer can arrive after this component has been deleted, so the callback goes
    // through a SafePointer and asks for setIndex again.
    juce::Component::SafePointer<SlopeCombo> self (this);
    onfirst::show (menu, this, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }), [self] (int result) {
        if (self != nullptr && result > 0 && self->setIndex)
            self->setIndex (result - 1);
    });
}

EqSection::PairName::~PairName() = default;

//==============================================================================
EqSection::EqSection (juce::AudioProcessorValueTreeState& tree)
    : curve ([this] (double hz) { return responseDb (hz); }), apvts (tree)
{
    hpfSwitch.colour = highPassColour;
    lpfSwitch.colour = highPassColour;
    hpfLabel.setText ("HPF", juce::dontSendNotification);
    lpfLabel.setText ("LPF", juce::dontSendNotification);

    // This cascade is only asked for its response, so the drawing does not depend on the host's
    // sample rate. It needs a first design here because refresh() compares new settings with the
    // ones the cascade holds.
    cascade.prepare (48000.0, 1);
    cascade.design (dsp::EqSettings {}, true);

    buildBands (bandsFor (guitar));
    // Other methods index this array by number: 0..6 equal the curve's handle index, 7..9 are the
    // Qs, 10 and 11 the slopes, 12 band 3's switch and 13 its gain. Reordering refreshSuffixes
    // means changing those places too. An entry is null when the tree has no such parameter.
    for (size_t i = 0; i < attachments.size(); ++i)
        attachments[i] = attach (eqId (refreshSuffixes[i]));

    lpfSwitch.colour = lowPassColour;
    if (auto* p = apvts.getParameter (eqId ("hpf_on")))
        hpfSwitch.attach (*p);
    if (auto* p = apvts.getParameter (eqId ("lpf_on")))
        lpfSwitch.attach (*p);
    // These two are held only for their callback: switching a cut on or off has to run refresh()
    // so that its handle appears or goes.
    moreAttachments.push_back (attach (eqId ("hpf_on")));
    moreAttachments.push_back (attach (eqId ("lpf_on")));

    for (auto* label : { &hpfLabel, &lpfLabel })
    {
        label->setFont (ui::font (13.0f));
        label->setColour (juce::Label::textColourId, textColour);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
    }

    hpfSlope.getIndex = [this] { return juce::roundToInt (value (eqId ("hpf_slope"))); };
    hpfSlope.setIndex = [this] (int i) {
        if (attachments[10] != nullptr)
            attachments[10]->setValueAsCompleteGesture (static_cast<float> (i));
    };
    lpfSlope.getIndex = [this] { return juce::roundToInt (value (eqId ("lpf_slope"))); };
    lpfSlope.setIndex = [this] (int i) {
        if (attachments[11] != nullptr)
            attachments[11]->setValueAsCompleteGesture (static_cast<float> (i));
    };

    // The handler is looked up at the time of the click, so an owner may set onCurveMenu after
    // construction; until then a right click offers the reset menu.
    curve.onRightClick = [this] (juce::Point<int> p) {
        if (onCurveMenu)
            onCurveMenu (p);
        else
            showResetMenu (p);
    };
    curve.onClick = [this] {
        if (onCurveClick)
            onCurveClick();
    };
    curve.onDrag = [this] (int h, double hz, double db) { dragHandle (h, hz, db); };
    curve.onGesture = [this] (int h, bool begin) { handleGesture (h, begin); };
    curve.onWheel = [this] (int h, float d) { wheelOverHandle (h, d); };
    curve.onSlopeStep = [this] (int h, int n) { stepSlope (h, n); };
    curve.onDoubleClickEmpty = [this] (double hz) { doubleClickEmpty (hz); };
    curve.onDoubleClickHandle = [this] (int h) { doubleClickHandle (h); };

    // Gives the curve its first handles, from whatever values the parameters hold now.
    refresh();
}

EqSection::~EqSection()
{
    // The timer stops before anything it reads is destroyed, and the slider attachments go while
    // the knobs they refer to still exist.
    stopTimer();
    knobAttachments.clear();
}

// The callback ignores the value it is handed and has refresh() read all the settings again, so
// one function serves every parameter. An unknown ID gives null, which callers have to check.
std::unique_ptr<PolledAttachment> EqSection::attach (const juce::String& id)
{
    auto* p = apvts.getParameter (id);
    if (p == nullptr)
        return nullptr;
    return std::make_unique<PolledAttachment> (*p, [this] (float) { refresh(); }, nullptr);
}

// Returns the value in the parameter's own units, not 0..1. An unknown ID reads as 0, so a tree
// without bass_hpf, for example, would count as five strings.
float EqSection::value (const juce::String& id) const
{
    // The parameter itself: attachments call back before the tree's raw copy catches up.
    if (auto* p = apvts.getParameter (id))
        return p->convertFrom0to1 (p->getValue());
    return 0.0f;
}

// For bass, the controls are rebound and rebuilt before host is set, so buildBands() adds nothing
// to a parent yet; the common part below then adds the final knobs once.
void EqSection::setStandard (int newStandard, BlockFrame& block)
{
    standard = newStandard;
    if (standard == bass)
    {
        buildBands (bandsFor (bass));
        if (auto* p = apvts.getParameter ("bass_hpf_on"))
            hpfSwitch.attach (*p);
        if (auto* p = apvts.getParameter ("bass_lpf_on"))
            lpfSwitch.attach (*p);
        // In bass mode refresh() takes the cuts from these parameters, so each of them needs an
        // attachment to trigger it.
        for (const char* id : { "bass_hpf", "bass_lpf", "bass_hpf_on", "bass_lpf_on", "bass_hpf_hz_4", "bass_hpf_hz_5", "bass_lpf_hz_fingers",
                                "bass_lpf_hz_slap" })
            moreAttachments.push_back (attach (id));

        hpfSlope.getText = [this] { return juce::String (juce::roundToInt (value ("bass_hpf")) == 1 ? "4 STR" : "5 STR"); };
        lpfSlope.getText = [this] { return juce::String (juce::roundToInt (value ("bass_lpf")) == 1 ? "SLAP" : "FINGERS"); };
        // Before "::" the compiler looks only for namespaces and types, so bass::show reaches the
        // namespace although plain bass in this class is the standard compared above.
        hpfSlope.onClick = [this] { bass::show (bass::hpfMenu (apvts), &hpfSlope); };
        lpfSlope.onClick = [this] { bass::show (bass::lpfMenu (apvts), &lpfSlope); };
        // The words can be wider than the combo and then start at a negative x, as textAndBox()
        // works out; clipping would cut off their left end.
        hpfSlope.setPaintingIsUnclipped (true);
        lpfSlope.setPaintingIsUnclipped (true);

        strSwitch.titleBeside = stylSwitch.titleBeside = true;
        strSwitch.title = "STR";
        strSwitch.labels = { "4", "5" };
        strSwitch.index = 1;
        strSwitch.setTooltip ("STR:   4 or 5 strings, where the low cut sits   (right click: its frequencies)");
        strSwitch.onPopup = [this] (const juce::MouseEvent&) { bass::show (bass::hpfMenu (apvts), &strSwitch); };
        stylSwitch.title = "STYL";
        stylSwitch.labels = { "F", "S" };
        stylSwitch.index = 0;
        stylSwitch.setTooltip ("STYL:   F fingers, S slap, where the high cut sits   (right click: its frequencies)");
        stylSwitch.onPopup = [this] (const juce::MouseEvent&) { bass::show (bass::lpfMenu (apvts), &stylSwitch); };

        if (auto* p = apvts.getParameter ("bass_hpf"))
            bassHpfAttachment = std::make_unique<PolledAttachment> (
                *p,
                [this] (float v) {
                    // The switch runs opposite to the parameter: value 1 means four strings and is
                    // position 0 (\"4\"), while value 0 is position 1 (\"5\"). The min keeps the
                    // position inside the labels if there is only one.
                    const int i = juce::roundToInt (v) == 1 ? 0 : std::min (1, strSwitch.labels.size() - 1);
                    if (i != strSwitch.index)
                    {
                        strSwitch.index = i;
                        strSwitch.repaint();
                    }
                },
                nullptr);
        if (auto* p = apvts.getParameter ("bass_lpf"))
            bassLpfAttachment = std::make_unique<PolledAttachment> (
                *p,
                [this] (float v) {
                    // Here parameter and switch agree: 0 is fingers, 1 is slap.
                    const int i = juce::jlimit (0, stylSwitch.labels.size() - 1, juce::roundToInt (v));
                    if (i != stylSwitch.index)
                    {
                        stylSwitch.index = i;
                        stylSwitch.repaint();
                    }
                },
                nullptr);
        // A position switches its cut on and picks its frequency set, each in one gesture.
        strSwitch.onChange = [this] (int i) {
            // The switch parameter is written only when the cut is off, so moving between
            // positions with the cut already on adds no needless change to the host's record.
            if (auto* on = apvts.getParameter ("bass_hpf_on"); on != nullptr && ! (on->getValue() > 0.5f))
            {
                on->beginChangeGesture();
                on->setValueNotifyingHost (1.0f);
                on->endChangeGesture();
            }
            // The inverse of the mapping in the attachment's callback: position 0 (\"4\") writes
            // 1, position 1 (\"5\") writes 0.
            if (bassHpfAttachment != nullptr)
                bassHpfAttachment->setValueAsCompleteGesture (i == 0 ? 1.0f : 0.0f);
        };
        stylSwitch.onChange = [this] (int i) {
            if (auto* on = apvts.getParameter ("bass_lpf_on"); on != nullptr && ! (on->getValue() > 0.5f))
            {
                on->beginChangeGesture();
                on->setValueNotifyingHost (1.0f);
                on->endChangeGesture();
            }
            if (bassLpfAttachment != nullptr)
                bassLpfAttachment->setValueAsCompleteGesture (static_cast<float> (i));
        };
        // Moves both switches to the stored values; without this they would show the starting
        // positions set above until a parameter changed.
        for (auto* a : { bassHpfAttachment.get(), bassLpfAttachment.get() })
            if (a != nullptr)
                a->sendInitialUpdate();
        for (juce::Component* c : { static_cast<juce::Component*> (&hpfSwitch), static_cast<juce::Component*> (&lpfSwitch),
                                    static_cast<juce::Component*> (&hpfLabel), static_cast<juce::Component*> (&lpfLabel),
                                    static_cast<juce::Component*> (&hpfSlope), static_cast<juce::Component*> (&lpfSlope) })
            block.keepLit (c);
        // The constructor drew the curve from the guitar parameters; now that standard is bass,
        // this replaces it with the bass cuts and handles.
        refresh();
    }

    // From here on buildBands() adds new knobs to this block by itself and asks it for a new
    // layout.
    host = &block;
    block.addAndMakeVisible (curve);
    for (auto& knob : knobs)
        block.addAndMakeVisible (*knob);
    for (juce::Component* c : { static_cast<juce::Component*> (&hpfSwitch), static_cast<juce::Component*> (&lpfSwitch),
                                static_cast<juce::Component*> (&hpfLabel), static_cast<juce::Component*> (&lpfLabel),
                                static_cast<juce::Component*> (&hpfSlope), static_cast<juce::Component*> (&lpfSlope) })
        block.addAndMakeVisible (c);
    // These three are added without being made visible; pairName's visibility is decided just
    // below.
    block.addChildComponent (strSwitch);
    block.addChildComponent (stylSwitch);
    block.addChildComponent (pairName);
    pairName.setInterceptsMouseClicks (false, false);
    // A band with hzText shares a slot with the band before it, so the first band cannot count as
    // one and the search starts at the second. The conditional keeps the iterator from stepping
    // past the end of an empty list.
    pairName.setVisible (std::any_of (bands.begin() + (bands.empty() ? 0 : 1), bands.end(), [] (const Band& b) { return b.hzText != nullptr; }));
    startTimerHz (30);
    // The layout comes last, when all the children are in the block.
    block.resized();
}

// The order of the rows matters, because dragHandle() and handleGesture() find a knob by its
// position: the high shelf is knob 3 for guitar and knob 2 for bass. Both lists use the same
// parameters, and TREBLE keeps HI's colour by skipping colour 2.
std::vector<EqSection::Band> EqSection::bandsFor (int forStandard)
{
    struct Row
    {
        const char* name;
        const char* suffix;
        size_t colour;
    };
    const Row guitarRows[] = { { "LO", "lo_db", 0 }, { "L MID", "b1_db", 1 }, { "H MID", "b2_db", 2 }, { "HI", "hi_db", 3 } };
    const Row bassRows[] = { { "BASS", "lo_db", 0 }, { "MIDDLE", "b1_db", 1 }, { "TREBLE", "hi_db", 3 } };
    std::vector<Band> list;
    auto add = [&list] (const Row& row) {
        Band b;
        b.name = row.name;
        b.paramId = eqId (row.suffix);
        b.colour = theme::eqNode[row.colour];
        list.push_back (b);
    };
    if (forStandard == bass)
        for (const auto& row : bassRows)
            add (row);
    else
        for (const auto& row : guitarRows)
            add (row);
    return list;
}

void EqSection::buildBands (std::vector<Band> newBands)
{
    // Attachments refer to the knobs, so they are cleared first.
    knobAttachments.clear();
    knobs.clear();
    bands = std::move (newBands);
    pairName.setVisible (false);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        const auto& band = bands[i];
        // A pair is a band followed by one that has hzText: the first is pairStart, the second its
        // companion. Both knobs get an empty name, since pairName draws one caption across the
        // two.
        const bool pairStart = i + 1 < bands.size() && bands[i + 1].hzText != nullptr;
        const bool companion = i > 0 && band.hzText != nullptr;
        auto knob = std::make_unique<Knob> (pairStart || companion ? juce::String() : band.name, band.colour, band.steps);
        if (companion)
        {
            knob->textForValue = band.hzText;
            knob->setTooltip (band.name + ":   where the band it moves stands, in Hz");
        }
        else if (band.isGain)
        {
            // Puts a plus sign on boosts: 3 reads \"+3.0\", -3 reads \"-3.0\" and 0 reads \"0.0\".
            knob->textForValue = [] (double v) { return (v > 0.0 ? "+" : "") + juce::String (v, 1); };
            knob->setTooltip (band.name + ":   the band's gain, in dB");
        }
        else
        {
            // The parameter runs 0..1 but is shown as 0..10: 0.55 reads \"5.5\". Typed text goes
            // the other way, with letters and units stripped first, so \"5.5\" becomes 0.55.
            knob->textForValue = [] (double v) { return juce::String (v * 10.0, 1); };
            knob->valueForText = [] (const juce::String& t) { return t.retainCharacters ("+-.0123456789").getDoubleValue() / 10.0; };
            knob->setTooltip (band.name + ":   the device's own control, as captured, 0 to 10");
        }
        knob->showCentreValue = false;
        knob->setShowValueField (! companion);
        knob->setColumn (companion);
        knob->nameFontHeight = 13.0f;
        knob->nameHeight = 14;
        // Without a host this is left to setStandard(), which works out the same condition when it
        // adds pairName.
        if ((pairStart || companion) && host != nullptr)
            pairName.setVisible (true);

        // A drag is one undo step, even one that rests on the way.
        knob->onDragStart = [this] {
            if (onDragState)
                onDragState (true);
        };
        knob->onDragEnd = [this] {
            if (onDragState)
                onDragState (false);
        };
        // The knob lives on the heap, so this pointer stays valid when its unique_ptr moves into
        // the list below.
        auto* raw = knob.get();
        knob->onValueChange = [this, companion] {
            refresh();
            if (companion)
                updatePairName();
        };
        if (auto* p = apvts.getParameter (band.paramId))
            knobAttachments.push_back (std::make_unique<PolledSliderAttachment> (*p, *raw, nullptr));
        if (host != nullptr)
            host->addAndMakeVisible (*raw);
        knobs.push_back (std::move (knob));
    }
    updatePairName();
    if (host != nullptr)
        host->resized();
}

// Builds the caption from the first band's name and the companion's value: a band MID whose
// companion reads 800 Hz gives \"MID 800 Hz\". Only the first pair is captioned. The knob count is
// checked as well because a knob's callback is set before the knob is stored in the list.
void EqSection::updatePairName()
{
    for (size_t i = 1; i < bands.size() && i < knobs.size(); ++i)
        if (bands[i].hzText)
        {
            pairName.text = bands[i - 1].name + " " + bands[i].hzText (knobs[i]->getValue());
            pairName.repaint();
            return;
        }
}

// Reads the guitar-side EQ parameters; the bass differences are laid over the result in refresh().
// Switches count as on above 0.5, slopes go from choice index to number, and an unknown parameter
// reads as 0.
dsp::EqSettings EqSection::readSettings (juce::AudioProcessorValueTreeState& tree)
{
    auto v = [&tree] (const char* suffix) {
        auto* p = tree.getParameter (eqId (suffix));
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
    };
    dsp::EqSettings s;
    s.hpfOn = v ("hpf_on") > 0.5f;
    s.hpfHz = v ("hpf_hz");
    s.hpfSlope = slopeNumber (v ("hpf_slope"));
    s.loDb = v ("lo_db");
    s.loHz = v ("lo_hz");
    s.b1Db = v ("b1_db");
    s.b1Hz = v ("b1_hz");
    s.b1Q = v ("b1_q");
    s.b2Db = v ("b2_db");
    s.b2Hz = v ("b2_hz");
    s.b2Q = v ("b2_q");
    s.b3On = v ("b3_on") > 0.5f;
    s.b3Db = v ("b3_db");
    s.b3Hz = v ("b3_hz");
    s.b3Q = v ("b3_q");
    s.hiDb = v ("hi_db");
    s.hiHz = v ("hi_hz");
    s.lpfOn = v ("lpf_on") > 0.5f;
    s.lpfHz = v ("lpf_hz");
    s.lpfSlope = slopeNumber (v ("lpf_slope"));
    return s;
}

// The curve calls this when it samples its response. Stages in series multiply their gains, so
// their decibels add: a cut of -3 dB and a device tone of +5 dB draw as +2 dB.
double EqSection::responseDb (double hz) const
{
    if (! deviceResponse)
        return dsp::BiquadChain13::dbAt (cascade, hz);
    // The cut filters (the first eight stages) plus the device's own tone.
    return dsp::BiquadChain8::dbAt (cascade, hz) + deviceResponse (hz);
}

// Brings the picture in line with the parameters. It writes no parameter itself, so attachment
// callbacks can call it without starting a loop.
void EqSection::refresh()
{
    auto s = readSettings (apvts);
    if (standard == bass)
    {
        // The bass cuts have parameters of their own: string count and playing style each pick one
        // of two stored frequencies. The slope is set to 12, the middle band is held to 200..3000
        // Hz, and bands 2 and 3 are flattened because the bass layout has no controls for them.
        s.hpfOn = value ("bass_hpf_on") > 0.5f;
        s.hpfHz = value (juce::roundToInt (value ("bass_hpf")) == 1 ? "bass_hpf_hz_4" : "bass_hpf_hz_5");
        s.lpfOn = value ("bass_lpf_on") > 0.5f;
        s.lpfHz = value (juce::roundToInt (value ("bass_lpf")) == 1 ? "bass_lpf_hz_slap" : "bass_lpf_hz_fingers");
        s.hpfSlope = s.lpfSlope = 12;
        s.b1Hz = juce::jlimit (200.0, 3000.0, s.b1Hz);
        s.b2Db = 0.0;
        s.b3On = false;
        s.b3Db = 0.0;
    }
    // Designing and resampling are skipped when nothing changed, which matters because one drag
    // step can bring several calls here. After a new design the curve must be told, since it keeps
    // its samples between paints.
    if (! dsp::EqSettings::equals (s, cascade.settings()))
    {
        cascade.design (s, false);
        curve.responseChanged();
    }

    std::vector<EqCurve::Handle> list (7);
    const std::tuple<double, double, bool> gains[] = { { s.loHz, s.loDb, true }, { s.b1Hz, s.b1Db, true }, { s.b2Hz, s.b2Db, true },
                                                       { s.b3Hz, s.b3Db, s.b3On }, { s.hiHz, s.hiDb, true } };
    // Palette index per handle. Band 3 comes fourth but takes colour 4, which leaves colour 3 to
    // the high shelf so that it matches the HI knob.
    const int colours[] = { 0, 1, 2, 4, 3 };
    curve.markers.clear();
    if (deviceResponse)
    {
        for (const auto& band : bands)
            if (band.markerHz > 0.0)
                curve.markers.push_back ({ band.markerHz, band.colour });
    }
    for (size_t i = 0; i < 5; ++i)
    {
        auto& h = list[i];
        h.hz = std::get<0> (gains[i]);
        h.db = std::get<1> (gains[i]);
        h.kind = EqCurve::Handle::free;
        h.shown = std::get<2> (gains[i]);
        h.colour = theme::eqNode[static_cast<size_t> (colours[i])];
    }
    // With a device response set, the shelf and band handles all go and the markers stand in for
    // them, while the cut handles stay. Bass keeps three handles: two shelves that move in gain
    // only, and band 1.
    if (deviceResponse)
        for (size_t i = 0; i < 5; ++i)
            list[i].shown = false;
    else if (standard == bass)
    {
        list[band2].shown = list[band3].shown = false;
        list[lowShelf].kind = list[highShelf].kind = EqCurve::Handle::gainOnly;
    }
    // Cut handles sit on the 0 dB line and show only while their filter is on. In bass they stay
    // hidden, because those cuts are chosen through switches and menus.
    list[highPass] = { s.hpfHz, 0.0, EqCurve::Handle::cut, s.hpfOn && standard != bass, highPassColour };
    list[lowPass] = { s.lpfHz, 0.0, EqCurve::Handle::cut, s.lpfOn && standard != bass, lowPassColour };
    curve.handles = std::move (list);
    curve.repaint();
    hpfSlope.repaint();
    lpfSlope.repaint();
}

// Writes the gain first, then the frequency. The writes count as parts of a gesture, so
// handleGesture() must have opened one for the same handle beforehand. For the two cuts db is
// ignored.
void EqSection::dragHandle (int h, double hz, double db)
{
    if (h < 0 || h > lowPass)
        return;
    if (h <= highShelf)
    {
        db = juce::jlimit (-15.0, 15.0, db);
        // Handles 0, 1, 2 and 4 map to guitar knobs 0 to 3. Band 3 has no knob and gets -1, so its
        // gain goes straight to its attachment.
        const int knobIndex = h == lowShelf ? 0 : h == band1 ? 1 : h == band2 ? 2 : h == highShelf ? (standard == bass ? 2 : 3) : -1;
        // The same limits as in refresh(), so the stored frequency matches the one drawn.
        if (h == band1 && standard == bass)
            hz = juce::jlimit (200.0, 3000.0, hz);
        if (h == band3)
        {
            if (attachments[13] != nullptr)
                attachments[13]->setValueAsPartOfGesture (static_cast<float> (db));
        }
        else if (knobIndex >= 0 && knobIndex < static_cast<int> (knobs.size()))
        {
            // The gain goes through the slider, so knob and parameter move together; the
            // synchronous notification has it done before refresh() runs below.
            knobs[static_cast<size_t> (knobIndex)]->setValue (db, juce::sendNotificationSync);
        }
    }
    if (auto* a = attachments[static_cast<size_t> (h)].get())
    {
        auto* p = apvts.getParameter (eqId (refreshSuffixes[h]));
        // Compared in the parameter's 0..1 range, so a purely vertical drag writes no frequency.
        // The pointer p needs no check, because the attachment exists only if the parameter was
        // found.
        const float normalised = p->convertTo0to1 (static_cast<float> (hz));
        if (! juce::approximatelyEqual (normalised, p->getValue()))
            a->setValueAsPartOfGesture (static_cast<float> (hz));
    }
    refresh();
}

// Called with begin true and later false for the same handle, and the band list must stay the same
// in between so that the gestures closed are those opened. onDragState goes true before the first
// gesture opens and false after the last one closes, so the owner sees one drag around them all.
void EqSection::handleGesture (int h, bool begin)
{
    if (h < 0 || h > lowPass)
        return;
    if (begin && onDragState)
        onDragState (true);
    auto each = [begin] (PolledAttachment* a) {
        if (a == nullptr)
            return;
        if (begin)
            a->beginGesture();
        else
            a->endGesture();
    };
    each (attachments[static_cast<size_t> (h)].get());
    if (h == band3)
        each (attachments[13].get());
    // The gain knobs write through their sliders: hold their gestures open for the drag too.
    const int knobIndex = h == lowShelf ? 0 : h == band1 ? 1 : h == band2 ? 2 : h == highShelf ? (standard == bass ? 2 : 3) : -1;
    if (knobIndex >= 0 && knobIndex < static_cast<int> (knobAttachments.size()) && knobIndex < static_cast<int> (bands.size()))
    {
        if (auto* p = apvts.getParameter (bands[static_cast<size_t> (knobIndex)].paramId))
        {
            if (begin)
                p->beginChangeGesture();
            else
                p->endChangeGesture();
        }
    }
    if (! begin && onDragState)
        onDragState (false);
}

void EqSection::wheelOverHandle (int h, float d)
{
    // A sideways swipe arrives with no vertical delta: it carries no intent for Q or slope.
    if (d == 0.0f)
        return;
    if (h >= band1 && h <= band3)
    {
        // Band 1 uses attachment 7, band 2 uses 8 and band 3 uses 9.
        auto* a = attachments[static_cast<size_t> (7 + h - band1)].get();
        const char* ids[] = { "b1_q", "b2_q", "b3_q" };
        // Q changes by a factor, so equal turns up and down cancel out within the parameter's
        // range. A delta of 0.25 multiplies by 1.6, turning Q 1.0 into 1.6; -0.25 divides by the
        // same amount.
        if (a != nullptr)
            a->setValueAsCompleteGesture (value (eqId (ids[h - band1])) * std::pow (1.6f, 4.0f * d));
    }
    else if (h == highPass || h == lowPass)
    {
        // Only the direction counts: one wheel event moves the slope by one choice, however large
        // its delta.
        stepSlope (h, d > 0.0f ? 1 : -1);
    }
}

// Shared by the wheel and by vertical drags on a cut handle. Steps past either end of the list
// stop there: from index 0, -1 stays at 0.
void EqSection::stepSlope (int h, int steps)
{
    if (h != highPass && h != lowPass)
        return;
    auto* a = attachments[h == highPass ? 10u : 11u].get();
    if (a == nullptr)
        return;
    const int now = juce::roundToInt (value (eqId (h == highPass ? "hpf_slope" : "lpf_slope")));
    a->setValueAsCompleteGesture (static_cast<float> (juce::jlimit (0, slopeChoices.size() - 1, now + steps)));
}

void EqSection::doubleClickEmpty (double hz)
{
    // Band 3 is the one band that can be switched, so a double click on empty space brings it in.
    // This applies to guitar without a device response, the one case where its handle can show.
    if (deviceResponse || standard != guitar)
        return;
    // The frequency is set before the switch, so the band comes on already in its place. Its gain
    // and Q keep their earlier values.
    if (attachments[3] != nullptr)
        attachments[3]->setValueAsCompleteGesture (static_cast<float> (hz));
    if (attachments[12] != nullptr)
        attachments[12]->setValueAsCompleteGesture (1.0f);
}

void EqSection::doubleClickHandle (int h)
{
    // Switches band 3 off and leaves its other settings alone; the other handles ignore a double
    // click.
    if (h == band3 && attachments[12] != nullptr)
        attachments[12]->setValueAsCompleteGesture (0.0f);
}

// Returns the listed EQ parameters to their defaults, each in its own gesture. The default is
// already in the 0..1 form that setValueNotifyingHost() expects. The separate bass cut parameters
// are not in the list.
void EqSection::resetParameters()
{
    for (const char* suffix : resetSuffixes)
        if (auto* p = apvts.getParameter (eqId (suffix)))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getDefaultValue());
            p->endChangeGesture();
        }
}

void EqSection::showResetMenu (juce::Point<int> p)
{
    juce::PopupMenu menu;
    menu.addItem (100, "RESET");
    // The curve is a member of this object, so if it is gone when the menu answers, this is gone
    // too and must not be touched.
    juce::Component::SafePointer<EqCurve> target (&curve);
    onfirst::show (menu, &curve, juce::PopupMenu::Options().withTargetScreenArea ({ p.x, p.y, 1, 1 }), [this, target] (int result) {
        if (result != 100 || target == nullptr)
            return;
        resetParameters();
        if (onReset)
            onReset();
    });
}

// Splits the row into equal slots, one per knob or pair. Three knobs of which the second is a
// companion make two groups, so a width of 300 gives slots of 150. Pixels left over by the integer
// division stay empty on the right.
void EqSection::placeKnobs (juce::Rectangle<int> area)
{
    if (knobs.empty())
        return;
    if (knobs.size() == 1)
    {
        knobs[0]->setBounds (area);
        return;
    }
    auto isCompanion = [this] (size_t i) { return i > 0 && i < bands.size() && bands[i].hzText != nullptr; };
    int groups = 1;
    for (size_t i = 1; i < knobs.size(); ++i)
        groups += isCompanion (i) ? 0 : 1;
    const int slot = area.getWidth() / std::max (groups, 1);
    int gx = area.getX();
    int free = area.getWidth();
    const int y = area.getY(), h = area.getHeight();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        if (isCompanion (i))
            continue;
        const int gw = std::min (slot, free);
        auto& a = *knobs[i];
        if (i + 1 < knobs.size() && isCompanion (i + 1))
        {
            auto& b = *knobs[i + 1];
            // The height limits the first knob's width m. With a slot of 150, h = 90, nameHeight =
            // 14 and no trim, second is 60 and m = min(100, 60) = 60. The pair takes m + 50 = 110
            // pixels (60, a gap of 4, then 46), leaving 20 on each side. A height too small gives
            // m = 1.
            const int second = a.valueBandTrim + h - a.nameHeight - 16;
            const int m = second <= 0 ? 1 : std::min (std::max (gw - 50, 1), second);
            const int left = gx + (gw - m - 50) / 2;
            // The caption reaches 40 pixels past the pair on both sides, so it stays centred on
            // the pair with room for longer text.
            pairName.setBounds (left - 40, y, m + 130, std::max (a.nameHeight, 0));
            a.setBounds (left, y, m, h);
            b.nameHeight = a.nameHeight;
            b.setBounds (left + m + 4, y, 46, h);
        }
        else
        {
            a.setBounds (gx, y, gw, h);
        }
        gx += gw;
        free -= gw;
    }
}

// Covers the cut controls, the knobs and the pair caption, which returns only if the bands hold a
// pair; the curve is left as it is.
void EqSection::setControlsVisible (bool visible)
{
    for (juce::Component* c : { static_cast<juce::Component*> (&hpfSwitch), static_cast<juce::Component*> (&lpfSwitch),
                                static_cast<juce::Component*> (&hpfLabel), static_cast<juce::Component*> (&lpfLabel),
                                static_cast<juce::Component*> (&hpfSlope), static_cast<juce::Component*> (&lpfSlope) })
        c->setVisible (visible);
    for (auto& knob : knobs)
        knob->setVisible (visible);
    const bool pairs = std::any_of (bands.begin() + (bands.empty() ? 0 : 1), bands.end(), [] (const Band& b) { return b.hzText != nullptr; });
    pairName.setVisible (visible && pairs);
}

// The taps are kept by address, so they must outlive the timer's use of them. The rate is asked
// for at each paint, so a later change is followed; 48000 stands in when there is no function or
// it returns zero or less.
void EqSection::setTaps (SpectrumAnalyser::Tap& post, SpectrumAnalyser::Tap& pre, std::function<double()> rate)
{
    postTap = &post;
    preTap = &pre;
    sampleRate = std::move (rate);
    curve.paintUnder = [this] (juce::Graphics& g, juce::Rectangle<float> area) {
        if (! spectraShown())
            return;
        const double r = sampleRate ? sampleRate() : 48000.0;
        // The pre spectrum is painted first, so the post one lies over it.
        paintSpectrum (g, preAnalyser, area, juce::Colour (0xff7f93b5), 0.14f, 0.3f, r > 0.0 ? r : 48000.0, false);
        paintSpectrum (g, postAnalyser, area, juce::Colour (0xffff8a3d), 0.18f, 0.55f, r > 0.0 ? r : 48000.0, false);
    };
}

bool EqSection::spectraShown() const noexcept
{
    // With no flag set the spectra count as shown.
    return showSpectra == nullptr || *showSpectra;
}

void EqSection::pullSpectra()
{
    // Without taps there are no spectra: the curve repaints itself when the EQ changes.
    if (postTap == nullptr || preTap == nullptr)
        return;
    // Both analysers are ticked before the results are tested; joining the calls with || would
    // skip the second whenever the first had moved. They advance even while the spectra are
    // switched off, and only the repaint is saved.
    const bool postMoved = postAnalyser.tick (*postTap);
    const bool preMoved = preAnalyser.tick (*preTap);
    if ((postMoved || preMoved) && spectraShown())
        curve.repaint();
}

void EqSection::timerCallback()
{
    // While the curve is not on screen the analysers are not advanced at all.
    if (curve.isShowing())
        pullSpectra();
}

void EqSection::PairName::paint (juce::Graphics& g)
{
    g.setColour (textColour);
    ui::drawText (g, text, ui::font (13.0f), juce::Justification::centred, getLocalBounds().toFloat(), 0.15f);
}

namespace bass
{
// Built anew for each opening by the STR switch and the HPF combo, and handed to bass::show() by
// value. The on/off item comes first, apart from the frequency entries, and the reset entry last.
Menu hpfMenu (juce::AudioProcessorValueTreeState& state)
{
    Menu menu;
    addToggle (menu, menu.popup, state, "bass_hpf_on", "ON");
    menu.popup.addSeparator();
    addHpf (menu, menu.popup, state);
    addReset (menu, state, "HPF");
    return menu;
}

Menu lpfMenu (juce::AudioProcessorValueTreeState& state)
{
    Menu menu;
    addToggle (menu, menu.popup, state, "bass_lpf_on", "ON");
    menu.popup.addSeparator();
    addLpf (menu, menu.popup, state);
    addReset (menu, state, "LPF");
    return menu;
}
} // namespace bass
} // namespace tonewell
