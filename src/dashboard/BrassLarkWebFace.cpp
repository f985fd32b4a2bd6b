// The dashboard's part of the amp web-face export: the art sprites, "still.webp",
// "wherry.json" (the windscreen, lever, TURBO and wiper geometry, also copied into the
// document's "world"), then in "world" what a page needs to redraw the dashboard (key
// sprites and rows, knob rings and captions, the filter signs it draws here, key captions,
// claimed keys, wipers, the world's speeds per gear and the nav screen with its glass), and
// the poster hooks: one place per gear, the windscreen as the posters' window with the
// world's first frame in it.
// Message thread.
#include "dashboard/BrassLarkEditor.h"
#include "dashboard/DashArt.h"
#include "dashboard/GlassFilm.h"
#include "dashboard/Windscreen.h"
#include "exports/WebFaceForms.h"
#include "face/LineDrawing.h"
#include "face/OpaqueBounds.h"
#include "face/WebpWriter.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

namespace tonewell::brasslark
{
namespace
{
// Passed by writeStill for the whole-picture files, the still and the nav glass; sprites go
// through addSprite and don't take this value from here.
constexpr float webpQuality = 70.0f;

juce::Rectangle<float> boxOf (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

juce::Point<float> pointOf (const face::StagePoint& p)
{
    return { p.x, p.y };
}

// Reads count points starting at first, with no length of its own to check against, so a caller
// must pass a count no larger than its array. wherryJson passes 6 for the windscreen's corners and
// 4 for the wiper keys.
juce::var pointList (const face::StagePoint* first, int count)
{
    juce::Array<juce::var> points;
    for (int i = 0; i < count; ++i)
        points.add (face::pointJson (pointOf (first[i])));
    return points;
}

// Builds the lever's geometry with one notch and one name per gear, both indexed from 0, so entry
// 0 is the first gear. The two arrays stay the same length because they are filled in the same
// loop.
juce::var leverJson (const DashLayout& layout, int gears)
{
    auto* lever = new juce::DynamicObject();
    lever->setProperty ("slot", face::rectJson (boxOf (layout.slot)));
    lever->setProperty ("slotX", (double) layout.slotX);
    lever->setProperty ("notchX", (double) layout.notchX);
    juce::Array<juce::var> notches, names;
    for (int g = 0; g < gears; ++g)
    {
        // The index stops at 3, the last notch read from the layout: with four gears the loop
        // takes notches 0, 1, 2 and 3, and a fifth gear would repeat notch 3 instead of reading
        // further.
        notches.add ((double) layout.notches[std::min (g, 3)]);
        names.add (dash::gearWord (g, gears));
    }
    lever->setProperty ("notches", notches);
    lever->setProperty ("names", names);
    lever->setProperty ("leverWidth", (double) layout.leverWidth);
    lever->setProperty ("collarSink", (double) layout.collarSink);
    // The cast widens the float as it is, so the number written is the double nearest to nothing
    // but the float itself, 0.8500000238418579, not 0.85. A page that copies the face's arithmetic
    // gets the same value.
    lever->setProperty ("gripBar", (double) 0.85f);
    lever->setProperty ("leverBox", face::pointJson (pointOf (layout.leverBox)));
    lever->setProperty ("plate", face::rectJson (boxOf (layout.plate)));
    lever->setProperty ("glowPad", 26);
    // The returned var takes a counted reference to the object, which is what keeps it alive; the
    // raw pointer must not be deleted here.
    return lever;
}

juce::var turboJson (const DashLayout& layout)
{
    auto* turbo = new juce::DynamicObject();
    turbo->setProperty ("centre", face::pointJson (pointOf (layout.turboCentre)));
    turbo->setProperty ("size", (double) layout.turboSize);
    turbo->setProperty ("name", face::pointJson (pointOf (layout.turboName)));
    turbo->setProperty ("kind", "pair"); // TURBO picks between the two channels of a pair
    return turbo;
}

// The object of "wherry.json", keys in the page's order.
juce::DynamicObject::Ptr wherryJson (const DashLayout& layout, int gears)
{
    // Held by a counted pointer because webExtras uses the object twice, first to copy its
    // properties and then to print it. Without this reference the temporary var used for printing
    // would be the sole owner and would free the object.
    juce::DynamicObject::Ptr wherry (new juce::DynamicObject());
    wherry->setProperty ("windscreen", face::rectJson (boxOf (layout.windscreen)));
    wherry->setProperty ("windscreenCorners", pointList (layout.windscreenCorners, 6));
    wherry->setProperty ("lever", leverJson (layout, gears));
    wherry->setProperty ("turbo", turboJson (layout));
    // A wiper key size of zero or less marks a dashboard without wipers. The property is then
    // still present but null, so a page can test it without looking at the size.
    wherry->setProperty ("wiperKeys", layout.wiperKeySize > 0 ? pointList (layout.wiperKeys, 4) : juce::var());
    wherry->setProperty ("wiperKeySize", (double) layout.wiperKeySize);
    wherry->setProperty ("gears", gears);
    return wherry;
}

// Writes red, green, blue, then alpha, two hex digits each, unlike JUCE's own 0xAARRGGBB order.
// Red 157, green 255, blue 200 with alpha 209 comes out as #9dffc8d1.
juce::String colourText (juce::Colour c)
{
    return juce::String::formatted ("#%02x%02x%02x%02x", c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
}

juce::var knobRingJson (const face::KnobPlace& ring)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("centre", face::pointJson ({ ring.x, ring.y }));
    o->setProperty ("radius", (double) ring.ringRadius);
    o->setProperty ("width", (double) ring.ringWidth);
    o->setProperty ("knob", (double) ring.knob);
    return o;
}

juce::var textLookJson (const char* text, float sizeOfHeight, float kerning, float centreYOfHeight)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("text", text);
    o->setProperty ("sizeOfHeight", (double) sizeOfHeight);
    o->setProperty ("kerning", (double) kerning);
    o->setProperty ("centreYOfHeight", (double) centreYOfHeight);
    return o;
}

// Wraps a time constant in an object of its own, so the entries under "ease" have the same shape;
// webExtras passes 0 for the still view and when there is no drive.
juce::var tauJson (double tau)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("tau", tau);
    return o;
}

// The "1993" view's texels a second at gear g (its speed divisors).
int texelsPerSecond (int g)
{
    // Gears count from 1 here, unlike the lever's notches. Gears 1 to 4 give 2, 5, 10 and 16;
    // anything below 1 reads as gear 1 and anything above 4 as gear 4.
    return g <= 1 ? 2 : g == 2 ? 5 : g == 3 ? 10 : 16;
}

juce::var claimedKeysJson (const DashLayout& layout)
{
    juce::Array<juce::var> keys;
    // A negative left index means the layout has no searchlights, and the list comes back empty
    // rather than null. The left index alone decides, so a layout that sets it has to set the
    // right one as well.
    if (layout.searchlightLeft < 0)
        return keys;
    const struct
    {
        int key;
        const char *name, *does, *sign;
    } claimed[] = { { layout.searchlightLeft, "SEARCHLIGHT LEFT", "lights.left", "lamp-left" },
                    { layout.searchlightRight, "SEARCHLIGHT RIGHT", "lights.right", "lamp-right" } };
    for (const auto& c : claimed)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("key", c.key);
        o->setProperty ("name", c.name);
        o->setProperty ("does", c.does);
        o->setProperty ("latching", true);
        o->setProperty ("sign", c.sign);
        keys.add (o);
    }
    return keys;
}

// A filter key's sign over the key's opaque shape (the whole square without key art), at
// twice the stage's scale.
juce::Image filterSign (bool highPass, const juce::Image& key, float size, juce::Colour colour)
{
    // Pixels are twice the stage size, so a key of 40 gives an 80 x 80 image. The floor of 1 below
    // keeps the image's sides from becoming zero when the size is tiny.
    const int n = juce::roundToInt (2.0f * size);
    juce::Image image (juce::Image::ARGB, std::max (1, n), std::max (1, n), true);
    juce::Graphics g (image);
    // From here on drawing is in stage units and the transform doubles it, so area is built from
    // size and not from n.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    juce::Rectangle<float> area (0, 0, size, size);
    if (key.isValid())
    {
        // The art may have clear margins round the key, so the sign is fitted to the part that is
        // painted. If that part is empty, area stays the full square and the divisions below are
        // not reached.
        const auto b = face::opaqueBounds (key);
        if (b.getWidth() > 0 && b.getHeight() > 0)
        {
            // The smaller ratio keeps the shape's proportions inside the square. For a size of 40
            // and an opaque part of 100 x 80, f is min(0.4, 0.5) = 0.4 and the area becomes 40 x
            // 32 at (0, 4). The opaque part's own offset in the picture is not used; the area is
            // centred.
            const float f = std::min (size / b.getWidth(), size / b.getHeight());
            area = { (size - b.getWidth() * f) / 2, (size - b.getHeight() * f) / 2, b.getWidth() * f, b.getHeight() * f };
        }
    }
    face::drawCutIcon (g, highPass, colour, area);
    return image;
}

void writeStill (const juce::File& file, const juce::Image& image, int effort)
{
    if (image.isValid())
        face::writeWebp (file, image, webpQuality, effort);
}
} // namespace

// Fills three places: dir gets the files, world the data for redrawing, root the window and the
// stills, and posterPlan is set up near the end. Sprites are written first because later entries
// look up which of them exist. It reads live parts of the editor, such as the lever's detent and
// the glass film's bounds, so the controls must already be built and placed.
void BrassLarkEditor::webExtras (const juce::File& dir, juce::DynamicObject& root, juce::DynamicObject& world)
{
    // The art sprites; a missing picture writes nothing.
    const struct
    {
        const char* name;
        // A reference, not a copy: the table lives for this call, while the art outlives the whole
        // console.
        const juce::Image& image;
    } sprites[] = {
        { "lever", art.lever },         { "lever-glow", art.leverGlow }, { "fader-cap-light", art.faderCapLight },
        { "toggle-up", art.toggleUp },  { "toggle-down", art.toggleDown }, { "key-up", art.keyUp },
        { "key-down", art.keyDown },    { "turbo-up", art.turboUp },     { "turbo-down", art.turboDown },
        { "emblem", art.emblem },       { "socket", art.socket },        { "key-frame-left", art.keyFrameLeft },
        { "key-frame-cell", art.keyFrameCell }, { "key-frame-right", art.keyFrameRight },
    };
    for (const auto& sprite : sprites)
    {
        // The emblem only where it is a picture of its own that does not glow.
        if (juce::String (sprite.name) == "emblem" && (spec.emblemGlows || ! spec.emblemPicture))
            continue;
        if (sprite.image.isValid())
            addSprite (dir, sprite.name, sprite.image);
    }

    writeStill (dir.getChildFile ("still.webp"), stillPicture (spec), webpEffort);

    // The lever's count is the one gear count for the whole export: notches, speeds, header words
    // and poster places all use it and so agree in length.
    const int gears = gearLever.count;
    const auto wherry = wherryJson (geometry, gears);
    // Copies the properties flat into world, so any name set on world further down must differ
    // from wherry's names, or it would replace the copied value.
    for (const auto& property : wherry->getProperties())
        world.setProperty (property.name, property.value);
    // CR LF lines, like the rest of the export; a failed write leaves the file out.
    dir.getChildFile ("wherry.json").replaceWithText (juce::JSON::toString (juce::var (wherry.get())), false, false, "\r\n");
    root.setProperty ("window", face::rectJson (boxOf (geometry.windscreen)));

    // Answers from writtenSprites as it stands at the moment of the call, so it has to be used
    // after the sprite loop. A name that isn't there gives null, which tells the page to do
    // without that picture instead of asking for a missing file.
    const auto spritePath = [this] (const char* name) -> juce::var {
        return writtenSprites.count (name) > 0 ? juce::var ("sprites/" + juce::String (name) + ".webp") : juce::var();
    };
    auto* keysObject = new juce::DynamicObject();
    keysObject->setProperty ("up", spritePath ("key-up"));
    keysObject->setProperty ("down", spritePath ("key-down"));
    keysObject->setProperty ("toggleUp", spritePath ("toggle-up"));
    keysObject->setProperty ("toggleDown", spritePath ("toggle-down"));
    world.setProperty ("keys", keysObject);

    auto* ring = new juce::DynamicObject();
    ring->setProperty ("drive", knobRingJson (geometry.driveRing));
    // One tone ring stands for the row: the first ring's place and sizes go out, and the others
    // are not listed here.
    ring->setProperty ("tone", knobRingJson (geometry.toneRings[0]));
    auto* rows = new juce::DynamicObject();
    rows->setProperty ("socket", spritePath ("socket"));
    rows->setProperty ("socketSize", (double) geometry.socketSize);
    rows->setProperty ("frameLeft", spritePath ("key-frame-left"));
    rows->setProperty ("frameCell", spritePath ("key-frame-cell"));
    rows->setProperty ("frameRight", spritePath ("key-frame-right"));
    rows->setProperty ("capLeft", (double) geometry.capLeft);
    rows->setProperty ("cell", (double) geometry.rowCell());
    rows->setProperty ("capRight", (double) geometry.capRight);
    rows->setProperty ("frameHeight", (double) geometry.frameHeight);
    world.setProperty ("rows", rows);
    // Single-precision constants go out as their exact doubles, as the face draws them.
    ring->setProperty ("from", -135.0);
    // Together with the start of -135 this ends the ring at +135, leaving a gap of 90 in the full
    // turn.
    ring->setProperty ("sweep", 270.0);
    ring->setProperty ("light", colourText (spec.lightColour));
    // The unlit ring is the light colour moved 62% of the way to a near-black. For an opaque
    // light, a red of 255 against the dark colour's 5 lands at about 100.
    ring->setProperty ("rest", colourText (spec.lightColour.interpolatedWith (juce::Colour (0xff05090b), 0.62f)));
    ring->setProperty ("litAlpha", (double) 0.7f);
    ring->setProperty ("litAlphaHand", (double) 0.3f);
    ring->setProperty ("glowAlpha", (double) 0.35f);
    ring->setProperty ("glowAlphaHand", (double) 0.4f);
    ring->setProperty ("glowRadius", 3.0);
    ring->setProperty ("glowRadiusHand", 4.0);
    ring->setProperty ("rimOfKnob", (double) 0.46f);
    ring->setProperty ("rimAlpha", (double) 0.8f);
    world.setProperty ("knobRing", ring);

    auto* knobNames = new juce::DynamicObject();
    knobNames->setProperty ("drive", juce::String (spec.driveCaption));
    knobNames->setProperty ("driveY", (double) geometry.driveY);
    knobNames->setProperty ("tonesY", (double) geometry.tonesY);
    knobNames->setProperty ("px", (double) geometry.px);
    knobNames->setProperty ("shadow", colourText (spec.shadowColour));
    world.setProperty ("knobNames", knobNames);

    auto* keyNames = new juce::DynamicObject();
    keyNames->setProperty ("onKeys", geometry.onKeys != 0);
    keyNames->setProperty ("overY", (double) geometry.overY);
    keyNames->setProperty ("underY", (double) geometry.underY);
    juce::Array<juce::var> over;
    for (const auto o : geometry.over)
        over.add (o != 0);
    keyNames->setProperty ("over", over);
    keyNames->setProperty ("room", (double) geometry.room);
    keyNames->setProperty ("px", 17.9609375);
    keyNames->setProperty ("capPx", 16.328125);
    keyNames->setProperty ("filters", "signs");
    // The filter keys' signs: the ink at no less than three quarters for "off", the bright
    // ink for "on"; written hpf-off, hpf-on, lpf-off, lpf-on.
    const float offAlpha = std::max (spec.ink.inkAlpha, 0.75f);
    // An alpha of 0.75 gives 191.25, rounded to 191. Values of 1 and above go straight to 255,
    // because the narrowing to eight bits would wrap: 1.01 would round to 258 and come out as 2,
    // nearly invisible.
    const auto offColour = spec.ink.ink.withAlpha ((juce::uint8) (offAlpha >= 1.0f ? 255 : juce::roundToInt (255.0f * offAlpha)));
    auto* signs = new juce::DynamicObject();
    // High pass comes first, which sets the order in which the four sign pictures are written.
    for (const bool highPass : { true, false })
    {
        auto* sign = new juce::DynamicObject();
        const juce::String name = highPass ? "hpf" : "lpf";
        // The sign for "off" is fitted to the raised key's shape and the one for "on" to the
        // pressed key's, as the two pictures may have different opaque parts. What addSprite
        // returns goes straight in as the property's value.
        sign->setProperty ("off", addSprite (dir, name + "-off", filterSign (highPass, art.keyUp, geometry.keySize, offColour)));
        sign->setProperty ("on", addSprite (dir, name + "-on", filterSign (highPass, art.keyDown, geometry.keySize, spec.ink.accent)));
        signs->setProperty (name, sign);
    }
    world.setProperty ("filterSigns", signs);
    keyNames->setProperty ("capRoom", (double) 0.62f);
    keyNames->setProperty ("tracking", (double) 0.04f);
    keyNames->setProperty ("dimmed", (double) 0.3f);
    world.setProperty ("keyNames", keyNames);

    world.setProperty ("claimedKeys", claimedKeysJson (geometry));
    // The same test as for "wiperKeys" in wherryJson, so the names here and the key places there
    // are present or absent together.
    if (geometry.wiperKeySize > 0)
    {
        auto* wiperObject = new juce::DynamicObject();
        wiperObject->setProperty ("names", juce::Array<juce::var> { "OFF", "INT", "LO", "HI" });
        // An index into the names above, so the face opens at "INT". It has to match the starting
        // value of the editor's wipers member, which is also 1.
        wiperObject->setProperty ("opening", 1);
        wiperObject->setProperty ("does", "wipers (Drive::setWipers 0..3)");
        world.setProperty ("wipers", wiperObject);
    }

    // What the windscreen shows as the vehicle's speed, per gear and view.
    const Drive* drive = windscreen != nullptr ? windscreen->drive.get() : nullptr;
    // The factor 3.6 turns metres a second into km/h, so a speed of 10 reads as 36. Gears count
    // from 1. Without a drive it gives 0, so the speed tables keep one entry per gear and the
    // loops over them need no special case.
    const auto kmhOf = [drive] (int g, bool turbo) { return drive != nullptr ? 3.6f * drive->speedFor (g, turbo) : 0.0f; };
    juce::Array<juce::var> kmh, turboKmh, texels;
    for (int g = 1; g <= gears; ++g)
    {
        kmh.add ((double) kmhOf (g, false));
        turboKmh.add ((double) kmhOf (g, true));
        texels.add (texelsPerSecond (g));
    }
    auto* speeds = new juce::DynamicObject();
    speeds->setProperty ("kmh", kmh);
    speeds->setProperty ("turboKmh", turboKmh);
    auto* ease = new juce::DynamicObject();
    ease->setProperty ("gpu", tauJson (drive != nullptr ? drive->paceTau() : 0.0));
    auto* view1993 = new juce::DynamicObject();
    view1993->setProperty ("tau", 0.28);
    view1993->setProperty ("texelsPerSecond", texels);
    view1993->setProperty ("turboFactor", 2.0);
    view1993->setProperty ("reading", "km/h = pace / texelsPerSecond[the gear asked now] * kmh[the gear asked now]");
    ease->setProperty ("view1993", view1993);
    ease->setProperty ("still", tauJson (0.0));
    speeds->setProperty ("ease", ease);
    world.setProperty ("speeds", speeds);

    auto* nav = new juce::DynamicObject();
    nav->setProperty ("screen", face::rectJson (boxOf (geometry.screen)));
    nav->setProperty ("header", face::rectJson (boxOf (geometry.header)));
    nav->setProperty ("picture", face::rectJson (boxOf (geometry.picture)));
    // Both sides must be above zero for the layout to count as having a speed display; otherwise
    // the box is written as null and the look is left out.
    const bool hud = geometry.speedHud.width > 0 && geometry.speedHud.height > 0;
    nav->setProperty ("speedHud", hud ? face::rectJson (boxOf (geometry.speedHud)) : juce::var());
    if (hud)
    {
        auto* look = new juce::DynamicObject();
        look->setProperty ("reads", "the shown view's speed (Windscreen::speedKmh), rounded, at least 0, refreshHz times a second");
        look->setProperty ("refreshHz", 10);
        look->setProperty ("font", "labelFont: the family's label face (Michroma), its size its height as JUCE counts it");
        look->setProperty ("number", textLookJson ("<km/h>", 0.62f, 0.06f, 0.4f));
        look->setProperty ("unit", textLookJson ("KM/H", 0.2f, 0.2f, 0.86f));
        look->setProperty ("centredX", true);
        look->setProperty ("fill", colourText (juce::Colour ((juce::uint8) 157, 255, 200, (juce::uint8) 209)));
        auto* glow = new juce::DynamicObject();
        glow->setProperty ("colour", colourText (juce::Colour ((juce::uint8) 157, 255, 200, (juce::uint8) 140)));
        glow->setProperty ("radiusOfHeight", (double) 0.16f);
        glow->setProperty ("how", "juce::DropShadow round the glyphs' outlines, no offset, drawn under the fill");
        look->setProperty ("glow", glow);
        nav->setProperty ("speedHudLook", look);
    }

    // The glass over the nav screen, at twice the stage's scale.
    const auto film = glassFilm.getBounds();
    if (! film.isEmpty())
        writeStill (dir.getChildFile ("nav-glass.webp"), glassTexture (film.getWidth(), film.getHeight(), 2.0f), webpEffort);
    auto* glass = new juce::DynamicObject();
    glass->setProperty ("sprite", "nav-glass.webp");
    glass->setProperty ("box", face::rectJson (film.toFloat()));
    glass->setProperty ("ground", "nothing filled: the cabin picture's pixels in the screen, the glass over all it shows");
    nav->setProperty ("glass", glass);
    nav->setProperty ("learn", face::rectJson (boxOf (geometry.learn)));
    // The same flag decides below whether the header lines carry channel names or empty text, so
    // page and lines agree.
    nav->setProperty ("packOnScreen", spec.channelNamesInHeader);
    static const char* const screenNames[] = { "None", "Spectrum", "Wave", "Shape", "Envelope", "Transfer" };
    // The stored number indexes the six names, 0 for "None" up to 5 for "Transfer". The range test
    // keeps any other value from reading past the table; it gives an empty word instead.
    nav->setProperty ("firstScreen", spec.firstScreen >= 0 && spec.firstScreen <= 5 ? screenNames[spec.firstScreen] : "");
    nav->setProperty ("shape", monitor.describeForWeb());
    auto* type = new juce::DynamicObject();
    type->setProperty ("gearPx", 24.4921875);
    type->setProperty ("channelPx", 21.2265625);
    type->setProperty ("speedPx", 24.4921875);
    type->setProperty ("unitPx", 21.2265625);
    type->setProperty ("unit", "KM/H");
    type->setProperty ("kerning", (double) 0.04f);
    type->setProperty ("insetX", 8.0);
    type->setProperty ("afterGear", 10.0);
    type->setProperty ("beforeSpeed", 8.0);
    type->setProperty ("beforeUnit", 6.0);
    type->setProperty ("widthPad", 2.0);
    type->setProperty ("gearColour", colourText (juce::Colour (0xffff8a3d)));
    type->setProperty ("wordsColour", colourText (juce::Colour ((juce::uint8) 236, 233, 246, (juce::uint8) 255)));
    type->setProperty ("unitColour", colourText (juce::Colour (0xffc9b8f5).withAlpha ((juce::uint8) 204)));
    nav->setProperty ("type", type);

    // One header line per channel, with what it shows as the speed varies up to the fastest.
    int top = 0;
    // Finds the highest rounded TURBO speed over all gears, which ends the sweep of speeds for
    // each header line. Without a drive it stays 0 and each line is tried at 0 km/h alone.
    for (int g = 1; g <= gears; ++g)
        top = std::max (top, juce::roundToInt (kmhOf (g, true)));
    juce::Array<juce::var> lines;
    // A product without a channel table gives 0, and "lines" is then an empty array.
    const int channelCount = spec.channels != nullptr ? (int) spec.channels->entries.size() : 0;
    for (int c = 0; c < channelCount; ++c)
    {
        // Channels lie in pairs, the even one plain and the odd one its TURBO twin. Channel 5
        // gives place 2 with TURBO on, which is the third gear, hence the p + 1 when asking for
        // its speed.
        const int p = c / 2;
        const bool turbo = c % 2 == 1;
        const auto gear = dash::gearWord (p, gears);
        juce::String words;
        // Each byte passes through unsigned char before it becomes a character. Where char is
        // signed, a byte such as 0xE9 would otherwise turn negative instead of giving U+00E9.
        if (spec.channelNamesInHeader)
            for (const char* b = spec.channels->entries[(size_t) c].name; b != nullptr && *b != 0; ++b)
                words += juce::String::charToString ((juce::juce_wchar) (unsigned char) *b); // Latin-1
        words = words.toUpperCase();
        const int k = juce::roundToInt (kmhOf (p + 1, turbo));
        // Asks the real header for its layout, so the export follows the same fitting rules as the
        // face and the page needn't measure text itself.
        const auto l = navHeader.layout (gear, words, k);
        auto* line = new juce::DynamicObject();
        line->setProperty ("place", p);
        line->setProperty ("channel", c);
        line->setProperty ("turbo", turbo);
        line->setProperty ("gear", gear);
        line->setProperty ("text", words);
        line->setProperty ("kmh", k);
        line->setProperty ("wanted", (double) l.wanted);
        line->setProperty ("room", (double) l.room);
        line->setProperty ("lines", l.lines);
        line->setProperty ("shown", l.shown);
        // Holds pairs of a speed and the text shown from that speed on, added when the text
        // changes. If it changes once, at 100, the list has two pairs, at 0 and at 100, and a
        // reading of 99 uses the first.
        juce::Array<juce::var> shownByKmh;
        juce::String last;
        for (int v = 0; v <= top; ++v)
        {
            // Each whole speed from 0 to top is laid out, as a wider number may leave less room
            // for the words. The test for v == 0 below forces a first pair even when the shown
            // text is empty and so equals the initial last.
            const auto shown = navHeader.layout (gear, words, v).shown;
            if (v == 0 || shown != last)
            {
                shownByKmh.add (juce::Array<juce::var> { v, shown });
                last = shown;
            }
        }
        line->setProperty ("shownByKmh", shownByKmh);
        lines.add (line);
    }
    nav->setProperty ("lines", lines);
    world.setProperty ("nav", nav);

    root.setProperty ("stills", juce::Array<juce::var> { "still.webp" });

    // Poster hooks: one place per gear, the windscreen as the window.
    posterPlan.poseCount = gears;
    // Detents count from 0 like the poster places, so the detent needs no conversion.
    posterPlan.mainPose = gearLever.detent;
    // The callbacks capture this editor, so the plan must not be run once the editor is gone.
    posterPlan.pose = [this, gears] (int place) {
        // Place p stands for channels 2p and 2p + 1, so place 2 asks for the twin remembered for
        // channel 4. The channel is selected before the lever is moved to match.
        select (rig.rememberedTwin (2 * place));
        // Keeps the detent within the lever's gears: with four gears, a place of 5 ends at detent
        // 3.
        const int d = juce::jlimit (0, gears - 1, place);
        gearLever.setDetent (d, false);
        if (gearLever.onPosition)
            gearLever.onPosition ((float) d);
        gearLever.repaint();
    };
    // The still picture depends on the product alone, so the place is ignored and each poster gets
    // the same one.
    posterPlan.still = [this] (int) { return stillPicture (spec); };
    // Gives its picture through done instead of returning it. Without a windscreen or a world to
    // make, done is still called, with an empty image, so that the caller gets an answer on that
    // path too.
    posterPlan.live = [this] (int, std::function<void (juce::Image)> done) {
        if (windscreen == nullptr || ! spec.makeWorld)
        {
            done ({});
            return;
        }
        // Each call makes a fresh world, so a poster doesn't take over the state of the one on
        // screen. The size is twice the stage's, and done is moved away here, so it must not be
        // used after this call.
        windscreen->firstFrame (spec.makeWorld(), juce::roundToInt (2.0f * geometry.windscreen.width),
                                juce::roundToInt (2.0f * geometry.windscreen.height), std::move (done));
    };
    const juce::String worldName = windscreen != nullptr && windscreen->drive != nullptr ? juce::String (windscreen->drive->name()) : juce::String ("world");
    posterPlan.liveText = "the windscreen's first frame for the place: the " + worldName
                          + " drive on the GPU from its start, at the place's gear, settled, nothing stepped (t = 0), TURBO off, "
                            "the wipers and the lights as the face opens; the top poster is the place the app opens at";
    posterPlan.window = boxOf (geometry.windscreen);
    // A plain pointer that does not own the windscreen; the editor does, so the plan must not be
    // used after the editor lets it go.
    posterPlan.hidden = { windscreen.get() };

    juce::Component* gate[] = { &gateFader };
    // The array decays to a pointer, so the last argument has to be kept equal to the number of
    // components listed, here and in the calls below.
    unionBoxJson ("gateFade", gate, 1);
    juce::Component* limiter[] = { &limiterFader };
    unionBoxJson ("limiterFader", limiter, 1);
    juce::Component* navParts[] = { &navHeader, &monitor, &glassFilm };
    unionBoxJson ("nav", navParts, 3);
    juce::Component* learn[] = { &learnGateKey, &learnHumKey };
    unionBoxJson ("learn", learn, 2);
    // Collected at run time because the number of wiper keys varies by product. With none, the box
    // is left out altogether rather than asked for over an empty list.
    std::vector<juce::Component*> wipersShown;
    for (auto& key : wiperKeys)
        wipersShown.push_back (key.get());
    if (! wipersShown.empty())
        unionBoxJson ("wipers", wipersShown.data(), (int) wipersShown.size());
}
} // namespace tonewell::brasslark
