/*
 * Renders the drawn cabinets, the IR wave view and the IR browser into images and appends each to
 * the caller's vector as a named, captioned shot. The entry function at the end runs the parts in
 * turn: a sheet for family 2, one for family 1, then the wave view and the browser. One synthetic
 * IR serves both of these, loaded from memory in the first and written out as files for the
 * second. The selected cabinet catalogue is shared state that the sheets change, so it is put back
 * to 2 before the later parts run. The browser part also runs the message loop for a moment, so
 * all this belongs on the message thread.
 */
#include "devtools/CabinetPictures.h"

#include "appkit/IrWaveView.h"
#include "cabinet/DecodeIr.h"
#include "cabinet/Presets.h"
#include "constants/Palette.h"
#include "panels/CabinetSketch.h"
#include "panels/IrTreeView.h"

#include <cmath>
#include <cstdlib>

namespace tonewell::devtools
{
// The same seed gives the same noise, so pictures drawn from it can be compared from run to run.
// With the defaults the length is 48000 * 0.2 = 9600 samples. At least one sample is needed,
// because the click is written to sample 0 whatever the length.
juce::MemoryBlock sampleIrWav (double sampleRate, double seconds, int seed)
{
    const int n = juce::roundToInt (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (1, n);
    juce::Random random (seed);
    float low = 0.0f, band = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // A resonant low-pass over noise, fading fast at first and then slowly.
        const float t = (float) (i / sampleRate);
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        // A two-state filter: low takes the band value of the previous sample, then band uses the
        // new low, so the two lines must keep this order. The factor 0.18 sets a resonance near
        // 0.18 / (2 pi) of the sample rate, about 1.4 kHz at 48 kHz, and 0.5 is the damping.
        low += 0.18f * band;
        band += 0.18f * (noise - low - 0.5f * band);
        // The weights add up to 1 at the start. After 20 ms the sum is about 0.12 + 0.18 = 0.30,
        // and after 200 ms about 0.002, so the tail has died away by the default end.
        const float envelope = 0.7f * std::exp (-t * 90.0f) + 0.3f * std::exp (-t * 25.0f);
        buffer.setSample (0, i, 0.5f * envelope * band);
    }
    // Replaces the first noise sample, so the onset is at sample 0 and stands above the tail.
    buffer.setSample (0, 0, 0.9f);
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;
    // The writer owns the stream and deletes it, while the stream writes into the block, so the
    // block has to outlive the writer.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, n);
    // Destroying the writer completes the wav header and flushes the stream into the block, so it
    // must happen before the block is returned.
    writer.reset();
    return block;
}

namespace
{
// Searches the catalogue selected at the moment, so the box's family must be selected first. Gives
// -1 when no kind has that key.
int kindIndexOf (const std::string& box)
{
    const auto& kinds = cabir::currentCatalog().kinds;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].key == box)
            return (int) i;
    return -1;
}

// The twelve featured cabinets of a family, each drawn at the block's picture size over
// the wave view's ground, with its name.
void featuredSheet (std::vector<Shot>& shots, int32_t family, const juce::String& name, const juce::String& caption)
{
    cabir::selectCatalog (family);
    const auto& featured = cabir::Presets::top12 (family);
    constexpr int cellW = 300, cellH = 150, columns = 4;
    // Rounds up to whole rows: 12 cabinets give (12 + 3) / 4 = 3. An empty list still gets one
    // row, so the image keeps a height.
    const int rows = std::max (1, ((int) featured.size() + columns - 1) / columns);
    juce::Image sheet (juce::Image::ARGB, columns * (cellW + 10) + 10, rows * (cellH + 10) + 10, true);
    juce::Graphics g (sheet);
    g.fillAll (theme::ground);
    for (size_t i = 0; i < featured.size(); ++i)
    {
        // Cells fill row by row with a gap of 10: index 5 is column 1, row 1, at x = 320 and y =
        // 170.
        const int x = 10 + (int) (i % columns) * (cellW + 10);
        const int y = 10 + (int) (i / columns) * (cellH + 10);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff191920), 0.0f, (float) y, juce::Colour (0xff101013), 0.0f, (float) (y + cellH), false));
        g.fillRect (x, y, cellW, cellH);
        CabinetSketch sketch;
        sketch.setSize (cellW, cellH);
        sketch.kindIndex = kindIndexOf (featured[i].state.box);
        sketch.setup = cabir::CabPicker::Setup::of (featured[i].state);
        g.drawImageAt (snapshot (sketch), x, y);
        g.setColour (juce::Colour (0xffa6a2bd));
        g.setFont (juce::Font (12.0f));
        g.drawText (juce::String::fromUTF8 (featured[i].name.c_str()) + "  (" + featured[i].state.box + ")", x + 8, y + 4, cellW - 16, 14,
                    juce::Justification::topLeft, true);
    }
    shots.push_back ({ name, caption, sheet });
}

// One view goes through all the states, and each picture inherits what the steps before it set:
// the filters switched on for the third picture are still on in the last two.
void waveStates (std::vector<Shot>& shots)
{
    vardo::appkit::IrWaveView view (&decodeIr);
    view.setSize (520, 150);
    view.accentColour = 0xffff8a3du;
    view.waveColour = 0xff9778ffu;
    shots.push_back ({ "ir-wave-empty", "IR wave view without an IR", snapshot (view) });

    const auto ir = sampleIrWav();
    view.loadIr (ir.getData(), ir.getSize());
    shots.push_back ({ "ir-wave-plain", "A user IR's waveform with the long info line", snapshot (view) });

    view.shortInfo = view.showFilters = view.hpfOn = view.lpfOn = true;
    view.trimOn = view.trimManual = true;
    view.hpfHz = 110.0f;
    view.lpfHz = 6500.0f;
    view.hpfSlope = 24;
    // The fraction counts over the whole 200 ms IR, not the visible span: 0.45 is 90 ms here, and
    // 0.25 further down is 50 ms although the view is then zoomed to 150 ms.
    view.trimFraction = 0.45f;
    view.hoverMode = 3;
    shots.push_back ({ "ir-wave-trim-filters", "Trim handle at 90 ms, high-pass 110 Hz (24 dB/oct) and low-pass 6.5 kHz, the low-pass handle hovered",
                       snapshot (view) });

    // Shown and target span are set alike, so the zoom is already at its goal, and the peaks are
    // then rebuilt for the new span.
    view.shownMs = view.targetMs = 150.0;
    view.rebuildPeaks();
    view.trimFraction = 0.25f;
    view.hoverMode = 0;
    view.dragMode = 1;
    shots.push_back ({ "ir-wave-zoomed", "Zoomed to 150 ms with the grid marks, dragging the trim at 50 ms", snapshot (view) });

    view.dragMode = 0;
    view.setEnabled (false);
    shots.push_back ({ "ir-wave-disabled", "The wave view of a switched-off block", snapshot (view) });
}

// The browser over a small tree in a temporary user folder, one folder open and one file
// selected; the environment is put back afterwards.
void browserStates (std::vector<Shot>& shots)
{
    const char* saved = std::getenv ("TONEWELL_APP_SUPPORT");
    // Copied before setenv, which may invalidate the text that getenv points to. From here on the
    // old pointer serves just to tell whether the variable was set.
    const juce::String previous = saved != nullptr ? juce::String (saved) : juce::String();
    // This picks an unused name without creating anything; the folder appears when something is
    // first written below it.
    const auto temp = juce::File::createTempFile ("gallery-irs");
    setenv ("TONEWELL_APP_SUPPORT", temp.getFullPathName().toRawUTF8(), 1);
    {
        // The inner scope destroys the view before its folder is deleted and the variable is put
        // back.
        IrTreeView view ("IRs");
        view.setSize (420, 300);
        shots.push_back ({ "ir-browser-empty", "IR browser of an empty IR folder", snapshot (view) });

        const auto root = view.irFolder();
        const auto ir = sampleIrWav();
        for (const char* file : { "Greenback 4x12/SM57 cap edge.wav", "Greenback 4x12/SM57 cone.wav", "Greenback 4x12/Room/R121 far.wav",
                                  "Open 1x12/MD421 off axis.wav", "Bright 2x12.wav", "My favourite.wav" })
        {
            const auto f = root.getChildFile (file);
            f.getParentDirectory().createDirectory();
            f.replaceWithData (ir.getData(), ir.getSize());
        }
        root.getChildFile ("Empty folder").createDirectory();
        // The files were written after the view was built, so the tree is built again to list
        // them.
        view.rebuild();
        for (int i = 0; i < view.root->getNumSubItems(); ++i)
        {
            // The cast relies on the root's direct children all being of this item type. Just that
            // level is visited, so the nested Room folder stays closed.
            auto* item = static_cast<IrTreeView::Item*> (view.root->getSubItem (i));
            if (item->node.path.getFileName() == "Greenback 4x12")
                item->setOpen (true);
            if (item->node.path.getFileName() == "Bright 2x12.wav")
                item->setSelected (true, true);
        }
        // The tree lays out its rows on the next message.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        shots.push_back ({ "ir-browser-tree", "IR browser: folders with their IR counts, one open, one file selected", snapshot (view) });
        view.dragOver = true;
        shots.push_back ({ "ir-browser-drop", "IR browser while files are dragged over it", snapshot (view) });
    }
    temp.deleteRecursively();
    if (saved != nullptr)
        setenv ("TONEWELL_APP_SUPPORT", previous.toRawUTF8(), 1);
    else
        unsetenv ("TONEWELL_APP_SUPPORT");
}
} // namespace

void cabinetPictureStates (std::vector<Shot>& shots)
{
    featuredSheet (shots, 2, "cab-featured-guitar", "The twelve featured guitar cabinets, drawn");
    featuredSheet (shots, 1, "cab-featured-bass", "The twelve featured bass cabinets, drawn");
    // The bass sheet has left catalogue 1 selected.
    cabir::selectCatalog (2);
    waveStates (shots);
    browserStates (shots);
}
} // namespace tonewell::devtools
