// Every art file the amp products name, as the build draws it (TONEWELL_ART_FACES), read back
// through the art lookup with each product's variable pointed at it.
#include "CheckoutPaths.h"
#include "face/ArtFolders.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tonewell;

namespace
{
// The folder name and the variable that points the lookup at it; the two need not resemble each
// other.
struct Product
{
    const char* name;
    const char* variable;
};
// These live as long as the program, which lets the picture and case tables keep plain pointers to
// them. Solvane's art lies in the MorrowgateAmp folder.
const Product brassLark { "BrassLarkAmp", "BRASSLARK_ART_DIR" }, tinFinch { "TinFinchAmp", "TINFINCH_ART_DIR" },
    copperWren { "CopperWrenAmp", "COPPERWREN_ART_DIR" }, solvane { "MorrowgateAmp", "SOLVANE_ART_DIR" },
    mossden { "MossdenAmp", "MOSSDEN_ART_DIR" };

juce::File facesOf (const Product& product)
{
    return juce::File (TONEWELL_ART_FACES).getChildFile (product.name);
}

// How a picture must sit in its file: filling it, a sprite with a clear margin all round,
// or a strip tile clear only above and below (it repeats sideways).
enum class Fit { stage, sprite, tile, needle };

// One expected file with its exact pixel size. The product is pointed to, not owned, and must
// outlive the list.
struct Picture
{
    const Product* product;
    juce::String file;
    int width, height;
    Fit fit;
};

// The dashboard amps' pictures: twice the stage boxes of each product's layout.
void addDashboard (std::vector<Picture>& list, const Product& p, int drive, int tone, int socket, int keySize, int turbo,
                   int leverWidth, int slider[2], int fader[2], int frame[4], std::initializer_list<std::pair<int, int>> lamps,
                   std::pair<int, int> still)
{
    // The stage is 1672 x 941 units, drawn at two pixels to the unit.
    list.push_back ({ &p, "dashboard.webp", 3344, 1882, Fit::stage });
    list.push_back ({ &p, "knob-drive.webp", drive, drive, Fit::sprite });
    list.push_back ({ &p, "knob-tone.webp", tone, tone, Fit::sprite });
    list.push_back ({ &p, "socket.webp", socket, socket, Fit::sprite });
    // The frame array holds the widths of the left end, the cell and the right end, then the
    // height they share. { 11, 108, 22, 140 } gives tiles of 11, 108 and 22 by 140 pixels.
    list.push_back ({ &p, "key-frame-left.webp", frame[0], frame[3], Fit::tile });
    list.push_back ({ &p, "key-frame-cell.webp", frame[1], frame[3], Fit::tile });
    list.push_back ({ &p, "key-frame-right.webp", frame[2], frame[3], Fit::tile });
    list.push_back ({ &p, "lever.webp", leverWidth, leverWidth, Fit::sprite });
    list.push_back ({ &p, "lever-glow.webp", leverWidth, leverWidth, Fit::sprite });
    list.push_back ({ &p, "slider-cap.webp", slider[0], slider[1], Fit::sprite });
    list.push_back ({ &p, "fader-cap.webp", fader[0], fader[1], Fit::sprite });
    list.push_back ({ &p, "fader-cap-light.webp", fader[0], fader[1], Fit::sprite });
    // The toggle's size is the one sprite size fixed for all three dashboard amps; the rest come
    // in as arguments.
    for (const char* name : { "toggle-up.webp", "toggle-down.webp" })
        list.push_back ({ &p, name, 40, 60, Fit::sprite });
    for (const char* name : { "key-up.webp", "key-down.webp" })
        list.push_back ({ &p, name, keySize, keySize, Fit::sprite });
    for (const char* name : { "turbo-up.webp", "turbo-down.webp" })
        list.push_back ({ &p, name, turbo, turbo, Fit::sprite });
    // A lamp's place in the list is its file number: BrassLark's first pair, { 270, 64 }, is
    // lamp-0.webp at 270 x 64. Reordering the pairs changes which file is held to which size.
    int k = 0;
    for (const auto& lamp : lamps)
        list.push_back ({ &p, "lamp-" + juce::String (k++) + ".webp", lamp.first, lamp.second, Fit::sprite });
    // A JPEG has no alpha, so the still fills its file and is not held to a margin.
    list.push_back ({ &p, "still.jpg", still.first, still.second, Fit::stage });
}

// The table is written out by hand, so a resized or renamed picture has to be changed here as well
// as in the art program.
std::vector<Picture> allPictures()
{
    std::vector<Picture> list;
    // Array parameters are passed as pointers, and the compiler doesn't check their length: slider
    // and fader need two numbers each and a frame four.
    int wideSlider[] = { 108, 88 }, wideFader[] = { 88, 36 }, frame[] = { 11, 108, 22, 140 };
    addDashboard (list, brassLark, 264, 208, 248, 96, 104, 248, wideSlider, wideFader, frame,
                  { { 270, 64 }, { 264, 64 }, { 124, 126 }, { 124, 126 } }, { 2881, 539 });
    addDashboard (list, tinFinch, 264, 208, 248, 96, 104, 248, wideSlider, wideFader, frame,
                  { { 270, 64 }, { 264, 64 }, { 124, 126 }, { 124, 126 } }, { 2883, 542 });
    // CopperWren has its own caps and frame, with ends of equal width, so it can't share the
    // arrays above.
    int copperSlider[] = { 108, 64 }, copperFader[] = { 88, 32 }, copperFrame[] = { 13, 115, 13, 144 };
    addDashboard (list, copperWren, 320, 152, 236, 100, 124, 272, copperSlider, copperFader, copperFrame,
                  { { 60, 60 }, { 60, 60 }, { 60, 60 }, { 60, 60 } }, { 3344, 836 });

    // Solvane: thirteen cabin layers in three lights, each twice its stage rectangle.
    struct Layer { const char* base; int width, height; Fit fit; };
    // The thirteen layers times three lights make 39 files. The needles are square because each
    // turns about its middle.
    const Layer layers[] = { { "dashboard", 3344, 1882, Fit::stage }, { "wheel", 1200, 1200, Fit::sprite },
                             { "front", 3344, 1882, Fit::stage },     { "glass", 3344, 1882, Fit::stage },
                             { "needle_compass", 168, 168, Fit::needle }, { "needle_incline", 432, 432, Fit::needle },
                             { "needle_vario", 124, 124, Fit::needle },   { "needle_alt_short", 124, 124, Fit::needle },
                             { "needle_alt_long", 124, 124, Fit::needle }, { "needle_gas_main", 124, 124, Fit::needle },
                             { "needle_tuner", 580, 580, Fit::needle },   { "drum_note", 64, 512, Fit::stage },
                             { "drum_sharp", 44, 512, Fit::stage } };
    for (const auto& layer : layers)
        for (const char* light : { "_clean", "_dirty", "_flash" })
        {
            const juce::String base (layer.base);
            // The clean dashboard is the one name without its light: "dashboard.webp", while the
            // wheel's is "wheel_clean.webp". The suffix can't simply be added to each base.
            const auto file = base == "dashboard" && juce::String (light) == "_clean" ? juce::String ("dashboard.webp") : base + light + ".webp";
            list.push_back ({ &solvane, file, layer.width, layer.height, layer.fit });
        }
    // Knobs and fader cap come in one picture each and take no light suffix.
    list.push_back ({ &solvane, "knob-drive.webp", 194, 194, Fit::sprite });
    list.push_back ({ &solvane, "knob-tone.webp", 126, 126, Fit::sprite });
    list.push_back ({ &solvane, "fader-cap.webp", 80, 32, Fit::sprite });

    // Mossden.
    list.push_back ({ &mossden, "cockpit.webp", 3344, 1882, Fit::stage });
    list.push_back ({ &mossden, "knob-drive.webp", 344, 344, Fit::sprite });
    list.push_back ({ &mossden, "knob-tone.webp", 288, 288, Fit::sprite });
    list.push_back ({ &mossden, "socket.webp", 344, 344, Fit::sprite });
    list.push_back ({ &mossden, "throttle-grip.webp", 300, 200, Fit::sprite });
    // The guard's three states share one size.
    for (const char* name : { "guard-closed.webp", "guard-open.webp", "guard-on.webp" })
        list.push_back ({ &mossden, name, 330, 360, Fit::sprite });
    list.push_back ({ &mossden, "fader-cap.webp", 130, 48, Fit::sprite });
    // Width and height for each lamp. They differ by a few pixels, so each has its own entry.
    const int lamps[4][2] = { { 132, 76 }, { 134, 76 }, { 108, 98 }, { 110, 96 } };
    for (int k = 0; k < 4; ++k)
        list.push_back ({ &mossden, "lamp-" + juce::String (k) + ".webp", lamps[k][0], lamps[k][1], Fit::sprite });
    // The skies are JPEGs without alpha, so they count as stage pictures with no margin to check.
    for (const char* name : { "sky-clean.jpg", "sky-edge.jpg", "sky-crunch.jpg", "sky-hi-gain.jpg" })
        list.push_back ({ &mossden, name, 2736, 482, Fit::stage });
    return list;
}

// What one pass over a picture's pixels finds. If nothing was drawn, the rectangle stays empty and
// the count 0.
struct Coverage
{
    juce::Rectangle<int> opaque;   // bounds of the pixels with any alpha
    int colours = 0;               // distinct colours among a sample, up to a few
};

// Looks at every pixel for the bounds but samples only some for colour, which keeps the search of
// the seen list short on the full-stage pictures.
Coverage measure (const juce::Image& image)
{
    Coverage c;
    // The bounds start inside out, so the first visible pixel sets all four. If right is still -1
    // at the end, there was none.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    juce::Array<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() == 0)
                continue;
            left = juce::jmin (left, x), right = juce::jmax (right, x), top = juce::jmin (top, y), bottom = juce::jmax (bottom, y);
            // Takes one pixel in 97 along a row, shifted from row to row so that the samples don't
            // line up: x 0 and 97 in row 0, x 12 and 109 in row 1. Sampling ends at 16 colours.
            // The mask drops the two lowest bits of each channel, so 0x81 and 0x82 both count as
            // 0x80 and slight noise doesn't pass for a new colour.
            if (seen.size() < 16 && (x * 7 + y * 13) % 97 == 0)
                seen.addIfNotAlreadyThere (pixel.getARGB() & 0xfcfcfcfc);
        }
    // Right and bottom are the last visible column and row, so the size needs one more: columns 3
    // to 7 are 5 wide.
    if (right >= 0)
        c.opaque = { left, top, right - left + 1, bottom - top + 1 };
    c.colours = seen.size();
    return c;
}
} // namespace

TEST (ArtSet, EveryNamedPictureDecodesAtItsSizeAndIsDrawn)
{
    for (const auto& picture : allPictures())
    {
        SCOPED_TRACE ((picture.product->name + juce::String (" ") + picture.file).toStdString());
        // The variable names the built folder and the factory path leads nowhere, so a file
        // missing from the build can't be found anywhere else.
        const ScopedEnv variable (picture.product->variable, facesOf (*picture.product).getFullPathName().toStdString());
        const ScopedEnv noFactory ("TONEWELL_FACTORY_DIR", "/nowhere");
        const auto image = face::loadArt (picture.product->name, picture.file.toRawUTF8(), picture.product->variable);
        // A picture that doesn't decode ends the whole test, because the checks below need its
        // pixels. A wrong size is only noted, and the loop goes on.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);

        const auto coverage = measure (image);
        // A blank picture gives no colours and a flat fill gives one, so either fails here,
        // whatever its fit.
        EXPECT_GE (coverage.colours, 3) << "one colour";
        const auto inner = image.getBounds();
        switch (picture.fit)
        {
            case Fit::stage:
                break;
            case Fit::sprite:
                // One pixel is taken off each side, so a 40 x 60 toggle has to stay within the
                // inner 38 x 58.
                EXPECT_TRUE (inner.reduced (1).contains (coverage.opaque)) << "no clear margin";
                // Keeps a stray speck from passing as a sprite: a knob of 264 pixels must be drawn
                // more than 88 across, and as much in height.
                EXPECT_GT (coverage.opaque.getWidth(), image.getWidth() / 3);
                EXPECT_GT (coverage.opaque.getHeight(), image.getHeight() / 3);
                break;
            case Fit::needle:
                // A needle turns about the middle of its picture, so it is drawn through it.
                EXPECT_TRUE (inner.reduced (1).contains (coverage.opaque)) << "no clear margin";
                // This tests the bounds, not the pixel in the middle, so a hole at the pivot is
                // allowed.
                EXPECT_TRUE (coverage.opaque.contains (inner.getCentre()));
                // A needle is thin, so only its longer side is held to the third: more than 56
                // pixels for the compass needle's 168.
                EXPECT_GT (juce::jmax (coverage.opaque.getWidth(), coverage.opaque.getHeight()), image.getWidth() / 3);
                break;
            case Fit::tile:
                // The bottom edge is exclusive, so these two lines ask for at least one clear row
                // above and one below.
                EXPECT_GT (coverage.opaque.getY(), 0);
                EXPECT_LT (coverage.opaque.getBottom(), image.getHeight());
                // A clear column at either side would show as a gap wherever the tile is repeated.
                EXPECT_EQ (coverage.opaque.getWidth(), image.getWidth()) << "a tile fills its width";
                break;
        }
    }
}

TEST (ArtSet, FullStagePicturesAreOpaqueWhereTheFaceIsSolidAndClearWhereTheWorldShows)
{
    // The dashboards cover the stage; the cockpit leaves its glass clear for the sky, and
    // Solvane's cabin its windscreen for the world behind (its front and glass layers are
    // overlays).
    struct Case { const Product* product; const char* file; juce::Point<int> solid, clear; };
    const Case cases[] = {
        { &brassLark, "dashboard.webp", { 40, 1800 }, { -1, -1 } },
        { &mossden, "cockpit.webp", { 1672, 1700 }, { 1672, 300 } },
        { &solvane, "dashboard.webp", { 1672, 1500 }, { 1672, 500 } },
        { &solvane, "front_dirty.webp", { 1672, 1800 }, { 1672, 400 } },
    };
    for (const auto& c : cases)
    {
        const ScopedEnv variable (c.product->variable, facesOf (*c.product).getFullPathName().toStdString());
        const auto image = face::loadArt (c.product->name, c.file, c.product->variable);
        ASSERT_TRUE (image.isValid()) << c.file;
        EXPECT_EQ (image.getPixelAt (c.solid.x, c.solid.y).getAlpha(), 255) << c.file;
        // Outside an image JUCE reports a transparent pixel, so without this condition the missing
        // point would pass as clear and prove nothing.
        if (c.clear.x >= 0)
        {
            EXPECT_EQ (image.getPixelAt (c.clear.x, c.clear.y).getAlpha(), 0) << c.file;
        }
    }
}

// The cockpit draws no tone knob wells of its own: a channel without knobs shows bare panel,
// and each knob's socket brings its well and tick ring. Ticks are the bright ink counted in
// the upper half ring where a seat's ticks stand (the filter keys' wells lie below).
TEST (ArtSet, TheCockpitLeavesTheToneKnobWellsToTheirSockets)
{
    const ScopedEnv variable (mossden.variable, facesOf (mossden).getFullPathName().toStdString());
    // Centre and radii are given in layout units and the scale in pixels per unit, so one counter
    // serves both the cockpit and the separate socket picture.
    const auto ticksAround = [] (const juce::Image& image, juce::Point<float> centre, float inner, float outer, float scale) {
        const juce::Colour ink (0xff8d84a8);
        int n = 0;
        // Rows stop at the centre, which leaves the lower half out.
        for (int y = juce::roundToInt ((centre.y - outer) * scale); y < juce::roundToInt (centre.y * scale); ++y)
            for (int x = juce::roundToInt ((centre.x - outer) * scale); x < juce::roundToInt ((centre.x + outer) * scale); ++x)
            {
                // The pixel is turned back into units before it is measured, so the radii mean the
                // same at either scale.
                const float r = juce::Point<float> ((float) x / scale, (float) y / scale).getDistanceFrom (centre);
                const auto p = image.getPixelAt (x, y);
                // A tick pixel is nearly opaque and less than 40 from the ink in each channel. The
                // ink's red is 141, so 102 to 180 passes. The tolerance takes in shading and
                // compression.
                n += r >= inner && r <= outer && p.getAlpha() > 200 && std::abs (p.getRed() - ink.getRed()) < 40
                             && std::abs (p.getGreen() - ink.getGreen()) < 40 && std::abs (p.getBlue() - ink.getBlue()) < 40
                         ? 1
                         : 0;
            }
        return n;
    };
    const auto cockpit = face::loadArt (mossden.name, "cockpit.webp", mossden.variable);
    // The scale of 2 below holds only at this width. It also stops a picture that failed to load,
    // in which no ticks would be found and the zeros would pass.
    ASSERT_EQ (cockpit.getWidth(), 3344);
    // The three seats lie 149.2 units apart, at x 1060.3, 1209.5 and 1358.7. The ring from 60 to
    // 80 is wider than the one used for the socket, so ticks slightly out of place are still
    // caught.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (ticksAround (cockpit, { 988.3f + 72 + 149.2f * (float) k, 476.9f }, 60, 80, 2.0f), 0) << "knob " << k;
    const auto socket = face::loadArt (mossden.name, "socket.webp", mossden.variable);
    ASSERT_GT (socket.getWidth(), 0);
    // The socket picture spans 144 units with its centre at 72, so at 344 pixels wide it has about
    // 2.39 pixels per unit.
    const float perUnit = (float) socket.getWidth() / 144.0f;
    // This is the counterpart to the zeros above: it shows that the counter does recognise the
    // ticks' ink. If the ink is changed in the art, this line fails instead of the cockpit check
    // passing for nothing.
    EXPECT_GT (ticksAround (socket, { 72, 72 }, 64, 71, perUnit), 40);
}

// The cabin's tone row is a bare bed: the cabin engraves a well under each knob a channel
// lays, so the art has none of its own. Along the bed's middle line no pixel is much darker
// than the bed (a well's body is near black).
TEST (ArtSet, TheCabinsToneRowIsABareBed)
{
    const ScopedEnv variable (solvane.variable, facesOf (solvane).getFullPathName().toStdString());
    const auto front = face::loadArt (solvane.name, "front_clean.webp", solvane.variable);
    // The coordinates below assume two pixels per unit, which only this width gives.
    ASSERT_EQ (front.getWidth(), 3344);
    std::vector<float> line;
    // Stage units 584 to 1028 at height 843 become pixels 1168 to 2055 in row 1686, 888 samples in
    // all.
    for (int x = 2 * 584; x < 2 * 1028; ++x)
        line.push_back (front.getPixelAt (x, 2 * 843).getBrightness());
    // A copy is sorted so that the line itself stays in x order and a failure can name its place.
    auto sorted = line;
    std::sort (sorted.begin(), sorted.end());
    // The median stands for the bed's own brightness, since a few dark pixels hardly move it, as
    // they would a mean.
    const float median = sorted[sorted.size() / 2];
    // On a bed close to black, or one not drawn at all, the comparison below would mean nothing.
    ASSERT_GT (median, 0.05f);
    // With a median of 0.30, a pixel has to be brighter than 0.18. The message turns the sample
    // back into stage units: sample 100 is x 634.
    for (size_t i = 0; i < line.size(); ++i)
        ASSERT_GT (line[i], 0.6f * median) << "a dark well at x " << (584 + (int) i / 2);
}

TEST (ArtSet, TheLightSetsOfOneLayerDiffer)
{
    const ScopedEnv variable (solvane.variable, facesOf (solvane).getFullPathName().toStdString());
    // Returns the sums of red and blue, not averages. They can be compared because the three
    // pictures have the same size and are sampled on the same grid.
    auto meanOf = [] (const juce::Image& image)
    {
        double red = 0, blue = 0;
        // Samples every 16th pixel of the lower half only, 59 rows of 209, where the dashboard is
        // solid; the windscreen above is clear and would add nothing.
        for (int y = 940; y < 1880; y += 16)
            for (int x = 0; x < image.getWidth(); x += 16)
            {
                const auto pixel = image.getPixelAt (x, y);
                red += pixel.getRed(), blue += pixel.getBlue();
            }
        return std::pair (red, blue);
    };
    // The clean set is the yardstick for both others. If a picture fails to load, its sums are 0,
    // and the comparisons below fail instead of passing.
    const auto clean = meanOf (face::loadArt (solvane.name, "dashboard.webp", solvane.variable));
    const auto dirty = meanOf (face::loadArt (solvane.name, "dashboard_dirty.webp", solvane.variable));
    const auto flash = meanOf (face::loadArt (solvane.name, "dashboard_flash.webp", solvane.variable));
    // The dirty lamps are warm and low, the lightning bright and cold.
    EXPECT_GT (dirty.first / dirty.second, clean.first / clean.second);
    // Brightness is red plus blue, and the flash must exceed the clean light by more than a fifth:
    // clean sums of 100 and 100 call for over 240.
    EXPECT_GT (flash.first + flash.second, 1.2 * (clean.first + clean.second));
    // Cold means less red for each unit of blue than in the clean light, the reverse of the dirty
    // set's test.
    EXPECT_LT (flash.first / flash.second, clean.first / clean.second);
}
