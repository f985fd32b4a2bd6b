/*
 * Shows and edits the delay: knobs, a time selector with its menu, a field that is dragged or
 * typed into, a tap button, and a comb picture of the echoes. Parameter changes come back through
 * the attachments, which refresh the selector and the time field, while edits go out through the
 * same attachments as gestures. A 30 Hz timer ends stale tap series, fades the tap flash and,
 * while the picture shows, records the input level that the comb's bars replay at their own delay.
 * Drags and tap series are also bracketed by workspace gestures, so each begin needs its matching
 * end.
 */
#include "editor/DelayBlock.h"
#include "editor/DrawnValue.h"

#include "chain/Delay.h"
#include "constants/ChoiceLists.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/Workspace.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonewell
{
namespace
{
const juce::Colour echoColour (0xff9778ff);
const juce::Colour light (0xffb9a6ff);
const juce::Colour well (0xff101016);
const juce::Colour edge (0x3d9778ff);
const juce::Colour textLit (0xffece9f6);
const juce::Colour textDim (0xffa6a2bd);

// Doubles as the selector index of FREE, which follows the last division.
constexpr int divisions = dsp::Delay::divisionCount;
// Division items take the ids from 1 to divisions, so these three must stay above that range.
constexpr int freeItem = 100;
constexpr int hostItem = 101;
constexpr int ownItem = 102;
// A longer pause starts a new tap series. At the slowest accepted tempo, 40 BPM, taps are 1500 ms
// apart and still fit.
constexpr double tapTimeoutMs = 2000.0;

// Counts and readouts round halves to even.
int roundEven (double v)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int> (std::nearbyint (v));
}

// An alpha that replaces the colour's own: 0..1 mapped to 0..255, halves to even.
juce::Colour withAlphaOf (juce::Colour c, float alpha)
{
    // The ends are handled first so the cast to 8 bits cannot wrap; 0.5 gives 127.5, which rounds
    // to 128.
    const int a = alpha <= 0.0f ? 0 : (alpha >= 1.0f ? 255 : roundEven (alpha * 255.0f));
    return c.withAlpha (static_cast<juce::uint8> (a));
}

// Takes the value in the parameter's own units and normalises it. The begin and end calls let the
// host record the change as one complete gesture; a null parameter is ignored.
void setAsGesture (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}
} // namespace

// Appends to a menu owned by the caller and ticks the current place, with a normalised value above
// 0.5 meaning POST. The ids must match the ones showPlaceMenu's callback tests for.
void addPlaceItems (juce::PopupMenu& menu, juce::RangedAudioParameter& place)
{
    const bool post = place.getValue() > 0.5f;
    menu.addSectionHeader ("PLACE");
    menu.addItem (9001, "PRE, before the cabinet", true, ! post);
    menu.addItem (9002, "POST, after the cabinet", true, post);
}

//==============================================================================
DelayBlock::CombView::~CombView() = default;

void DelayBlock::CombView::mouseDown (const juce::MouseEvent& e)
{
    // Only popup clicks are passed on; the picture has no action for a plain press.
    if (isPopupClick (e) && onPopupClick)
        onPopupClick();
}

void DelayBlock::CombView::paint (juce::Graphics& g)
{
    if (onPaint)
        onPaint (g, getLocalBounds().toFloat());
}

//==============================================================================
DelayBlock::NumberField::~NumberField() = default;

void DelayBlock::NumberField::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (well);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), h / 2.0f, 1.0f);
    // While the editor is open it covers the field and shows the text itself.
    if (editor == nullptr && textSource)
    {
        g.setColour (hover ? textLit : textDim);
        ui::drawText (g, textSource(), ui::font (13.0f), juce::Justification::centred, getLocalBounds().toFloat(), 0.04f);
    }
}

void DelayBlock::NumberField::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void DelayBlock::NumberField::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void DelayBlock::NumberField::mouseDown (const juce::MouseEvent&)
{
    // onDrag receives a phase and a distance: 0 on press, 1 while moving, 2 on release. dragTime
    // relies on that order to pair its gestures.
    if (onDrag)
        onDrag (0, 0);
}

void DelayBlock::NumberField::mouseDrag (const juce::MouseEvent& e)
{
    // The distance is counted from the press, not from the last event, and negated because y grows
    // downwards: moving 12 pixels up reports 12.
    if (onDrag)
        onDrag (1, roundEven (-(e.position.y - e.mouseDownPosition.y)));
}

void DelayBlock::NumberField::mouseUp (const juce::MouseEvent& e)
{
    // The release is reported before the editor opens, so the drag's gestures are closed by the
    // time a number is typed.
    if (onDrag)
        onDrag (2, 0);
    if (e.getNumberOfClicks() >= 2)
        beginEdit();
}

void DelayBlock::NumberField::beginEdit()
{
    // Starting again with an editor already open discards that one first.
    endEdit();
    editor = std::make_unique<juce::TextEditor>();
    editor->setFont (ui::font (13.0f));
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, well);
    editor->setColour (juce::TextEditor::textColourId, textLit);
    editor->setColour (juce::TextEditor::outlineColourId, edge);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, echoColour);
    editor->setInputRestrictions (7, "0123456789.");
    const auto text = textSource ? textSource() : juce::String();
    // Drops the unit, so "120 BPM" is offered for editing as "120".
    editor->setText (text.upToFirstOccurrenceOf (" ", false, false), false);
    // The text is read before endEdit gives the editor up. Return is the only path that commits;
    // Escape and loss of focus throw the typed text away.
    editor->onReturnKey = [this] {
        const auto typed = editor->getText();
        endEdit();
        if (onCommit)
            onCommit (typed);
    };
    editor->onEscapeKey = [this] { endEdit(); };
    editor->onFocusLost = [this] { endEdit(); };
    addAndMakeVisible (*editor);
    editor->setBounds (getLocalBounds());
    editor->selectAll();
    if (editor->isShowing())
        editor->grabKeyboardFocus();
    repaint();
}

void DelayBlock::NumberField::endEdit()
{
    // The pointer is cleared before the child is removed, because removal can take the focus and
    // call endEdit again through onFocusLost; that second call then stops here.
    if (editor == nullptr)
        return;
    // Runs inside the editor's own key and focus callbacks: it is deleted once they return.
    auto* closing = editor.release();
    removeChildComponent (closing);
    juce::MessageManager::callAsync ([closing] { delete closing; });
    repaint();
}

//==============================================================================
DelayBlock::TapButton::~TapButton() = default;

void DelayBlock::TapButton::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // flash runs from 1 just after a tap down to 0 at rest, and tints the fill by at most a
    // quarter while the edge takes it in full.
    g.setColour (well.interpolatedWith (light, flash * 0.25f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    g.setColour (edge.interpolatedWith (light, flash));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), h / 2.0f, 1.0f);
    const auto text = isEnabled() ? (hover ? textLit : textDim).interpolatedWith (light, flash) : juce::Colour (0xff6f6b86);
    g.setColour (text);
    ui::drawText (g, "TAP", ui::font (13.0f), juce::Justification::centred, getLocalBounds().toFloat(), 0.08f);
}

void DelayBlock::TapButton::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void DelayBlock::TapButton::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void DelayBlock::TapButton::mouseDown (const juce::MouseEvent& e)
{
    // A disabled button neither counts the tap nor flashes.
    if (isPopupClick (e) || ! isEnabled())
        return;
    if (onTap)
        onTap();
    flash = 1.0f;
    repaint();
}

void DelayBlock::TapButton::decayFlash()
{
    // Called once per timer tick. From 1 the value falls by a fifth each time, is 0.044 after 14
    // ticks and is set to 0 on the 15th, half a second at 30 Hz; from then on no repaint is asked
    // for.
    if (flash > 0.0f)
    {
        flash = flash < 0.05f ? 0.0f : 0.8f * flash;
        repaint();
    }
}

//==============================================================================
DelayBlock::Sources DelayBlock::sourcesOf (ProcessorFace& processor)
{
    // The stage, the workspace and the tempo callback all refer back to the processor without
    // owning it, so it must outlive the block.
    DelayBlock::Sources s;
    s.stage = &processor.getDelay();
    s.hostBpm = [&processor] { return processor.getHostTempo(); };
    s.workspace = &processor.getWorkspace();
    s.standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    return s;
}

DelayBlock::DelayBlock (ProcessorFace& processor) : DelayBlock (processor.getParameterTree(), sourcesOf (processor))
{
}

DelayBlock::DelayBlock (juce::AudioProcessorValueTreeState& parameterTree, Sources published)
    : BlockFrame ("Delay", 1), tree (parameterTree), sources (std::move (published))
{
    timeField.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    tap.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The rate is part of the picture's arithmetic: one history entry stands for 1/30 s, and
    // paintComb turns echo times into entries with the same 30.
    startTimerHz (30);

    for (juce::Component* c : { static_cast<juce::Component*> (&comb), static_cast<juce::Component*> (&timeSelector),
                                static_cast<juce::Component*> (&mix), static_cast<juce::Component*> (&reps),
                                static_cast<juce::Component*> (&dark), static_cast<juce::Component*> (&offset),
                                static_cast<juce::Component*> (&timeField) })
        addAndMakeVisible (c);
    // Added hidden, then shown only in the standalone program; layoutBody tests this visibility to
    // decide whether the time field shares its row.
    addChildComponent (tap);
    tap.setVisible (sources.standalone);
    tap.onTap = [this] { tapAt (juce::Time::getMillisecondCounterHiRes()); };

    if (auto* on = tree.getParameter ("delay_on"))
        attachPower (*on);

    // The item order is the index mapping refreshSync depends on: divisions first, FREE last.
    for (int i = 0; i < divisions; ++i)
        timeSelector.items.push_back ({ delayDivisionChoices[i], 0, false });
    timeSelector.items.push_back ({ "FREE", 0, true });
    timeSelector.selected = juce::jlimit (0, static_cast<int> (timeSelector.items.size()) - 1, timeSelector.selected);
    timeSelector.fontHeight = 12.0f;
    timeSelector.tracking = 0.1f;
    timeSelector.boxed = false;
    timeSelector.fixedColour = light;

    mix.textForValue = [] (double v) { return juce::String (roundEven (v)) + "%"; };
    reps.textForValue = [] (double v) { return juce::String (roundEven (v)); };
    dark.textForValue = reps.textForValue;
    // Positive offsets get an explicit plus sign, tested after rounding, so 0.4 reads "0" and not
    // "+0".
    offset.textForValue = [] (double v) {
        const int n = roundEven (v);
        return (n > 0 ? "+" : "") + juce::String (n);
    };

    const std::pair<Knob*, const char*> tips[] = {
        { &mix, "MIX:   how loud the echoes ride over the dry, which stays untouched" },
        { &reps, "REPS:   how much of every echo comes back for another, in percent" },
        { &dark, "DARK:   how much darker every repeat comes back, in percent" },
        { &offset, "OFFSET:   one side's repeats held back against the other's, in ms: the delay's stereo" },
    };
    for (const auto& [knob, tip] : tips)
    {
        knob->setTooltip (tip);
        knob->getValueField().setTooltip (tip);
    }

    mix.setColumn (true);
    for (auto* knob : { &mix, &reps, &dark, &offset })
    {
        knob->nameFontHeight = 10.0f;
        knob->nameTracking = 0.06f;
        knob->nameHeight = 13;
        knob->showCentreValue = false;
        knob->setShowValueField (true);
        // A drag is one undo step, even one that rests on the way.
        knob->onDragStart = [this] { beginWorkspaceGesture(); };
        knob->onDragEnd = [this] { endWorkspaceGesture(); };
    }

    const char* const knobIds[] = { "delay_mix", "delay_repeats", "delay_dark", "delay_offset" };
    Knob* const knobs[] = { &mix, &reps, &dark, &offset };
    // An id the tree does not have leaves its slot null and the knob unattached.
    for (size_t i = 0; i < knobAttachments.size(); ++i)
        if (auto* p = tree.getParameter (knobIds[i]))
            knobAttachments[i] = std::make_unique<PolledSliderAttachment> (*p, *knobs[i], nullptr);

    // These three share one refresh because the selector, the tap button and the time text depend
    // on them together; BPM and time change only the text.
    syncAttachment = attach ("delay_sync", [this] (float) { refreshSync(); });
    divAttachment = attach ("delay_div", [this] (float) { refreshSync(); });
    hostTempoAttachment = attach ("delay_host_tempo", [this] (float) { refreshSync(); });
    bpmAttachment = attach ("delay_bpm", [this] (float) { timeField.repaint(); });
    timeAttachment = attach ("delay_time_ms", [this] (float) { timeField.repaint(); });
    placeAttachment = attach ("delay_place", [] (float) {});

    timeSelector.onClick = [this] { showTimeMenu(); };
    timeField.textSource = [this] { return timeText(); };
    timeField.onDrag = [this] (int phase, int pixels) { dragTime (phase, pixels); };
    timeField.onCommit = [this] (const juce::String& text) { commitTime (text); };
    comb.onPaint = [this] (juce::Graphics& g, juce::Rectangle<float> bounds) { paintComb (g, bounds); };
    comb.onPopupClick = [this] { showPlaceMenu(); };

    // Brings the selector, the tap button and the time text in line with the parameters once the
    // callbacks are in place.
    refreshSync();
}

DelayBlock::~DelayBlock()
{
    // The timer goes first, so no tick can run on a block that is being taken apart.
    stopTimer();
    // A tap series may still be open here; ending it keeps the workspace's begin and end calls
    // paired.
    if (gestureHeld)
    {
        gestureHeld = false;
        if (sources.workspace != nullptr)
            sources.workspace->endGesture();
    }
    timeField.endEdit();
}

std::unique_ptr<PolledAttachment> DelayBlock::attach (const char* id, std::function<void (float)> onChange)
{
    // A missing parameter gives a null attachment, which is why callers test the pointer before
    // writing through it.
    auto* p = tree.getParameter (id);
    if (p == nullptr)
        return nullptr;
    return std::make_unique<PolledAttachment> (*p, std::move (onChange), nullptr);
}

float DelayBlock::value (const char* id) const
{
    // The parameter itself, not the tree's raw value: attachments call back before the tree's
    // copy has caught up.
    if (auto* p = tree.getParameter (id))
        return p->convertFrom0to1 (p->getValue());
    return 0.0f;
}

float DelayBlock::hostBpm() const
{
    return sources.hostBpm ? sources.hostBpm() : 0.0f;
}

bool DelayBlock::hostTempoInUse() const
{
    // All three conditions are needed: with sync on and HOST chosen but no tempo reported, the
    // block falls back to its own BPM, which can then be tapped, dragged and typed.
    return value ("delay_sync") > 0.5f && value ("delay_host_tempo") > 0.5f && hostBpm() > 0.0f;
}

//==============================================================================
void DelayBlock::layoutBody (juce::Rectangle<int> body)
{
    // Each size is capped by what is left, so a small body shrinks parts to 0 and never below. At
    // width 200 the mix column takes 46 and the gap 10, leaving 144, or 48 for each of the three
    // knobs.
    const int x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();

    placeHeaderSelector (timeSelector, timeSelector.idealWidth());

    const int m = std::min (w, 46);
    mix.setBounds (x, y, m, h);

    const int gap = std::min (w - m, 10);
    const int rx = x + m + gap;
    const int r = w - m - gap;
    const int k = std::min (h, 59);
    const int t = r / 3;
    const int w1 = std::min (r, t);
    const int w2 = std::min (r - w1, t);
    reps.setBounds (rx, y, w1, k);
    dark.setBounds (rx + w1, y, w2, k);
    // The last knob takes the remainder of the division by 3: of 145 pixels it gets 49, the others
    // 48.
    offset.setBounds (rx + w1 + w2, y, r - w1 - w2, k);
    for (auto* knob : { &reps, &dark, &offset })
        knob->valueBandTrim = 6;

    // From the top: knobs 59, gap 3, time row 22, gap 6, and the comb gets the rest; a height of
    // 120 leaves it 30.
    const int g1 = std::min (h - k, 3);
    const int l = std::min (h - k - g1, 22);
    const int yy = y + k + g1;
    if (tap.isVisible())
    {
        // The tap button is as wide as its text plus 20 pixels, and the time field gives up that
        // width and a gap of up to 4.
        const int tapWidth = std::min (r, juce::roundToInt (ui::textWidth ("TAP", ui::font (13.0f), 0.08f) + 20.0f));
        tap.setBounds (x + w - tapWidth, yy, tapWidth, l);
        timeField.setBounds (rx, yy, r - tapWidth - std::min (r - tapWidth, 4), l);
    }
    else
    {
        timeField.setBounds (rx, yy, r, l);
    }

    const int g2 = std::min (h - k - g1 - l, 6);
    comb.setBounds (rx, yy + l + g2, r, h - k - g1 - l - g2);

    // Raised in turn, so the tap button ends up on top; passing false leaves the keyboard focus
    // where it is.
    for (juce::Component* c : { static_cast<juce::Component*> (&reps), static_cast<juce::Component*> (&dark),
                                static_cast<juce::Component*> (&offset), static_cast<juce::Component*> (&timeField),
                                static_cast<juce::Component*> (&tap) })
        c->toFront (false);
}

void DelayBlock::refreshSync()
{
    const bool synced = value ("delay_sync") > 0.5f;
    // FREE is the item after the divisions. The stored division is rounded and clamped, so a value
    // out of range cannot index past the list.
    timeSelector.selected = synced ? juce::jlimit (0, divisions - 1, roundEven (value ("delay_div"))) : divisions;
    timeSelector.repaint();
    timeField.repaint();
    tap.setEnabled (synced);
    tap.setTooltip (synced ? "TAP: the block's own BPM, from the last few taps" : "TAP counts a BPM, and the time is FREE");
    tap.repaint();
    // Asks for a new layout, since the selector is placed by an ideal width that is computed
    // there.
    resized();
}

void DelayBlock::showTimeMenu()
{
    const bool synced = value ("delay_sync") > 0.5f;
    const int division = juce::jlimit (0, divisions - 1, roundEven (value ("delay_div")));
    juce::PopupMenu menu;
    for (int i = 0; i < divisions; ++i)
        menu.addItem (juce::PopupMenu::Item (delayDivisionChoices[i]).setID (i + 1).setColour (light).setTicked (synced && i == division));
    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item ("FREE").setID (freeItem).setColour (light).setTicked (! synced));
    // The choice between the host's tempo and the block's own is offered only inside a host.
    if (! sources.standalone)
    {
        const float host = hostBpm();
        menu.addSectionHeader ("TEMPO");
        const auto hostText = host > 0.0f ? "HOST  " + juce::String (host, 1) + " BPM" : juce::String ("HOST  (no tempo)");
        menu.addItem (juce::PopupMenu::Item (hostText).setID (hostItem).setColour (light).setTicked (value ("delay_host_tempo") > 0.5f));
        menu.addItem (juce::PopupMenu::Item ("OWN  " + juce::String (juce::roundToInt (value ("delay_bpm"))) + " BPM")
                          .setID (ownItem)
                          .setColour (light)
                          .setTicked (! (value ("delay_host_tempo") > 0.5f)));
    }

    // The menu's answer may come after the block has been deleted, so the callback checks the safe
    // pointer before it touches anything.
    juce::Component::SafePointer<DelayBlock> self (this);
    onfirst::show (menu, &timeSelector, juce::PopupMenu::Options().withTargetComponent (&timeSelector), [self] (int result) {
        if (self == nullptr || result <= 0)
            return;
        auto& block = *self;
        if (result == freeItem)
        {
            // Only sync is switched off; the chosen division stays in its parameter.
            if (block.syncAttachment != nullptr)
                block.syncAttachment->setValueAsCompleteGesture (0.0f);
        }
        else if (result == hostItem || result == ownItem)
        {
            if (block.hostTempoAttachment != nullptr)
                block.hostTempoAttachment->setValueAsCompleteGesture (result == hostItem ? 1.0f : 0.0f);
        }
        else if (result >= 1 && result <= divisions)
        {
            if (block.divAttachment != nullptr)
                block.divAttachment->setValueAsCompleteGesture (static_cast<float> (result - 1));
            // Picking a division while FREE is active also turns sync on. When it is already on,
            // no second gesture is sent.
            if (! (block.value ("delay_sync") > 0.5f) && block.syncAttachment != nullptr)
                block.syncAttachment->setValueAsCompleteGesture (1.0f);
        }
    });
}

void DelayBlock::showPlaceMenu()
{
    if (routesRightClicks())
        return; // the frame's listener runs onRightClick for this same click
    if (onRightClick)
    {
        onRightClick();
        return;
    }
    auto* place = tree.getParameter ("delay_place");
    if (place == nullptr)
        return;
    juce::PopupMenu menu;
    addPlaceItems (menu, *place);
    // The menu opens at the pointer, given as an area of zero size.
    const auto at = juce::Desktop::getMousePosition();
    juce::Component::SafePointer<DelayBlock> self (this);
    onfirst::show (menu, this, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }), [self] (int result) {
        // A dismissed menu reports 0 and so changes nothing.
        if (self == nullptr || (result != 9001 && result != 9002))
            return;
        setAsGesture (self->tree.getParameter ("delay_place"), result == 9002 ? 1.0f : 0.0f);
    });
}

void DelayBlock::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    // Runs before the visibility test, so a tap series is closed on time and the flash fades even
    // while the picture is hidden.
    endTapGestureIfStale (now);
    tap.decayFlash();

    const bool showing = isPictureShowing ? isPictureShowing() : comb.isShowing();
    if (! showing)
        return;
    // 0 stands for "own tempo or free time", so switching the source counts as a change just as a
    // new host tempo does.
    const float h = hostTempoInUse() ? hostBpm() : 0.0f;
    if (! juce::approximatelyEqual (h, lastHostBpm))
    {
        lastHostBpm = h;
        // The plain arrow tells the user that dragging has no effect, as dragTime returns at once
        // while the host's tempo is in use.
        timeField.setMouseCursor (h > 0.0f ? juce::MouseCursor::NormalCursor : juce::MouseCursor::UpDownResizeCursor);
        timeField.repaint();
    }
    // Reached only while the picture shows; the history stands still when it is hidden.
    advanceHistory();
    comb.repaint();
}

//==============================================================================
void DelayBlock::tapAt (double now)
{
    // Taps set the block's own BPM, which has no say in free time or under the host's tempo.
    if (! (value ("delay_sync") > 0.5f) || hostTempoInUse())
        return;

    // The first tap, or one after a pause of more than 2000 ms, only opens a series: there is no
    // interval yet, so the BPM stays as it is.
    if (! (tapActive && now - lastTapMs <= tapTimeoutMs))
    {
        // The previous series may not have been expired by the timer yet, so its gesture is closed
        // before the next one begins.
        if (gestureHeld)
        {
            gestureHeld = false;
            if (sources.workspace != nullptr)
                sources.workspace->endGesture();
        }
        if (sources.workspace != nullptr)
            sources.workspace->beginGesture ("Tap tempo");
        gestureHeld = true;
        tapIntervals.clear();
        tapActive = true;
        lastTapMs = now;
        return;
    }

    tapIntervals.push_back (now - lastTapMs);
    // Keeps the last four intervals, so the mean follows a change of pace within a few taps.
    if (tapIntervals.size() == 5)
        tapIntervals.erase (tapIntervals.begin());
    double sum = 0.0;
    for (auto d : tapIntervals)
        sum += d;
    const double mean = sum / static_cast<double> (tapIntervals.size());
    lastTapMs = now;
    // Two taps with the same time stamp would otherwise divide by zero.
    if (! (mean > 0.0))
        return;
    const double bpm = 60000.0 / mean;
    // Intervals of 480, 520, 500 and 500 ms have a mean of 500, giving 60000 / 500 = 120 BPM.
    // Faster or slower tapping is held to 40..240.
    if (bpm > 0.0 && bpmAttachment != nullptr)
        bpmAttachment->setValueAsCompleteGesture (static_cast<float> (juce::jlimit (40.0, 240.0, std::round (bpm))));
}

void DelayBlock::endTapGestureIfStale (double now)
{
    // Uses the same limit as tapAt: a gap of exactly 2000 ms still continues the series, anything
    // longer ends it.
    if (! (gestureHeld && tapActive && now - lastTapMs > tapTimeoutMs))
        return;
    tapActive = false;
    tapIntervals.clear();
    gestureHeld = false;
    if (sources.workspace != nullptr)
        sources.workspace->endGesture();
}

juce::String DelayBlock::timeText() const
{
    // The order matters: the host's tempo hides the block's own BPM, and the time in ms is shown
    // only when sync is off.
    if (hostTempoInUse())
        return "HOST " + juce::String (roundEven (hostBpm()));
    if (value ("delay_sync") > 0.5f)
        return juce::String (roundEven (value ("delay_bpm"))) + " BPM";
    return juce::String (roundEven (value ("delay_time_ms"))) + " MS";
}

void DelayBlock::dragTime (int phase, int pixels)
{
    if (hostTempoInUse())
        return;
    const bool synced = value ("delay_sync") > 0.5f;
    // The drag edits whichever parameter the field is showing: BPM when synced, milliseconds when
    // free.
    auto* attachment = synced ? bpmAttachment.get() : timeAttachment.get();
    auto* parameter = tree.getParameter (synced ? "delay_bpm" : "delay_time_ms");
    if (attachment == nullptr || parameter == nullptr)
        return;
    if (phase == 0)
    {
        // Later phases add the whole distance to this start value, so snapping errors do not pile
        // up from one move to the next.
        dragStart = parameter->convertFrom0to1 (parameter->getValue());
        timeDragHeld = true;
        // The workspace gesture wraps the attachment's gesture; the release closes them in reverse
        // order.
        beginWorkspaceGesture();
        attachment->beginGesture();
    }
    else if (phase == 1)
    {
        // A pixel is worth 0.25 BPM or 2 ms: 40 pixels up turn 120 BPM into 130, or 400 ms into
        // 480.
        const float step = synced ? 0.25f : 2.0f;
        const float target = dragStart + static_cast<float> (pixels) * step;
        // Snaps in real units and compares normalised ones, so moves that stay on the same legal
        // value send nothing to the host.
        const float normalised = parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (target));
        if (! juce::approximatelyEqual (normalised, parameter->getValue()))
            attachment->setValueAsPartOfGesture (parameter->convertFrom0to1 (normalised));
    }
    else
    {
        attachment->endGesture();
        // Reads and clears the flag together, so the workspace gesture is ended only if this drag
        // began one.
        if (std::exchange (timeDragHeld, false))
            endWorkspaceGesture();
    }
}

void DelayBlock::beginWorkspaceGesture()
{
    if (sources.workspace != nullptr)
        sources.workspace->beginGesture ({});
}

void DelayBlock::endWorkspaceGesture()
{
    if (sources.workspace != nullptr)
        sources.workspace->endGesture();
}

void DelayBlock::commitTime (const juce::String& text)
{
    if (hostTempoInUse())
        return;
    // Text without a leading number reads as 0, so an empty entry or a lone dot changes nothing.
    const double x = text.getDoubleValue();
    if (! (x > 0.0))
        return;
    auto* attachment = value ("delay_sync") > 0.5f ? bpmAttachment.get() : timeAttachment.get();
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (static_cast<float> (x));
}

//==============================================================================
void DelayBlock::advanceHistory()
{
    // A block that is switched off records silence, so its bars sink instead of freezing.
    const float level = isOn() && sources.stage != nullptr ? sources.stage->inputPeak() : 0.0f;
    // Rises at once and falls by 28 percent per tick: 1, 0.72, 0.52. A NaN level fails the
    // comparison and merely lets the envelope fall.
    levelEnvelope = levelEnvelope < level ? level : 0.72f * levelEnvelope;
    historyIndex = (historyIndex + 1) % static_cast<int> (levelHistory.size());
    levelHistory[static_cast<size_t> (historyIndex)] = levelEnvelope;
}

float DelayBlock::levelAt (int age) const
{
    // Age 0 is the newest entry. With the index at 3, age 5 gives (3 - 5 + 256) % 256 = 254. The
    // 256 here must agree with the size of levelHistory, which advanceHistory wraps by.
    const float e = age >= 0 && age <= 255 ? levelHistory[static_cast<size_t> ((historyIndex - age + 256) % 256)] : 0.0f;
    // The power of 0.4 lifts quiet signals so they stay visible: 0.1 becomes about 0.4.
    return ! (e > 0.0f) ? 0.0f : std::pow (std::min (e, 1.0f), 0.4f); // NaN as nothing
}

DelayBlock::Inputs DelayBlock::inputs() const
{
    Inputs in {};
    if (sources.stage != nullptr)
    {
        // With a stage, time and offset are the values it reports, while repeats, dark and mix
        // still come from the parameters.
        in.timeMs = sources.stage->currentTimeMs();
        in.offsetMs = sources.stage->currentOffsetMs();
    }
    else
    {
        // Without a stage the picture follows the parameters as the chain would apply them.
        in.timeMs = value ("delay_sync") > 0.5f
                        ? static_cast<float> (dsp::Delay::syncedTimeMs (roundEven (value ("delay_div")), value ("delay_bpm")))
                        : value ("delay_time_ms");
        in.offsetMs = value ("delay_offset");
    }
    in.repeats = value ("delay_repeats");
    in.dark = value ("delay_dark");
    in.mix = value ("delay_mix");
    return in;
}

int DelayBlock::echoBarCount() const
{
    // Counts with the limits paintComb draws by. At 500 ms, 50 percent repeats and full mix the
    // span is 2000 ms and the heights are 0.95, 0.475, 0.24 and 0.12; the fifth echo, at 2500 ms,
    // is past the span, so the count is 4.
    const auto in = inputs();
    const double t = std::max (static_cast<double> (in.timeMs), 1.0);
    const double s = std::max (3.5 * t, 2000.0);
    const double r = std::max (in.repeats / 100.0, 0.0);
    const double m = 0.3 + 0.65 * in.mix / 100.0;
    int n = 0;
    for (int i = 1; i <= 24; ++i)
    {
        if (m * std::pow (r, i - 1) < 0.02 || t * i > s)
            break;
        ++n;
    }
    return n;
}

void DelayBlock::paintComb (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    g.setColour (well);
    g.fillRoundedRectangle (bounds, 5.0f);

    const auto in = inputs();
    // Settings beyond their ranges (a corrupt state, a careless host) draw at the nearest end.
    const float t = drawnValue (in.timeMs, 1.0f, 1.0e6f, 1.0f);
    const float o = drawnValue (in.offsetMs, -1.0e6f, 1.0e6f, 0.0f);
    const float r = drawnValue (in.repeats / 100.0f, 0.0f, 1.5f, 0.0f);
    const float k = drawnValue (in.dark / 100.0f, 0.0f, 1.0f, 0.0f);
    const float m = 0.3f + 0.65f * drawnValue (in.mix / 100.0f, 0.0f, 1.0f, 0.0f);

    const float x0 = x + 6.0f;
    const float plotW = std::max (w - 12.0f, 0.0f);
    const float plotH = std::max (h - 16.0f, 0.0f);
    const float yb = y + 8.0f + plotH;
    // The time axis covers at least 2 s and stretches for long delays: 1000 ms gives 3500, which
    // keeps three echoes in view.
    const float span = std::max (3.5f * t, 2000.0f);

    const float l0 = levelAt (0);
    // The dry bar at the left edge keeps a quarter of the height in silence and grows to 0.45 of
    // it at full level.
    const float d = (0.25f + 0.2f * l0) * plotH;
    g.setColour (withAlphaOf (juce::Colour (0xff7f93b5), 0.25f + 0.6f * l0));
    g.fillRoundedRectangle (x0, yb - d, 2.0f, d, 1.0f);

    const auto base = echoColour.interpolatedWith (juce::Colour (0xff3a3350), 0.85f);
    for (int i = 1; i <= 24; ++i)
    {
        const float gain = std::pow (r, static_cast<float> (i - 1));
        const float a = m * gain;
        // Echoes fainter than 2 percent end the loop; the cap of 24 bounds it when repeats do not
        // fade.
        if (a < 0.02f)
            break;
        const float ti = t * static_cast<float> (i);
        const float xi = x0 + ti / span * plotW;
        if (xi > x0 + plotW)
            break;
        // Each bar glows with the level from when its echo went in: an echo 500 ms back reads the
        // entry of age 15. Beyond 255 entries, about 8.5 s, levelAt returns 0 and the bar rests.
        const float q = gain * levelAt (roundEven (ti * 30.0f / 1000.0f));
        const float b = (1.0f + 0.18f * q) * a * plotH;
        // The offset side gets its own thinner bar, shifted left when the offset is negative. It
        // is drawn first, so the main bar lies over it when they are close.
        if (std::abs (o) > 0.05f)
        {
            g.setColour (withAlphaOf (light, 0.3f + 0.45f * q));
            g.fillRoundedRectangle (xi + o / span * plotW - 1.0f, yb - b, 2.0f, b, 1.0f);
        }
        // With dark at 100 percent the first three echoes go 0.3, 0.6 and 0.9 of the way to the
        // dull colour, and later ones all the way.
        const float darkening = std::min (std::max (static_cast<float> (i) * k * 0.3f, 0.0f), 1.0f);
        g.setColour (withAlphaOf (echoColour.interpolatedWith (base, darkening), 0.55f + 0.45f * q));
        g.fillRoundedRectangle (xi - 1.25f, yb - b, 2.5f, b, 1.25f);
    }

    // The outline comes last, so bars that reach the border do not cover it.
    g.setColour (edge);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 5.0f, 1.0f);
}
} // namespace tonewell
