/*
 * Checks the cabinet picture at two levels. The CabinetPicture tests mostly hand the painter a
 * recorder and compare the calls it makes, while the CabinetSketch tests paint the real component
 * into a transparent image and read its pixels. The kinds come from the current catalogue, which
 * is shared state, so a test selects a catalogue before it asks for a kind. The host's colours are
 * shared too, and the test that changes them puts them back.
 */
#include "panels/CabinetSketch.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/Look.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using cabir::CabKind;
using cabir::CabPicker;

// Records what the picture asks the drawing interface to do.
struct Recorder : cabir::ui::Graphics
{
    // `colour` is the one in force when the call was made; `r` stays empty for lines, strokes and
    // text.
    struct Call
    {
        std::string op;
        uint32_t colour;
        cabir::ui::Rect r;
    };
    // Copied into calls by add(). Gradients and restoreState() leave it alone, so a gradient fill
    // is recorded under the last plain colour.
    uint32_t colour = 0;
    std::vector<Call> calls;

    void add (const char* op, cabir::ui::Rect r = {}) { calls.push_back ({ op, colour, r }); }
    void setColour (uint32_t argb) override { colour = argb; }
    void setGradient (const cabir::ui::Gradient&) override {}
    void fillRect (cabir::ui::Rect r) override { add ("fillRect", r); }
    void fillRoundedRect (cabir::ui::Rect r, float) override { add ("fillRounded", r); }
    void drawRoundedRect (cabir::ui::Rect r, float, float) override { add ("drawRounded", r); }
    void drawLine (float, float, float, float, float) override { add ("line"); }
    void fillEllipse (cabir::ui::Rect r) override { add ("fillEllipse", r); }
    void drawEllipse (cabir::ui::Rect r, float) override { add ("drawEllipse", r); }
    void strokePath (const cabir::ui::Path&, const cabir::ui::Stroke&) override { add ("stroke"); }
    // True means something is left to draw in, so the painter is never told its clip is empty.
    bool clipTo (cabir::ui::IntRect) override { return true; }
    void saveState() override {}
    void restoreState() override {}
    void drawText (const cabir::ui::String&, const float&, int32_t, cabir::ui::Rect, float) override { add ("text"); }

    // Ports are recognised by their look: a rounded fill in fully opaque black.
    std::vector<Call> black() const
    {
        std::vector<Call> out;
        std::copy_if (calls.begin(), calls.end(), std::back_inserter (out),
                      [] (const Call& c) { return c.colour == 0xff000000u && c.op == "fillRounded"; });
        return out;
    }
};

// A kind of the current catalogue whose own back is `group`, with its port as asked. A box
// listed in none of the back lists counts as ported.
CabKind kindOfGroup (int32_t group, bool hasPort)
{
    // Borrows a group 0 box and gives it a key that no back list holds. The inner call asks for
    // group 0, so the recursion ends after one step.
    if (group == 1)
    {
        auto copy = kindOfGroup (0, hasPort);
        copy.key = "not listed anywhere";
        return copy;
    }
    for (const auto& kind : cabir::currentCatalog().kinds)
        if (cabir::BassCatalog::groupOf (kind) == group)
        {
            // Works on a copy, so the catalogue keeps its own port and horn. The port position is
            // set even when hasPort is false; a picture that used it then would miss the synthetic
            // height.
            auto copy = kind;
            copy.hasPort = hasPort;
            copy.port = { 0.1f, -0.2f };
            copy.hasHorn = false;
            return copy;
        }
    // ADD_FAILURE marks the test failed but does not stop it, so the caller goes on with an empty
    // kind.
    ADD_FAILURE() << "no kind of group " << group;
    return {};
}

struct PortCase
{
    int32_t natural;
    bool ownPort;
    // -1 keeps the box's natural back; 0, 1 and 2 override it, and of these 1 is the ported one.
    int32_t back;
    bool portDrawn;
    float portY; // metres from the box centre, when drawn
};

TEST (CabinetPicture, ThePortFollowsTheChosenBack)
{
    cabir::selectCatalog (2);
    const PortCase cases[] = {
        { 0, false, -1, false, 0.0f },
        { 0, false, 1, true, 0.0f }, // synthetic: 4.5 cm above the bottom edge
        { 0, true, 1, true, -0.2f },
        { 1, true, -1, true, -0.2f },
        { 1, true, 1, true, -0.2f },
        { 1, true, 2, false, 0.0f },
        { 1, true, 0, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto kind = kindOfGroup (c.natural, c.ownPort);
        CabPicker::Setup setup;
        setup.back = c.back;
        setup.micAOn = false;
        Recorder g;
        const float u = 200.0f;
        CabPicker::paintSpeakers (g, kind, setup, 10.0f, 20.0f, kind.width * u, kind.height * u, 10.0f);
        const auto ports = g.black();
        ASSERT_EQ (ports.size(), c.portDrawn ? 1u : 0u) << "back " << c.back << " natural " << c.natural;
        if (! c.portDrawn)
            continue;
        // Heights are in metres from the box centre, positive upwards, while pixels grow
        // downwards, hence the subtraction below. At 200 px per metre an own port at -0.2 lands 40
        // px below the centre.
        const float expectedY = c.ownPort ? c.portY : -0.5f * kind.height + 0.045f;
        const float centreY = 20.0f + kind.height * u / 2.0f - u * expectedY;
        EXPECT_NEAR (ports[0].r.y + ports[0].r.h / 2.0f, centreY, 1e-3f);
        // 0.035 m gives 7 px at this scale, so the 2 px minimum does not come into play.
        EXPECT_NEAR (ports[0].r.h, std::max (0.035f * u, 2.0f), 1e-4f);
    }
}

TEST (CabinetPicture, TheHornIsLitByItsSwitchAndMicrophoneACoversB)
{
    cabir::selectCatalog (2);
    auto kind = kindOfGroup (0, false);
    kind.hasHorn = true;
    kind.horn = { 0.0f, 0.1f };
    for (bool lit : { true, false })
    {
        CabPicker::Setup setup;
        setup.micA.horn = lit;
        setup.micBOn = true;
        // Puts both microphones on one spot, so the one drawn later hides the other.
        setup.micB.x = setup.micA.x;
        setup.micB.y = setup.micA.y;
        Recorder g;
        CabPicker::paintSpeakers (g, kind, setup, 0.0f, 0.0f, kind.width * 300.0f, kind.height * 300.0f, 10.0f);
        std::vector<uint32_t> alphas;
        const uint32_t base = lit ? 0xb9a6ffu : 0x6f6b86u;
        // Microphone B's mark has the same violet as a lit horn, so filled ellipses are left out
        // of the horn's list.
        for (const auto& call : g.calls)
            if ((call.colour & 0xffffffu) == base && call.op != "fillEllipse")
                alphas.push_back (call.colour >> 24);
        // Opacities in drawing order. Unlit ones are about 4/9 of the lit: 230 becomes 102, 184
        // becomes 82, 104 becomes 46 and 23 becomes 10.
        const std::vector<uint32_t> expected = lit ? std::vector<uint32_t> { 0x17, 0x68, 0xb8, 0xe6 } : std::vector<uint32_t> { 0x0a, 0x2e, 0x52, 0x66 };
        EXPECT_EQ (alphas, expected) << (lit ? "lit" : "unlit");

        // Stops here on a short list, since the lines below read the last two calls. A comes last,
        // so it lies on top of B.
        ASSERT_GE (g.calls.size(), 2u);
        const auto& last = g.calls.back();
        const auto& before = g.calls[g.calls.size() - 2];
        EXPECT_EQ (last.op, "fillEllipse");
        EXPECT_EQ (last.colour, 0xffff8a3du);
        EXPECT_EQ (before.colour, 0xffb9a6ffu);
        EXPECT_FLOAT_EQ (last.r.x, before.r.x);
        EXPECT_FLOAT_EQ (last.r.w, 10.0f);
    }
}

juce::Image paintSketch (tonewell::CabinetSketch& sketch)
{
    // At least 1 x 1, because JUCE has no valid image of zero size. It starts cleared, so any
    // alpha found later was painted by the sketch.
    juce::Image image (juce::Image::ARGB, std::max (sketch.getWidth(), 1), std::max (sketch.getHeight(), 1), true);
    juce::Graphics g (image);
    sketch.paint (g);
    return image;
}

bool blank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

TEST (CabinetSketch, DrawsNothingWithoutAKindOrRoom)
{
    cabir::selectCatalog (2);
    tonewell::CabinetSketch sketch;
    sketch.setSize (300, 160);
    EXPECT_TRUE (blank (paintSketch (sketch)));
    // One past the last valid index.
    sketch.kindIndex = (int32_t) cabir::currentCatalog().kinds.size();
    EXPECT_TRUE (blank (paintSketch (sketch)));
    sketch.kindIndex = 0;
    EXPECT_FALSE (blank (paintSketch (sketch)));
    sketch.setSize (300, 21);
    EXPECT_TRUE (blank (paintSketch (sketch)));
}

TEST (CabinetSketch, PaintsInTheHostColoursAtEightyFivePercent)
{
    cabir::selectCatalog (2);
    auto& host = cabir::Look::instance();
    const auto saved = host.colours;
    host.colours[0] = 0xff00ff00u; // microphone A in pure green

    tonewell::CabinetSketch sketch;
    sketch.setSize (400, 200);
    sketch.kindIndex = 0;
    sketch.setup.micBOn = false;
    const auto image = paintSketch (sketch);
    // Restored straight after painting, before any check can fail, so later tests get the host's
    // usual colours.
    host.colours = saved;

    // The green mark sits in the right half (the box hugs the right edge) at 85 % opacity.
    int greens = 0;
    uint8_t alpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getGreen() > 200 && p.getRed() < 40 && p.getBlue() < 40)
            {
                ++greens;
                // The strongest pixel counts, as the mark's smoothed edges are fainter. 0.85 * 255
                // is 216.75, so 215 to 218 pass.
                alpha = std::max (alpha, p.getAlpha());
                EXPECT_GT (x, 170);
            }
        }
    EXPECT_GT (greens, 20);
    EXPECT_NEAR (alpha, 0.85 * 255, 2);
    // Painting copied the host's colours into the drawing side's own Look, which still holds the
    // green after the host's were restored.
    EXPECT_EQ (cabir::ui::Look::instance().colours[0], 0xff00ff00u);
}

TEST (CabinetPicture, StrokingAnEmptyPathOrIntoAnEmptyClipDrawsNothing)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics jg (image);
    CabPicker::Drawn g (jg);
    g.setColour (0xffffffffu);
    g.strokePath ({}, { 3.0f, 1, 2 });
    cabir::ui::Path line { { 0, 2.0f, 2.0f }, { 1, 38.0f, 38.0f } };
    // Brackets the clip: without the restore, the last stroke would be clipped away too.
    g.saveState();
    EXPECT_FALSE (g.clipTo ({ 50, 50, 10, 10 }));
    g.strokePath (line, { 3.0f, 1, 2 });
    g.restoreState();
    EXPECT_TRUE (blank (image));
    // The counterpart: the same stroke without the clip must leave a mark, read at the line's
    // midpoint.
    g.strokePath (line, { 3.0f, 1, 2 });
    EXPECT_GT (image.getPixelAt (20, 20).getAlpha(), 200);
}
} // namespace
