/*
 * Checks text measuring and drawing by catching the position of every glyph that reaches the
 * renderer. Plain JUCE glyph positions serve as the reference, and the tests work out from them
 * where tracked and justified text must land. Tracking is a fraction of the font height added
 * between neighbouring glyphs. The Look object is a shared instance, so the tests read its fonts
 * and colours and leave them unchanged.
 */
#include "cabinet/Look.h"

#include <gtest/gtest.h>

#include <vector>

namespace cabir
{
namespace
{
// A software renderer that notes where each glyph is drawn.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        // The translation part of the transform is the glyph's origin: its left edge and its
        // baseline, not its top.
        positions.push_back ({ t.getTranslationX(), t.getTranslationY() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    std::vector<juce::Point<float>> positions;
};

// The three vectors run in parallel, with one entry per glyph, spaces included.
struct Layout
{
    std::vector<float> left, right;
    std::vector<bool> space;
};

Layout plainLayout (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    // The line starts at x = 0 on baseline 0, so the edges can be used as offsets from the start
    // of the text.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    Layout layout;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        layout.left.push_back (glyphs.getGlyph (i).getLeft());
        layout.right.push_back (glyphs.getGlyph (i).getRight());
        layout.space.push_back (glyphs.getGlyph (i).isWhitespace());
    }
    return layout;
}

std::vector<juce::Point<float>> drawn (const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                                       float tracking, juce::Justification justification)
{
    juce::Image image (juce::Image::ARGB, 400, 100, true);
    GlyphRecorder recorder (image);
    // The graphics context draws through the recorder, so the recorder and its image must outlive
    // it. The declaration order ensures that.
    juce::Graphics g (recorder);
    g.setColour (juce::Colours::white);
    Look::instance().drawText (g, text, area, font, tracking, justification);
    return recorder.positions;
}
} // namespace

TEST (CabBuilderLook, StartsWithTheDefaults)
{
    auto& look = Look::instance();
    EXPECT_EQ (&look, &Look::instance());
    EXPECT_EQ (look.colours, LookColours::defaults());
    EXPECT_EQ (look.font (14.0f).getHeight(), 14.0f);
    EXPECT_EQ (look.measure ("", look.font (14.0f), 0.0f), 0.0f);
    // Tracking counts the gaps between glyphs, one fewer than the glyphs. Without a case for empty
    // text, this would give -1 * 0.7 * 14 = -9.8.
    EXPECT_EQ (look.measure ("", look.font (14.0f), 0.7f), 0.0f);
}

TEST (CabBuilderLook, TrackingAddsItsShareToTheWidthAndToEveryGlyph)
{
    const auto font = Look::instance().font (20.0f);
    const juce::String text ("CAB 12");
    const auto plain = plainLayout (text, font);
    const auto n = plain.left.size();
    ASSERT_EQ (n, 6u);
    const float span = plain.right.back() - plain.left.front();
    const float tracking = 0.1f;

    EXPECT_FLOAT_EQ (Look::instance().measure (text, font, 0.0f), span);
    // Six glyphs have five gaps of 0.1 * 20 = 2 pixels, so the text grows by 10 pixels with
    // nothing added after the last glyph.
    EXPECT_NEAR (Look::instance().measure (text, font, tracking), span + 5.0f * tracking * 20.0f, 1.0e-4f);

    const juce::Rectangle<float> area (10.0f, 0.0f, 300.0f, 40.0f);
    const auto plainDrawn = drawn (text, area, font, 0.0f, juce::Justification::centredLeft);
    const auto trackedDrawn = drawn (text, area, font, tracking, juce::Justification::centredLeft);
    ASSERT_EQ (plainDrawn.size(), 5u) << "the space takes room but is not drawn";
    ASSERT_EQ (trackedDrawn.size(), 5u);
    // k counts drawn glyphs while i counts all of them. The digit 1 is drawn fourth (k = 3) but
    // has i = 4, so it moves by 8 pixels: the space takes its share of tracking too.
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (plain.space[i])
            continue;
        EXPECT_NEAR (plainDrawn[k].x, 10.0f + plain.left[i] - plain.left[0], 1.0e-3f) << i;
        EXPECT_NEAR (trackedDrawn[k].x - plainDrawn[k].x, static_cast<float> (i) * tracking * 20.0f, 1.0e-3f) << i;
        ++k;
    }
}

TEST (CabBuilderLook, JustifiedTextMeetsTheAreaEdges)
{
    const auto font = Look::instance().font (24.0f);
    const auto plain = plainLayout ("AB", font);
    const juce::Rectangle<float> area (20.0f, 10.0f, 200.0f, 50.0f);
    const float tracking = 0.2f;

    const auto right = drawn ("AB", area, font, tracking, juce::Justification::bottomRight);
    ASSERT_EQ (right.size(), 2u);
    // The origin of B plus its own width must meet x = 220. Tracking left over after the last
    // glyph would pull the text 4.8 pixels short of it.
    EXPECT_NEAR (right[1].x + (plain.right[1] - plain.left[1]), area.getRight(), 1.0e-3f);
    // The recorded y is the baseline, so bottom alignment leaves room for the descent below it.
    EXPECT_NEAR (right[1].y, area.getBottom() - font.getDescent(), 1.0e-3f);

    const auto top = drawn ("AB", area, font, tracking, juce::Justification::topLeft);
    ASSERT_EQ (top.size(), 2u);
    EXPECT_NEAR (top[0].x, area.getX(), 1.0e-3f);
    EXPECT_NEAR (top[0].y, area.getY() + font.getAscent(), 1.0e-3f);

    const auto centred = drawn ("AB", area, font, tracking, juce::Justification::centred);
    const float width = Look::instance().measure ("AB", font, tracking);
    EXPECT_NEAR (centred[0].x, area.getCentreX() - width / 2.0f, 1.0e-3f);
    // Centring the ascent plus descent box on the middle puts the baseline half of their
    // difference below the centre.
    EXPECT_NEAR (centred[0].y, area.getCentreY() + (font.getAscent() - font.getDescent()) / 2.0f, 1.0e-3f);

    EXPECT_TRUE (drawn ("", area, font, tracking, juce::Justification::centred).empty());
    EXPECT_TRUE (drawn ("   ", area, font, tracking, juce::Justification::centred).empty());
}
} // namespace cabir
