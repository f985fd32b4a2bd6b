/*
 * Draws a titled, rounded panel around a block's controls and manages its on and off state. Power
 * changes run through setPower, which dims the children, calls the powerChanged hook and shows or
 * hides a shield over the controls. With a power parameter attached, a click only writes the
 * parameter, and the frame follows when the attachment calls back. Layout shares the room under
 * the header between a strip and a body; painting draws the panel, then the body, then the power
 * switch on top.
 */
#include "editor/BlockFrame.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr float titleTracking = 0.15f;

void setAlphaIfChanged (juce::Component& c, float alpha)
{
    if (! juce::approximatelyEqual (c.getAlpha(), alpha))
        c.setAlpha (alpha);
}
} // namespace

bool isPopupClick (const juce::MouseEvent& e) noexcept
{
    // The first test follows the platform's own popup gesture; the second makes Ctrl with the left
    // button count everywhere.
    return e.mods.isPopupMenu() || (e.mods.isLeftButtonDown() && e.mods.isCtrlDown());
}

BlockFrame::BlockFrame (juce::String titleText, int paletteIndex) : title (std::move (titleText)), palette (paletteIndex)
{
    // Added without being made visible; setPower shows it when the block goes off.
    addChildComponent (shield);
}

BlockFrame::~BlockFrame()
{
    // Nothing a parameter does may reach a block that is being torn down.
    idleComponent = nullptr;
    idleAttachment.reset();
    powerAttachment.reset();
    if (rightClicksAttached)
        removeMouseListener (&rightClicks);
}

void BlockFrame::attachPower (juce::RangedAudioParameter& parameter)
{
    powerParam = &parameter;
    powerAttachment.reset();
    // The value comes from the parameter, so notify is false: it is neither written back nor
    // reported through onPowerChange. Exactly 0.5 counts as off.
    powerAttachment = std::make_unique<PolledAttachment> (parameter, [this] (float value) { setPower (value > 0.5f, false); });
    powerAttachment->sendInitialUpdate();
}

void BlockFrame::dimWhenIdle (juce::Component& target, juce::RangedAudioParameter& parameter)
{
    idleComponent = &target;
    idleAttachment.reset();
    idleAttachment = std::make_unique<PolledAttachment> (parameter, [this] (float value) {
        // Written as a negated test, so a NaN counts as idle along with zero and below.
        idle = ! (value > 0.0f);
        applyDimming();
    });
    idleAttachment->sendInitialUpdate();
}

void BlockFrame::keepLit (juce::Component* child)
{
    litChildren.push_back (child);
    // Dimming skips this child from now on, so an alpha it was given earlier has to be undone
    // here.
    if (child != nullptr)
        child->setAlpha (1.0f);
}

void BlockFrame::setPower (bool newOn, bool notify)
{
    // This also ends the round trip: when the write below comes back through the attachment, the
    // state already matches and nothing runs twice.
    if (newOn == on)
        return;
    on = newOn;
    applyDimming();
    powerChanged (on);
    shield.setVisible (! on && shieldWhenOff);
    raiseShield();
    repaint();

    if (notify)
    {
        if (powerAttachment != nullptr)
            powerAttachment->setValueAsCompleteGesture (on ? 1.0f : 0.0f);
        if (onPowerChange)
            onPowerChange (on);
    }
}

bool BlockFrame::shieldShown() const
{
    return shield.isVisible();
}

juce::Rectangle<int> BlockFrame::titleBounds() const
{
    const auto text = title.toUpperCase();
    // The extra pixel makes up for rounding down: a text 80.4 wide becomes 80 and then 81.
    const int width = static_cast<int> (std::lround (ui::textWidth (text, ui::font (titleHeight), titleTracking))) + 1;
    const int height = std::max (headerHeight, static_cast<int> (titleHeight) + 6);
    return { 18, headerHeight / 2 - height / 2 + 1, width, height };
}

void BlockFrame::placeHeaderSelector (juce::Component& selector, int idealWidth)
{
    const int left = showTitle ? titleBounds().getRight() : 18;
    // Halving and doubling rounds an odd width down to even, 37 to 36. powerBox does the same, so
    // both agree on where the switch lies.
    const int right = showsPowerButton() ? getWidth() - 2 * (powerWidth / 2) : getWidth();
    const int free = std::max (0, right - left - 36);
    // With left 100 and right 400, free is 264 and the box starts at 241 - 132 = 109. A smaller
    // ideal width keeps that left edge and leaves the spare room on the right.
    selector.setBounds ((left + right - 18) / 2 - free / 2, 1, std::max (0, std::min (idealWidth, free)), headerHeight);
    headerGap = selector.getBounds();
}

juce::Rectangle<int> BlockFrame::powerBox() const
{
    return { getWidth() - 2 * (powerWidth / 2) - 18, 1, powerWidth, headerHeight };
}

juce::Rectangle<int> BlockFrame::titleArea()
{
    return showTitle ? titleBounds() : juce::Rectangle<int>();
}

void BlockFrame::setAccent (juce::Colour colour)
{
    accent = colour;
    repaint();
}

void BlockFrame::setRightClick (std::function<void()> action)
{
    onRightClick = std::move (action);
    if (! rightClicksAttached)
    {
        // The second argument brings in clicks on nested children too. Later calls only swap the
        // action, so the listener is never added twice.
        addMouseListener (&rightClicks, true);
        rightClicksAttached = true;
    }
}

void BlockFrame::setHasPowerButton (bool shown)
{
    if (hasPowerButton == shown)
        return;
    hasPowerButton = shown;
    // The size has not changed, so JUCE will not call this by itself, though the room beside the
    // switch has.
    resized();
    repaint();
}

juce::Colour BlockFrame::outlineColour() const
{
    const auto base = accent.value_or (palette == 0 ? theme::orange : theme::violet);
    // A strong outline can pass 1, as 0.85 * 1.5 = 1.275 does, and is held there.
    const float alpha = std::clamp ((palette == 0 ? 0.85f : 0.8f) * outlineStrength, 0.0f, 1.0f);
    return base.withAlpha (alpha);
}

juce::Colour BlockFrame::titleColour() const
{
    return accent.value_or (palette == 0 ? theme::orange : theme::lilac);
}

juce::Colour BlockFrame::fillTop() const
{
    return palette == 0 ? theme::capTop : theme::capTopEffect;
}

juce::Colour BlockFrame::fillBottom() const
{
    return palette == 0 ? theme::capBottom : theme::capBottomEffect;
}

void BlockFrame::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int half = headerHeight / 2;
    shield.setBounds (0, 0, w, h);

    // This leaves 12 pixels above the content and 11 below. With h = 200, half = 10 and a strip of
    // 40, avail is 167, the strip runs from 22 to 62 and the body from 74 to 189.
    const int avail = std::max (h - half - 23, 0);
    const int inner = std::max (w - 24, 0);
    const int s = stripHeight();
    layoutStrip ({ 12, half + 12, inner, std::min (avail, s) });
    if (s > 0)
        layoutBody ({ 12, half + s + 24, inner, std::max (avail - (s + 12), 0) });
    else
        layoutBody ({ 12, half + 12, inner, avail });
}

void BlockFrame::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int half = headerHeight / 2;

    // One layer fades panel and body as a single picture. It is closed before the power switch is
    // drawn, which therefore keeps its full strength.
    if (! on)
        g.beginTransparencyLayer (theme::offOpacity);

    const auto panelArea = juce::Rectangle<float> (0.0f, static_cast<float> (half + 1), static_cast<float> (std::max (w, 0)),
                                                   static_cast<float> (std::max (h - half - 1, 0)));
    // The inset is half the 1.5 pixel stroke, so the outline stays inside the panel area.
    const auto box = juce::Rectangle<float> (panelArea.getX() + 0.75f, panelArea.getY() + 0.75f,
                                             std::max (panelArea.getWidth() - 1.5f, 0.0f),
                                             std::max (panelArea.getHeight() - 1.5f, 0.0f));
    // Set before the shortcut below and spanned over the whole box, so a partial fill gets the
    // same colour at each height as a full one.
    g.setGradientFill (juce::ColourGradient (fillTop(), 0.0f, box.getY(), fillBottom(), 0.0f, box.getBottom(), false));

    // A live picture in the body repaints 30 times a second, and the frame behind it with
    // it. When the area lies where the panel covers every pixel, clear of the rounded
    // corners and the outline, the fill of that area alone paints the same pixels; the
    // outline, title and power switch lie outside it. (A block switched off draws through a
    // layer and runs no live picture: it takes the whole way.)
    const auto clip = g.getClipBounds().toFloat();
    // Checking the power first also means this early return cannot leave a transparency layer
    // open.
    if (on && (box.reduced (2.0f, 11.0f).contains (clip) || box.reduced (11.0f, 2.0f).contains (clip)))
    {
        g.fillRect (clip);
        paintBody (g);
        return;
    }

    g.fillRoundedRectangle (box, 9.0f);
    g.setColour (outlineColour());
    g.drawRoundedRectangle (box, 9.0f, 1.5f);

    if (showTitle)
    {
        const auto t = titleBounds().toFloat();
        g.setColour (fillTop());
        // Wipes the outline out behind the title, 6 pixels beyond it on each side. The line covers
        // half + 1 to half + 2.5, which the 3.5 pixel strip takes in.
        g.fillRect (juce::Rectangle<float> (t.getX() - 6.0f, static_cast<float> (half), t.getWidth() + 12.0f, 3.5f));
        g.setColour (titleColour());
        ui::drawText (g, title.toUpperCase(), ui::font (titleHeight), juce::Justification::centredLeft, t, titleTracking);
    }
    if (headerGap.getWidth() > 0 && headerGap.getHeight() > 0)
    {
        g.setColour (fillTop());
        g.fillRect (juce::Rectangle<float> (static_cast<float> (headerGap.getX()) - 6.0f, static_cast<float> (half),
                                            static_cast<float> (headerGap.getWidth()) + 12.0f, 3.5f));
    }

    paintBody (g);

    if (! on)
        g.endTransparencyLayer();

    if (hasPowerButton)
    {
        const auto b = powerBox();
        const float corner = static_cast<float> (headerHeight / 2);
        g.setColour (juce::Colour (0xff26262fu));
        g.fillRoundedRectangle (b.toFloat(), corner);
        g.setColour (outlineColour());
        g.drawRoundedRectangle (static_cast<float> (b.getX()) + 0.5f, 1.5f, static_cast<float> (std::max (powerWidth - 1, 0)),
                                static_cast<float> (std::max (headerHeight - 1, 0)), corner, 1.5f);
        // With a header of 20 and a width of 36 the dot is 15 across and starts 19 pixels into the
        // switch when on, 2 when off.
        const int d = headerHeight - 5;
        const int dotY = 1 + headerHeight / 2 - d / 2;
        const int dotX = on ? b.getX() + powerWidth - d - 2 : b.getX() + 2;
        g.setColour (on ? juce::Colours::white : juce::Colour (0xff8a8a96u));
        g.fillEllipse (static_cast<float> (dotX), static_cast<float> (dotY), static_cast<float> (d), static_cast<float> (d));
    }
}

void BlockFrame::mouseDown (const juce::MouseEvent& e)
{
    // A popup click never toggles the power. An action set by the owner takes the place of the
    // power menu.
    if (isPopupClick (e))
    {
        if (onRightClick)
            onRightClick();
        else if (hasPowerButton)
            showPowerMenu (e.getScreenPosition());
        return;
    }
    if (hasPowerButton && powerBox().contains (e.getPosition()))
        togglePower();
}

void BlockFrame::togglePower()
{
    // Reads the parameter and not the frame's own state, which changes only once the attachment
    // calls back.
    if (powerAttachment != nullptr && powerParam != nullptr)
        powerAttachment->setValueAsCompleteGesture (powerParam->getValue() > 0.5f ? 0.0f : 1.0f);
    else
        setPower (! on, true);
}

void BlockFrame::showPowerMenu (juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title.toUpperCase());
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 });
    if (powerParam != nullptr)
    {
        onfirst::show (menu, this, options, nullptr);
        return;
    }
    menu.addItem (1, "ON", true, on);
    // The frame may be gone by the time the menu answers; the safe pointer is null then. Closing
    // the menu without a choice gives 0.
    juce::Component::SafePointer<BlockFrame> self (this);
    showMenuHooked (menu, options, [self] (int result) {
        if (result == 1 && self != nullptr)
            self->togglePower();
    });
}

void BlockFrame::childrenChanged()
{
    // A child that joins later takes on the present dimming, and the shield goes back in front of
    // it.
    applyDimming();
    raiseShield();
}

void BlockFrame::applyDimming()
{
    const float dimmed = theme::offOpacity;
    for (auto* child : getChildren())
    {
        if (child == &shield || std::find (litChildren.begin(), litChildren.end(), child) != litChildren.end())
            continue;
        setAlphaIfChanged (*child, on ? 1.0f : dimmed);
    }
    // Handled after the loop, so that idle dimming overrides the full alpha just given to a direct
    // child. With the power off, a target deeper down gets full alpha, because it fades with its
    // parent and the two alphas would multiply: 0.5 on 0.5 gives 0.25.
    if (auto* target = idleComponent.get())
    {
        if (on)
            setAlphaIfChanged (*target, idle ? dimmed : 1.0f);
        else
            setAlphaIfChanged (*target, target->getParentComponent() == this ? dimmed : 1.0f);
    }
}

void BlockFrame::raiseShield()
{
    // Moving the shield changes the child order, which calls childrenChanged and so this method
    // again; the flag stops that recursion.
    if (raisingShield || getNumChildComponents() == 0 || getChildComponent (getNumChildComponents() - 1) == &shield)
        return;
    raisingShield = true;
    shield.toFront (false);
    raisingShield = false;
}

// Returning false lets a click through to a lit child underneath. Screen coordinates are compared
// because such a child may sit at another level of nesting.
bool BlockFrame::OffShield::hitTest (int x, int y)
{
    const auto point = localPointToGlobal (juce::Point<int> (x, y));
    for (auto* lit : frame.litChildren)
        if (lit != nullptr && lit->isVisible() && lit->getScreenBounds().contains (point))
            return false;
    return true;
}

void BlockFrame::OffShield::mouseDown (const juce::MouseEvent& e)
{
    // The position is converted to the frame's coordinates, which powerBox uses, so a block that
    // is off can be switched on again through the shield.
    frame.mouseDown (e.getEventRelativeTo (&frame));
}

// With no action set, a popup click on a child does nothing here; the power menu opens only from
// the frame or its shield.
void BlockFrame::RightClicks::mouseDown (const juce::MouseEvent& e)
{
    // The frame and its shield hand their own clicks to the frame's mouseDown.
    if (e.eventComponent != &frame && e.eventComponent != &frame.shield && isPopupClick (e) && frame.onRightClick)
        frame.onRightClick();
}
} // namespace tonewell
