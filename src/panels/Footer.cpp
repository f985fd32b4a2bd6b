/*
 * Draws the status row as painted text with unpainted click areas laid over it. The geometry comes
 * from layoutColumns(), which resized(), paint(), the version badge and the breakdown box call, so
 * the words and their click areas line up. The host's rate and load are not pushed:
 * timerCallback() polls them, caches the texts and repaints on a change. Parameter changes instead
 * arrive through attachments, which set the stereo button's text or repaint a presence box. The
 * constructor settles leftWidth and versionText before its first poll, because the layout depends
 * on both.
 */
#include "panels/Footer.h"

#include "constants/ChoiceLists.h"
#include "editor/UiText.h"
#include "panels/LoadBreakdown.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "appkit/UpdateChecker.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour footerBright { 0xffece9f6u };
const juce::Colour muted { 0xff6f6b86u };
const juce::Colour lavender { 0xffb9a6ffu };
const juce::Colour warm { 0xffff8a3du };
const juce::Colour footerAccent { 0xff9778ffu };
// The same violet as footerAccent at alpha 0x1f, about 12 percent, for the bar under a box that is
// off.
const juce::Colour faintAccent { 0x1f9778ffu };

constexpr float textHeight = 13.0f;
constexpr float tracking = 0.1f;
constexpr int boxWidth = 36;
constexpr int boxGap = 4;

// One presence box: id is looked up in the parameter tree, shortLabel is painted and longLabel
// becomes the tooltip.
struct PresenceRow
{
    const char* id;
    const char* shortLabel;
    const char* longLabel;
};

// The boxes appear from left to right in this order. An id the parameter tree doesn't know leaves
// its box visible but dead to presses.
const PresenceRow presenceRows[] = { { "octave_present", "OCT", "OCTAVE" },
                                     { "filter_present", "ENV", "ENVELOPE" },
                                     { "chorus_present", "CHR", "CHORUS" },
                                     { "delay_present", "DEL", "DELAY" },
                                     { "reverb_present", "REV", "REVERB" } };

juce::Font footerFont()
{
    return ui::font (textHeight);
}

// Rounds up, so a column is not a fraction of a pixel narrower than its text. It uses the font and
// tracking that paint() draws with; measuring with others would let the columns drift from the
// words.
int measured (const juce::String& text)
{
    return static_cast<int> (std::ceil (ui::textWidth (text, footerFont(), tracking)));
}
} // namespace

//==============================================================================
void Footer::ClickTarget::mouseEnter (const juce::MouseEvent&)
{
    // The parent repaints because the hover colour belongs to text the footer draws; this
    // component has nothing of its own to redraw.
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void Footer::ClickTarget::mouseExit (const juce::MouseEvent&)
{
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void Footer::ClickTarget::mouseDown (const juce::MouseEvent&)
{
    if (onPress)
        onPress();
}

//==============================================================================
Footer::PresenceBox::PresenceBox (ProcessorFace& p, const char* parameterId, juce::String shortText, juce::String longText)
    : processor (p), parameter (p.getParameterTree().getParameter (parameterId)), shortLabel (std::move (shortText))
{
    setTooltip (longText);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The callback ignores the value it is given: paint() reads the parameter again through
    // isOn(). With no parameter there is no attachment, and mouseDown() takes that as its sign to
    // do nothing.
    if (parameter != nullptr)
        attachment = std::make_unique<PolledAttachment> (*parameter, [this] (float) { repaint(); }, nullptr);
}

bool Footer::PresenceBox::isOn() const
{
    // The value is the normalised one, so a switch reads 0 or 1 and 0.5 splits them. A missing
    // parameter counts as off.
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

void Footer::PresenceBox::paint (juce::Graphics& g)
{
    const bool on = isOn();
    const bool hover = isMouseOver();
    // When on, the accent is brightened more under the pointer (0.35 against 0.15); when off,
    // hovering swaps muted for the bright text colour.
    const auto colour = on ? footerAccent.brighter (hover ? 0.35f : 0.15f) : (hover ? footerBright : muted);
    g.setColour (colour);
    ui::drawText (g, shortLabel, footerFont(), juce::Justification::centred, getLocalBounds().toFloat(), tracking);
    g.setColour (on ? colour : faintAccent);
    // The bar starts 9 pixels below the middle, under the centred label, with 2 pixels free at
    // each side. It is 2 pixels thick when on and 1 when off, so the state doesn't rest on colour
    // alone.
    g.fillRect (2, getHeight() / 2 + 9, getWidth() - 4, on ? 2 : 1);
}

void Footer::PresenceBox::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void Footer::PresenceBox::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void Footer::PresenceBox::mouseDown (const juce::MouseEvent&)
{
    if (attachment == nullptr)
        return;
    // One undo step: the workspace brackets the change as one gesture.
    auto& workspace = processor.getWorkspace();
    workspace.beginGesture ({});
    attachment->setValueAsCompleteGesture (isOn() ? 0.0f : 1.0f);
    workspace.endGesture();
}

//==============================================================================
juce::Font Footer::StereoButton::font() const
{
    // Here textHeight is the button's own field, not the constant at the top. The constructor
    // measures with this same font, so the field has to be set before that.
    return juce::Font (textHeight);
}

void Footer::StereoButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool disabled = ! isEnabled();
    // Hovering picks the brighter colour and a disabled button keeps 0x66 of 0xff, or 40 percent
    // opacity.
    g.setColour ((highlighted ? text : dimText).withAlpha (static_cast<juce::uint8> (disabled ? 0x66 : 0xff)));
    if (getButtonText().isEmpty())
        return;
    g.setFont (font());
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
Footer::Footer (ProcessorFace& p) : processor (p)
{
    const bool bass = p.getProduct().bass();

    stereoButton.textHeight = textHeight;
    stereoButton.onClick = [this] { cycleStereo(); };
    addAndMakeVisible (stereoButton);
    // Reserves the width of the widest mode, in the upper case setStereoText() shows, so the
    // columns to the right don't shift as the mode changes.
    for (const auto& choice : stereoModeChoices)
        leftWidth = std::max (leftWidth, juce::roundToInt (ui::textWidth (choice.toUpperCase(), stereoButton.font(), 0.0f)));
    if (auto* stereo = p.getParameterTree().getParameter ("stereo_mode"))
    {
        stereoAttachment = std::make_unique<PolledAttachment> (*stereo, [this] (float value) { setStereoText (value); }, nullptr);
        // Asks for the current value at once, since the button gets its text only through this
        // callback.
        stereoAttachment->sendInitialUpdate();
    }

    // A bass product replaces the stereo button with the boxes and overwrites the width measured
    // above.
    if (bass)
    {
        stereoButton.setVisible (false);
        for (const auto& row : presenceRows)
        {
            presenceBoxes.push_back (std::make_unique<PresenceBox> (p, row.id, row.shortLabel, row.longLabel));
            addAndMakeVisible (*presenceBoxes.back());
        }
        // Each box brings a gap and the last gap is taken off again: five boxes give (36 + 4) * 5
        // - 4 = 196.
        leftWidth = (boxWidth + boxGap) * static_cast<int> (presenceBoxes.size()) - boxGap;
    }

    dspTarget.onPress = [this] { openBreakdown(); };
    // onDevices is looked up at the press, not now, so the owner may set it at any time after
    // construction. The version target works the same way.
    devicesTarget.onPress = [this] {
        if (onDevices)
            onDevices();
    };
    devicesTarget.setTooltip ("Devices and trademarks: every device the installed packs name");
    for (auto* target : { &dspTarget, &devicesTarget })
    {
        target->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*target);
    }

    versionText = "V" + p.getUpdateChecker().getConfig().currentVersion;
    versionTarget.onPress = [this] {
        if (onVersion)
            onVersion();
    };
    versionTarget.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    versionTarget.setTooltip ("Version, build stamp and updates");
    addAndMakeVisible (versionTarget);

    // Fills the rate and load texts before the first paint instead of a quarter of a second later.
    timerCallback();
    startTimerHz (4);
}

Footer::~Footer()
{
    stopTimer();
    // An open breakdown may outlive the processor on screen until its box has gone: it
    // stops reading now.
    if (auto* box = breakdownBox.getComponent())
    {
        for (auto* child : box->getChildren())
            if (auto* breakdown = dynamic_cast<LoadBreakdown*> (child))
                breakdown->detach();
        // dismiss() only posts a message, so the box is hidden first and vanishes at once.
        box->setVisible (false);
        box->dismiss();
    }
}

// Takes ownership of the badge. Passing null just removes the present one, and getVersionBadge()
// then returns null.
void Footer::setVersionBadge (std::unique_ptr<juce::Component> badge)
{
    if (versionBadge != nullptr)
        removeChildComponent (versionBadge.get());
    versionBadge = std::move (badge);
    if (versionBadge != nullptr)
    {
        // It only carries the about panel; the footer paints the version itself.
        addChildComponent (*versionBadge);
        placeVersionBadge();
    }
}

void Footer::placeVersionBadge()
{
    if (versionBadge != nullptr)
        versionBadge->setBounds (layoutColumns().versionArea);
}

void Footer::setStereoText (float value)
{
    // The value is taken as an index into the choices and clamped, so a value outside the list
    // shows the first or last mode.
    const int index = juce::jlimit (0, stereoModeChoices.size() - 1, juce::roundToInt (value));
    const auto text = stereoModeChoices[index].toUpperCase();
    if (text != stereoButton.getButtonText())
    {
        stereoButton.setButtonText (text);
        stereoButton.repaint();
    }
}

void Footer::cycleStereo()
{
    auto* stereo = processor.getParameterTree().getParameter ("stereo_mode");
    if (stereo == nullptr || stereoAttachment == nullptr)
        return;
    const int count = stereoModeChoices.size();
    const int current = juce::roundToInt (stereo->convertFrom0to1 (stereo->getValue()));
    // The remainder wraps the last mode round to the first: with three choices, index 2 gives (2 +
    // 1) % 3 = 0. The button's text isn't touched here; it follows through the attachment's
    // callback.
    stereoAttachment->setValueAsCompleteGesture (static_cast<float> ((current + 1) % count));
}

juce::String Footer::rateTextFor (double sampleRate)
{
    // Written as a negated comparison so that NaN lands here too, along with zero and negative
    // rates.
    if (! (sampleRate > 0.0))
        return "- KHZ";
    // Below 100 kHz one decimal is kept: 44100 gives "44.1 KHZ" and 48000 gives "48.0 KHZ".
    return juce::String (sampleRate / 1000.0, sampleRate < 100000.0 ? 1 : 0) + " KHZ";
}

juce::Colour Footer::loadColourFor (float percent, bool hovered)
{
    // Both limits are exclusive: exactly 80 is still lavender and exactly 50 still counts as
    // quiet. Above 50 the load colour wins and hovering changes nothing.
    if (percent > 80.0f)
        return warm;
    if (percent > 50.0f)
        return lavender;
    return hovered ? footerBright : muted;
}

// Works from the current size, leftWidth and versionText alone and stores nothing, so it may be
// called at any time. The rate and load columns are measured from sample texts rather than the
// live ones, which keeps the row still while the numbers change.
Footer::Columns Footer::layoutColumns() const
{
    const int rateWidth = measured ("88.2 KHZ");
    const int dspWidth = measured ("DSP 100%");
    const int devicesWidth = measured ("DEVICES");
    const int versionWidth = measured (versionText) + 14; // room for the dot
    const int columns = rateWidth + dspWidth + devicesWidth + versionWidth;
    const int w = getWidth();
    const int h = getHeight();

    // Bass products give up the presence row before the columns get cramped; the stereo
    // button always stays and the columns shrink instead.
    int left = leftWidth;
    // The 32 is four gaps at their minimum of 8. The row is dropped whole, never cut down to fewer
    // boxes.
    if (! presenceBoxes.empty() && w < columns + left + 32)
        left = 0;
    // Shares the spare width among four gaps: 600 pixels with 300 of columns and a left part of
    // 100 gives (600 - 400) / 4 = 50. In a narrow footer the gap stays at 8 and the columns on the
    // right get cut.
    const int gap = std::max ((w - (columns + left)) / 4, 8);

    Columns c;
    const int leftShown = std::min (left, w);
    // The stereo button reaches 6 pixels past its text on both sides. Its text is centred, so the
    // widest mode still starts at x = 0, in line with the footer's edge.
    c.leftArea = presenceBoxes.empty() ? juce::Rectangle<int> (-6, 0, leftShown + 12, h) : juce::Rectangle<int> (0, 0, leftShown, h);

    int x = leftShown;
    auto cut = [&x, w, h] (int width) {
        // Takes no more than is left: at x = 180 in a width of 200, a request for 50 yields 20 and
        // later ones yield empty columns. The inner max keeps the upper bound from going below the
        // lower one, which std::clamp requires.
        const int take = std::clamp (width, 0, std::max (w - x, 0));
        juce::Rectangle<int> r (x, 0, take, h);
        x += take;
        return r;
    };
    // With the left part gone the rate column starts at the edge, so no gap goes before it.
    if (left > 0)
        cut (gap);
    c.rateArea = cut (rateWidth);
    cut (gap);
    c.dspArea = cut (dspWidth);
    cut (gap);
    c.devicesArea = cut (devicesWidth);
    cut (gap);
    c.versionArea = cut (versionWidth);
    return c;
}

void Footer::resized()
{
    const auto c = layoutColumns();
    stereoButton.setBounds (c.leftArea);

    // An empty left area is how layoutColumns() says the presence row has been given up.
    const bool rowShown = c.leftArea.getWidth() > 0 && c.leftArea.getHeight() > 0;
    int x = c.leftArea.getX();
    for (auto& box : presenceBoxes)
    {
        box->setVisible (rowShown);
        if (! rowShown)
            continue;
        const int right = c.leftArea.getRight();
        const int width = std::min (std::max (right - x, 0), boxWidth);
        box->setBounds (x, c.leftArea.getY(), width, c.leftArea.getHeight());
        x += width;
        // Boxes start 40 pixels apart, at 0, 40, 80, 120 and 160, and the last ends at 196, which
        // is the reserved leftWidth.
        x += std::min (std::max (right - x, 0), boxGap);
    }

    versionTarget.setBounds (c.versionArea);
    placeVersionBadge();
    dspTarget.setBounds (c.dspArea);
    devicesTarget.setBounds (c.devicesArea.getX(), c.devicesArea.getY(),
                             juce::roundToInt (ui::textWidth ("DEVICES", footerFont(), tracking)) + 4, c.devicesArea.getHeight());
}

void Footer::paint (juce::Graphics& g)
{
    const auto c = layoutColumns();
    const auto font = footerFont();
    auto draw = [&g, &font] (const juce::String& text, juce::Rectangle<int> area) {
        ui::drawText (g, text, font, juce::Justification::centredLeft, area.toFloat(), tracking);
    };

    g.setColour (muted);
    draw (rateText, c.rateArea);
    g.setColour (loadColourFor (loadPercent, dspTarget.isMouseOver()));
    draw ("DSP " + loadText, c.dspArea);
    g.setColour (devicesTarget.isMouseOver() ? footerBright : muted);
    draw ("DEVICES", c.devicesArea);
    g.setColour (versionTarget.isMouseOver() ? footerBright : muted);
    draw (versionText, c.versionArea);

    if (updateDot)
    {
        // The dot has a radius of 3 and its centre is 9 past the text, so it covers 6 to 12 of the
        // 14 pixels layoutColumns() adds to the version column.
        const float cx = static_cast<float> (c.versionArea.getX()) + ui::textWidth (versionText, font, tracking) + 9.0f;
        const float cy = static_cast<float> (c.versionArea.getY() + c.versionArea.getHeight() / 2);
        g.setColour (warm);
        g.fillEllipse (cx - 3.0f, cy - 3.0f, 6.0f, 6.0f);
    }
}

void Footer::timerCallback()
{
    const auto rate = rateTextFor (processor.getSampleRate());
    loadPercent = processor.getHostLoad();
    const auto load = juce::String (juce::roundToInt (loadPercent)) + "%";
    const bool dot = updateKnown ? updateKnown() : false;
    // Compares the rounded texts, not the raw load: a move from 12.2 to 12.4 stays "12%" and costs
    // no repaint.
    if (rate != rateText || load != loadText || dot != updateDot)
    {
        rateText = rate;
        loadText = load;
        updateDot = dot;
        repaint();
    }
}

void Footer::openBreakdown()
{
    // A box still open is dismissed first. The box deletes itself when it goes, so breakdownBox is
    // a SafePointer that turns null by itself.
    if (auto* open = breakdownBox.getComponent())
        open->dismiss();

    const auto area = localAreaToGlobal (layoutColumns().dspArea);
    // Never null: a component without a parent is its own top-level component.
    const auto* top = getTopLevelComponent();
    const auto topArea = top->getScreenBounds();
    auto& box = juce::CallOutBox::launchAsynchronously (std::make_unique<LoadBreakdown> (processor), area, nullptr);
    // Keep the box over the editor's window when it fits there.
    if (box.getWidth() < topArea.getWidth() && box.getHeight() < topArea.getHeight())
        box.updatePosition (area, topArea);
    breakdownBox = &box;
}
} // namespace tonewell
