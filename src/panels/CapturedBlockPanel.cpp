/*
 * Shows one captured device block and lets the user change its pack, channel, selectors, boost and
 * EQ. The constructor binds controls to parameters and starts a 30 Hz timer; the timer compares
 * what the block plays with shownPack and shownRig and calls refreshDevice when they differ.
 * refreshDevice rebuilds whatever depends on the device (header entry, lever, switches, EQ bands)
 * and lays the panel out again. Choices from the menu or the channel lever go through
 * selectChannel, which stores the settings of the pack being left under AmpChannels in the state
 * tree and then restores or defaults those of the new one.
 */
#include "CapturedBlockPanel.h"

#include "appkit/OpenExternally.h"
#include "editor/CachedFlag.h"
#include "panels/DeviceControls.h"
#include "editor/DeviceScope.h"
#include "panels/ScopeTheater.h"
#include "devices/CapturedBlock.h"
#include "editor/OnFirstMenu.h"
#include "editor/ProcessorBindings.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/ParameterLayout.h"
#include "processor/Product.h"

#include <cmath>
#include <complex>
#include <limits>

namespace tonewell
{
namespace
{
const juce::Colour dividerColour (0x3d9778ff), emptyTextColour (0x806f6b86), frameLine (0x3d9778ff);
const juce::uint32 bandPalette[] = { 0xff5ec8ff, 0xff62d2a2, 0xffb388ff, 0xfff06292, 0xff4dd0e1 };
constexpr int boostSteps[] = { -3, 0, 3, 6, 9 };

juce::String signedDb (int v)
{
    // Zero carries no sign: 3 reads "+3", 0 reads "0" and -3 reads "-3".
    return (v > 0 ? "+" : "") + juce::String (v);
}

// The frequency a frequency-moving section stands at for a knob position (0..1).
juce::String bandLabel (const vardo::rigplayer::Section& section, double x)
{
    // The knob position is clamped, scaled by the section's sweep and rounded to a whole index,
    // which is then looked up as text: with a sweep of 10, x = 0.26 gives 2.6 and asks for "3". An
    // index the section does not know yields an empty label.
    const int index = juce::roundToInt (juce::jlimit (0.0, 1.0, x) * section.sweep);
    double hz = 0.0, q = 0.0;
    if (! section.bandOf (std::to_string (index), hz, q))
        return {};
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + " kHz";
    // Below 10 Hz one decimal is kept, above it whole hertz: 7.5 reads "7.5 Hz", 440.4 reads "440
    // Hz" and 2400 has already left as "2.4 kHz".
    return (hz < 10.0 ? juce::String (hz, 1) : juce::String (juce::roundToInt (hz))) + " Hz";
}

} // namespace

CapturedBlockPanel::CapturedBlockPanel (ProcessorFace& p, core::CapturedBlock& b, const juce::String& title, const char* idPrefix,
                                        int slotIndex, Tap& toneTap, Tap& preTap)
    : BlockFrame (title, 0), processor (p), block (b), prefix (idPrefix), slot (slotIndex), eq (p.getParameterTree())
{
    auto& tree = processor.getParameterTree();
    boostKey.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    boostKey.setRepaintsOnMouseActivity (true); // its outline and label brighten under the pointer
    eq.setTaps (toneTap, preTap, [this] { return processor.getSampleRate(); });
    showSpectra = prefs::cachedFlag (processor.getProduct());
    eq.showSpectra = showSpectra;
    eq.setStandard (processor.getProduct().bass() ? EqSection::bass : EqSection::guitar, *this);
    eq.onCurveClick = nullptr;
    eq.onDragState = workspaceGesture (processor.getWorkspace());
    // The EQ's RESET also puts the device's own tone controls back where the device rests.
    eq.onReset = [this] {
        resetDeviceDefaults();
        repaint();
    };
    // bassKnobs stays null when make returns nothing. layoutBody takes the wider bass columns from
    // this pointer rather than from the product, so a bass product without these knobs gets the
    // guitar widths.
    if (processor.getProduct().bass())
        if ((bassKnobs = BassKnobs::make (tree)) != nullptr)
            bassKnobs->addTo (*this);

    addAndMakeVisible (deviceSelector);
    addAndMakeVisible (gainKnob);
    deviceSelector.fontHeight = 16.0f;
    deviceSelector.tracking = 0.15f;
    deviceSelector.boxed = false;
    deviceSelector.onClick = [this] { showDeviceMenu(); };

    gainKnob.nameHeight = 0;
    gainKnob.gradientArc = true;
    // JUCE measures rotary angles clockwise from the top: 7/6 pi is 210 degrees, at seven o'clock,
    // and 17/6 pi is 510, which is 150 past a full turn, at five o'clock. The end must stay above
    // the start, hence no wrap to 5/6 pi; the dial sweeps 300 degrees.
    gainKnob.startAngle = 7.0f * juce::MathConstants<float>::pi / 6.0f;
    gainKnob.endAngle = 17.0f * juce::MathConstants<float>::pi / 6.0f;
    gainKnob.setRotaryParameters (gainKnob.startAngle, gainKnob.endAngle, true);

    if (auto* on = parameter (juce::String (prefix) + "_on"))
        attachPower (*on);

    // No initial update is sent for the mode, because the refreshDevice that ends this constructor
    // calls applyEqMode itself. Later changes also need a layout pass and a repaint, as the two
    // modes bring different bands.
    if (auto* mode = parameter (juce::String (prefix) + "_eq_mode"))
        eqModeAttachment = std::make_unique<PolledAttachment> (*mode, [this] (float) {
            applyEqMode();
            BlockFrame::resized();
            repaint();
        });
    if (auto* device = parameter (juce::String (prefix) + "_device"))
        deviceAttachment = std::make_unique<PolledAttachment> (*device, [this] (float) { refreshDevice(); });

    // Added hidden: layoutBody shows the key according to hasBoost, which buildSelectors works out
    // for each device.
    addChildComponent (boostKey);
    boostKey.onClick = [this] (const juce::MouseEvent&) { boostClick(); };
    boostKey.onLatchClick = [this] (const juce::MouseEvent&) { showBoostMenu(); };
    boostKey.onPopup = [this] (const juce::MouseEvent&) { showBoostMenu(); };
    const auto latchFont = ui::font (13.0f);
    // The width is taken over all the boost steps, not the current one, so layoutBody can size the
    // key once and it does not change width when the value does.
    float widest = 0.0f;
    for (int v : boostSteps)
        widest = std::max (widest, ui::textWidth (signedDb (v), latchFont, 0.06f));
    boostKey.latchTextWidth = widest;
    boostKey.latchTooltip = "BOOST OUTPUT:   how much louder the amp leaves while BOOST is on";
    if (auto* out = tree.getParameter ("out_boost"))
    {
        outBoostAttachment = std::make_unique<PolledAttachment> (*out, [this] (float v) {
            // Rounding comes before the comparison, so movement within one whole dB causes no
            // repaint. layoutBody reserves room for the latch when this text is not empty.
            const auto text = signedDb (juce::roundToInt (v));
            if (text != boostKey.latchText)
            {
                boostKey.latchText = text;
                boostKey.repaint();
            }
        });
        outBoostAttachment->sendInitialUpdate();
    }

    if (auto* gain = parameter (juce::String (prefix) + "_gain"))
        gainAttachment = std::make_unique<PolledSliderAttachment> (*gain, gainKnob, nullptr);
    gainKnob.setShowValueField (true);

    if (auto* smooth = parameter (juce::String (prefix) + "_smooth"))
    {
        smoothAttachment = std::make_unique<PolledAttachment> (*smooth, [this] (float v) { smoothChanged (v > 0.5f); });
        smoothAttachment->sendInitialUpdate();
    }
    addAndMakeVisible (smoothTag);
    smoothTag.onToggle = [this] {
        if (smoothAttachment != nullptr)
            smoothAttachment->setValueAsCompleteGesture (smoothTag.on ? 1.0f : 0.0f);
    };

    // The seven pictures; the EQ page's curve is the eighth. The choice comes back from the
    // state tree (the EQ page when none was stored).
    installOwnPictures();
    for (int i = 0; i < (int) pictures.size(); ++i)
    {
        pictures[(size_t) i] = makePicture (i);
        addChildComponent (*pictures[(size_t) i]);
    }
    const auto stored = tree.state.getProperty (vizKey (prefix));
    // A stored number is clamped rather than refused: one past the last page opens the EQ page, a
    // negative one the first picture.
    viz = stored.isVoid() ? eqPage : juce::jlimit (0, eqPage, (int) stored);
    expandTag.onClick = [this] { setPictureExpanded (! pictureExpanded); };
    pageTag.onClick = [this] (juce::Point<int> at) { showVizMenu (at); };
    halfTag.onToggle = [this] {
        // The cast gives null when the wave slot holds another kind of picture; the tag then
        // changes nothing and the repaint does no harm.
        if (auto* wave = dynamic_cast<DeviceScope*> (pictures[DeviceScope::wave].get()))
            wave->halfView = halfTag.on;
        repaint();
    };
    // The casts give the braced list one element type. The tags are added after the pictures,
    // which puts them in front of those in the child order.
    for (juce::Component* tag : { (juce::Component*) &pageTag, (juce::Component*) &expandTag, (juce::Component*) &halfTag })
        addChildComponent (tag);
    eq.onCurveClick = [this] { setViz (nextPicture()); };
    if (! processor.getProduct().bass())
        eq.onCurveMenu = [this] (juce::Point<int> at) { showVizMenu (at); };
    applyFade();

    startTimerHz (30);
    // The first refresh comes last because it fills, binds and lays out the controls made above.
    // With a device parameter it is reached through the attachment's callback; without one it is
    // called directly, so the panel is built either way.
    if (deviceAttachment != nullptr)
        deviceAttachment->sendInitialUpdate();
    else
        refreshDevice();
}

CapturedBlockPanel::~CapturedBlockPanel()
{
    closeTheater();
    stopTimer();
}

juce::RangedAudioParameter* CapturedBlockPanel::parameter (const juce::String& id) const
{
    return processor.getParameterTree().getParameter (id);
}

//==============================================================================
std::vector<CapturedBlockPanel::CircuitPart> CapturedBlockPanel::circuitParts (const juce::String& text)
{
    // Reads a comma-separated list of words with optional counts. "tube:4, diode, relay:2" gives
    // kind 1 four times and kind 5 once; "relay" is not in the table, keeps kind 0 and is dropped.
    // Several words may share a kind, as bjt, pnp and npn do.
    static const std::pair<const char*, int> kinds[] = { { "tube", 1 }, { "bjt", 2 },   { "pnp", 2 },         { "npn", 2 },
                                                         { "fet", 3 },  { "dsp", 4 },   { "diode", 5 },       { "ic", 6 },
                                                         { "transformer", 7 }, { "tape", 8 } };
    std::vector<CircuitPart> parts;
    for (auto token : juce::StringArray::fromTokens (text, ",", {}))
    {
        token = token.trim();
        if (token.isEmpty())
            continue;
        const int colon = token.indexOfChar (':');
        const auto word = (colon < 0 ? token : token.substring (0, colon)).trim().toLowerCase();
        int kind = 0;
        for (const auto& [name, k] : kinds)
            if (word == name)
                kind = k;
        int count = 1;
        if (colon >= 0)
        {
            const auto number = token.substring (colon + 1).trim();
            // A count that is not plain digits becomes 0 and drops the part, so "tube:x",
            // "tube:-1" and "tube:" give nothing, while a bare "tube" counts as one. containsOnly
            // is true for an empty string, which is why isNotEmpty is tested too. Counts above 12
            // are held at 12.
            count = number.containsOnly ("0123456789") && number.isNotEmpty() ? number.getIntValue() : 0;
        }
        if (kind != 0 && count > 0)
            parts.push_back ({ kind, std::min (count, 12) });
    }
    return parts;
}

//==============================================================================
int CapturedBlockPanel::selectedDeviceIndex (ProcessorFace& p)
{
    // Reads the parameter and not block.selectedIndex, so the answer is the pack asked for, even
    // before the block plays it. -1 means there are no packs. A missing parameter or a value out
    // of range falls back to 0, so a result of 0 or more is a valid index into packs.
    const int packs = p.getCapturedBlock().packs.size();
    if (packs == 0)
        return -1;
    auto* device = p.getParameterTree().getParameter ("preamp_device");
    if (device == nullptr)
        return 0;
    const int v = juce::roundToInt (device->convertFrom0to1 (device->getValue()));
    return v >= 0 && v < packs ? v : 0;
}

// Searches depth first, a folder's own entries before its subfolders. The pointer returned leads
// into the folders passed in and is good for as long as they are left unchanged.
const CapturedBlockPanel::Entry* CapturedBlockPanel::findEntry (const std::vector<Folder>& folders, int pack)
{
    for (const auto& folder : folders)
    {
        for (const auto& entry : folder.entries)
            if (entry.packs.contains (pack))
                return &entry;
        if (auto* found = findEntry (folder.children, pack))
            return found;
    }
    return nullptr;
}

// Looks through the factory and user lists before the folders, so the first match in that order
// wins. The result points into the given tree: showDeviceMenu ticks an item by comparing
// addresses, which works because it walks the same tree it searched.
const CapturedBlockPanel::Entry* CapturedBlockPanel::findDeviceEntry (const Tree& tree, int pack)
{
    for (const auto* list : { &tree.factory, &tree.user })
        for (const auto& entry : *list)
            if (entry.packs.contains (pack))
                return &entry;
    return findEntry (tree.folders, pack);
}

// The name under which a pack's settings are remembered. It does not use the pack's index, so the
// memory still fits after the list is reordered. The "name:" prefix keeps a title from being taken
// for a rigId; packs without a rigId that share a title share one key.
juce::String CapturedBlockPanel::deviceKey (const device::DeviceLibrary::Pack& pack)
{
    if (pack.rigId.isNotEmpty())
        return pack.rigId;
    return "name:" + (pack.title.isNotEmpty() ? pack.title : pack.name);
}

// Lists the parameters that belong to a pack's memory; selectChannel uses it for saving and for
// restoring, so an id added here takes part in both. EQ parameters are found by their prefix
// instead of being named, which also takes in an id such as preamp_eq_mode.
juce::StringArray CapturedBlockPanel::channelParamIds (ProcessorFace& p)
{
    juce::StringArray ids { "preamp_gain", "preamp_smooth", "preamp_boost" };
    for (int i = 1; i <= 6; ++i)
        ids.add ("preamp_meas" + juce::String (i));
    ids.add (core::CapturedBlock::selParamId ("preamp", 0));
    ids.add (core::CapturedBlock::selParamId ("preamp", 1));
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (ranged->getParameterID().startsWith ("preamp_eq_"))
                ids.addIfNotAlreadyThere (ranged->getParameterID());
    return ids;
}

// A ValueTree is a handle to shared data, so appending through the by-value argument changes the
// caller's tree. Without `create` an unknown key gives an invalid tree, which selectChannel reads
// as a first visit. The null undo manager keeps these writes out of any undo history.
juce::ValueTree CapturedBlockPanel::channelMemoryNode (juce::ValueTree channels, const juce::String& key, bool create)
{
    auto node = channels.getChildWithProperty ("id", key);
    if (! node.isValid() && create)
    {
        node = juce::ValueTree ("Channel");
        node.setProperty ("id", key, nullptr);
        channels.appendChild (node, nullptr);
    }
    return node;
}

// Takes a plain value, such as a dB or an index, and sets it on the host as one complete gesture.
// An unknown id is ignored, so callers may pass ids that this product's layout lacks.
void CapturedBlockPanel::setParameterValue (ProcessorFace& p, const juce::String& id, float value)
{
    auto* param = p.getParameterTree().getParameter (id);
    if (param == nullptr)
        return;
    const float normal = param->convertTo0to1 (value);
    const float current = param->getValue();
    // Values are compared in the 0..1 range, where a difference within one float epsilon of the
    // larger counts as equal. Restoring a pack whose settings already match thus sends the host no
    // gestures and no notifications.
    const float diff = std::abs (normal - current);
    if (diff <= std::numeric_limits<float>::min()
        || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (normal), std::abs (current)))
        return;
    param->beginChangeGesture();
    param->setValueNotifyingHost (normal);
    param->endChangeGesture();
}

// Returns true when the pack changed, and the callers here refresh the panel on that. The order
// matters: the old pack's settings must be read before anything is written, as the same parameters
// then take the new pack's values. Asking for the current pack returns false and leaves its memory
// untouched.
bool CapturedBlockPanel::selectChannel (ProcessorFace& p, int pack)
{
    auto& block = p.getCapturedBlock();
    const int current = selectedDeviceIndex (p);
    if (pack < 0 || pack >= block.packs.size() || pack == current)
        return false;
    // A copy, not a reference: parameter listeners and a push to the rig run before its last use
    // below, and the copy holds even if the pack list changes meanwhile.
    const auto target = block.packs.getReference (pack);
    const auto ids = channelParamIds (p);

    auto& state = p.getParameterTree().state;
    auto channels = state.getChildWithName ("AmpChannels");
    if (! channels.isValid())
    {
        channels = juce::ValueTree ("AmpChannels");
        state.appendChild (channels, nullptr);
    }

    // Leaving a pack remembers its settings and when it was left.
    if (current >= 0)
    {
        auto node = channelMemoryNode (channels, deviceKey (block.packs.getReference (current)), true);
        for (const auto& id : ids)
        {
            auto* param = p.getParameterTree().getParameter (id);
            // Plain values are stored, not normalised ones, to match what setParameterValue takes
            // on the way back. A parameter that does not exist is stored as 0, which does nothing
            // later because setParameterValue ignores its id.
            node.setProperty (id, param != nullptr ? (double) param->convertFrom0to1 (param->getValue()) : 0.0, nullptr);
        }
        // A running count kept on the parent node, not a clock time. Leaving A, then B, then A
        // again gives A turn 3 and B turn 2; defaultChannel then prefers A, the highest.
        const int turn = (int) channels.getProperty ("turn", 0) + 1;
        channels.setProperty ("turn", turn, nullptr);
        node.setProperty ("turn", turn, nullptr);
    }

    setParameterValue (p, "preamp_device", (float) pack);
    // Skipped when writing preamp_device has already brought the block to this pack. The push at
    // the end is made in either case, since it follows the settings written below.
    if (block.selectedIndex != pack)
        p.pushStateToRig();

    const auto node = channelMemoryNode (channels, deviceKey (target), false);
    if (node.isValid())
    {
        // An id the stored node lacks is passed over and keeps the value it has now, instead of
        // being set to 0.
        for (const auto& id : ids)
            if (node.hasProperty (id))
                setParameterValue (p, id, (float) (double) node.getProperty (id));
    }
    else
    {
        // A first visit starts from the resting positions the pack's rig names.
        const auto defaults = params::packControlDefaults (target.rigFile.chain);
        // The knob defaults are normalised while setParameterValue expects plain values, so each
        // is converted out here and back inside. The selector defaults below are passed on as they
        // are.
        for (int i = 0; i < 6; ++i)
            if (auto* param = p.getParameterTree().getParameter ("preamp_meas" + juce::String (i + 1)))
                setParameterValue (p, param->getParameterID(), param->convertFrom0to1 (defaults.knob[(size_t) i]));
        for (int i = 0; i < 2; ++i)
            setParameterValue (p, core::CapturedBlock::selParamId ("preamp", i), (float) defaults.selector[(size_t) i]);
        // Gain, smooth and the EQ are not set on a first visit: they carry over from the pack just
        // left.
        setParameterValue (p, "preamp_boost", 0.0f);
    }
    p.pushStateToRig();
    return true;
}

// Picks the channel that opens when a device is chosen from the menu. The one left most recently
// wins; with no such memory it is the channel with the rigId named below, and failing that the
// entry's first pack. An entry without packs gives -1, which selectChannel refuses.
int CapturedBlockPanel::defaultChannel (ProcessorFace& p, const Entry& entry)
{
    if (entry.packs.isEmpty())
        return -1;
    const auto& packs = p.getCapturedBlock().packs;
    int chosen = entry.packs.getFirst();
    for (int i : entry.packs)
        if (i >= 0 && i < packs.size() && packs.getReference (i).rigId == "ir-x-ch2-poweramp-67e9")
            chosen = i;
    const auto channels = p.getParameterTree().state.getChildWithName ("AmpChannels");
    // Turns start at 1, so with the strict comparison a channel without a stored turn reads as 0
    // and cannot displace the default chosen above.
    int best = 0;
    for (int i : entry.packs)
    {
        if (i < 0 || i >= packs.size())
            continue;
        const auto node = channels.isValid() ? channels.getChildWithProperty ("id", deviceKey (packs.getReference (i))) : juce::ValueTree();
        const int turn = node.isValid() ? (int) node.getProperty ("turn", 0) : 0;
        if (turn > best)
        {
            chosen = i;
            best = turn;
        }
    }
    return chosen;
}

//==============================================================================
std::vector<EqSection::Band> CapturedBlockPanel::nativeBands (const std::vector<vardo::rigplayer::Section>& sections, const char* idPrefix)
{
    std::vector<EqSection::Band> bands;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& s = sections[i];
        if (s.sweep <= 0)
            continue;
        const auto& t = s.trusted;
        // With two or more levels, a section whose trusted range runs backwards is left out.
        // Indices 2 to 8 with 100 to 5000 Hz pass; the same indices with 100 to 80 Hz do not, as
        // 80 <= 100. A hiHz of 0 leaves the frequencies untested.
        const bool ranged = t.loHz > 0.0 || t.hiHz > 0.0 || t.loIndex != 0 || t.hiIndex != 0;
        const bool inverted = t.hiIndex < t.loIndex || (t.hiHz > 0.0 && t.hiHz <= t.loHz);
        if (t.levels >= 2 && ranged && inverted)
            continue;

        EqSection::Band band;
        band.name = juce::String (s.name).toUpperCase();
        // Counts the bands kept so far, not the sections, so a skipped section uses up no colour.
        // The sixth band starts again at the first colour.
        band.colour = juce::Colour (bandPalette[bands.size() % 5]);
        // Numbered by the section's own place, counting from 1: when the first section is skipped,
        // the second still drives _meas2. buildToneSwitches numbers its parameters the same way,
        // and the two must agree.
        band.paramId = juce::String (idPrefix) + "_meas" + juce::String ((int) i + 1);
        band.steps = (int) s.positions.size();
        band.isGain = false;
        const int points = s.grid.points;
        if (s.positions.size() >= 2 && points >= 2 && (int) s.positions.front().db.size() == points
            && (int) s.positions.back().db.size() == points)
        {
            // The marker goes where the curves of the first and last knob position differ most.
            // The strict comparison keeps the lowest frequency among equal differences.
            int best = 0;
            double most = -1.0;
            for (int j = 0; j < points; ++j)
            {
                const double d = std::abs (s.positions.back().db[(size_t) j] - s.positions.front().db[(size_t) j]);
                if (d > most)
                {
                    most = d;
                    best = j;
                }
            }
            // Grid points are evenly spaced in log frequency. From 20 to 20000 Hz with 4 points,
            // best = 1 gives 20 * 1000^(1/3) = 200 Hz.
            band.markerHz = s.grid.fLo * std::pow (s.grid.fHi / s.grid.fLo, (double) best / (double) (points - 1));
        }
        else
        {
            // Without comparable curves: where the section's bands move the most.
            double most = -1.0;
            // The first of equally wide bands wins, since a later one must exceed it. A band that
            // moves 12 dB beats one that moves 6, and a frequency that is not positive becomes 0.
            for (const auto& b : s.bands)
                if (const double d = std::abs (b.rangeDb[1] - b.rangeDb[0]); d > most)
                {
                    most = d;
                    band.markerHz = b.hz > 0.0 ? b.hz : 0.0;
                }
        }
        // A section that moves a frequency names it at each knob position.
        if (s.bands.empty() && ! s.positions.empty() && s.positions.front().hz > 0.0)
            band.hzText = [section = s] (double x) { return bandLabel (section, x); };
        // A band with hzText holds its own copy of the section, so its labels still work after the
        // sections passed in are gone.
        bands.push_back (band);
    }
    return bands;
}

double CapturedBlockPanel::deviceToneDb (const std::vector<double>& grid, const std::vector<double> (&curves)[2],
                                         const std::vector<vardo::rigplayer::BandCoefficients> (&bands)[2], double rate, double hz)
{
    // A curve on the grid, read between grid points along log frequency.
    auto curveDb = [&grid, hz] (const std::vector<double>& curve) {
        // A curve whose length does not match the grid counts as flat, 0 dB. Beyond either end of
        // the grid the end value holds, so nothing is extrapolated.
        if (grid.empty() || curve.size() != grid.size())
            return 0.0;
        if (hz <= grid.front())
            return curve.front();
        if (hz >= grid.back())
            return curve.back();
        for (size_t i = 1; i < grid.size(); ++i)
            if (hz <= grid[i])
            {
                // Guards the division below: two equal grid frequencies would make the logarithm
                // of their ratio zero.
                if (grid[i - 1] >= grid[i])
                    return curve[i - 1];
                // Between 100 Hz at 0 dB and 1000 Hz at 6 dB, 316 Hz lies halfway on the log axis
                // and reads 3 dB.
                return curve[i - 1] + (curve[i] - curve[i - 1]) * std::log (hz / grid[i - 1]) / std::log (grid[i] / grid[i - 1]);
            }
        return curve.back();
    };
    // The angle of hz on the unit circle at the host's rate; 48000 stands in while no rate is
    // known, which avoids dividing by zero. z1 and z2 are the delays of one and two samples at
    // that frequency.
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / (rate > 0.0 ? rate : 48000.0);
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    double sum = 0.0;
    for (int bank = 0; bank < 2; ++bank)
    {
        sum += curveDb (curves[bank]);
        for (const auto& c : bands[bank])
        {
            // The response of one second-order filter whose leading denominator coefficient is 1.
            // Filters in series multiply, so their dB values add up, over both banks. The floor of
            // 1e-12 turns a perfect null into -240 dB instead of minus infinity.
            const auto h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
            sum += 20.0 * std::log10 (std::max (std::abs (h), 1e-12));
        }
    }
    return sum;
}

void CapturedBlockPanel::applyEqMode()
{
    // Decides between the device's own tone controls and the product's standard EQ. On a guitar,
    // mode 0 asks for the device's and takes effect when the device yields at least one band; a
    // missing mode parameter counts as 1, the standard EQ. On a bass the mode is not consulted.
    const auto bands = nativeBands (block.player.effectiveSections(), prefix);
    int choice = 1;
    if (auto* mode = parameter (juce::String (prefix) + "_eq_mode"))
        choice = juce::roundToInt (mode->convertFrom0to1 (mode->getValue()));
    const bool bass = processor.getProduct().bass();
    const bool deviceTone = bass ? block.hasNativeTone : (choice == 0 && ! bands.empty());
    deviceToneShown = deviceTone;
    // A bass product plays the device's own tone whenever the device has one.
    if (deviceTone)
    {
        eq.buildBands (bands);
        // The player's curves and filters are read anew for each frequency asked for, so the drawn
        // response follows the knobs without the bands being rebuilt. Capturing `this` is sound
        // because eq is a member of this panel.
        eq.deviceResponse = [this] (double hz) {
            const auto& player = block.player;
            return deviceToneDb (player.playerGrid, player.placedCurves, player.designedBands, player.hostRate, hz);
        };
    }
    else
    {
        eq.buildBands (EqSection::bandsFor (bass ? EqSection::bass : EqSection::guitar));
        // Cleared so that the response of a device shown earlier is not drawn into the standard
        // EQ's curve.
        eq.deviceResponse = nullptr;
    }
    eq.refresh();
}

//==============================================================================
void CapturedBlockPanel::refreshDevice()
{
    // Recording shownPack and shownRig here is what stops timerCallback from calling again on its
    // next tick. They come from the block, what it plays, while the header entry comes from the
    // parameter, what was asked for; the two may differ for a while.
    const auto* rig = block.loadedRig();
    shownPack = block.selectedIndex;
    shownRig = rig != nullptr;
    deviceTree = device::DeviceLibrary::buildFolders (block.packs);
    const int s = selectedDeviceIndex (processor);
    // Points into deviceTree, so it must be looked up after the tree is rebuilt and not kept past
    // the next rebuild. A found entry also means that s is a valid index into packs, on which the
    // header item below relies.
    const auto* entry = s >= 0 ? findDeviceEntry (deviceTree, s) : nullptr;

    // The selectors' bindings may hold the lever that the channels below replace.
    resetSelectors();
    deviceSelector.items.clear();
    if (entry != nullptr)
        deviceSelector.items.push_back ({ entry->name, block.packs.getReference (s).toneLevel, false });
    deviceSelector.selected = 0;
    deviceSelector.repaint();

    // A device with a single pack passes an empty list, which makes showChannels remove the lever.
    // On a bass, buildSelectors can then place one for a selector.
    if (entry != nullptr && entry->packs.size() > 1)
        showChannels (entry->labels, entry->packs.indexOf (s));
    else
        showChannels ({}, -1);

    deviceTitle = {};
    circuit.clear();
    juce::String gainName;
    int gainSteps = 0;
    if (rig != nullptr)
    {
        deviceTitle = rig->make.empty() ? juce::String (rig->model) : juce::String (rig->make) + " " + juce::String (rig->model);
        circuit = circuitParts (rig->circuit);
        // The first control with the gain role wins; its name becomes the knob's tooltip and its
        // number of captured values the knob's steps. Without such a control, or without a rig,
        // the steps are 0 and the tooltip is "GAIN".
        for (const auto& control : rig->captures.controls)
            if (control.role == vardo::rigplayer::ControlRole::Gain)
            {
                gainName = control.name;
                gainSteps = (int) control.values.size();
                break;
            }
    }
    gainKnob.setTooltip (gainName.isNotEmpty() ? gainName.toUpperCase() : "GAIN");
    gainKnob.setVisible (shownRig);
    // One step per captured gain position; the dial lands on them unless SMOOTH is on.
    gainKnob.setSteps (gainSteps);

    buildSelectors();
    buildToneSwitches();
    describeDevice (s, rig);

    // The EQ comes after the switches and before the layout. The layout pass is asked for
    // directly, because new child controls do not change the panel's size, which is what makes
    // JUCE call resized.
    applyEqMode();
    BlockFrame::resized();
    repaint();
}

void CapturedBlockPanel::showChannels (const juce::StringArray& names, int current)
{
    if (names.size() > 1)
    {
        // A kept lever gets this panel's request handler again, so it never asks for the
        // channels of the device it was made for.
        auto& lever = placeChannelLever (channelLever, names.size(), *this,
                                         [safe = juce::Component::SafePointer<CapturedBlockPanel> (this)] (int detent) {
                                             // The handler belongs to the lever, and the safe
                                             // pointer turns a call that arrives after the panel
                                             // is gone into nothing.
                                             if (safe != nullptr)
                                                 safe->channelRequest (detent);
                                         });
        lever.setChannels (names, current);
        // While the user drags the lever its detent is left alone; a refresh in mid-drag would
        // otherwise pull it from under the pointer. A current of -1 moves nothing either.
        if (current >= 0 && current < names.size() && ! lever.dragging)
            lever.setDetent (current, lever.isShowing());
        lever.setTooltip ("CHANNEL: " + names.joinIntoString (juce::String::fromUTF8 ("   \xc2\xb7   ")));
        lever.repaint();
    }
    else if (channelLever != nullptr)
    {
        removeChildComponent (channelLever.get());
        channelLever.reset();
    }
}

void CapturedBlockPanel::resetSelectors()
{
    // Attachments go before the components they drive, here and in each row, so that no parameter
    // update can reach a control already deleted.
    boostAttachment.reset();
    for (auto& row : selectorRows)
    {
        row.attachment.reset();
        if (row.segmented != nullptr)
            removeChildComponent (row.segmented.get());
        if (row.toggle != nullptr)
            removeChildComponent (row.toggle.get());
        row = {};
    }
    // -1 means that no selector has the role. boostClick tests boostRow to tell a plain switch
    // from a stepping selector, so it must not keep the last device's row.
    boostRow = -1;
    leverRow = -1;
    boostValues.clear();
}

void CapturedBlockPanel::buildSelectors()
{
    // Gives each of the first two selectors one of three forms: the BOOST key for boostRow, the
    // lever for leverRow (bass alone) or a switch of its own. Everything is reset first, so
    // calling this twice leaves no doubled controls.
    resetSelectors();
    namespace dc = devicecontrols;
    juce::Array<dc::Selector> selectors;
    for (const auto& c : block.selectorChoices())
        selectors.add ({ c.name, c.values });
    const bool bass = processor.getProduct().bass();
    boostRow = dc::boostSelectorIndex (selectors);
    if (bass)
    {
        const auto* entry = findDeviceEntry (deviceTree, selectedDeviceIndex (processor));
        // The last argument is true when the device has several channels, in which case
        // showChannels has already taken the lever for them.
        leverRow = dc::leverSelectorIndex (selectors, boostRow, entry != nullptr && entry->packs.size() > 1);
    }

    // Without a selector of its own, a guitar device's BOOST key follows the stage's boost
    // switch whenever a pack is loaded.
    hasBoost = boostRow >= 0 ? ! bass : block.selectedName.isNotEmpty() && ! bass;
    // The key drives preamp_boost here as a plain on/off switch. When a selector holds the boost,
    // the loop below binds the key to that selector's parameter instead.
    if (boostRow < 0 && hasBoost)
    {
        boostKey.setTooltip ("BOOST:   two captures up the GAIN dial, past its top 3 dB harder a step");
        if (auto* boost = parameter ("preamp_boost"))
            boostAttachment = dc::bindBoostKey (*boost, boostKey, false);
    }

    // Two is the number of selector parameters, 0 and 1, that channelParamIds remembers and
    // selectChannel sets; further selectors of a device get no control.
    for (int k = 0; k < std::min (2, selectors.size()); ++k)
    {
        const auto& selector = selectors.getReference (k);
        auto& row = selectorRows[(size_t) k];
        row.name = selector.title;
        row.values = selector.choices;
        row.onOff = dc::isOnOff (selector.choices);
        const auto tooltip = dc::selectorTooltip (selector);
        auto* p = parameter (core::CapturedBlock::selParamId (prefix, k));
        if (k == boostRow)
        {
            boostValues = selector.choices;
            boostKey.setTooltip (tooltip);
            if (p != nullptr)
                boostAttachment = dc::bindBoostKey (*p, boostKey, true);
        }
        else if (k == leverRow)
        {
            // No channel handler is passed: this lever moves a selector parameter through its
            // attachment and must not end up in channelRequest.
            auto& lever = placeChannelLever (channelLever, selector.choices.size(), *this, nullptr);
            lever.names = selector.choices;
            lever.selected = 0;
            lever.hovered = -1;
            lever.setDetent (0, isShowing());
            lever.setTooltip (tooltip);
            if (p != nullptr)
                row.attachment = dc::bindLeverSelector (*p, lever, selector.choices);
        }
        else
        {
            if (bass)
            {
                row.toggle = std::make_unique<ToggleSwitch>();
                dc::setUpCompactToggle (*row.toggle, selector.title, selector.choices, tooltip);
                addAndMakeVisible (*row.toggle);
            }
            else
            {
                row.segmented = std::make_unique<VSwitch>();
                dc::setUpSelectorSwitch (*row.segmented, selector.choices, tooltip);
                addAndMakeVisible (*row.segmented);
            }
            // Exactly one of the two pointers is set, the toggle on a bass and the segmented
            // switch on a guitar.
            if (p != nullptr)
                row.attachment = dc::bindSelector (*p, row.segmented.get(), row.toggle.get(), selector.choices.size(),
                                                   [this] { repaint(); });
        }
    }
}

void CapturedBlockPanel::resetToneSwitches()
{
    for (auto& slot : toneSwitches)
    {
        // The same order as in resetSelectors: the binding first, then the toggle it drives.
        slot.attachment.reset();
        if (slot.toggle != nullptr)
            removeChildComponent (slot.toggle.get());
        slot = {};
    }
}

void CapturedBlockPanel::buildToneSwitches()
{
    // Resets before the product test, so no toggle can remain whichever way the function leaves.
    resetToneSwitches();
    if (! processor.getProduct().bass())
        return;
    const auto sections = block.player.effectiveSections();
    size_t t = 0;
    for (size_t j = 0; j < sections.size() && t < toneSwitches.size(); ++j)
    {
        const auto& section = sections[j];
        if (! devicecontrols::isToneSwitch (section))
            continue;
        // t counts the toggles placed while j stays the section's index, and the parameter follows
        // j: if sections 0 and 3 are tone switches, they fill slots 0 and 1 and drive _meas1 and
        // _meas4.
        auto& slot = toneSwitches[t++];
        slot.toggle = std::make_unique<ToggleSwitch>();
        devicecontrols::setUpCompactToggle (*slot.toggle, juce::String::fromUTF8 (section.name.c_str()),
                                            devicecontrols::toneSwitchLabels (section), devicecontrols::toneSwitchTooltip (section));
        addAndMakeVisible (*slot.toggle);
        if (auto* p = parameter (juce::String (prefix) + "_meas" + juce::String ((int) j + 1)))
            slot.attachment = devicecontrols::bindToneSwitch (*p, *slot.toggle);
    }
}

void CapturedBlockPanel::channelRequest (int detent)
{
    // Works on a tree of its own: selectChannel writes preamp_device, whose attachment can run
    // refreshDevice and replace deviceTree, while the entry found here stays valid. A detent
    // outside the entry's packs is ignored, and the current channel's detent makes selectChannel
    // return false, so nothing is rebuilt.
    const auto tree = device::DeviceLibrary::buildFolders (block.packs);
    const auto* entry = findDeviceEntry (tree, selectedDeviceIndex (processor));
    if (entry == nullptr || detent < 0 || detent >= entry->packs.size())
        return;
    if (selectChannel (processor, entry->packs[detent]))
        refreshDevice();
}

//==============================================================================
void CapturedBlockPanel::showDeviceMenu()
{
    deviceTree = device::DeviceLibrary::buildFolders (block.packs);
    const int current = selectedDeviceIndex (processor);
    const auto* currentEntry = current >= 0 ? findDeviceEntry (deviceTree, current) : nullptr;
    // Maps menu ids to packs: item id n stands for table[n - 1], as JUCE keeps 0 for a menu closed
    // without a choice. It is shared because the menu's callback holds on to it after this
    // function has returned.
    auto table = std::make_shared<std::vector<int>>();

    auto addItem = [this, &table, currentEntry] (juce::PopupMenu& menu, const Entry& e) {
        // A device with several channels is one item, which stands for the channel that
        // defaultChannel picks while the menu is being built.
        const int pack = defaultChannel (processor, e);
        juce::PopupMenu::Item item (e.name);
        item.itemID = (int) table->size() + 1;
        if (pack >= 0 && pack < block.packs.size())
            item.colour = voicingColour (block.packs.getReference (pack).toneLevel);
        item.isTicked = &e == currentEntry;
        menu.addItem (item);
        table->push_back (pack);
    };
    std::function<bool (juce::PopupMenu&, const Folder&)> addFolder = [&] (juce::PopupMenu& parent, const Folder& f) {
        juce::PopupMenu sub;
        bool ticked = false;
        for (const auto& e : f.entries)
        {
            addItem (sub, e);
            ticked = ticked || &e == currentEntry;
        }
        // The call stands before `|| ticked` on purpose: the other way round, short-circuiting
        // would skip building the subfolders that follow a ticked entry. The result travels
        // upward, so each folder on the way to the current device is ticked.
        for (const auto& child : f.children)
            ticked = addFolder (sub, child) || ticked;
        parent.addSubMenu (f.name, sub, true, juce::Image(), ticked);
        return ticked;
    };
    auto hasItem = [] (const juce::PopupMenu& m) {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            if (! it.getItem().isSeparator)
                return true;
        return false;
    };

    juce::PopupMenu menu;
    for (const auto& e : deviceTree.factory)
        addItem (menu, e);
    if (! deviceTree.user.empty())
    {
        if (hasItem (menu))
            menu.addSeparator();
        for (const auto& e : deviceTree.user)
            addItem (menu, e);
    }
    if (! deviceTree.folders.empty())
    {
        if (hasItem (menu))
            menu.addSeparator();
        for (const auto& f : deviceTree.folders)
            addFolder (menu, f);
    }
    if (! hasItem (menu))
    {
        // Nothing to choose yet: the menu says how to add captures and opens their folder.
        const auto product = productName (processor.getProduct());
        auto hint = noCapturesMenu (product);
        addLeftOut (hint, processor.getDeviceRefusals());
        // This handler uses just the opener and the product name it captured, not the panel, so it
        // needs no safe pointer.
        onfirst::show (hint, &deviceSelector, juce::PopupMenu::Options().withTargetComponent (&deviceSelector),
                       [opener = folderOpener, product] (int id) {
                           if (id == openDevicesFolderId)
                               vardo::appkit::openExternally (device::DeviceLibrary::devicesFolder (product).getFullPathName(), opener);
                       });
        return;
    }
    addLeftOut (menu, processor.getDeviceRefusals());
    onfirst::show (menu, &deviceSelector, juce::PopupMenu::Options().withTargetComponent (&deviceSelector),
                   [safe = juce::Component::SafePointer<CapturedBlockPanel> (this), table] (int id) {
                       // Covers a panel deleted while the menu was open, a menu closed without a
                       // choice (id 0) and ids past the table, which belong to no pack.
                       if (safe == nullptr || id <= 0 || id > (int) table->size())
                           return;
                       // The pack list may have changed since the menu was built; selectChannel
                       // checks the index against the present list and refuses one out of range,
                       // -1 included.
                       if (selectChannel (safe->processor, (*table)[(size_t) id - 1]))
                           safe->refreshDevice();
                   });
}

void CapturedBlockPanel::showBoostMenu()
{
    auto* out = parameter ("out_boost");
    if (out == nullptr)
        return;
    const int current = juce::roundToInt (out->convertFrom0to1 (out->getValue()));
    juce::PopupMenu menu;
    menu.addSectionHeader ("BOOST OUTPUT");
    // Ids run from 1 to 5 and index boostSteps at id - 1, so id 4 sets 6 dB. The value is rounded
    // before the comparison; one that matches no step leaves every item unticked.
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, signedDb (boostSteps[i]) + " dB", true, current == boostSteps[i]);
    onfirst::show (menu, &boostKey, juce::PopupMenu::Options().withTargetComponent (&boostKey),
                   [safe = juce::Component::SafePointer<CapturedBlockPanel> (this)] (int id) {
                       if (safe == nullptr || id < 1 || id > 5)
                           return;
                       if (auto* p = safe->parameter ("out_boost"))
                       {
                           p->beginChangeGesture();
                           p->setValueNotifyingHost (p->convertTo0to1 ((float) boostSteps[id - 1]));
                           p->endChangeGesture();
                       }
                   });
}

void CapturedBlockPanel::boostClick()
{
    if (boostAttachment == nullptr)
        return;
    // Without a selector the key is a switch: a click writes the opposite of what it shows now, 0
    // when latched and 1 otherwise.
    if (boostRow < 0)
    {
        boostAttachment->setValueAsCompleteGesture (boostKey.latched ? 0.0f : 1.0f);
        return;
    }
    // A selector steps to its next value, wrapping after the last.
    auto* row = parameter (core::CapturedBlock::selParamId (prefix, boostRow));
    if (row == nullptr || boostValues.isEmpty())
        return;
    const int current = juce::roundToInt (row->convertFrom0to1 (row->getValue()));
    // With three values, a click at index 2 gives (2 + 1) % 3 = 0. The empty list is turned away
    // above, since the remainder by zero is undefined.
    boostAttachment->setValueAsCompleteGesture ((float) ((current + 1) % boostValues.size()));
}

//==============================================================================
void CapturedBlockPanel::layoutBody (juce::Rectangle<int> body)
{
    if (pictureExpanded)
    {
        // The picture takes the whole body; the device's controls and the EQ row step aside,
        // and the header line runs through where the hidden selector was.
        headerGap = {};
        setDeviceChildrenVisible (false);
        eq.setControlsVisible (false);
        dividerX = { -1, -1 };
        columns = {};
        layoutPicture (body);
        return;
    }
    setDeviceChildrenVisible (true);
    eq.setControlsVisible (true);

    // Header selector, centred between the title and the power area.
    const int titleRight = showTitle ? titleBounds().getRight() : 18;
    const int headerW = getWidth() - (showsPowerButton() ? (powerWidth / 2) * 2 : 0);
    // The selector shrinks to the space available and the span cannot go below zero. With headerW
    // 600 and a title ending at 120, the span is 444; a selector 200 wide then starts at 120 + 9 +
    // 122 = 251.
    const int span = std::max (headerW - titleRight - 36, 0);
    const int selW = std::min (deviceSelector.idealWidth(), span);
    deviceSelector.setBounds (titleRight + 9 + (span - selW) / 2, 1, selW, headerHeight);
    headerGap = deviceSelector.getBounds();

    const int x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();
    int rest = w;
    // A bass device's left column also holds the BLEND rail; its middle column only the lever.
    int leftWanted = 160, middleWanted = 150;
    if (bassKnobs != nullptr)
    {
        // The column follows the body's height, up to a limit, and stays wide enough for the
        // smooth tag: a body 240 high gives 181 + 66 = 247, unless the tag is wider than 181.
        leftWanted = std::max (std::min (h - 59, 200), smoothTagWidth()) + 66;
        int lever = 0;
        if (channelLever != nullptr)
        {
            float widest = 0.0f;
            for (const auto& n : channelLever->names)
                widest = std::max (widest, ui::textWidth (n.toUpperCase(), ui::font (13.0f), 0.1f));
            // Rounded up here, while the lever's own width further down is rounded to the nearest,
            // so the width asked for is no less than the lever's: a text of 50.2 asks for 113 and
            // the lever takes 112.
            lever = (int) std::ceil (widest + 60.0f) + 2;
        }
        middleWanted = std::max (lever, 80);
    }
    // Widths are handed out from left to right, each taking at most what is left, so in a narrow
    // body the later columns shrink to 0 and do not turn negative. A guitar body 700 wide splits
    // into 160, 16, 150, 16 and 358.
    const int l1 = std::min (rest, leftWanted);
    rest -= l1;
    const int g1 = std::min (rest, 16);
    rest -= g1;
    const int l2 = std::min (rest, middleWanted);
    rest -= l2;
    const int g2 = std::min (rest, 16);
    rest -= g2;
    const int w3 = rest;
    const int x2 = x + l1 + g1, x3 = x2 + l2 + g2;
    // Each line runs in the middle of its 16 pixel gap, at x + 168 and x + 334 in that example. -1
    // marks a gap that got no width, which isDividerShown reads as no line.
    dividerX = { g1 > 0 ? x + l1 + 8 : -1, g2 > 0 ? x2 + l2 + 8 : -1 };
    columns = { juce::Rectangle<int> (x, y, l1, h), juce::Rectangle<int> (x2, y, l2, h), juce::Rectangle<int> (x3, y, w3, h) };

    // Right column: the picture and the row of EQ knobs, below it or (by the view setting)
    // above it.
    const int r = std::min (h, 72);
    // The EQ row has first claim on the height: a body 240 high gives it 72, the gap 2 and the
    // picture 166. At 60 the row takes everything and the picture gets no height.
    const int gap = std::min (h - r, 2);
    const int top = eqRowOnTop ? y : y + h - r;
    layoutPicture ({ x3, eqRowOnTop ? y + r + gap : y, w3, h - r - gap });
    layoutEqRow ({ x3, top, w3, r });

    layoutLeftColumn (columns[0]);

    // Middle column: the BOOST key level with the EQ row, the channel lever over the rest.
    const auto keyFont = ui::font (13.0f);
    // The 29 pixels for the latch are added when there is text to show in it; without text the key
    // is as wide as its label and margins.
    const float latch = boostKey.latchText.isNotEmpty() ? std::max (1.0f, boostKey.latchTextWidth) + 29.0f : 0.0f;
    const int keyW = std::min (l2, juce::roundToInt (ui::textWidth (boostKey.label.toUpperCase(), keyFont, 0.1f) + 36.0f + latch));
    // The key gets its bounds even when it is hidden, because the lever below is placed from them;
    // it must therefore be laid out first.
    boostKey.setBounds (x2 + (l2 - keyW) / 2, top + (r - 24) / 2, keyW, 24);
    boostKey.setVisible (hasBoost);
    if (channelLever != nullptr)
    {
        float widest = 0.0f;
        for (const auto& n : channelLever->names)
            widest = std::max (widest, ui::textWidth (n.toUpperCase(), keyFont, 0.1f));
        const int lw = std::min (juce::roundToInt (widest + 60.0f) + 2, l2);
        if (eqRowOnTop)
        {
            const int leverTop = boostKey.getBottom() + 12;
            channelLever->setBounds (x2 + (l2 - lw) / 2, leverTop, lw, std::max (0, y + h - leverTop));
        }
        else
            channelLever->setBounds (x2 + (l2 - lw) / 2, y, lw, std::max (0, boostKey.getY() - 12 - y));
    }
}

void CapturedBlockPanel::paintBody (juce::Graphics& g)
{
    // A picture repainting itself (up to 60 times a second) repaints only its own area of
    // the panel: nothing the panel draws lies there but the EQ page's frame.
    if (pictureArea.contains (g.getClipBounds()))
    {
        paintPictureFrame (g);
        return;
    }
    paintLoudnessTag (g);
    if (! shownRig)
    {
        // The EQ stays usable; the device columns say what is missing. A device whose rig
        // names no make or model (a user's own capture file) is still a device.
        const auto area = columns[0].getUnion (columns[1]).toFloat();
        const auto font = ui::font (13.0f);
        g.setColour (emptyTextColour);
        ui::drawText (g, "No device loaded", font, juce::Justification::centred, area.withTrimmedBottom (area.getHeight() / 2.0f), 0.1f);
        if (block.packs.isEmpty())
        {
            // A first start: how to add captures, not what is missing. Its lines break where
            // words and folders end; the font's own fitting would cut a folder's name in two.
            const juce::Font hintFont (13.0f);
            const auto hintArea = noCapturesHintArea();
            g.setColour (juce::Colour (0xffa6a2bd));
            g.setFont (hintFont);
            g.drawFittedText (hintLines (noCapturesHint (productName (processor.getProduct())), hintFont, (float) hintArea.getWidth())
                                  .joinIntoString ("\n"),
                              hintArea, juce::Justification::centredTop, 4, 1.0f);
        }
    }
    paintRowLabels (g);
    if (pictureExpanded)
        return;
    g.setColour (dividerColour);
    for (size_t i = 0; i < dividerX.size(); ++i)
        if (isDividerShown (i))
            g.fillRect ((float) dividerX[i] - 0.5f, (float) columns[0].getY() + 4.0f, 1.0f, (float) columns[0].getHeight() - 8.0f);
    paintPictureFrame (g);
}

// The lower half of the area whose upper half holds the "No device loaded" message in paintBody.
// Both must split the same two columns at the same height, or the texts would overlap.
juce::Rectangle<int> CapturedBlockPanel::noCapturesHintArea() const
{
    const auto area = columns[0].getUnion (columns[1]).toFloat();
    return area.withTrimmedTop (area.getHeight() / 2.0f).reduced (8.0f, 0.0f).toNearestInt();
}

bool CapturedBlockPanel::isDividerShown (size_t i) const
{
    // Without a device the first two columns hold one message across both: no line
    // between them.
    if (i >= dividerX.size() || dividerX[i] < 0 || pictureExpanded)
        return false;
    return shownRig || i != 0;
}

void CapturedBlockPanel::paintPictureFrame (juce::Graphics& g)
{
    // The device pictures draw their own frame; the EQ curve (or an area left empty while
    // the whole-screen view shows the picture) is framed here.
    if (viz != eqPage && theater == nullptr)
        return;
    g.setColour (frameLine);
    g.drawRoundedRectangle (pictureArea.toFloat().expanded (0.5f), 4.0f, 1.0f);
}

void CapturedBlockPanel::paintOverChildren (juce::Graphics& g)
{
    // The base class paints first, so the status text lies over whatever it draws.
    BlockFrame::paintOverChildren (g);
    // A pack or capture that could not be read says why, over whichever picture shows; what
    // played before plays on.
    if (shownStatus.isNotEmpty() && ! pictureArea.isEmpty())
    {
        g.setColour (juce::Colour (0xffff8a3d));
        g.setFont (ui::font (12.0f));
        g.drawFittedText (shownStatus, pictureArea.reduced (8, 4).removeFromBottom (34), juce::Justification::centredBottom, 2, 1.0f);
    }
}

void CapturedBlockPanel::timerCallback()
{
    // The corner tags come in over a quarter second while the mouse is over the picture (or
    // while they are held) and go over half a second; never while the whole-screen view is open.
    float step = -1.0f / 15.0f;
    if (theater == nullptr && ! pictureArea.isEmpty()
        && (holdGlyphs || (isShowing() && pictureArea.contains (getMouseXYRelative()))))
        step = 2.0f / 15.0f;
    // At 30 ticks a second, 2/15 a tick fills the fade in 8 ticks, about 0.27 s, and 1/15 empties
    // it in 15 ticks, 0.5 s. At either end clamping gives back the same value, so a resting panel
    // calls applyFade no more.
    const float faded = juce::jlimit (0.0f, 1.0f, fade + step);
    if (faded != fade)
    {
        fade = faded;
        applyFade();
    }

    // The processor's own tick selects the pack a host, preset or restore asked for; the
    // panel follows what the block plays and what it has loaded.
    if (block.selectedIndex != shownPack || (block.loadedRig() != nullptr) != shownRig)
        refreshDevice();
    // Compared on each tick and repainted on a change alone; paintOverChildren draws the stored
    // copy, so an emptied status also clears the text.
    const auto status = processor.getCaptureStatus();
    if (status != shownStatus)
    {
        shownStatus = status;
        repaint();
    }
    followLoudness();
}
} // namespace tonewell
