/*
 * Makes the strip's blocks and places them in rows, with a plain labelled frame standing in where
 * the processor or the parameters a panel needs are absent. AMP, CAB IR, GATE and LIMIT come from
 * the class's member initialisers; build() then makes the blocks that depend on the product, ties
 * blocks to their on switches and wires the menus. resized() hands over to the two-row or
 * three-row layout, which reads the presence and place switches afresh through on() and post(), so
 * a changed switch takes effect at the next layout. openMenu() reaches its block by station name
 * through blockFor().
 */
#include "rigwindow/FaceplateView.h"

#include "editor/ProcessorBindings.h"
#include "panels/CabinetBlock.h"

#include "constants/Palette.h"
#include "editor/BlockMenus.h"
#include "editor/CachedFlag.h"
#include "editor/ChorusBlock.h"
#include "editor/CompBlock.h"
#include "editor/DriveBlock.h"
#include "editor/FilterBlock.h"
#include "editor/GuardBlock.h"
#include "editor/OctaveScope.h"
#include "chain/ChainMeters.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "panels/CapturedBlockPanel.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int gapWidth = 14;

// The gap shrinks with the space left, so widths never go negative: 9 pixels left give a gap of 9,
// and none left gives 0.
int gapFrom (int rest)
{
    return std::min (rest, gapWidth);
}

// Feeds at rest for strips drawn without a running chain.
ChainMeters& restingMeters()
{
    // Built on the first call and shared by the strips that have no chain. It lives until the
    // program ends, so readers that hold a reference to it outlast no strip's meters.
    static ChainMeters resting;
    return resting;
}
} // namespace

FaceplateView::FaceplateView (ProcessorFace& processor)
    : FaceplateView (processor.getProduct(), processor.getParameterTree(), processor.meters, &processor)
{
}

FaceplateView::FaceplateView (const Product& productRecord, juce::AudioProcessorValueTreeState& parameterTree)
    : FaceplateView (productRecord, parameterTree, restingMeters(), nullptr)
{
}

// Members are initialised in the order the class declares them. The tree, meters and processor
// come before the blocks there, and makeAmp(), makeCabinet() and makeGuard() read them while the
// object is still under construction, so that order must hold.
FaceplateView::FaceplateView (const Product& productRecord, juce::AudioProcessorValueTreeState& parameterTree, ChainMeters& chainMeters,
                              ProcessorFace* chain)
    : product (productRecord),
      tree (parameterTree),
      meters (chainMeters),
      processor (chain),
      delay (parameterTree, chain != nullptr ? DelayBlock::sourcesOf (*chain) : DelayBlock::Sources {})
{
    if (chain != nullptr)
    {
        // The rate is passed as a function, so the reverb block can ask the chain for the current
        // value instead of keeping the one from construction.
        reverb.setTaps (chain->getReverbInputTap(), chain->getReverbTailTap(), [chain] { return chain->getSampleRate(); });
        reverb.onDragState = workspaceGesture (chain->getWorkspace());
    }
    reverb.showSpectra = prefs::cachedFlag (product);
    build();
}

std::unique_ptr<BlockFrame> FaceplateView::makeAmp()
{
    // The captured-device panel needs the processor's block and equaliser taps, so a strip over a
    // bare tree gets an empty frame.
    if (processor == nullptr)
        return std::make_unique<BlockFrame> ("Amp", 0);
    return std::make_unique<CapturedBlockPanel> (*processor, processor->getCapturedBlock(), "Amp", "preamp", 0,
                                                 processor->getPostEqTap(), processor->getPreEqTap());
}

std::unique_ptr<BlockFrame> FaceplateView::makeCabinet()
{
    if (processor != nullptr)
        return std::make_unique<CabinetBlock> (*processor);
    return std::make_unique<BlockFrame> ("CAB IR", 0);
}

std::unique_ptr<BlockFrame> FaceplateView::makeGuard (bool limiter)
{
    auto* main = tree.getParameter (limiter ? "limiter_ceiling" : "gate_threshold");
    auto* on = tree.getParameter (limiter ? "limiter_on" : "gate_on");
    // Both the level and the switch are dereferenced below, so one missing parameter is enough to
    // fall back to the frame.
    if (main == nullptr || on == nullptr)
        return std::make_unique<BlockFrame> (limiter ? "LIMIT" : "GATE", 1);

    // The lamp functions outlive this call. Capturing m by reference reaches the ChainMeters
    // object itself, not a local variable. Both divide a negative decibel figure by a negative
    // full scale: 3 dB of limiting gives -3 / -6 = 0.5, and 20 dB of gating gives -20 / -40 = 0.5.
    auto& m = meters;
    std::unique_ptr<GuardBlock> block;
    if (limiter)
    {
        // 6 dB of limiting lights the lamp fully.
        block = std::make_unique<GuardBlock> ("LIMIT", *main, *on, -3.0f, -0.1f, false,
                                              [&m] { return m.limiterReductionDb.load (std::memory_order_relaxed) / -6.0f; },
                                              m.limiterActive);
        block->setNumberDecimals (1);
        for (float v : { -3.0f, -2.5f, -2.0f, -1.5f, -1.0f, -0.5f })
            block->addTick (v, true);
        block->tickDecimals = 1;
        block->railOnLeft = false;
        block->getRail().setTooltip ("LIMIT: ceiling");
    }
    else
    {
        // 40 dB of gating lights the lamp fully; silence at the input leaves it dark.
        block = std::make_unique<GuardBlock> ("GATE", *main, *on, -80.0f, -30.0f, true,
                                              [&m] {
                                                  if (m.inputLevelDb.load (std::memory_order_relaxed) <= -89.5f)
                                                      return 0.0f;
                                                  return m.gateGainDb.load (std::memory_order_relaxed) / -40.0f;
                                              },
                                              m.gateCutWhilePlaying);
        block->setNumberDecimals (0);
        // Whole numbers keep the v % 10 test exact. The remainder takes the sign of v, so -75 % 10
        // is -5 and -70 % 10 is 0: the flag is set at -80, -70 and so on to -30.
        for (int v = -80; v <= -30; v += 5)
            block->addTick (static_cast<float> (v), v % 10 == 0);
        block->getRail().setTooltip ("GATE: threshold");
    }
    if (processor != nullptr)
    {
        // A drag or a typed value on the rail is one undo step.
        block->getRail().onDragState = workspaceGesture (processor->getWorkspace());
    }
    return block;
}

FaceplateView::~FaceplateView()
{
    // Blocks go in the reverse of their declaration order.
    drive.reset();
    comp.reset();
    chorus.reset();
    envelope.reset();
    octave.reset();
}

std::unique_ptr<BlockFrame> FaceplateView::makeOctave()
{
    auto* mix = tree.getParameter ("octave");
    auto* on = tree.getParameter ("octave_on");
    auto* tone = tree.getParameter ("octave_tone_hz");
    // The lamp function and the scope read the processor, so this station needs it as well as the
    // three parameters. GATE and LIMIT manage with the meters alone.
    if (processor == nullptr || mix == nullptr || on == nullptr || tone == nullptr)
        return std::make_unique<BlockFrame> ("OCTAVE", 1);

    auto* chain = processor;
    // octaveLampFlag is declared ahead of octave in the class and so is destroyed after the block
    // that receives it here.
    auto block = std::make_unique<GuardBlock> ("OCTAVE", *mix, *on, 0.0f, 1.0f, false,
                                               [chain] { return chain->octaveTracking.load (std::memory_order_relaxed) ? 1.0f : 0.0f; },
                                               octaveLampFlag);
    block->hideLamp();
    // Multiplying the index avoids the rounding error that repeated adding of 0.1 would build up.
    // The flag is set at 0, 0.5 and 1.
    for (int i = 0; i <= 10; ++i)
        block->addTick (static_cast<float> (i) * 0.1f, i == 0 || i == 5 || i == 10);
    block->showTickLabels = false;

    // A drag, a typed value or a reset on either rail is one undo step.
    auto bracket = workspaceGesture (processor->getWorkspace());
    auto& rail = block->getRail();
    bass::asBassAmount (rail, "MIX");
    rail.setTooltip ("MIX: WET/DRY");
    rail.onDragState = bracket;
    // Returning the unique_ptr moves the ownership and not the object, so this address stays
    // right. The click handler that captures it is stored in the same block and goes when the
    // block goes.
    auto* raw = block.get();
    block->onClick = [this, raw] (juce::Point<int>) { bass::open (tree, raw, "OCTAVE"); };

    auto& side = block->addSideRail (*tone, 50.0f, 500.0f);
    side.setColumnLook ("TONE", theme::violet, true);
    // Shows whole hertz. In the default rounding mode nearbyint sends ties to the even number, so
    // 82.5 reads "82 Hz" and 83.5 reads "84 Hz".
    side.valueText = [] (float hz) { return juce::String (static_cast<int> (std::nearbyint (hz))) + " Hz"; };
    side.typingScale = 1.0f;
    side.typingDecimals = 0;
    side.logScale = true;
    side.setTooltip ("TONE");
    side.onDragState = bracket;

    auto scope = std::make_unique<OctaveScope> (*processor, [face = processor] { return face->tunerReferenceHz(); });
    // Taken before the move, which leaves scope null; dimWhenIdle() needs the picture afterwards.
    auto* picture = scope.get();
    block->setBody (std::move (scope));
    block->dimWhenIdle (*picture, *mix);
    return block;
}

void FaceplateView::addBlock (BlockFrame& block, const char* onParameter)
{
    // Stations are switched from their menus and the layout strip, never on the block.
    block.setHasPowerButton (false);
    // A tree without the switch leaves the block in the strip with no power parameter attached.
    if (auto* parameter = tree.getParameter (onParameter))
        block.attachPower (*parameter);
    addAndMakeVisible (block);
}

// Runs once, at the end of construction. For a bass product it must fill comp, octave, envelope
// and chorus before the first layout, because layoutThreeRows() dereferences all four without a
// null check. bassLayout therefore has to agree with product.bass().
void FaceplateView::build()
{
    bassLayout = product.bass();

    addBlock (amp, "preamp_on");
    addBlock (delay, "delay_on");
    addBlock (reverb, "reverb_on");
    addBlock (cabinet, "cab_on");

    // A bass product gets this block whatever hasComp says, which keeps comp non-null for the
    // three-row layout.
    if (product.bass() || product.hasComp)
    {
        // The presence of comp_threshold decides between the working panel and the frame. DRIVE,
        // ENVELOPE and CHORUS below are chosen the same way by their own parameters.
        if (processor != nullptr && tree.getParameter ("comp_threshold") != nullptr)
            comp = std::make_unique<CompBlock> (*processor);
        else
            comp = std::make_unique<BlockFrame> ("COMP", 1);
        addBlock (*comp, "comp_on");
    }
    if (! product.bass() && product.hasDrive)
    {
        if (processor != nullptr && tree.getParameter ("drive_gain") != nullptr)
            drive = std::make_unique<DriveBlock> (*processor);
        else
            drive = std::make_unique<BlockFrame> ("DRIVE", 1);
        drive->setAccent (theme::driveGreen);
        addBlock (*drive, "drive_on");
    }
    if (product.bass())
    {
        octave = makeOctave();
        if (processor != nullptr && tree.getParameter ("filter_release_ms") != nullptr && tree.getParameter ("filter_range") != nullptr)
            envelope = std::make_unique<FilterBlock> (*processor);
        else
            envelope = std::make_unique<BlockFrame> ("ENVELOPE", 1);
        if (processor != nullptr && tree.getParameter ("chorus_crossover_hz") != nullptr)
            chorus = std::make_unique<ChorusBlock> (*processor);
        else
            chorus = std::make_unique<BlockFrame> ("CHORUS", 1);
        addBlock (*octave, "octave_on");
        addBlock (*envelope, "filter_on");
        addBlock (*chorus, "chorus_on");
    }
    addBlock (gate, "gate_on");
    addBlock (limit, "limiter_on");

    // The inner function keeps the bare character pointer, so callers must pass text that lasts as
    // long as the block, such as the string literals used below.
    auto menuAction = [this] (const char* station) { return [this, station] { openMenu (station); }; };
    if (product.bass())
    {
        // The station name is taken from the title at the moment of the click and put in capitals,
        // because openMenu() compares names exactly: the block made as "Amp" must arrive as "AMP".
        for (auto* block : { comp.get(), octave.get(), envelope.get(), chorus.get(), static_cast<BlockFrame*> (&delay), static_cast<BlockFrame*> (&reverb), &amp })
            // The compressor, chorus, envelope and octave panels open their menus themselves.
            if (dynamic_cast<CompBlock*> (block) == nullptr && dynamic_cast<ChorusBlock*> (block) == nullptr
                && dynamic_cast<FilterBlock*> (block) == nullptr && dynamic_cast<GuardBlock*> (block) == nullptr)
                block->setRightClick ([this, block] { openMenu (block->getTitle().toUpperCase()); });
    }
    else
    {
        if (comp != nullptr && dynamic_cast<CompBlock*> (comp.get()) == nullptr)
            comp->onRightClick = menuAction ("COMP");
        delay.setRightClick (menuAction ("DELAY"));
        reverb.setRightClick (menuAction ("REVERB"));
    }
    cabinet.setRightClick (menuAction ("CAB IR"));
    // The cast gives null when the cabinet is a plain frame, which has no picture to share the
    // menu with.
    if (auto* station = dynamic_cast<CabinetBlock*> (&cabinet))
        station->pictureMenuIsBlockMenu();
}

// A missing presence parameter counts as on, so a tree without these switches shows its blocks.
// getValue() is normalised to 0..1, hence the threshold of one half.
bool FaceplateView::on (const char* presentId) const
{
    const auto* parameter = tree.getParameter (presentId);
    return parameter == nullptr || parameter->getValue() > 0.5f;
}

// The opposite default to on(): without a place parameter the block sits before the cabinet.
bool FaceplateView::post (const char* placeId) const
{
    const auto* parameter = tree.getParameter (placeId);
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

void FaceplateView::resized()
{
    const int w = std::max (getWidth(), 0);
    // The rows start 2 pixels down and 2 are kept below them. The full two-row strip is 200 + 12 +
    // 200 + 4 = 416 pixels high, the three-row one 180 + 12 + 200 + 12 + 180 + 4 = 588. The clamp
    // keeps a component under 4 pixels high from giving negative sizes.
    const int a = std::max (getHeight() - 4, 0);
    if (bassLayout)
        layoutThreeRows (w, a);
    else
        layoutTwoRows (w, a);
}

void FaceplateView::layoutTwoRows (int w, int a)
{
    // The AMP row (GATE, COMP, DRIVE, AMP) above the effect row (DELAY, REVERB, CAB IR and
    // LIMIT); a row whose switches are all off gives its place to the other.
    const bool ampRow = shownRows[0];
    const bool effectRow = shownRows[1] || shownRows[2] || shownRows[3];
    // Height is handed out from the top, so a short strip squeezes the lower row first. At 316
    // pixels, a is 312: the first row takes 200, the gap 12 and the second row 100, starting at y
    // = 214.
    const int firstH = std::min (a, 200);
    const int gap1 = std::min (a - firstH, 12);
    const int secondH = std::min (a - firstH - gap1, 200);
    const int topH = ampRow ? firstH : 0;
    const int bottomY = ampRow ? firstH + gap1 + 2 : 2;
    // With the amp row off, the effect row moves up to y = 2 and takes the first row's height
    // instead of the second's.
    const int bottomH = ! effectRow ? 0 : ampRow ? secondH : firstH;
    // A row without at least one pixel each way is treated as absent, and the blocks that depend
    // on it are hidden.
    const bool topRow = w >= 1 && topH >= 1;
    const bool bottomRow = w >= 1 && bottomH >= 1;

    gate.setVisible (topRow);
    limit.setVisible (bottomRow);
    const bool compShown = comp != nullptr && on ("comp_present") && topRow;
    const bool driveShown = drive != nullptr && on ("drive_present") && topRow;
    if (comp != nullptr)
        comp->setVisible (compShown);
    if (drive != nullptr)
        drive->setVisible (driveShown);

    if (topRow)
    {
        int x = 0;
        int rest = w;
        // Places a block at x, then moves past it and its gap. At a width of 1000 with all blocks
        // shown, GATE starts at 0, COMP at 94 and DRIVE at 428, which leaves AMP 308 pixels from
        // 692. A block that is not shown is never passed in, so it leaves no hole.
        auto place = [&] (BlockFrame& block, int wanted) {
            const int width = std::min (rest, wanted);
            block.setBounds (x, 2, width, topH);
            x += width;
            rest -= width;
            const int gap = gapFrom (rest);
            x += gap;
            rest -= gap;
        };
        place (gate, 80);
        if (compShown)
            place (*comp, 320);
        if (driveShown)
            place (*drive, 250);
        amp.setBounds (x, 2, rest, topH);
    }
    else
    {
        amp.setBounds (0, 2, w, topH);
    }

    int shared = w;
    if (bottomRow)
    {
        // LIMIT is pinned to the right edge before the others share the rest. At a width of 1000
        // it sits at 920, and shared becomes 920 - 14 = 906.
        const int lw = std::min (w, 80);
        limit.setBounds (w - lw, bottomY, lw, bottomH);
        shared = w - lw;
        shared -= gapFrom (shared);
    }

    // The effect row's shown blocks share what LIMIT leaves, in the order of the place switches.
    BlockFrame* order[3];
    // Counts the filled entries of order; entries past n are uninitialised and must not be read.
    // Each of the three blocks is added at most once, so the array cannot overflow.
    int n = 0;
    const bool delayPost = post ("delay_place");
    const bool reverbPost = post ("reverb_place");
    auto add = [&order, &n] (BlockFrame& block, bool shown) {
        if (shown)
            order[n++] = &block;
        else
            block.setBounds (0, 0, 0, 0);
    };
    // Blocks placed before the cabinet go in first, then the cabinet, then those placed after it,
    // with DELAY ahead of REVERB on either side. With just DELAY placed after, the row reads
    // REVERB, CAB IR, DELAY.
    if (! delayPost)
        add (delay, shownRows[1]);
    if (! reverbPost)
        add (reverb, shownRows[2]);
    add (cabinet, shownRows[3]);
    if (delayPost)
        add (delay, shownRows[1]);
    if (reverbPost)
        add (reverb, shownRows[2]);

    int x = 0;
    int rest = shared;
    for (int i = 0; i < n; ++i)
    {
        const int left = n - i;
        // The share is worked out again for each block, so pixels lost to integer division pass to
        // later ones. With 906 pixels and three blocks the widths are 292, 293 and 293, plus two
        // gaps of 14. The outer clamp covers a remainder smaller than its gaps: 20 pixels for
        // three blocks would give (20 - 28) / 3 = -2.
        const int width = std::max (std::min (rest, (rest - gapWidth * (left - 1)) / left), 0);
        order[i]->setBounds (x, bottomY, width, bottomH);
        x += width;
        rest -= width;
        if (left > 1)
        {
            const int gap = gapFrom (rest);
            x += gap;
            rest -= gap;
        }
    }
    amp.setVisible (shownRows[0]);
    delay.setVisible (shownRows[1]);
    reverb.setVisible (shownRows[2]);
    cabinet.setVisible (shownRows[3]);
}

void FaceplateView::layoutThreeRows (int w, int a)
{
    int remaining = a;
    // Takes up to the wanted height from what is left, so the calls below must run from top to
    // bottom. At 420 pixels, a is 416 and the third row gets the last 12.
    auto take = [&remaining] (int wanted) {
        const int v = std::min (remaining, wanted);
        remaining -= v;
        return v;
    };
    const int h1 = take (180);
    const int g1 = take (12);
    const int h2 = take (200);
    const int g2 = take (12);
    const int h3 = take (180);
    const int y2 = h1 + g1 + 2;
    const int y3 = y2 + h2 + g2;

    const bool octaveShown = on ("octave_present");
    const bool envelopeShown = on ("filter_present");
    const bool chorusShown = on ("chorus_present");
    // These two stations need both their presence parameter and their row switch; the three above
    // depend on the parameter alone.
    const bool delayShown = on ("delay_present") && shownRows[1];
    const bool reverbShown = on ("reverb_present") && shownRows[2];
    octave->setVisible (octaveShown);
    envelope->setVisible (envelopeShown);
    chorus->setVisible (chorusShown);
    delay.setVisible (delayShown);
    reverb.setVisible (reverbShown);
    for (auto* block : { &gate, comp.get(), &limit })
        block->setVisible (true);
    amp.setVisible (shownRows[0]);
    cabinet.setVisible (shownRows[3]);

    const int gw = std::min (w, 80);
    gate.setBounds (0, 2, gw, h1);
    int x = gw + std::min (w - gw, gapWidth);
    // The width beside GATE, reused in the third row beside LIMIT, which is just as wide. At a
    // width of 1000 it is 1000 - 80 - 14 = 906.
    const int u = w - gw - std::min (w - gw, gapWidth);

    if (octaveShown && envelopeShown)
    {
        // 836 is 320 for COMP, two gaps of 14 and two blocks of 244. Up to there COMP holds its
        // 320 and the others give way; beyond it COMP takes a third of the surplus. For u = 906
        // that is 320 + 70 / 3 = 343, and OCTAVE and ENVELOPE get 267 and 268.
        const int c = std::max (std::min (u, 320 + (std::max (u, 836) - 836) / 3), 0);
        comp->setBounds (x, 2, c, h1);
        x += c;
        int v = u - c;
        int gap = gapFrom (v);
        x += gap;
        v -= gap;
        const int ow = std::max (std::min (v, (v - gapWidth) / 2), 0);
        octave->setBounds (x, 2, ow, h1);
        x += ow;
        v -= ow;
        gap = gapFrom (v);
        x += gap;
        v -= gap;
        envelope->setBounds (x, 2, std::max (v, 0), h1);
    }
    else if (octaveShown || envelopeShown)
    {
        // The same rule with one neighbour: 578 is 320 + 14 + 244. For u = 906 COMP gets 320 + 328
        // / 3 = 429 and the other block 463.
        const int c = std::max (std::min (u, 320 + (std::max (u, 578) - 578) / 3), 0);
        comp->setBounds (x, 2, c, h1);
        x += c;
        int v = u - c;
        const int gap = gapFrom (v);
        x += gap;
        v -= gap;
        (octaveShown ? octave : envelope)->setBounds (x, 2, std::max (v, 0), h1);
    }
    else
    {
        comp->setBounds (x, 2, std::max (u, 0), h1);
    }

    amp.setBounds (0, y2, w, h2);

    limit.setBounds (w - gw, y3, gw, h3);
    // right is the free edge on the right and free the width still unclaimed. Both ends draw on
    // the same free, so blocks placed from the left cannot run into those placed from the right.
    int right = std::max (u, 0);
    int free = std::max (u, 0);
    auto fromRight = [&] (BlockFrame& block) {
        const int width = std::min (free, 256);
        block.setBounds (right - width, y3, width, h3);
        right -= width;
        free -= width;
        const int gap = gapFrom (free);
        right -= gap;
        free -= gap;
    };
    // Filling from the right puts the first block outermost, so REVERB goes before DELAY to make
    // the row read DELAY, REVERB.
    if (reverbShown && post ("reverb_place"))
        fromRight (reverb);
    if (delayShown && post ("delay_place"))
        fromRight (delay);

    int left = 0;
    auto fromLeft = [&] (BlockFrame& block) {
        const int width = std::min (free, 256);
        block.setBounds (left, y3, width, h3);
        left += width;
        free -= width;
        const int gap = gapFrom (free);
        left += gap;
        free -= gap;
    };
    if (chorusShown)
        fromLeft (*chorus);
    if (delayShown && ! post ("delay_place"))
        fromLeft (delay);
    if (reverbShown && ! post ("reverb_place"))
        fromLeft (reverb);
    // The cabinet takes what remains between the two groups. At a width of 1000 with CHORUS on the
    // left and DELAY and REVERB after the cabinet, it gets 96 pixels from x = 270.
    cabinet.setBounds (left, y3, free, h3);
}

// Names must match exactly, capitals included. The optional stations return null when the product
// has no such block, and so does an unknown name.
BlockFrame* FaceplateView::blockFor (const juce::String& station)
{
    if (station == "COMP")
        return comp.get();
    if (station == "OCTAVE")
        return octave.get();
    if (station == "ENVELOPE")
        return envelope.get();
    if (station == "CHORUS")
        return chorus.get();
    if (station == "DRIVE")
        return drive.get();
    if (station == "DELAY")
        return &delay;
    if (station == "REVERB")
        return &reverb;
    if (station == "AMP")
        return &amp;
    if (station == "CAB IR")
        return &cabinet;
    if (station == "GATE")
        return &gate;
    if (station == "LIMIT")
        return &limit;
    return nullptr;
}

void FaceplateView::openMenu (const juce::String& station)
{
    // Only the stations with options menus; GATE, LIMIT and DRIVE have their own handling.
    static const juce::StringArray withMenus { "COMP", "OCTAVE", "ENVELOPE", "CHORUS", "DELAY", "REVERB", "AMP", "CAB IR" };
    if (! withMenus.contains (station))
        return;
    auto* block = blockFor (station);
    if (block == nullptr)
        return;
    // The menu is attached to the block, so a hidden one opens nothing. The replacement test is
    // used when it is set, since isShowing() is false for a component that is not on screen.
    const bool showing = isBlockShowing ? isBlockShowing (*block) : block->isShowing();
    if (! showing)
        return;

    bass::show (bass::blockMenu (tree, station), block);
}
} // namespace tonewell
