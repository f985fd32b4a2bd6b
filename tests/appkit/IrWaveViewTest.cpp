/*
 * Each test builds a wav file in memory, loads it into an IrWaveView and reads the view's state
 * directly: peaks, envelope, info lines, trim, zoom span and drag mode. Apart from the one view
 * made with a null decoder, the views decode with tonewell::decodeIr. Mouse handlers, the timer
 * callback and paint are called by hand, so every step runs in a fixed order without a message
 * loop. Several tests set fields directly after loading, and the geometry they check depends on
 * the view's size and the span shown at that moment.
 */
#include "appkit/IrWaveView.h"
#include "SamePixels.h"
#include "cabinet/DecodeIr.h"

#include "../cabinet/IrImages.h"
#include "../editor/TreeHost.h"
#include "BoundedChild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using vardo::appkit::IrWaveView;
using tonewell::test::mouseAt;

// A decaying noise burst as wav bytes in memory.
juce::MemoryBlock wavBytes (double rate, int bits, int channels, int samples)
{
    // The inner scope ends the writer before the block is returned. Its destructor completes the
    // wav header and deletes the stream it owns, which trims the block to the bytes written.
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (block, false), rate, (unsigned) channels, bits, {}, 0));
        juce::AudioBuffer<float> buffer (channels, samples);
        // The fixed seed gives the same noise on every run. The decay factor starts at 1 and falls
        // to nearly exp (-8), about 0.0003, whatever the length, so short and long files have the
        // same shape.
        juce::Random random (7);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-8.0f * (float) i / (float) samples));
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }
    return block;
}

void load (IrWaveView& view, const juce::MemoryBlock& bytes) { view.loadIr (bytes.getData(), bytes.getSize()); }

struct InfoCase
{
    double rate;
    int bits;
    int channels;
    int samples;
    const char* longLine;
    const char* shortLine;
};

TEST (IrWaveView, DescribesTheFileInBothInfoLines)
{
    const InfoCase cases[] = {
        { 48000.0, 24, 1, 48000, "1000ms  |  48.0kHz  |  24-bit  |  mono", "1000ms 48/24" },
        { 44100.0, 16, 1, 22050, "500ms  |  44.1kHz  |  16-bit  |  mono", "500ms 44.1/16" },
        { 44100.0, 24, 2, 4410, "100ms  |  44.1kHz  |  24-bit  |  stereo", "100ms 44.1/24" },
        { 96000.0, 16, 3, 9600, "100ms  |  96.0kHz  |  16-bit  |  3ch", "100ms 96/16" },
    };
    for (const auto& c : cases)
    {
        IrWaveView view (&tonewell::decodeIr);
        load (view, wavBytes (c.rate, c.bits, c.channels, c.samples));
        EXPECT_EQ (view.infoLine, juce::String (c.longLine));
        EXPECT_EQ (view.shortInfoLine, juce::String (c.shortLine));
        // The number of peaks is the same for 4410 samples as for 48000. The noise is not written
        // at a set level, so a largest peak of 1 shows that the picture is scaled to the loudest
        // part.
        EXPECT_EQ (view.peaks.size(), 512u);
        EXPECT_FLOAT_EQ (*std::max_element (view.peaks.begin(), view.peaks.end()), 1.0f);
    }
}

// The picture reads IR bytes only through the checked decoder: chunks JUCE's own readers
// would act on (cue lists, sampler loops) are never seen, and a header's claims are
// bounded before anything is allocated. Each file is a few hundred bytes.
TEST (IrWaveView, ReadsEveryFileThroughTheCheckedDecoderWithinBoundedMemoryAndTime)
{
    using namespace irimages;
    // Eight 16-bit values make eight frames in a mono file but four in the stereo one, which is
    // where the expected 8 and 4 come from.
    const std::vector<int> samples { 20000, -12000, 6000, -3000, 1500, -700, 300, -100 };
    const auto bytesOf = [] (const std::string& s) { return juce::MemoryBlock (s.data(), s.size()); };
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int frames; // 0: refused, no picture
    };
    const Case cases[] = {
        { "a cue chunk claiming 200 million cue points at the end of the file",
          bytesOf (wav16 (samples, chunk ("cue ", le (200000000u, 4) + std::string (240, '\x01'), false, 0x7ffffff0))), 8 },
        { "a sampler chunk claiming 3.75 GB at the end of the file",
          bytesOf (wav16 (samples, chunk ("smpl", std::string (28, '\0') + le (1, 4) + std::string (40, '\x02'), false, 0xf0000000))), 8 },
        { "2 GiB of samples claimed at 200 MHz",
          bytesOf (wav (chunk ("fmt ", fmt (1, 1, 200000000, 16)) + chunk ("data", int16Samples (samples), false, 0x7fffffff))), 0 },
        { "a data chunk claiming a gigabyte, cut short: the frames present",
          bytesOf (wav (chunk ("fmt ", fmt (1, 2, 48000, 16)) + chunk ("data", int16Samples (samples), false, 0x40000000))), 4 },
        { "thirty seconds, longer than any IR the cabinet loads", wavBytes (8000.0, 16, 1, 8000 * 30), 0 },
    };
    for (const auto& c : cases)
    {
        // The load runs in a child limited to 256 MiB (256u << 20), well below the sizes the
        // damaged headers claim, so believing a header would fail the case. Only one bool comes
        // back: the envelope must hold one entry per frame, and the peaks must be empty exactly
        // when no frames are expected.
        const bool bounded = tonewell::test::runsWithin (256u << 20, 20, [&c] {
            IrWaveView view (&tonewell::decodeIr);
            view.loadIr (c.bytes.getData(), c.bytes.getSize());
            return view.envelope.size() == (size_t) c.frames && view.peaks.empty() == (c.frames == 0);
        });
        EXPECT_TRUE (bounded) << c.what;
    }

    // In this process too: the picture of a refused file is the empty one.
    IrWaveView view (&tonewell::decodeIr);
    // The index picks the 2 GiB claim by its place in the table; if the table is reordered, this
    // must still point at a refused file.
    load (view, cases[2].bytes);
    EXPECT_TRUE (view.infoLine.isEmpty());
    EXPECT_EQ (view.lengthMs, 0.0);
}

TEST (IrWaveView, AViewWithoutADecoderShowsNoIr)
{
    IrWaveView view (nullptr);
    // The file itself is valid, so the empty picture can only come from the absent decoder.
    load (view, wavBytes (48000.0, 24, 1, 4800));
    EXPECT_TRUE (view.peaks.empty());
    EXPECT_EQ (view.lengthMs, 0.0);
}

TEST (IrWaveView, AnUnreadableFileClearsThePictureAndCannotBeTrimmed)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (400, 120);
    view.trimOn = view.trimManual = true;
    load (view, wavBytes (48000.0, 24, 1, 4800));
    // The trim is set to half and the point is shown to be grabbable first. Without that, the 1.0
    // and the hit code 0 expected below could be mere starting values instead of the work of the
    // refused load.
    view.trimFraction = 0.5f;
    ASSERT_EQ (view.hitCode (100.0f, 60.0f), 1);

    const char junk[] = "RIFF but not really a wave file at all";
    view.loadIr (junk, sizeof (junk));
    EXPECT_TRUE (view.peaks.empty());
    EXPECT_TRUE (view.infoLine.isEmpty());
    EXPECT_EQ (view.lengthMs, 0.0);
    EXPECT_EQ (view.trimFraction, 1.0f);
    EXPECT_EQ (view.hitCode (100.0f, 60.0f), 0);

    bool trimmed = false;
    // The callback is installed after the refused load, so only the press that follows can set the
    // flag.
    view.onTrim = [&] (float) { trimmed = true; };
    view.mouseDown (mouseAt (view, { 100.0f, 60.0f }));
    EXPECT_FALSE (trimmed);
}

TEST (IrWaveView, ZoomingInPullsALongerTrimIn)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (400, 120);
    load (view, wavBytes (48000.0, 24, 1, 48000));
    view.trimOn = true;
    view.trimFraction = 0.3f;
    float reported = -1.0f;
    view.onTrim = [&] (float f) { reported = f; };
    // The IR lasts 1000 ms, so the trim of 0.3 stands at 300 ms, outside a 50 ms span. It is
    // pulled to 50 / 1000 = 0.05 and reported through onTrim at once, before the timer has moved
    // the span shown.
    view.setZoom (50.0);
    EXPECT_NEAR (reported, 0.05f, 1e-6f);
    EXPECT_NEAR (view.trimFraction, 0.05f, 1e-6f);

    // The span heads for 50 ms on the timer and settles there.
    for (int tick = 0; tick < 400 && view.shownMs != view.targetMs; ++tick)
        view.timerCallback();
    // The loop gives up after 400 ticks, so a span that never arrives fails here instead of
    // hanging the test.
    EXPECT_DOUBLE_EQ (view.shownMs, 50.0);
    EXPECT_DOUBLE_EQ (view.effectiveSpan(), 50.0);
}

TEST (IrWaveView, VerticalDragOnAFilterHandleStepsTheSlope)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (600, 150);
    load (view, wavBytes (48000.0, 24, 1, 4800));
    view.showFilters = view.hpfOn = view.lpfOn = true;
    int steps = 0, calls = 0;
    float hz = 0.0f;
    view.onHighPassSlope = [&] (int s) { steps += s; ++calls; };
    view.onHighPassHz = [&] (bool, float f) { hz = f; };

    // Pressing exactly on the handle keeps x constant through the vertical drags, so the frequency
    // should stay near its starting 80 Hz while the slope changes.
    const float x = view.xOfHz (view.hpfHz);
    view.mouseDown (mouseAt (view, { x, 20.0f }));
    ASSERT_EQ (view.dragMode, 2);
    view.mouseDrag (mouseAt (view, { x, 80.0f }));
    // The drag covers 60 pixels. At 28 pixels a step that is two whole steps, 56 pixels, handed
    // over in a single call. The anchor moves by those 56 only, from 20 to 76, so the 4 pixels
    // left over count towards the next step.
    EXPECT_EQ (steps, 2);
    EXPECT_EQ (calls, 1);
    EXPECT_FLOAT_EQ (view.dragAnchorY, 76.0f);
    EXPECT_NEAR (hz, 80.0f, 0.5f);

    // A slow drag reports one step at each 28 pixels.
    view.mouseDrag (mouseAt (view, { x, 100.0f }));
    // From the anchor at 76, y = 100 is 24 pixels away and reports nothing; y = 104 completes the
    // 28 and gives the third step.
    EXPECT_EQ (calls, 1);
    view.mouseDrag (mouseAt (view, { x, 104.0f }));
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (steps, 3);

    // Dragging sideways moves the frequency within its range.
    view.mouseDrag (mouseAt (view, { 0.0f, 104.0f }));
    EXPECT_FLOAT_EQ (hz, view.hpfMin);
    view.mouseUp (mouseAt (view, { 0.0f, 104.0f }));
    EXPECT_EQ (view.dragMode, 0);
}

TEST (IrWaveView, TrimSnapsToTheGridMarksUnlessCommandIsHeld)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (300, 120);
    // Automatic zoom is off and the span is set by hand, so the scale stays at 150 ms over 300
    // pixels, or 0.5 ms a pixel, through the whole drag.
    view.autoZoom = false;
    load (view, wavBytes (48000.0, 24, 1, 48000));
    view.trimOn = view.trimManual = true;
    // Shown and target span are set together so that no zoom is pending. Writing the fields does
    // not recompute the peaks, hence the explicit rebuild.
    view.shownMs = view.targetMs = 150.0;
    view.rebuildPeaks();

    // At 150 ms over 300 pixels the 50 ms mark sits at x = 100.
    view.mouseDown (mouseAt (view, { 110.0f, 60.0f }));
    EXPECT_NEAR (view.trimFraction * view.lengthMs, 50.0, 1e-3);
    // The pointer has not moved since the press; only the modifier differs, so 55 ms instead of 50
    // is due to it alone. JUCE maps commandModifier to Ctrl outside macOS.
    view.mouseDrag (mouseAt (view, { 110.0f, 60.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier)));
    EXPECT_NEAR (view.trimFraction * view.lengthMs, 55.0, 1e-3);
    // 200 ms is beyond the span and never a mark; far from every mark nothing snaps.
    view.mouseDrag (mouseAt (view, { 160.0f, 60.0f }));
    EXPECT_NEAR (view.trimFraction * view.lengthMs, 80.0, 1e-3);
}

// A trim keeps at least two milliseconds; an IR shorter than that can only be kept whole
// (a 1 ms IR once asked for at least 200 % of itself).
TEST (IrWaveView, AnIrShorterThanTheShortestTrimIsKeptWhole)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (300, 120);
    view.autoZoom = false;
    load (view, wavBytes (48000.0, 24, 1, 48));
    ASSERT_NEAR (view.lengthMs, 1.0, 1e-9);
    // Two milliseconds of a 1 ms IR would be a fraction of 2.0. Capped at 1.0, the lower limit
    // meets the upper one, so any press or drag can only give the whole IR.
    EXPECT_DOUBLE_EQ (view.minTrimFraction(), 1.0);
    view.trimOn = view.trimManual = true;
    view.mouseDown (mouseAt (view, { 10.0f, 60.0f }));
    view.mouseDrag (mouseAt (view, { 5.0f, 60.0f }));
    view.mouseUp (mouseAt (view, { 5.0f, 60.0f }));
    EXPECT_FLOAT_EQ (view.trimFraction, 1.0f);
}

TEST (IrWaveView, ReleasingTheTrimZoomsToTwiceTheTrim)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (400, 120);
    load (view, wavBytes (48000.0, 24, 1, 48000));
    view.trimOn = view.trimManual = true;
    // Command keeps the press from snapping to a mark, so the trim stays where the pointer is.
    view.mouseDown (mouseAt (view, { 40.0f, 60.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier)));
    view.mouseUp (mouseAt (view, { 40.0f, 60.0f }));
    // The target is checked because the shown span only follows on timer ticks. A trim at 100 ms
    // of this 1000 ms IR, for example, would ask for a span of 200 ms. The second check makes sure
    // the view really zooms in and does not stay at the full length.
    EXPECT_NEAR (view.targetMs, 2.0 * view.trimFraction * view.lengthMs, 1e-6);
    EXPECT_LT (view.targetMs, view.lengthMs);
}

TEST (IrWaveView, PaintsEveryStateWithoutTrouble)
{
    IrWaveView view (&tonewell::decodeIr);
    view.setSize (10, 10);
    juce::Image image (juce::Image::ARGB, 400, 150, true);
    // The first pass paints a view without an IR; later passes begin with the state left by the
    // one before, at a new height. 150 must stay last, because the pixel read after the loop lies
    // in the middle row of that height.
    for (int size : { 10, 16, 150 })
    {
        view.setSize (400, size);
        juce::Graphics g (image);
        view.paint (g);
        load (view, wavBytes (48000.0, 24, 1, 4800));
        view.trimOn = view.trimManual = view.showFilters = view.hpfOn = view.lpfOn = true;
        view.trimFraction = 0.4f;
        view.hoverMode = 3;
        view.paint (g);
    }
    // The loaded waveform crosses the middle of the view at its start.
    EXPECT_NE (image.getPixelAt (2, 75), juce::Colour (0xff151519));
}

// The envelope's lines are kept between paintings: a view that has painted before paints
// what a fresh view with the same state paints, through a new file, a resize, a trim, a
// zoom and a lower floor.
TEST (IrWaveView, RepaintingAfterChangesMatchesAFreshPainting)
{
    const auto picture = [] (IrWaveView& view) {
        // Asking for a software image sends both pictures through the same renderer on every
        // platform, so they can be compared pixel by pixel.
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paint (g);
        return image;
    };
    const auto same = testsupport::samePixels;
    struct Step
    {
        const char* what;
        std::function<void (IrWaveView&)> apply;
    };
    const auto shortIr = wavBytes (48000.0, 24, 1, 2400), longIr = wavBytes (44100.0, 16, 1, 30000);
    // The steps build on each other. The trim and floor steps only write fields, with no call to
    // announce the change, so painting has to notice it by itself; the zoom step rebuilds the
    // peaks because the span was written directly.
    const std::vector<Step> steps {
        { "a file", [&] (IrWaveView& v) { load (v, shortIr); } },
        { "another file", [&] (IrWaveView& v) { load (v, longIr); } },
        { "resized", [] (IrWaveView& v) { v.setSize (300, 90); } },
        { "trimmed", [] (IrWaveView& v) { v.trimOn = true; v.trimFraction = 0.3f; } },
        { "zoomed", [] (IrWaveView& v) { v.shownMs = v.targetMs = 20.0; v.rebuildPeaks(); } },
        { "lower floor", [] (IrWaveView& v) { v.dbFloor = -72.0f; } },
    };
    IrWaveView kept (&tonewell::decodeIr);
    kept.setSize (400, 150);
    std::vector<const Step*> done;
    for (const auto& step : steps)
    {
        step.apply (kept);
        done.push_back (&step);
        // The fresh view replays every step so far but has never painted, so it has no lines kept
        // from an earlier state. At "trimmed", for instance, it goes through four steps and then
        // paints once.
        IrWaveView fresh (&tonewell::decodeIr);
        fresh.setSize (400, 150);
        for (const auto* d : done)
            d->apply (fresh);
        EXPECT_TRUE (same (picture (kept), picture (fresh))) << step.what;
        // The image is thrown away; this paints the unchanged state a second time, so the next
        // step changes a view that has also repainted without a change.
        picture (kept);
    }
}
} // namespace
