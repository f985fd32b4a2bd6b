/*
 * Runs the amp's editor window: it builds the views, wires them to the processor and lays them out
 * in design units under one scale. The window's height over the design height gives that scale,
 * and spare width becomes extra design width, within limits that the constrainer keeps during a
 * drag. Attachments call back when stations are switched, added or moved, and the callbacks update
 * the strip, the faceplate and the window limits. The views live in parts, which processorGoing()
 * destroys, and the members of the same names are references into it. Methods that may still be
 * called afterwards test parts first.
 */
#include "rigwindow/AmpEditor.h"
#include "panels/CapturedBlockPanel.h"
#include "editor/GuardBlock.h"
#include "editor/InputMenu.h"
#include "editor/ProcessorBindings.h"
#include "editor/TunerMenu.h"

#include "panels/CabinetBlock.h"
#include "panels/CapturedBlockPanel.h"
#include "panels/DeviceListView.h"
#include "appkit/VersionBadge.h"
#include "panels/AboutConfig.h"

#include "constants/Palette.h"
#include "editor/Stations.h"
#include "editor/UiText.h"
#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "processor/ProcessorFace.h"
#include "processor/DemoLoops.h"
#include "processor/Product.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// The AMP station's row of EQ knobs above or below its picture, as the view setting says
// (read from the store each time, uncached).
void applyEqRowSetting (FaceplateView& faceplate, const Product& product)
{
    // The lookup may find no AMP block or one of another type; the setting is then skipped.
    if (auto* amp = dynamic_cast<CapturedBlockPanel*> (faceplate.blockFor ("AMP")))
    {
        amp->eqRowOnTop = static_cast<bool> (vardo::appkit::SettingsStore::forName (product).get (keys::eq_row_on_top, false));
        // Setting the flag moves nothing by itself, so the layout is run again. The qualified name
        // calls BlockFrame's own version, without virtual dispatch.
        amp->BlockFrame::resized();
    }
}

// The nearest integer, halves to the even neighbour.
int nearest (double x)
{
    // nearbyint follows the current rounding mode, which by default turns 2.5 into 2 and 3.5 into
    // 4.
    return static_cast<int> (std::nearbyint (x));
}

// Letters match in either case, Latin and Cyrillic alike (X11 reports the lower-case
// letter while Shift is up); special keys such as the arrows lie above this range.
juce::juce_wchar upperCaseKey (int code)
{
    if (code >= 'a' && code <= 'z')
        return static_cast<juce::juce_wchar> (code - 'a' + 'A');
    // In this block the capitals lie 0x20 below the small letters, so 0x043f becomes 0x041f. Codes
    // outside both ranges, digits among them, pass through unchanged.
    if (code >= 0x0430 && code <= 0x044f)
        return static_cast<juce::juce_wchar> (code - 0x20);
    return static_cast<juce::juce_wchar> (code);
}

// Sets a switch to the opposite end of its range and does nothing for a parameter that the product
// lacks. The gesture calls let the host record the change as one touch.
void flip (juce::RangedAudioParameter* p)
{
    if (p == nullptr)
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
    p->endChangeGesture();
}
} // namespace

// Gathers the views and their attachments in one object, so that they can be destroyed together
// while the editor itself lives on. Several keep references to the processor's meters and
// parameters, so they must not outlive it.
AmpEditor::Parts::Parts (ProcessorFace& processor)
    : chrome (processor),
      faceplate (processor),
      inColumn (VolumeColumn::Side::In, processor.meters.inputLevelDb, processor.meters.inputClip, parameterOf (processor, "in_trim")),
      outColumn (VolumeColumn::Side::Out, processor.meters.outputLevelDb, processor.meters.outputClip, parameterOf (processor, "out_trim")),
      tuner (processor.getPitchTracker(), processor.getStrobe(), processor.getAnalyzer()),
      gateConsole (processor.getParameterTree(), processor.meters.inputLevelDb),
      humLearner (prefs::humMainsOf (processor.getProduct()), processor.humLearning, processor.meters.inputLevelDb,
                  processor.humQuietWidth()),
      footer (processor),
      demoStrip (processor),
      setupPanel (processor),
      presetMenu (processor),
      devicesPanel (productName (processor.getProduct()))
{
}

// Members are initialised in the order of their declaration, not of this list: minimumWidth has to
// be declared before designWidth, and parts before the references bound to its fields.
AmpEditor::AmpEditor (ProcessorFace& processor)
    : juce::AudioProcessorEditor (processor),
      minimumWidth (minimumWidthFor (processor)),
      designWidth (minimumWidth),
      ampProcessor (processor),
      parts (std::make_unique<Parts> (processor)),
      presentAttachments (parts->presentAttachments),
      placeAttachments (parts->placeAttachments),
      onAttachments (parts->onAttachments),
      chrome (parts->chrome),
      faceplate (parts->faceplate),
      layoutStrip (parts->layoutStrip),
      inColumn (parts->inColumn),
      outColumn (parts->outColumn),
      tuner (parts->tuner),
      gateConsole (parts->gateConsole),
      humLearner (parts->humLearner),
      learnOverlay (parts->learnOverlay),
      footer (parts->footer),
      demoStrip (parts->demoStrip),
      inRuler (parts->inRuler),
      outRuler (parts->outRuler),
      setupPanel (parts->setupPanel),
      presetMenu (parts->presetMenu),
      devicesPanel (parts->devicesPanel)
{
    setWantsKeyboardFocus (true);

    addAndMakeVisible (chrome);
    addAndMakeVisible (faceplate);
    tooltips.setColour (juce::TooltipWindow::backgroundColourId, theme::panel2);
    tooltips.setColour (juce::TooltipWindow::textColourId, theme::txDim);
    tooltips.setColour (juce::TooltipWindow::outlineColourId, theme::hair2);
    addAndMakeVisible (inColumn);
    addAndMakeVisible (outColumn);
    addAndMakeVisible (tuner);
    // The parameter is checked first because not every product needs to have it; without it the
    // tuner counts as not muted.
    tuner.isMuted = [this] { return ampProcessor.getParameterTree().getRawParameterValue ("tuner_mute") != nullptr
                                    && ampProcessor.getParameterTree().getRawParameterValue ("tuner_mute")->load() > 0.5f; };
    tuner.polyActive = [this] { return ampProcessor.tunerShowsPolyView(); };
    tuner.onMenu = [this] (juce::Point<int> at) { tunermenu::show (ampProcessor, this, at); };
    addAndMakeVisible (footer);
    addChildComponent (demoStrip);

    wireLearners();
    processor.getUpdateChecker().startAutomaticCheckIfDue();

    setUpRuler (inRuler, "in_trim", true);
    setUpRuler (outRuler, "out_trim", false);
    addChildComponent (inRuler);
    addChildComponent (outRuler);
    addChildComponent (setupPanel);

    auto& tree = processor.getParameterTree();
    // The guard mark needs both the level and its switch, so a product with only one of them gets
    // none.
    if (auto* level = tree.getParameter ("gate_threshold"); level != nullptr && tree.getParameter ("gate_on") != nullptr)
        inColumn.showGuard (*level, *tree.getParameter ("gate_on"));
    if (auto* level = tree.getParameter ("limiter_ceiling"); level != nullptr && tree.getParameter ("limiter_on") != nullptr)
        outColumn.showGuard (*level, *tree.getParameter ("limiter_on"));

    // The returned callback captures a reference to the ruler itself, which lives in parts like
    // the column that calls it. The ruler is shown only while the trim is dragged, and comes to
    // the front without taking the focus.
    auto showRuler = [] (DragRuler& ruler) {
        return [&ruler] (bool starting) {
            ruler.setVisible (starting);
            if (starting)
                ruler.toFront (false);
        };
    };
    inColumn.onDrag = showRuler (inRuler);
    outColumn.onDrag = showRuler (outRuler);

    wireChrome();
    chrome.refreshRegisters();
    // Has to be known before the limits and the first size are worked out, since the demo strip
    // adds 26 units to the height.
    demoShown = storedDemoShown();
    applyEqRowSetting (faceplate, ampProcessor.getProduct());
    // resized() uses the layout strip without a check, so the strip must exist before setSize
    // below triggers the first layout.
    buildLayoutStrip();

    setConstrainer (&aspect);
    setResizable (true, true);
    updateLimits();

    // Stays empty when no primary display is reported, and initialSize then uses a scale of 1.
    std::optional<juce::Rectangle<int>> userArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userArea = display->userArea;
    const auto size = initialSize (userArea, minimumWidth, designHeight() + (demoShown ? 26 : 0));
    layoutScale = size.scale;
    setSize (size.width, size.height);
}

AmpEditor::~AmpEditor()
{
    // The constrainer is a member and is destroyed before the base class, which must not be left
    // pointing at it.
    setConstrainer (nullptr);
}

// Lets go of the processor while the window may stay open. The children are detached before parts
// destroys them, and the null pointer then tells the other methods to do nothing.
void AmpEditor::processorGoing()
{
    // A menu of ours may be open, its callback holding parts or the processor.
    juce::PopupMenu::dismissAllActiveMenus();
    removeAllChildren();
    parts.reset();
}

// Items are stored by station number, and the lambdas here and presenceChanged() index them that
// way. The order on screen is kept apart, in the strip's order field, so moving a station never
// reorders the items.
void AmpEditor::buildLayoutStrip()
{
    const auto& product = ampProcessor.getProduct();
    auto& tree = ampProcessor.getParameterTree();
    const auto& table = stationTable();

    std::vector<LayoutStrip::Item> items;
    for (int s = 0; s < stationCount; ++s)
    {
        const auto& info = table[static_cast<size_t> (s)];
        LayoutStrip::Item item;
        item.name = info.title;
        item.colour = s == indexOf (Station::drive) ? theme::driveGreen : (stations::warm (s) ? theme::orange : theme::violet);
        item.on = true;
        // The gate is always shown in the strip, and the input, tuner and output never are. Any
        // other station needs an on switch and has to be present.
        const auto station = static_cast<Station> (s);
        if (station == Station::gate)
            item.shown = true;
        else if (station == Station::in || station == Station::tuner || station == Station::out)
            item.shown = false;
        else
            item.shown = info.onParameter != nullptr && stationPresent (ampProcessor, s);
        items.push_back (item);
    }
    layoutStrip = std::make_unique<LayoutStrip> (std::move (items));
    layoutStrip->onToggle = [this] (int station, bool on) { toggleStation (station, on); };

    // The chevrons follow the stations' on switches.
    for (int s = indexOf (Station::gate); s <= indexOf (Station::limit); ++s)
    {
        // Stations without an on parameter, or not allowed for this product, get no attachment and
        // keep the on = true set above.
        const char* id = table[static_cast<size_t> (s)].onParameter;
        auto* parameter = id != nullptr ? tree.getParameter (id) : nullptr;
        if (parameter == nullptr || ! stations::allowed (product, s))
            continue;
        onAttachments.push_back (std::make_unique<PolledAttachment> (*parameter, [this, s] (float value) {
            layoutStrip->items[static_cast<size_t> (s)].on = value > 0.5f;
            layoutStrip->repaint();
        }));
    }
    // Brings the chevrons to the stored values at once; without it they would all show as on until
    // a switch moved.
    for (auto& attachment : onAttachments)
        attachment->sendInitialUpdate();

    // Presence: the strip's chevrons, the faceplate and the window width follow it.
    for (int s = 0; s < stationCount; ++s)
    {
        const char* id = table[static_cast<size_t> (s)].presentParameter;
        auto* parameter = id != nullptr ? tree.getParameter (id) : nullptr;
        if (parameter != nullptr && stations::allowed (product, s))
            presentAttachments.push_back (std::make_unique<PolledAttachment> (*parameter, [this] (float) { presenceChanged(); }));
    }
    // Without any presence parameter the checklist would have no rows, so its button is not set
    // up.
    if (! presentAttachments.empty())
        layoutStrip->setChecklist ([this] (juce::Component& anchor) { showChecklist (anchor); });

    for (const char* id : { "delay_place", "reverb_place" })
        if (auto* parameter = tree.getParameter (id))
            placeAttachments.push_back (std::make_unique<PolledAttachment> (*parameter, [this] (float) { refreshChainOrder(); }));

    refreshChainOrder();
    addAndMakeVisible (*layoutStrip);
}

// Both ends of the chain are refused, which also keeps the index inside the table. The chevron is
// not updated here: the parameter change comes back through the attachment made in
// buildLayoutStrip().
void AmpEditor::toggleStation (int station, bool on)
{
    if (station <= indexOf (Station::in) || station >= indexOf (Station::out))
        return;
    const char* id = stationTable()[static_cast<size_t> (station)].onParameter;
    auto* parameter = id != nullptr ? ampProcessor.getParameterTree().getParameter (id) : nullptr;
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

void AmpEditor::refreshChainOrder()
{
    if (parts == nullptr)
        return;
    // The strip is repainted only for a new order, while the faceplate is laid out each time.
    auto order = stations::chainOrder (ampProcessor.getParameterTree());
    if (order != layoutStrip->order)
    {
        layoutStrip->order = std::move (order);
        layoutStrip->repaint();
    }
    faceplate.resized();
    faceplate.repaint();
}

// The whole window may be 2.2 times as wide as it is high, and 4 units of that are the side
// margins. At a height of 540 this gives 1188 - 4 = 1184, and with the demo strip, at 566, it
// gives 1241. A larger minimum width wins.
int AmpEditor::maximumDesignWidth() const
{
    const int d = designHeight() + (demoShown ? 26 : 0);
    return std::max (minimumWidth, static_cast<int> (2.2 * d) - 4);
}

// Runs on each change of a presence parameter. It refreshes the strip's items, then the faceplate,
// then the width limits, and resizes the window only if the design width no longer fits them.
void AmpEditor::presenceChanged()
{
    const auto& product = ampProcessor.getProduct();
    auto& tree = ampProcessor.getParameterTree();
    for (int s = 0; s < stationCount; ++s)
    {
        const char* id = stationTable()[static_cast<size_t> (s)].presentParameter;
        if (id == nullptr || tree.getParameter (id) == nullptr || ! stations::allowed (product, s))
            continue;
        auto& item = layoutStrip->items[static_cast<size_t> (s)];
        const bool shown = stationPresent (ampProcessor, s);
        if (item.shown != shown)
        {
            item.shown = shown;
            layoutStrip->repaint();
        }
    }
    faceplate.resized();
    faceplate.repaint();

    minimumWidth = minimumWidthFor (ampProcessor);
    updateLimits();
    // The minimum is applied last, so that it wins over the maximum.
    const int newWidth = std::max (std::min (designWidth, maximumDesignWidth()), minimumWidth);
    if (newWidth != designWidth)
    {
        designWidth = newWidth;
        setBounds (getX(), getY(), juce::roundToInt (static_cast<float> (newWidth + 4) * layoutScale), getHeight());
    }
}

// Resizes the window to a changed design height at the present scale. At scale 1, showing the demo
// strip takes the height from 540 to 566.
void AmpEditor::applyLayoutSize()
{
    if (parts == nullptr)
        return;
    updateLimits();
    const int d = designHeight() + (demoShown ? 26 : 0);
    designWidth = std::max (std::min (designWidth, maximumDesignWidth()), minimumWidth);
    setBounds (getX(), getY(), juce::roundToInt (static_cast<float> (designWidth + 4) * layoutScale),
               juce::roundToInt (static_cast<float> (d) * layoutScale));
}

// The largest window that fits the area, with 60 pixels of height kept free and the scale held
// between 0.5 and 4. For an area of 1920 by 1080, m = 1000 and d = 540, the scale is min(1020 /
// 540, 1920 / 1004) = 1.89. The widest layout would take 2244 pixels, so the width stops at 1920
// and the height is 1020.
juce::Rectangle<int> AmpEditor::fittedSize (juce::Rectangle<int> userArea, int m, int d)
{
    const int wu = userArea.getWidth();
    const int hu = userArea.getHeight();
    const double scale = std::clamp (std::min ((hu - 60) / static_cast<double> (d), wu / static_cast<double> (m + 4)), 0.5, 4.0);
    const int widest = std::max (m, static_cast<int> (2.2 * d) - 4) + 4;
    const int least = juce::roundToInt ((m + 4) * scale);
    // When even the minimum layout is wider than the area, the window keeps that width and
    // overhangs, since a narrower one could not hold the design.
    const int width = wu < least ? least : std::min (juce::roundToInt (widest * scale), wu);
    return { width, juce::roundToInt (d * scale) };
}

// Switches between the fitted size and the one before it. Whether the window is fitted now is
// measured and not remembered, so after a resize by hand the next call fits it again.
void AmpEditor::toggleFitToScreen()
{
    if (parts == nullptr)
        return;
    auto* top = getTopLevelComponent();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (top->getScreenBounds());
    if (display == nullptr)
        return;

    const auto area = display->userArea;
    const auto fitted = fittedSize (area, minimumWidth, designHeight() + (demoShown ? 26 : 0));
    // One pixel of tolerance, because rounding on the way through the window can shift the size.
    const bool fittedNow = std::abs (getWidth() - fitted.getWidth()) <= 1 && std::abs (getHeight() - fitted.getHeight()) <= 1;
    if (! sizeBeforeFit.isEmpty() && fittedNow)
    {
        setBounds (getX(), getY(), sizeBeforeFit.getWidth(), sizeBeforeFit.getHeight());
        // Emptied so that the next call stores a new size and does not go back to this one again.
        sizeBeforeFit = {};
    }
    else
    {
        sizeBeforeFit = { getWidth(), getHeight() };
        setBounds (getX(), getY(), fitted.getWidth(), fitted.getHeight());
    }

    // Only a window of JUCE's own can be moved; elsewhere the top component is of another type and
    // its position is left to its owner. The move comes after the resize, so that the new size is
    // what gets centred.
    if (auto* window = dynamic_cast<juce::ResizableWindow*> (top))
        window->setCentrePosition (area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2);
}

// The stored setting counts only for products that have loops, so a saved true has no effect on
// the others.
bool AmpEditor::storedDemoShown() const
{
    const auto& product = ampProcessor.getProduct();
    return hasDeveloperLoops (product.bass())
           && static_cast<bool> (vardo::appkit::SettingsStore::forName (product).get (keys::show_demo_player, false));
}

void AmpEditor::applyViewSettings()
{
    if (parts == nullptr)
        return;
    applyEqRowSetting (faceplate, ampProcessor.getProduct());
    // Read again before applyLayoutSize(), which needs the new value for the height.
    demoShown = storedDemoShown();
    applyLayoutSize();
    // setBounds lays out the children only when the size changes, so a setting that leaves the
    // size alone needs this call.
    resized();
    repaint();
}

void AmpEditor::toggleDemoPlayer()
{
    // The same toggle as the strip's button, which shows the new state.
    DemoStrip::togglePlay (ampProcessor);
    demoStrip.repaint();
}

void AmpEditor::showChecklist (juce::Component& anchor)
{
    if (parts == nullptr)
        return;
    const auto& product = ampProcessor.getProduct();
    auto& tree = ampProcessor.getParameterTree();
    juce::PopupMenu menu;
    menu.addSectionHeader ("IN THE STRIP");
    // Remembers station and state for each row. Row ids start at 1, because a menu reports 0 when
    // it is dismissed, so id 3 belongs to offered[2].
    std::vector<std::pair<int, bool>> offered;
    for (int s = 0; s < stationCount; ++s)
    {
        const char* id = stationTable()[static_cast<size_t> (s)].presentParameter;
        if (id == nullptr || tree.getParameter (id) == nullptr || ! stations::allowed (product, s))
            continue;
        const bool present = stationPresent (ampProcessor, s);
        offered.emplace_back (s, present);
        menu.addItem (static_cast<int> (offered.size()), stationTable()[static_cast<size_t> (s)].title, true, present);
    }

    // The menu answers later, when the editor may be gone; the safe pointer is null then.
    juce::Component::SafePointer<AmpEditor> self (this);
    showMenuHooked (menu, juce::PopupMenu::Options().withTargetComponent (&anchor), [self, offered] (int result) {
        if (self == nullptr || result <= 0 || result > static_cast<int> (offered.size()))
            return;
        const auto [station, present] = offered[static_cast<size_t> (result - 1)];
        const char* id = stationTable()[static_cast<size_t> (station)].presentParameter;
        auto* parameter = id != nullptr ? self->ampProcessor.getParameterTree().getParameter (id) : nullptr;
        if (parameter == nullptr || ! stations::allowed (self->ampProcessor.getProduct(), station))
            return;
        // One undo step for the whole change.
        auto& workspace = self->ampProcessor.getWorkspace();
        workspace.beginGesture ("In the strip");
        parameter->beginChangeGesture();
        // Flips the state that the row showed when the menu opened. The strip follows through
        // presenceChanged().
        parameter->setValueNotifyingHost (present ? 0.0f : 1.0f);
        parameter->endChangeGesture();
        workspace.endGesture();
    });
}

// Sets 17 marks from -24 to +24 dB, 3 dB apart, with every multiple of 6 marked as major.
void AmpEditor::setUpRuler (DragRuler& ruler, const char* trimId, bool marksLeft)
{
    for (int db = -24; db <= 24; db += 3)
        ruler.marks.push_back ({ static_cast<float> (db), db % 6 == 0 });
    ruler.marksLeft = marksLeft;
    ruler.toY = [] (juce::Rectangle<float> area, float db) {
        // Zero lies in the middle and the ends stay 6 units inside the area. In a height of 200,
        // +24 dB falls at 6, 0 dB at 100 and -24 dB at 194.
        return db / -24.0f * (area.getHeight() / 2.0f - 6.0f) + area.getY() + area.getHeight() / 2.0f;
    };
    auto* trim = &parameterOf (ampProcessor, trimId);
    ruler.current = [trim] { return trim->convertFrom0to1 (trim->getValue()); };
}

// The bass layout has one height whatever it shows. Otherwise rows[0] counts as one part and rows
// 1 to 3 together as the other: neither gives 128, one gives 328 and both give 540. keepFullHeight
// raises 328 to 540 but does not affect the empty case.
int AmpEditor::layoutHeight (bool bass, const bool (&rows)[4], bool keepFullHeight)
{
    if (bass)
        return 712;
    const bool effects = rows[1] || rows[2] || rows[3];
    if (! rows[0] && ! effects)
        return 128;
    return keepFullHeight || (rows[0] && effects) ? 540 : 328;
}

int AmpEditor::designHeight() const
{
    if (parts == nullptr)
        return 540; // the empty window left after the processor: any height will do
    return layoutHeight (faceplate.bassLayout, faceplate.shownRows, faceplate.keepFullHeight);
}

// The cast lets const callers use getters that need a non-const processor.
bool AmpEditor::stationPresent (const ProcessorFace& processor, int station)
{
    auto& p = const_cast<ProcessorFace&> (processor);
    return stations::present (p.getProduct(), p.getParameterTree(), station);
}

// Uses no member of the editor, so the constructor can call it in its initialiser list.
int AmpEditor::minimumWidthFor (const ProcessorFace& processor)
{
    auto& p = const_cast<ProcessorFace&> (processor);
    return stations::minimumWidth (p.getProduct(), p.getParameterTree());
}

// Unlike fittedSize it never opens above scale 1. With 1366 by 768 pixels, m = 1000 and d = 540,
// the free height would allow 1.31, so the window opens at 1004 by 540. With d = 712 the scale is
// 708 / 712, which gives 998 by 708.
AmpEditor::InitialSize AmpEditor::initialSize (std::optional<juce::Rectangle<int>> userArea, int m, int d)
{
    float s0 = 1.0f;
    if (userArea.has_value())
    {
        const double byHeight = (nearest (userArea->getHeight()) - 60) / static_cast<double> (d);
        const double byWidth = nearest (userArea->getWidth()) / static_cast<double> (m + 4);
        const double s = std::min (byHeight, byWidth);
        s0 = static_cast<float> (s < 0.5 ? 0.5 : std::min (s, 1.0));
    }
    return { s0, nearest ((m + 4) * static_cast<double> (s0)), nearest (static_cast<double> (s0) * d) };
}

// Has to run again after any change of minimum width, shown rows or demo strip. For m = 1000 and d
// = 540 the ratio runs from 1004 / 540 = 1.86 to 2.2, and the size from 502 by 270 to 4752 by
// 2160.
void AmpEditor::updateLimits()
{
    if (parts == nullptr)
        return;
    const int d = designHeight() + (demoShown ? 26 : 0);
    const int m = minimumWidth;
    aspect.minRatio = (m + 4) / static_cast<double> (d);
    const int wMax = std::max (m, static_cast<int> (2.2 * d) - 4) + 4;
    aspect.maxRatio = std::max (wMax / static_cast<double> (d), aspect.minRatio);
    aspect.setSizeLimits (nearest ((m + 4) * 0.5), nearest (d * 0.5), nearest (wMax * 4.0), nearest (d * 4.0));
}

// Adds a range of width to height ratios to JUCE's size limits. Dragging a side or a corner, or
// resizing without a drag, corrects the width; dragging the top or bottom edge alone corrects the
// height.
void AmpEditor::AspectRange::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                          const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                                          bool stretchingBottom, bool stretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft, stretchingBottom,
                                                   stretchingRight);
    const int h = bounds.getHeight() < 2 ? 1 : bounds.getHeight();
    if (stretchingRight || stretchingLeft || ! (stretchingTop || stretchingBottom))
    {
        const int lo = nearest (minRatio * h);
        // std::clamp needs hi to be no less than lo, and rounding must not break that.
        const int hi = std::max (nearest (maxRatio * h), lo);
        const int width = std::max (std::clamp (bounds.getWidth(), lo, hi), 0);
        // Taken before setWidth, which moves the right edge. In a drag of the left side the right
        // edge has to stay where it was.
        const int right = bounds.getRight();
        bounds.setWidth (width);
        if (stretchingLeft)
            bounds.setX (right - width);
    }
    else
    {
        // The larger ratio gives the smaller height. At a width of 1188, with ratios from 1004 /
        // 540 to 2.2, the height may run from 540 to 639.
        const int lo = nearest (bounds.getWidth() / maxRatio);
        const int hi = nearest (bounds.getWidth() / minRatio);
        const int height = std::max (std::max (lo, std::min (h, hi)), 0);
        const int bottom = bounds.getBottom();
        bounds.setHeight (height);
        if (stretchingTop)
            bounds.setY (bottom - height);
    }
}

void AmpEditor::paint (juce::Graphics& g)
{
    g.fillAll (theme::ground);
}

// Bounds are given in design units and the transform scales position and size together about the
// parent's origin, so a child lays itself out without knowing the scale.
void AmpEditor::placeChild (juce::Component& child, int x, int y, int w, int h, float scale)
{
    child.setBounds (x, y, w, h);
    child.setTransform (juce::AffineTransform::scale (scale));
}

// The height alone sets the scale, and the width is then turned back into design units. A window
// of 2376 by 1080 with a design height of 540 has scale 2 and a design width of 1184.
void AmpEditor::resized()
{
    if (parts == nullptr)
        return;
    const int d = demoShown ? 26 : 0;
    const int hDesign = designHeight();
    const int dTotal = hDesign + d;
    const float s = static_cast<float> (getHeight()) / static_cast<float> (dTotal);
    layoutScale = s;
    // Never below minimumWidth, which the clamp on the next line needs for a valid range.
    const int upper = std::max (minimumWidth, static_cast<int> (2.2 * dTotal) - 4);
    designWidth = std::clamp (nearest (getWidth() / static_cast<double> (s)) - 4, minimumWidth, upper);

    const int w = designWidth;
    const int f = hDesign - 124;
    // The volume columns are 16 units shorter than the faceplate. At the smallest design height,
    // 128, f is 4 and the length stops at 0.
    const int l = f < 16 ? 0 : f - 16;
    // Tuner and footer share the width left by the margins and the gap. For w = 1184 both are 575
    // wide: the tuner ends at 589 and the footer starts at 599.
    const int t = (w - 34) / 2;

    // Placed first, because the strip's position below is read from the brand and the setup button
    // inside it.
    placeChild (chrome, 2, 2, w, 68, s);

    // The strip sits in the top bar's lower half, right of the brand's emblem, and ends
    // under the setup button.
    const int brandHeight = chrome.getBrand().getHeight();
    const int settingsX = chrome.getSetupButton().getX();
    const int settingsWidth = chrome.getSetupButton().getWidth();
    // The strip's left edge, worked out from the brand's height and 20 units more.
    const int u = nearest (0.86 * brandHeight + brandHeight + 20);
    layoutStrip->itemsLeft = 0;
    layoutStrip->itemsRight = settingsX + std::max (settingsWidth - 4, 0) - u + 4;
    if (layoutStrip->getChecklistButton() != nullptr)
    {
        // Button positions are relative to the top bar, which starts at 2, and the strip starts at
        // u; adding 2 and taking off u converts one to the other. The items then end 18 units left
        // of the button's centre.
        layoutStrip->buttonCentre = settingsX + settingsWidth / 2 - u + 2;
        layoutStrip->itemsRight = layoutStrip->buttonCentre - 18;
    }
    placeChild (*layoutStrip, u, 36, w - u + 2, 34, s);
    placeChild (inColumn, 2, 84, 38, l, s);
    placeChild (outColumn, w - 36, 84, 38, l, s);
    placeChild (faceplate, 50, 70, w - 96, f, s);
    placeChild (tuner, 14, f + 80, t, 32, s);
    placeChild (inRuler, 42, 84, 56, l, s);
    placeChild (outRuler, w - 94, 84, 56, l, s);
    placeChild (footer, t + 24, f + 83, w - 34 - t, 26, s);
    demoStrip.setVisible (demoShown);
    if (demoShown)
        placeChild (demoStrip, 2, f + 122, w, 26, s);
    placeChild (learnOverlay, w / 6 + 2, 130, 2 * w / 3, 330, s);
    // The setup panel covers the whole window, also where it is wider than the design.
    placeChild (setupPanel, 0, 0, std::max (w + 4, static_cast<int> (std::ceil (getWidth() / static_cast<double> (s)))), dTotal, s);
}

void AmpEditor::showSetupPanel()
{
    if (parts == nullptr)
        return;
    setupPanel.show();
}

// The program around the rig: the top bar's buttons and preset cell, the footer's links and
// version, and the setup panel's pages, each wired to what it opens or changes.
void AmpEditor::wireChrome()
{
    chrome.onFullScreen = [this] { toggleFitToScreen(); };
    chrome.onSettings = [this] (juce::Point<int>) { showSetupPanel(); };
    chrome.onPresetMenu = [this] { presetMenu.show (chrome.getPresetCell()); };
    presetMenu.onCurrentChanged = [this] { chrome.setCurrentPreset (presetMenu.getCurrentPreset()); };
    // The callback above only reports later changes, so the preset that is current now is shown
    // here.
    chrome.setCurrentPreset (presetMenu.getCurrentPreset());
    wireFooter();
    wireSetupPanel();
}

void AmpEditor::wireFooter()
{
    footer.onDevices = [this] { devicesPanel.showOver (*this); };
    auto& checker = ampProcessor.getUpdateChecker();
    const auto& product = ampProcessor.getProduct();
    const auto name = productName (product);
    const bool standalone = ampProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    auto badge = std::make_unique<vardo::appkit::VersionBadge> (
        checker, aboutConfig (name, productPageUrl (product, standalone), "utm_source=" + name.toLowerCase() + "&utm_medium=plugin"),
        vardo::appkit::VersionBadge::wrapperWordFor (ampProcessor.wrapperType), ui::typeface());
    // Taken before the badge is moved into the footer, which owns it from then on. The callback
    // may use the plain pointer only as long as the footer keeps this badge.
    auto* shownBadge = badge.get();
    footer.setVersionBadge (std::move (badge));
    footer.onVersion = [shownBadge] { shownBadge->showAbout (nullptr); };
    footer.updateKnown = [&checker] { return checker.updateAvailable(); };
}

void AmpEditor::wireSetupPanel()
{
    setupPanel.onViewChanged = [this] { applyViewSettings(); };
    // A device pack added or removed: the processor rescans its library and plays the stored
    // device again, and the AMP panel shows what it plays now.
    setupPanel.onDevicesChanged = [this] {
        ampProcessor.restorePreampDevice();
        if (auto* amp = dynamic_cast<CapturedBlockPanel*> (faceplate.blockFor ("AMP")))
            amp->refreshDevice();
    };
    // The panel takes ownership of the list, and the plain pointer lets the callbacks reach it.
    auto devices = std::make_unique<DeviceListView> (productName (ampProcessor.getProduct()), device::DeviceLibrary::Slot::Any);
    auto* deviceList = devices.get();
    deviceList->onDevicesChanged = [this] {
        // Passes the change on to the handler set above, so that both sources do the same work.
        // The test matters because calling an empty std::function throws.
        if (setupPanel.onDevicesChanged)
            setupPanel.onDevicesChanged();
    };
    setupPanel.setDeviceList (std::move (devices), [deviceList] { deviceList->rebuild(); });
    // IRs added, moved or trashed in the setup panel's browser reach the cabinet block's lists.
    setupPanel.getIrTree().onFolderChanged = [this] {
        if (auto* cab = dynamic_cast<CabinetBlock*> (faceplate.blockFor ("CAB IR")))
            cab->rescanUserIrs();
    };
}

// Connects the gate and hum learners with their overlay, and the faceplate's GATE and LIMIT blocks
// and the input column with their menus. A faceplate without one of the blocks gets no handler for
// it.
void AmpEditor::wireLearners()
{
    // One learner at a time: starting one ends the other as cancelled.
    gateConsole.isBass = ampProcessor.getProduct().bass();
    gateConsole.onLearnStarted = [this] {
        humLearner.cancel();
        learnOverlay.showGateLearn (gateConsole.learner);
    };
    gateConsole.onStatus = [this] (const juce::String& text) { learnOverlay.showResult (text); };
    humLearner.onStarted = [this] {
        gateConsole.learner.cancel();
        learnOverlay.showHumLearn (humLearner);
    };
    humLearner.onTake = [this] (const HumLearner::Take& take) { learnOverlay.showResult (humTakeText (take)); };
    addChildComponent (learnOverlay);

    auto& tree = ampProcessor.getParameterTree();
    const bool bass = ampProcessor.getProduct().bass();
    // A press on the GATE or LIMIT block (its free parts, its lamp outside the number, its
    // rail outside the value, either button) puts out the block's lamp latch and opens its menu.
    if (auto* gate = dynamic_cast<GuardBlock*> (faceplate.blockFor ("GATE")))
        gate->onClick = [this, &tree] (juce::Point<int> at) {
            ampProcessor.meters.gateCutWhilePlaying.exchange (false);
            std::optional<float> bottom;
            // The menu's lower end is the threshold's own start but not below -80: a range from
            // -100 gives -80, one from -60 gives -60. Without the parameter it stays empty.
            if (auto* threshold = tree.getParameter ("gate_threshold"))
                bottom = std::max (-80.0f, threshold->getNormalisableRange().start);
            gateConsole.showMenu (at, bottom);
        };
    inColumn.onMenu = [this] (juce::Point<int> at) { inputmenu::show (ampProcessor, humLearner, gateConsole.learner, this, at); };
    if (auto* limit = dynamic_cast<GuardBlock*> (faceplate.blockFor ("LIMIT")))
        limit->onClick = [this, &tree, bass] (juce::Point<int> at) {
            ampProcessor.meters.limiterActive.exchange (false);
            limitermenu::show (tree, bass, this, at);
        };
}

// True means that the key was used; false passes it on to the host or window. Space and Escape are
// settled first, and then any key with a modifier is passed on, so the host's shortcuts keep
// working.
bool AmpEditor::keyPressed (const juce::KeyPress& key)
{
    if (parts == nullptr)
        return false;
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
    const int code = key.getKeyCode();

    // Space starts and stops the demo loop where the demo strip is offered. Escape closes
    // the device block's whole-screen or expanded picture; without one it goes on to the
    // host or the window, as does Space without the strip.
    if (code == juce::KeyPress::spaceKey && plain && demoShown)
    {
        toggleDemoPlayer();
        return true;
    }
    if (code == juce::KeyPress::escapeKey && plain)
        if (auto* amp = dynamic_cast<CapturedBlockPanel*> (faceplate.blockFor ("AMP")))
            if (amp->closeEnlarged())
                return true;
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::escapeKey)
        return false;
    if (! plain)
        return false;

    const juce::juce_wchar upper = upperCaseKey (code);
    // The second code is the Cyrillic letter on the same key of the Russian layout. The key counts
    // as used even when the product has no gate switch.
    if (upper == 'G' || upper == 0x041F)
    {
        flip (ampProcessor.getParameterTree().getParameter ("gate_on"));
        return true;
    }

    // Each slot answers to its Latin letter, the Cyrillic letter on the same key and its digit.
    struct SlotKey
    {
        juce::juce_wchar latin, cyrillic, digit;
    };
    static constexpr SlotKey slotKeys[] = { { 'A', 0x0424, '1' }, { 'B', 0x0418, '2' }, { 'C', 0x0421, '3' }, { 'D', 0x0412, '4' } };
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto& k = slotKeys[slot];
        if (upper == k.latin || upper == k.cyrillic || code == static_cast<int> (k.digit))
        {
            auto& workspace = ampProcessor.getWorkspace();
            // A slot beyond the workspace's count leaves the key unused: with two slots, C means
            // index 2 and goes on to the host.
            if (workspace.slotCount <= slot)
                return false;
            workspace.select (slot);
            return true;
        }
    }

    // The arrows step the cabinet's featured presets; the key is the rig's even before the
    // cabinet block is on the strip.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        if (auto* cabinet = dynamic_cast<CabinetBlock*> (faceplate.blockFor ("CAB IR")))
            cabinet->stepPreset (code == juce::KeyPress::leftKey ? -1 : 1);
        return true;
    }
    return false;
}

// The caller owns the editor that is returned.
juce::AudioProcessorEditor* makeAmpEditor (ProcessorFace& processor)
{
    return new AmpEditor (processor);
}
} // namespace tonewell
