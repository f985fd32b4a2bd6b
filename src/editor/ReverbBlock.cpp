/*
 * Builds and draws one effect block whose knobs, header selector and picture are bound to
 * parameters of a shared tree. Changes of type, mix, decay and pre-delay lead to refreshPreview(),
 * which asks a worker for a decay curve; the curve returns through preview.onTail into tailCurve
 * and repaints the picture. A 30 Hz timer feeds two analysers from the taps, and paintPicture()
 * layers grid, spectra, decay and filter curve. Drags of the dashed line pass from the picture's
 * callbacks to dragLine(), which writes the parameter inside one gesture.
 */
#include "editor/ReverbBlock.h"

#include "constants/ChoiceLists.h"
#include "editor/DelayBlock.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour violet (0xff9778ff);
const juce::Colour orange (0xffff8a3d);
const juce::Colour well (0xff101016);
constexpr float lineGrabPixels = 14.0f;

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven (double v)
{
    return static_cast<int> (std::nearbyint (v));
}

juce::Colour withAlphaOf (juce::Colour c, float alpha)
{
    const int a = alpha <= 0.0f ? 0 : (alpha >= 1.0f ? 255 : roundEven (alpha * 255.0f));
    return c.withAlpha (static_cast<juce::uint8> (a));
}

// Logarithmic axis from 20 Hz at the left edge to 20 kHz, three decades up, at the right. On a
// width of 300, 200 Hz lands 100 pixels in. dragLine() holds the inverse, so both must change
// together. `hz` must be above zero for the logarithm.
float xOfHz (double hz, float x, float w)
{
    return x + w * static_cast<float> (std::log (hz / 20.0) / std::log (1000.0));
}

// Takes the value in the parameter's own units and does nothing for a missing parameter. Begin and
// end enclose the write so that the host sees one complete change.
void setAsGesture (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}
} // namespace

ReverbBlock::SpectraView::~SpectraView() = default;

// Decides here whether the whole press counts as a drag; later moves rely on `dragging` and do not
// test the distance again, so the pointer may leave the grab zone. The phases sent to onDrag are 0
// for press, 1 for move and 2 for release.
void ReverbBlock::SpectraView::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
    {
        if (onPopupClick)
            onPopupClick();
        return;
    }
    dragging = grabsLine ? grabsLine (e.position) : false;
    if (dragging && onDrag)
        onDrag (e.position.x, 0);
}

void ReverbBlock::SpectraView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging && onDrag)
        onDrag (e.position.x, 1);
}

void ReverbBlock::SpectraView::mouseUp (const juce::MouseEvent& e)
{
    // The end phase goes out before the flag is cleared; in the other order this test would fail
    // and the gesture opened by phase 0 would stay open.
    if (dragging && onDrag)
        onDrag (e.position.x, 2);
    dragging = false;
}

void ReverbBlock::SpectraView::paint (juce::Graphics& g)
{
    if (onPaint)
        onPaint (g, getLocalBounds().toFloat());
}

//==============================================================================
ReverbBlock::ReverbBlock (juce::AudioProcessorValueTreeState& parameterTree) : BlockFrame ("Reverb", 1), tree (parameterTree)
{
    // The casts give the braced list a single element type, which it needs because the components
    // are of different classes.
    for (juce::Component* c : { static_cast<juce::Component*> (&typeSelector), static_cast<juce::Component*> (&picture),
                                static_cast<juce::Component*> (&mix), static_cast<juce::Component*> (&decay),
                                static_cast<juce::Component*> (&pre), static_cast<juce::Component*> (&lowCut) })
        addAndMakeVisible (c);
    if (auto* on = tree.getParameter ("reverb_on"))
        attachPower (*on);
    showTitle = false;

    for (const auto& name : reverbTypeChoices)
        typeSelector.items.push_back ({ name, 0, false });
    // `selected` is an index into the items, so it can be limited only once the list is filled.
    typeSelector.selected = juce::jlimit (0, static_cast<int> (typeSelector.items.size()) - 1, typeSelector.selected);
    typeSelector.fontHeight = 16.0f;
    typeSelector.tracking = 0.15f;
    typeSelector.boxed = false;
    typeSelector.fixedColour = juce::Colour (0xffb9a6ff);

    mix.textForValue = [] (double v) { return juce::String (roundEven (v)) + "%"; };
    decay.textForValue = [] (double v) { return juce::String (v, 1) + "x"; };
    pre.textForValue = [] (double v) { return juce::String (roundEven (v)); };
    lowCut.textForValue = pre.textForValue;

    const std::pair<Knob*, const char*> tips[] = {
        { &mix, "MIX:   how much of the room rides over the dry" },
        { &decay, "DECAY:   how long the tail rings, times the character's own" },
        { &pre, "PRE:   the tail held back so the attack stays dry, in ms" },
        { &lowCut, "LOW CUT:   the tail's lows cut away so the room never booms, in Hz: the dashed line on the picture" },
    };
    for (const auto& [knob, tip] : tips)
    {
        knob->setTooltip (tip);
        // The value field is a component of its own under the pointer, so it needs the tip as
        // well.
        knob->getValueField().setTooltip (tip);
    }
    mix.setColumn (true);
    for (auto* knob : { &mix, &decay, &pre, &lowCut })
    {
        knob->nameFontHeight = 10.0f;
        knob->nameTracking = 0.06f;
        knob->nameHeight = 13;
        knob->showCentreValue = false;
        knob->setShowValueField (true);
        // A drag is one undo step, even one that rests on the way.
        knob->onDragStart = [this] {
            if (onDragState)
                onDragState (true);
        };
        knob->onDragEnd = [this] {
            if (onDragState)
                onDragState (false);
        };
    }
    // The low cut is left out: the preview settings do not carry it, so moving it would only
    // repeat the same render.
    for (auto* knob : { &mix, &decay, &pre })
        knob->onValueChange = [this] { refreshPreview(); };

    if (auto* p = tree.getParameter ("reverb_type"))
    {
        // The selector follows the parameter through this callback: the value is rounded to an
        // index and limited to the list, then the preview is renewed. The closing resized() is for
        // the header, where layoutBody() places the selector by its ideal width.
        typeAttachment = std::make_unique<PolledAttachment> (
            *p,
            [this] (float v) {
                typeSelector.selected = juce::jlimit (0, static_cast<int> (typeSelector.items.size()) - 1, roundEven (v));
                typeSelector.repaint();
                refreshPreview();
                resized();
            },
            nullptr);
    }
    // The choice is only written to the parameter; preview and layout are handled by the
    // attachment's callback above.
    typeSelector.onChange = [this] (int i) {
        if (typeAttachment != nullptr)
            typeAttachment->setValueAsCompleteGesture (static_cast<float> (i));
    };

    // The two arrays pair up by index, and their length must match knobAttachments. An id the tree
    // lacks leaves its slot empty and the knob unbound.
    const char* const ids[] = { "reverb_mix", "reverb_decay", "reverb_predelay", "reverb_hpf_hz" };
    Knob* const knobs[] = { &mix, &decay, &pre, &lowCut };
    for (size_t i = 0; i < knobAttachments.size(); ++i)
        if (auto* p = tree.getParameter (ids[i]))
            knobAttachments[i] = std::make_unique<PolledSliderAttachment> (*p, *knobs[i], nullptr);
    // A second attachment to the low cut, beside the knob's: it repaints the line when the value
    // changes and also carries the writes of dragLine().
    if (auto* p = tree.getParameter ("reverb_hpf_hz"))
        lowCutWatch = std::make_unique<PolledAttachment> (*p, [this] (float) { picture.repaint(); }, nullptr);

    picture.onPaint = [this] (juce::Graphics& g, juce::Rectangle<float> b) { paintPicture (g, b); };
    picture.grabsLine = [this] (juce::Point<float> p) { return lineGrabbed (p); };
    picture.onDrag = [this] (float x, int phase) { dragLine (x, phase); };
    picture.onPopupClick = [this] { showFallbackMenu(); };

    // The curve is copied, since the preview passes a local vector that ends with the call.
    preview.onTail = [this] (const std::vector<float>& levels) {
        tailCurve = levels;
        picture.repaint();
    };
    // The first render has to be asked for: the type callback does it on the initial update, and
    // without that attachment it is requested directly.
    if (typeAttachment != nullptr)
        typeAttachment->sendInitialUpdate();
    else
        refreshPreview();
    startTimerHz (30);
}

// Keeps the addresses of both taps, so they must stay alive as long as the timer runs. The rate is
// a function asked at each painting, so a changed sample rate is picked up.
void ReverbBlock::setTaps (SpectrumAnalyser::Tap& input, SpectrumAnalyser::Tap& output, std::function<double()> sampleRate)
{
    inputTap = &input;
    outputTap = &output;
    rate = std::move (sampleRate);
}

void ReverbBlock::timerCallback()
{
    const bool showing = isPictureShowing ? isPictureShowing() : picture.isShowing();
    if (! isOn() || ! showing || inputTap == nullptr || outputTap == nullptr)
        return;
    // Both ticks run as separate statements so that each analyser advances; joined in one `||`,
    // the wet one would be skipped whenever the dry one moved. They run even while the spectra are
    // switched off, and only the repaint is withheld.
    const bool dryMoved = dryAnalyser.tick (*inputTap);
    const bool wetMoved = wetAnalyser.tick (*outputTap);
    if ((dryMoved || wetMoved) && (showSpectra == nullptr || *showSpectra))
        picture.repaint();
}

// Cuts the callbacks before the members go: the timer first, then the preview's, because tailCurve
// is declared after preview and is therefore destroyed before it. The attachments are released
// while the knobs and the selector still exist.
ReverbBlock::~ReverbBlock()
{
    stopTimer();
    preview.onTail = nullptr;
    lowCutWatch.reset();
    typeAttachment.reset();
    for (auto it = knobAttachments.rbegin(); it != knobAttachments.rend(); ++it)
        it->reset();
}

// Returns the parameter's own units. A missing parameter reads as 0, which lineGrabbed() and
// paintSetting() take to mean that there is no line.
float ReverbBlock::value (const char* id) const
{
    if (auto* p = tree.getParameter (id))
        return p->convertFrom0to1 (p->getValue());
    return 0.0f;
}

// Sizes are capped by what is left, so a small body gives zero sizes instead of negative ones. A
// body of 201 by 150 gives the mix 46, a gap of 10 and the rest 145; a third is 48, so the low cut
// takes the remaining 49. The picture is 150 - 59 - 6 = 85 high.
void ReverbBlock::layoutBody (juce::Rectangle<int> body)
{
    const int x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();
    placeHeaderSelector (typeSelector, typeSelector.idealWidth());

    const int m = std::min (w, 46);
    mix.setBounds (x, y, m, h);
    const int gap = std::min (w - m, 10);
    const int rx = x + m + gap;
    const int r = w - m - gap;
    const int k = std::min (h, 59);
    const int t = r / 3;
    const int w1 = std::min (r, t);
    const int w2 = std::min (r - w1, t);
    decay.setBounds (rx, y, w1, k);
    pre.setBounds (rx + w1, y, w2, k);
    lowCut.setBounds (rx + w1 + w2, y, r - w1 - w2, k);
    for (auto* knob : { &decay, &pre, &lowCut })
        knob->valueBandTrim = 6;
    const int g = std::min (h - k, 6);
    picture.setBounds (rx, y + k + g, r, h - k - g);
}

void ReverbBlock::refreshPreview()
{
    ReverbPreview::Settings s;
    s.type = juce::jlimit (0, static_cast<int> (typeSelector.items.size()) - 1, typeSelector.selected);
    // MIX is held in percent and goes out as 0..1, so 25 becomes 0.25.
    const auto m = mix.getValue() * 0.01;
    const auto d = decay.getValue();
    const auto p = pre.getValue();
    // jlimit lets a NaN through because both its comparisons fail, so non-finite values are
    // replaced by the defaults that Settings declares.
    s.mix = std::isfinite (m) ? static_cast<float> (juce::jlimit (0.0, 1.0, m)) : 0.3f;
    s.decay = std::isfinite (d) ? static_cast<float> (juce::jlimit (0.5, 2.0, d)) : 1.0f;
    s.predelayMs = std::isfinite (p) ? static_cast<float> (juce::jlimit (0.0, 100.0, p)) : 0.0f;
    preview.request (s);
}

bool ReverbBlock::lineGrabbed (juce::Point<float> p) const
{
    const float w = static_cast<float> (picture.getWidth());
    // The negated test also catches NaN, and it keeps zero out of the logarithm.
    if (! (value ("reverb_hpf_hz") > 0.0f))
        return false;
    // With a width of 300 and a cut at 200 Hz the line is at 100, so presses between 86 and 114
    // grab it, ends excluded.
    return std::abs (p.x - xOfHz (value ("reverb_hpf_hz"), 0.0f, w)) < lineGrabPixels;
}

// Each phase applies the position, so a press alone already moves the line to the pointer, and the
// release writes its last value before the gesture closes. The onDragState pair encloses the
// parameter gesture at both ends, which keeps the writes inside the undo step.
void ReverbBlock::dragLine (float x, int phase)
{
    auto* parameter = tree.getParameter ("reverb_hpf_hz");
    if (lowCutWatch == nullptr || parameter == nullptr)
        return;
    if (phase == 0)
    {
        if (onDragState)
            onDragState (true);
        lowCutWatch->beginGesture();
    }
    const double w = std::max (picture.getWidth(), 1);
    // Inverse of xOfHz(): 100 of 300 gives 20 * 1000^(1/3) = 200 Hz. Positions past the edges stay
    // at 20 Hz and 20 kHz, and the parameter's own range then limits the result.
    const double f = x < 0.0f ? 20.0 : 20.0 * std::pow (1000.0, std::min (x / w, 1.0));
    const auto& range = parameter->getNormalisableRange();
    const float hz = juce::jlimit (range.start, range.end, static_cast<float> (f));
    // Compared on the 0..1 scale that getValue() uses; a move that leaves the value unchanged
    // writes nothing.
    if (! juce::approximatelyEqual (parameter->convertTo0to1 (hz), parameter->getValue()))
        lowCutWatch->setValueAsPartOfGesture (hz);
    if (phase == 2)
    {
        lowCutWatch->endGesture();
        if (onDragState)
            onDragState (false);
    }
}

// A right click has three takers in order: the routing reported by routesRightClicks(), then
// onRightClick, and last the menu built here.
void ReverbBlock::showFallbackMenu()
{
    if (routesRightClicks())
        return;
    if (onRightClick)
    {
        onRightClick();
        return;
    }
    juce::PopupMenu menu;
    if (auto* place = tree.getParameter ("reverb_place"))
    {
        addPlaceItems (menu, *place);
        menu.addSeparator();
    }
    menu.addItem (1, "RESET TO DEFAULT");
    const auto at = juce::Desktop::getMousePosition();
    // The result arrives in a callback, by which time the block may have been deleted; the pointer
    // then reads null and the choice is dropped.
    juce::Component::SafePointer<ReverbBlock> self (this);
    onfirst::show (menu, this, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }), [self] (int result) {
        if (self == nullptr)
            return;
        auto& t = self->tree;
        if (result == 9001 || result == 9002)
            setAsGesture (t.getParameter ("reverb_place"), result == 9002 ? 1.0f : 0.0f);
        // Resets the four knobs but neither type nor place, each as its own gesture.
        // getDefaultValue() is already on the 0..1 scale, so setAsGesture(), which converts, would
        // not fit here.
        if (result == 1)
            for (const char* id : { "reverb_mix", "reverb_decay", "reverb_predelay", "reverb_hpf_hz" })
                if (auto* p = t.getParameter (id))
                {
                    p->beginChangeGesture();
                    p->setValueNotifyingHost (p->getDefaultValue());
                    p->endChangeGesture();
                }
    });
}

// Layers go from back to front: the opaque well has to be first, and the setting stays readable
// over the spectra.
void ReverbBlock::paintPicture (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    paintWell (g, bounds);
    if (inputTap != nullptr && (showSpectra == nullptr || *showSpectra))
        paintSpectra (g, bounds);
    paintSetting (g, bounds);
}

void ReverbBlock::paintWell (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    g.setColour (well);
    g.fillRoundedRectangle (bounds, 5.0f);

    const std::pair<double, const char*> grid[] = { { 100.0, "100" }, { 1000.0, "1K" }, { 10000.0, "10K" } };
    for (const auto& [hz, label] : grid)
        if (h - 4.0f > 0.0f)
        {
            const float gx = xOfHz (hz, x, w);
            g.setColour (juce::Colour (0x14ffffff));
            // The line is cut to a whole pixel while the label keeps the exact position: 1 kHz on
            // a width of 300 is 169.9, drawn at 169.
            g.fillRect (static_cast<float> (static_cast<int> (gx)), y + 2.0f, 1.0f, h - 4.0f);
            g.setColour (juce::Colour (0x55b0b0b0));
            g.setFont (ui::font (8.5f));
            g.drawText (label, juce::Rectangle<float> (gx + 3.0f, y + h - 13.0f, 30.0f, 11.0f), juce::Justification::topLeft, false);
        }

}

void ReverbBlock::paintSpectra (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    // 48 kHz stands in without a rate function, and a lower rate than 8 kHz, zero included, is
    // raised to 8 kHz because the analyser divides by it.
    const double r = std::max (rate ? rate() : 48000.0, 8000.0);
    paintSpectrum (g, dryAnalyser, bounds, juce::Colour (0xff7f93b5), 0.14f, 0.3f, r, true);
    paintSpectrum (g, wetAnalyser, bounds, orange, 0.18f, 0.55f, r, true);
}

void ReverbBlock::paintSetting (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // The decay of the current setting.
    const int n = static_cast<int> (tailCurve.size());
    // Maps -60 dB to 0 and 0 dB to 1, so -30 dB gives 0.5; lower levels come out negative and are
    // limited when plotted.
    auto level = [this] (int k) { return (tailCurve[static_cast<size_t> (k)] + 60.0f) / 60.0f; };
    // `first` is the first visible point and `last` one past the last one, so silence at either
    // end stays out of the path. Requiring two points also keeps the divisor n - 1 above zero.
    int first = -1, last = -1;
    for (int k = 0; k < n; ++k)
        if (level (k) > 0.0f && std::min (level (k), 1.0f) > 0.001f)
        {
            if (first < 0)
                first = k;
            last = k + 1;
        }
    if (first >= 0 && last - first >= 2)
    {
        const float x0 = x + 4.0f, plotW = std::max (w - 8.0f, 0.0f), y0 = y + 4.0f, plotH = std::max (h - 8.0f, 0.0f);
        const float base = y0 + plotH;
        auto point = [&] (int k) {
            return juce::Point<float> (x0 + static_cast<float> (k) * plotW / static_cast<float> (n - 1),
                                       base - juce::jlimit (0.0f, 1.0f, level (k)) * plotH);
        };
        juce::Path line;
        line.startNewSubPath (point (first));
        for (int k = first + 1; k < last; ++k)
            line.lineTo (point (k));
        juce::Path area (line);
        area.lineTo (point (last - 1).x, base);
        area.lineTo (point (first).x, base);
        area.closeSubPath();
        // The cast picks the eight-bit overload; 0x1a is 26 of 255, about a tenth.
        g.setColour (violet.withAlpha ((juce::uint8) 0x1a));
        g.fillPath (area);
        g.setColour (violet.withAlpha ((juce::uint8) 0x99));
        g.strokePath (line, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.setColour (juce::Colour (0xff6f6b86));
        // The label is a fixed figure: it matches the preview's 72000 samples at 48 kHz and has to
        // change along with them.
        ui::drawText (g, juce::String (1.5, 1) + " S", ui::font (7.5f), juce::Justification::topRight,
                      { x + 8.0f, y + 5.0f, std::max (w - 16.0f, 0.0f), std::max (h - 10.0f, 0.0f) }, 0.1f);
    }

    // The low cut's response and its dashed line (none over a tree without the parameter).
    const double fc = value ("reverb_hpf_hz");
    if (! (fc > 0.0))
    {
        g.setColour (juce::Colour (0x3d9778ff));
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 5.0f, 1.0f);
        return;
    }
    const int columns = static_cast<int> (w) < 3 ? 2 : static_cast<int> (w);
    juce::Path cut;
    for (int j = 0; j < columns; ++j)
    {
        const double f = 20.0 * std::pow (1000.0, std::min (j / std::max (static_cast<double> (w), 1.0), 1.0));
        // Magnitude of a second-order Butterworth high-pass as linear amplitude: 0.707 at fc and
        // about 0.24 an octave below.
        const double gain = 1.0 / std::sqrt (std::pow (fc / std::max (f, 1.0), 4.0) + 1.0);
        // Full gain lies at 0.62 of the height and the corner at about 0.82; towards zero gain the
        // curve runs to 1.3, below the bottom edge.
        const auto py = static_cast<float> (y + 1.3 * h - 0.68 * h * gain);
        if (j == 0)
            cut.startNewSubPath (x + static_cast<float> (j), py);
        else
            cut.lineTo (x + static_cast<float> (j), py);
    }
    g.setColour (orange.withAlpha ((juce::uint8) 0xcc));
    g.strokePath (cut, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (h - 4.0f >= 0.1f)
    {
        const float lx = xOfHz (fc, x, w);
        const float dashes[] = { 5.0f, 4.0f };
        g.setColour (withAlphaOf (orange, picture.dragging ? 1.0f : 0.65f));
        g.drawDashedLine ({ lx, y + 2.0f, lx, y + h - 2.0f }, dashes, 2, picture.dragging ? 2.2f : 1.4f);
    }

    g.setColour (juce::Colour (0x3d9778ff));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 5.0f, 1.0f);
}
} // namespace tonewell
