// The top bar's widget kit drawn into images: colours and alphas of each state, the icon
// square's margin and scale, the undo icon as the redo icon's mirror, and the brand's
// geometry, hot areas and link, all measured with the program's own font.
#include "../editor/TreeHost.h"

#include "editor/FlatItem.h"
#include "editor/FullScreenIcon.h"
#include "editor/IconButton.h"
#include "editor/PresetCell.h"
#include "editor/TwoLineBrand.h"
#include "editor/UiText.h"

#include "appkit/WebLink.h"
#include <gtest/gtest.h>

#include <cmath>

namespace tonewell
{
namespace
{
using vardo::appkit::IconButton;
using vardo::appkit::chrome::ChromeTheme;
using vardo::appkit::chrome::FlatItem;

// The last argument clears the pixels, so every image starts fully transparent and any alpha above
// 0 was put there by the code under test.
juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// The most opaque pixel of an image: where a glyph or stroke covers a pixel fully, it shows
// the colour exactly as painted.
juce::Colour strongest (const juce::Image& image)
{
    // The comparison is strict, so the first of several equally opaque pixels wins. An image with
    // nothing drawn gives back transparent black, which fails against any visible expected colour.
    juce::Colour best (0x00000000);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

// Colours compared after un-premultiplying, within one step of rounding.
void expectColour (juce::Colour shown, juce::Colour expected, const std::string& where)
{
    // ARGB images store colours premultiplied. At alpha 102 a channel has only about 102 levels
    // left, so a colour read back can shift by a step or so, and the channels get a wider
    // tolerance than the alpha.
    EXPECT_NEAR (shown.getAlpha(), expected.getAlpha(), 1) << where;
    EXPECT_NEAR (shown.getRed(), expected.getRed(), 2) << where;
    EXPECT_NEAR (shown.getGreen(), expected.getGreen(), 2) << where;
    EXPECT_NEAR (shown.getBlue(), expected.getBlue(), 2) << where;
}
} // namespace

// Hover picks the text colour over the dim one, and being disabled cuts the alpha to 0x66, which
// is 102 of 255 or 0.4. The two are independent: a disabled item under the mouse shows the text
// colour at 0x66. Tracking must change neither.
TEST (FlatItem, DrawsDimAtRestFullWhenHoveredAndFaintWhenDisabled)
{
    ChromeTheme theme;
    theme.text = juce::Colour (0xffece9f6);
    theme.dimText = juce::Colour (0xffa6a2bd);
    struct Case
    {
        bool enabled, parentEnabled, highlighted, tracked;
        juce::Colour expected;
    };
    const Case cases[] = {
        { true, true, false, false, juce::Colour (0xffa6a2bd) },
        { true, true, true, false, juce::Colour (0xffece9f6) },
        { true, true, true, true, juce::Colour (0xffece9f6) },
        { false, true, false, true, juce::Colour (0x66a6a2bd) },
        { false, true, true, false, juce::Colour (0x66ece9f6) },
        { true, false, false, false, juce::Colour (0x66a6a2bd) }, // a disabled parent counts
    };
    for (const auto& c : cases)
    {
        // The item has to be a child because a JUCE component counts as disabled when its parent
        // is. The parent is declared first, so it outlives the item.
        juce::Component parent;
        FlatItem item;
        // The whole theme is copied first. Setting the typeface or tracking before this line would
        // have them overwritten.
        item.theme = theme;
        item.theme.typeface = ui::typeface();
        item.theme.tracking = c.tracked ? 0.06f : 0.0f;
        // A large text height gives the stems of H and M enough width to cover whole pixels. With
        // thin strokes the strongest pixel would be a blended edge, with an alpha below the
        // painted one.
        item.textHeight = 22.0f;
        item.setButtonText ("HM");
        item.setBounds (0, 0, 80, 30);
        parent.addAndMakeVisible (item);
        item.setEnabled (c.enabled);
        parent.setEnabled (c.parentEnabled);

        auto image = blank (80, 30);
        juce::Graphics g (image);
        // Painting is called directly with the hover flag, so no window or mouse is needed.
        item.paintButton (g, c.highlighted, false);
        expectColour (strongest (image), c.expected,
                      "enabled " + std::to_string (c.enabled) + " parent " + std::to_string (c.parentEnabled) + " hover "
                          + std::to_string (c.highlighted) + " tracked " + std::to_string (c.tracked));
    }
}

TEST (FlatItem, TrackedLabelIsCentredAndSpreadByTheTracking)
{
    FlatItem item;
    item.theme.typeface = ui::typeface();
    item.theme.tracking = 0.06f;
    item.textHeight = 12.0f;
    item.setButtonText ("Default");
    item.setBounds (0, 0, 200, 22);
    auto image = blank (200, 22);
    {
        juce::Graphics g (image);
        item.paintButton (g, false, false);
    }
    // These start values make an empty picture fail: with no ink, right - left + 1 is -200.
    int left = 200, right = -1;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    // The expected width is measured with the item's own font and the same tracking. The 2 px
    // allow for the blank space beside the outer glyphs and for faint edge pixels under the
    // threshold.
    const float width = ui::textWidth ("Default", item.font(), 0.06f);
    EXPECT_NEAR (right - left + 1, width, 2.0f) << "the tracking widens the label";
    // The right column is inclusive, so its outer edge is right + 1. Ink in columns 80 to 119
    // gives (80 + 119 + 1) / 2 = 100, the middle of the 200 px item.
    EXPECT_NEAR ((left + right + 1) / 2.0f, 100.0f, 1.5f) << "the label sits in the middle";
}

TEST (PresetCell, ShowsTheNameInItsItemAndOpensOnClick)
{
    ChromeTheme theme;
    theme.tracking = 0.06f;
    vardo::appkit::chrome::PresetCell cell (theme);
    cell.setBounds (0, 0, 160, 30);
    // The item keeps the cell's full width and a height of 22, centred: (30 - 22) / 2 = 4 px above
    // and below.
    EXPECT_EQ (cell.item.getBounds(), juce::Rectangle<int> (0, 4, 160, 22));
    EXPECT_FLOAT_EQ (cell.item.theme.tracking, 0.06f);

    cell.setName ("Crunch");
    EXPECT_EQ (cell.getName(), "Crunch");
    EXPECT_EQ (cell.item.getButtonText(), "Crunch");

    int opened = 0;
    // The callback is set after the cell was built, so the cell has to look it up at the time of
    // the click.
    cell.onOpen = [&opened] { ++opened; };
    cell.item.onClick();
    EXPECT_EQ (opened, 1);
}

// The margin is a share of the shorter side, 0.2 plain and 0.28 boxed, and the scale fits the
// 24-unit design square into what is left. For 32 x 30 the margin is 0.2 * 30 = 6, which leaves 18
// px and a scale of 0.75. A side of zero gives zero for both.
TEST (IconButton, MarginAndScalePlaceTheDesignSquareInTheMiddle)
{
    struct Case
    {
        float w, h;
        bool boxed;
        float margin, scale;
    };
    const Case cases[] = {
        { 28, 28, false, 5.6f, 16.8f / 24.0f }, // the top bar's undo and redo
        { 28, 28, true, 7.84f, 12.32f / 24.0f },
        { 32, 30, false, 6.0f, 18.0f / 24.0f }, // the setup button
        { 40, 20, false, 4.0f, 12.0f / 24.0f },
        { 30, 0, false, 0.0f, 0.0f }, // nothing to draw in
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (IconButton::margin (c.w, c.h, c.boxed), c.margin, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR (IconButton::scale (c.w, c.h, c.boxed), c.scale, 1e-4) << c.w << "x" << c.h;
        if (c.scale > 0.0f)
        {
            // The point (12, 12) is the middle of the design square, so it must land in the middle
            // of the button even when the sides differ. At 32 x 30 it lands on (16, 15).
            auto centre = juce::Point<float> (12.0f, 12.0f).transformedBy (IconButton::placement (c.w, c.h, c.boxed));
            EXPECT_NEAR (centre.x, c.w / 2.0f, 1e-4);
            EXPECT_NEAR (centre.y, c.h / 2.0f, 1e-4);
        }
    }
}

TEST (IconButton, UndoIsTheMirrorImageOfRedo)
{
    const auto redo = IconButton::design (IconButton::redo).getBounds();
    const auto undo = IconButton::design (IconButton::undo).getBounds();
    // Mirroring turns x into 24 - x, so the right edge of one icon becomes the left edge of the
    // other. If redo ran from 3 to 20, undo would run from 4 to 21.
    EXPECT_NEAR (undo.getX(), 24.0f - redo.getRight(), 1e-3);
    EXPECT_NEAR (undo.getWidth(), redo.getWidth(), 1e-3);
    EXPECT_NEAR (undo.getY(), redo.getY(), 1e-3);
    EXPECT_NEAR (undo.getHeight(), redo.getHeight(), 1e-3);

    auto draw = [] (int kind) {
        IconButton button (kind);
        button.setBounds (0, 0, 28, 28);
        auto image = blank (28, 28);
        juce::Graphics g (image);
        button.paintButton (g, false, false);
        return image;
    };
    const auto undoImage = draw (IconButton::undo);
    const auto redoImage = draw (IconButton::redo);
    int worst = 0, inked = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
        {
            // Column x pairs with 27 - x because the mirror axis of a 28 px image lies between
            // columns 13 and 14. Two alpha levels are left for rounding at the edges.
            worst = std::max (worst, std::abs (undoImage.getPixelAt (x, y).getAlpha() - redoImage.getPixelAt (27 - x, y).getAlpha()));
            inked += undoImage.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_LE (worst, 2) << "pixel for pixel, the undo arrow is redo turned left for right";
    // Two blank images would also mirror each other, so a minimum of inked pixels is required.
    EXPECT_GT (inked, 60);
    // And they are not the same picture: the arrow heads point apart.
    int differ = 0;
    // Here the images are compared without flipping. An icon that is its own mirror image would
    // pass the check above but fail this one.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            differ += std::abs (undoImage.getPixelAt (x, y).getAlpha() - redoImage.getPixelAt (x, y).getAlpha()) > 64 ? 1 : 0;
    EXPECT_GT (differ, 20);
}

TEST (IconButton, IconAlphaFollowsTheStateAndTheSetupWheelHasAHole)
{
    IconButton button (IconButton::setup);
    button.iconColour = juce::Colour (0xffa6a2bd);
    button.setBounds (0, 0, 32, 30);
    // The icon colour is opaque, so these alphas are the state factors themselves: 209 is about
    // 0.82 of 255 at rest, and 89 is about 0.35 when disabled. Disabled wins over hover, as the
    // call with true shows.
    EXPECT_EQ (button.shownIconColour (false).getAlpha(), 209);
    EXPECT_EQ (button.shownIconColour (true).getAlpha(), 255);
    button.setEnabled (false);
    EXPECT_EQ (button.shownIconColour (true).getAlpha(), 89);
    // The button must be enabled again before it is painted, or the resting wheel below would show
    // alpha 89 instead of 209.
    button.setEnabled (true);

    auto image = blank (32, 30);
    {
        juce::Graphics g (image);
        button.paintButton (g, false, false);
    }
    // At scale 0.75 the hole's radius of 3.7 units is about 2.8 px around (16, 15). The far corner
    // of this pixel is only 1.4 px from that centre, so no edge can tint it.
    EXPECT_EQ (image.getPixelAt (16, 15).getAlpha(), 0) << "the hole in the wheel's middle";
    // Between the hole (radius 3.7) and the star's inner points (about 4.3 from the centre).
    const auto ring = juce::Point<float> (12.0f, 12.0f + 6.0f).transformedBy (IconButton::placement (32, 30, false));
    EXPECT_GT (image.getPixelAt (juce::roundToInt (ring.x), juce::roundToInt (ring.y)).getAlpha(), 150);
    expectColour (strongest (image), juce::Colour (0xd1a6a2bd), "resting wheel");

    // Hovered: the faint white fill behind the icon.
    auto hovered = blank (32, 30);
    {
        juce::Graphics g (hovered);
        button.paintButton (g, true, false);
    }
    // The icon square is 18 px wide and starts at x 7, so column 3 shows the hover fill alone.
    EXPECT_EQ (hovered.getPixelAt (3, 15).getAlpha(), 0x1e);
}

TEST (FullScreenIcon, MarksTheFourCornersAtTheStatesAlpha)
{
    FullScreenIcon icon;
    icon.setBounds (0, 0, 32, 30);
    struct Case
    {
        bool highlighted, down;
        int alpha;
    };
    // Pressed wins over hover: both pressed cases are fully opaque. The others are about 0.7 of
    // 255 at rest and 0.95 when hovered.
    for (const auto& c : { Case { false, false, 179 }, Case { true, false, 242 }, Case { false, true, 255 }, Case { true, true, 255 } })
        EXPECT_EQ (icon.shownColour (c.highlighted, c.down).getAlpha(), c.alpha);

    // The bounds are those of the path without its stroke width, centred on the button: 8.5 + 15 /
    // 2 = 16 and 8.5 + 13 / 2 = 15.
    EXPECT_EQ (icon.corners().getBounds(), juce::Rectangle<float> (8.5f, 8.5f, 15.0f, 13.0f));
    auto image = blank (32, 30);
    {
        juce::Graphics g (image);
        // The icon is painted pressed because that state is opaque, so a fully covered pixel reads
        // exactly 255.
        icon.paintButton (g, false, true);
    }
    // Arms of 1.4 px centred on x 8.5 and 23.5 (y 8.5 and 21.5) cover those pixel columns.
    EXPECT_EQ (image.getPixelAt (8, 10).getAlpha(), 255) << "a corner";
    // This is the horizontal arm of the same corner. Centred on 8.5 and 1.4 px wide, it spans 7.8
    // to 9.2 and so covers all of row 8.
    EXPECT_EQ (image.getPixelAt (10, 8).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (23, 19).getAlpha(), 255) << "the opposite corner";
    EXPECT_EQ (image.getPixelAt (16, 8).getAlpha(), 0) << "the frame's edges stay open between the arms";
    EXPECT_EQ (image.getPixelAt (8, 15).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (16, 15).getAlpha(), 0);
}

// A brand 68 px high with fixed texts, shared by the tests below. The geometry numbers in them
// depend on this height.
class Brand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        brand.typeface = ui::typeface();
        brand.name = "Tonewell";
        brand.byline = "by Quarrybell";
        brand.link = "https://example.test/vardo/amps/tonewell";
        // The opener is replaced by a recorder, so a click in a test adds to the list and starts
        // no browser.
        brand.openLink = [this] (const juce::String& url) { opened.add (url); };
        brand.setBounds (0, 0, 400, 68);
    }
    TwoLineBrand brand;
    juce::StringArray opened;
};

TEST_F (Brand, GeometryFollowsTheHeightAndTheFont)
{
    // The column follows from the height: 68 for the logo square, 6 of gap, 2 * 0.43 * 68 = 58.48
    // for the emblem and 14 more make 146.48.
    EXPECT_NEAR (brand.textColumnLeft(), 146.48f, 1e-3);
    // The name at 26 and the byline at 16 stand side by side, 14 px apart, with 8 px after the
    // byline.
    const float expected = 146.48f + ui::textWidth ("Tonewell", ui::font (26.0f), 0.0f) + 14.0f
                           + ui::textWidth ("by Quarrybell", ui::font (16.0f), 0.0f) + 8.0f;
    EXPECT_NEAR (brand.preferredWidth(), expected, 1e-3);
    EXPECT_GT (brand.preferredWidth(), 250.0f);
    const auto emblem = brand.emblemBounds();
    EXPECT_NEAR (emblem.getCentreX(), 68.0f + 6.0f + 0.43f * 68.0f, 1e-3);
    EXPECT_NEAR (emblem.getCentreY(), 34.0f, 1e-3);
}

// Each hot area includes its left edge and excludes its right and bottom ones: l - 6 is hot, while
// x = right and y = 34 are not. The texts' area is only the upper half of the 68 px height,
// whereas the logo and emblem take all of it.
TEST_F (Brand, TwoHotAreasWithAGapAndClicksElsewhereGoThrough)
{
    const float l = brand.textColumnLeft();
    const float right = brand.preferredWidth();
    struct Case
    {
        float x, y;
        bool hot;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, true },        { l - 8.01f, 67.0f, true }, // logo and emblem, whole height
        { l - 8.0f, 10.0f, false },  { l - 6.01f, 10.0f, false }, // the 2-px gap
        { l - 6.0f, 10.0f, true },   { right - 0.01f, 33.9f, true }, // the texts
        { right, 10.0f, false },     { l, 34.0f, false },        // right of and below the texts
        { l + 40.0f, 60.0f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (brand.inHotArea ({ c.x, c.y }), c.hot) << c.x << "," << c.y;
    // These are whole pixels. With the column at 146.48 the gap runs from 138.48 to 140.48, so 139
    // falls inside it and 141 is already in the texts' area.
    EXPECT_TRUE (brand.hitTest (10, 60));
    EXPECT_FALSE (brand.hitTest (139, 10)) << "inside the gap";
    EXPECT_TRUE (brand.hitTest (141, 10));
    EXPECT_FALSE (brand.hitTest (200, 50)) << "the strip below the texts belongs to the bar";
}

// The mouse handlers are called directly and in order, since each step builds on the hover state
// left by the one before.
TEST_F (Brand, HoverFollowsTheMouseAndAClickOpensTheLink)
{
    using test::mouseAt;
    brand.mouseEnter (mouseAt (brand, { 20.0f, 20.0f }));
    EXPECT_TRUE (brand.isHovered());
    EXPECT_EQ (brand.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto lit = brand.createComponentSnapshot (brand.getLocalBounds(), true, 1.0f);
    // Left of the emblem's disc, right of the logo square: only the hover fill is there.
    const auto fill = lit.getPixelAt (70, 2);
    // The logo ends at x 68 and the emblem begins at 74, so column 70 carries nothing but the
    // fill, at alpha 36.
    EXPECT_NEAR (fill.getAlpha(), 0x24, 2);

    brand.mouseMove (mouseAt (brand, { brand.textColumnLeft() + 10.0f, 50.0f }));
    EXPECT_FALSE (brand.isHovered()) << "below the texts the hover ends";
    EXPECT_EQ (brand.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    const auto dark = brand.createComponentSnapshot (brand.getLocalBounds(), true, 1.0f);
    // The same pixel is empty again, so the fill goes away together with the hover.
    EXPECT_EQ (dark.getPixelAt (70, 2).getAlpha(), 0);

    brand.mouseUp (mouseAt (brand, { brand.textColumnLeft() + 10.0f, 50.0f }));
    EXPECT_TRUE (opened.isEmpty());
    // The hover has already ended here, so the link opens by where the button is released, not by
    // an earlier hover. A height of 17 is the middle of the text row.
    brand.mouseUp (mouseAt (brand, { brand.textColumnLeft() + 10.0f, 17.0f }));
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], brand.link);

    brand.mouseExit (mouseAt (brand, { 500.0f, 10.0f }));
    EXPECT_FALSE (brand.isHovered());
}

TEST_F (Brand, TheNameStartsAtTheTextColumnOnTheRowsBaseline)
{
    // The byline is emptied before the snapshot so that the scan finds only the name's ink. The
    // scan starts at column 140, which leaves out the logo and the emblem.
    brand.byline = {};
    const auto image = brand.createComponentSnapshot (brand.getLocalBounds(), true, 1.0f);
    int left = 400, top = 68, bottom = -1;
    for (int y = 0; y < 68; ++y)
        for (int x = 140; x < 400; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 100)
            {
                left = std::min (left, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (ui::font (26.0f), "T", 0.0f, 0.0f);
    EXPECT_NEAR (left, 146, 2) << "the name's first glyph starts at the text column";
    const auto f = ui::font (26.0f);
    // The upper row is 34 px high with its middle at 17, and the font's ascent and descent are
    // centred on it. An ascent of 20 and a descent of 6 would put the baseline at 17 + 7 = 24.
    const int baseline = juce::roundToInt (17.0f + (f.getAscent() - f.getDescent()) / 2.0f);
    // The last inked row is inclusive, so its lower edge is bottom + 1. No letter of the name
    // reaches below the baseline, which makes that edge the baseline itself.
    EXPECT_NEAR (bottom + 1, baseline, 1) << "capitals stand on the baseline";
    EXPECT_LT (top, baseline - 12);
    EXPECT_LT (bottom, 34) << "the name stays in the upper row";
}

// The brand's own opener takes the program's checked road to the browser: https only, no
// quotes or blanks, one argument.
TEST (BrandLink, GoesOnlyThroughTheCheckedWebOpener)
{
    juce::StringArray opened;
    // This opener is shared by the whole program and records each address that reaches it.
    // Returning true reports the link as opened.
    vardo::appkit::setWebLinkOpener ([&opened] (const juce::String& url) {
        opened.add (url);
        return true;
    });
    TwoLineBrand brand;
    // No opener was set on this brand, so the one it is built with is under test. Calling an empty
    // function would throw, hence the assertion first.
    ASSERT_TRUE (brand.openLink != nullptr);
    for (const char* url : { "https://quarrybell.example/tonewell", "http://quarrybell.example/tonewell",
                             "https://quarrybell.example/\"$(touch x)\"", "https://quarrybell.example/a b" })
        brand.openLink (url);
    // The recorder refers to the local list, so it has to be taken out before the test ends and
    // the list is gone.
    vardo::appkit::setWebLinkOpener ({});
    // Equality with a single entry shows both that the plain https address arrives unchanged and
    // that the other three never reach the opener.
    EXPECT_EQ (opened, juce::StringArray { "https://quarrybell.example/tonewell" });
}
} // namespace tonewell
