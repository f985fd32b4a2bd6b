/*
 * Paints the dashboard picture on the fixed stage: the art with a hole for the windscreen, its
 * captions, the knob sockets and curves, and the lettering that follows the history slots and lit
 * keys. At a pixel scale of 1, paint refreshes the cached base with an empty clip, cuts it into
 * opaque and blended pieces, and lays small pre-rendered lettering images over them. At other
 * scales it leaves the work to Picture::paint. Both sets of pieces remember the base they came
 * from and are rebuilt when it is replaced.
 */
#include "dashboard/DashboardPicture.h"

#include "dashboard/DashArt.h"
#include "dashboard/WherryLayouts.h"
#include "face/FaceFont.h"
#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/MarkDrawing.h"
#include "products/ProductSpec.h"

#include <cmath>
#include <functional>

namespace tonewell::brasslark
{
namespace
{
constexpr float largePx = 21.2265625f;
constexpr float smallPx = 13.878907f;
constexpr float headerPx = 17.9609375f;

juce::uint8 alphaOf (float a)
{
    // Values outside 0 to 1 are clamped before the cast, which could not hold them. An alpha of
    // 0.75 gives 191.25, hence 191.
    return a <= 0.0f ? 0 : a >= 1.0f ? 255 : (juce::uint8) std::nearbyint (255.0f * a);
}

juce::Rectangle<float> boxOf (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}
} // namespace

// Narrows text that is too wide by scaling the graphics context, not the font. The transform stays
// on g, so the caller must save the state first and restore it after drawing.
void squeezeToWidth (juce::Graphics& g, const juce::String& text, float height, float tracking, float maxWidth,
                     juce::Point<float> centre)
{
    auto font = face::font (height);
    font.setExtraKerningFactor (tracking);
    const float w = face::textWidth (font, text);
    if (w > maxWidth && w > 0.0f)
    {
        const float k = maxWidth / w;
        // The offset keeps the centre in place. Text 200 wide with a limit of 150 gives k 0.75;
        // about centre 100 its ends move from 0 and 200 to 25 and 175.
        g.addTransform (juce::AffineTransform (k, 0, (1 - k) * centre.x, 0, 1, 0));
    }
}

Dashboard::Dashboard (const ProductSpec& s) : spec (s), layout (dashLayout (s)) {}

Dashboard::~Dashboard() = default;

juce::Path Dashboard::outsideGlass() const
{
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, (float) stageWidth, (float) stageHeight);
    const auto& c = layout.windscreenCorners;
    path.startNewSubPath (c[0].x, c[0].y);
    for (int i = 1; i < 6; ++i)
        path.lineTo (c[i].x, c[i].y);
    path.closeSubPath();
    // With the even-odd rule the six-cornered glass inside the stage rectangle becomes a hole.
    // Under non-zero winding it would be filled whenever both outlines ran the same way.
    path.setUsingNonZeroWinding (false);
    return path;
}

juce::Colour Dashboard::inkAt (float floor) const
{
    // The argument is a lower limit, not the final alpha: with an inkAlpha of 0.5, asking for 0.35
    // still gives 0.5. Dimmed marks therefore look dimmed just when the product's own ink is
    // fainter than full.
    return spec.ink.ink.withAlpha (alphaOf (std::max (spec.ink.inkAlpha, floor)));
}

juce::Colour Dashboard::ink() const
{
    return inkAt (0.75f);
}

void Dashboard::caption (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float boxWidth, float height,
                         juce::Colour colour, float squeezeTo) const
{
    if (text.isEmpty())
        return;
    // Undoes the squeeze below, which would otherwise narrow everything drawn after this caption.
    juce::Graphics::ScopedSaveState saved (g);
    // Zero means no limit. The height and tracking must match those of the drawing calls, or the
    // measured width would be wrong.
    if (squeezeTo > 0.0f)
        squeezeToWidth (g, text, height, 0.08f, squeezeTo, centre);
    const juce::Rectangle<float> box (centre.x - boxWidth / 2, centre.y - 14, boxWidth, 28);
    // The shadow goes first, 1.5 lower, so that the engraved text lies on top of it. A fully
    // transparent shadow colour skips the step.
    if (spec.shadowColour.getAlpha() >= 1)
        face::drawLettering (g, text, spec.shadowColour, box.translated (0, 1.5f), height, 0.08f, 0.0f);
    face::engrave (spec.ink, g, text, colour, box, height, 0.08f);
}

// Paints the fixed part of the picture, in order from back to front: art, emblem, captions. The
// emblem takes one of three forms: a glowing outline, a picture, or a drawn mark when no valid
// picture is there.
void Dashboard::paintBase (juce::Graphics& g, float scale)
{
    const auto& art = dashArt (spec);
    if (art.dashboard.isValid())
    {
        // The glass is the world's window: whatever the art paints inside it stays off, so
        // the windscreen behind the picture shows through.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (outsideGlass());
        g.drawImage (art.dashboard, { 0, 0, (float) stageWidth, (float) stageHeight });
    }

    if (spec.showEmblem && spec.emblemGlows)
    {
        juce::Path outline;
        outline.startNewSubPath (layout.emblemOutline[0].x, layout.emblemOutline[0].y);
        for (size_t i = 1; i < std::size (layout.emblemOutline); ++i)
            outline.lineTo (layout.emblemOutline[i].x, layout.emblemOutline[i].y);
        outline.closeSubPath();
        std::vector<juce::Point<float>> points;
        for (const auto& p : layout.emblemGlowPoints)
            points.push_back ({ p.x, p.y });
        // The points are handed over as a begin and end pointer, so the vector has to outlive this
        // call.
        face::drawEmblemGlow (g, outline, points.data(), points.data() + points.size(), spec.emblemGlowLook, layout.emblemGlowRadius,
                              boxOf (layout.emblemGlowBox), scale);
    }
    else if (spec.showEmblem)
    {
        const auto mark = boxOf (layout.emblemMark);
        if (spec.emblemPicture && art.emblem.isValid())
        {
            // The smaller ratio fits the whole picture inside the mark without distortion. A 200 x
            // 200 picture in a 100 x 50 mark gets k 0.25 and is drawn 50 x 50 in the middle.
            const float k = std::min (mark.getWidth() / (float) art.emblem.getWidth(), mark.getHeight() / (float) art.emblem.getHeight());
            const float w = art.emblem.getWidth() * k, h = art.emblem.getHeight() * k;
            // Image drawing uses the context's current opacity, which earlier drawing may have
            // lowered.
            g.setOpacity (1.0f);
            g.drawImage (art.emblem, juce::Rectangle<float> (w, h).withCentre (mark.getCentre()));
        }
        else
        {
            face::drawEmblemMark (g, spec.markLook, mark, scale);
        }
    }

    const auto& ink = spec.ink;
    caption (g, juce::String (juce::CharPointer_UTF8 (spec.driveCaption)), { layout.driveRing.x, layout.driveY }, 200, largePx, ink.ink);
    caption (g, "TURBO", { layout.turboName.x, layout.turboName.y }, 140, largePx, ink.accent);
    if (layout.learnKeySize > 0)
    {
        const auto c = layout.learnCaption;
        // The two words stand half a gap above and below the shared centre: a centre of 538 and a
        // gap of 11.5 put them at 532.25 and 543.75.
        caption (g, "LEARN", { c.x, c.y - layout.learnCaptionGap / 2 }, 90, smallPx, ink.ink);
        caption (g, "GATE", { c.x, c.y + layout.learnCaptionGap / 2 }, 90, smallPx, ink.ink);
    }
    // Limits the text width, while the boxes below stay 170 wide, so a long label is narrowed
    // instead of running into its neighbours.
    const float squeeze = layout.levelCaptionWidth;
    caption (g, spec.inputLabel, { layout.inputCaption.x, layout.inputCaption.y }, 170, largePx, ink.ink, squeeze);
    caption (g, spec.outputLabel, { layout.outputCaption.x, layout.outputCaption.y }, 170, largePx, ink.ink, squeeze);
    if (layout.makerWidth > 0)
    {
        caption (g, "POWERED BY", { layout.poweredByCentre.x, layout.poweredByCentre.y }, 220, face::makerCreditPx, inkAt (0.8f),
                 layout.makerWidth);
        caption (g, "QUARRYBELL", { layout.makerCentre.x, layout.makerCentre.y }, 240, face::makerCreditPx, inkAt (0.8f),
                 layout.makerWidth);
    }
}

// Adds what depends on the console layout, which the base class holds: a socket under each knob,
// the frame around the control keys, and the curve at each knob.
void Dashboard::paintOverBase (juce::Graphics& g, float)
{
    const auto& art = dashArt (spec);
    // Two layouts are in play: the inherited one has the placed knobs and keys, and this class's
    // own member has the dashboard's fixed measures. The qualified name is needed because the
    // member hides the inherited one.
    const auto& places = Picture::layout;
    if (art.socket.isValid())
        for (const auto& knob : places.knobPlaces)
        {
            const float side = places.knobScale * layout.socketSize;
            g.drawImage (art.socket, juce::Rectangle<float> (side, side).withCentre (knob.box.getCentre()));
        }

    const auto frame = places.keyFrame;
    if (frame.getWidth() > 0 && frame.getHeight() > 0 && art.keyFrameCell.isValid())
    {
        const float q = places.keyScale, h = frame.getHeight();
        float x = frame.getX();
        const float wl = q * layout.capLeft;
        // Each piece is drawn half a unit wider than its step, so that its neighbour overlaps it
        // and no hairline gap shows at fractional positions.
        if (art.keyFrameLeft.isValid())
            g.drawImage (art.keyFrameLeft, { x, frame.getY(), wl + 0.5f, h });
        // Advances even when the left cap has no image, which keeps the cells aligned with the
        // keys.
        x += wl;
        const float wc = q * layout.rowCell();
        // One cell for each key from the first control key to the last, so the frame grows with
        // the number of keys.
        for (int i = places.firstControlKey; i < (int) places.keyPlaces.size(); ++i)
        {
            g.drawImage (art.keyFrameCell, { x, frame.getY(), wc + 0.5f, h });
            x += wc;
        }
        if (art.keyFrameRight.isValid())
            g.drawImage (art.keyFrameRight, { x, frame.getY(), q * layout.capRight + 0.5f, h });
    }

    for (const auto& knob : places.knobPlaces)
    {
        static const float flat[] = { 0.5f, 0.5f };
        // A curve needs two points to make a line. With fewer, a level line at 0.5 is drawn; last
        // points one past the final value in both cases.
        const float* first = knob.curve.size() >= 2 ? knob.curve.data() : flat;
        const float* last = knob.curve.size() >= 2 ? knob.curve.data() + knob.curve.size() : flat + 2;
        // The caption box gives the width if it has one, otherwise the knob does, and 52 is the
        // upper limit: a 40 wide box stays 40, an 80 wide one is cut to 52.
        const float w = std::min (knob.captionBox.getWidth() > 0 ? knob.captionBox.getWidth() : knob.box.getWidth(), 52.0f);
        const auto centre = (knob.captionBox.isEmpty() ? knob.box : knob.captionBox).getCentre();
        const auto box = juce::Rectangle<float> (w, places.curveHeight).withCentre (centre);
        if (spec.shadowColour.getAlpha() >= 1)
            face::drawCurve (g, first, last, spec.shadowColour, box.translated (0, 1.5f));
        face::drawCurve (g, first, last, inkAt (0.75f), box);
    }
}

// Must leave refreshingBase false on return, because paintLive draws nothing while it is set.
void Dashboard::paint (juce::Graphics& g)
{
    // The pieces are drawn pixel for pixel at stage size, which fits just a physical scale of 1.
    // Any other scale goes through the ordinary paint.
    if (std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - 1.0f) > 1.0e-6f)
    {
        Picture::paint (g);
        return;
    }
    {
        // The picture's own paint, drawing nothing, keeps the cached base current.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<int>());
        // Tells paintLive to do nothing during this pass, so no lettering is worked out for a
        // paint that cannot be seen.
        refreshingBase = true;
        Picture::paint (g);
        refreshingBase = false;
    }
    const auto& base = cachedBase();
    // A base of another size would not match stage coordinates, so the ordinary paint takes over.
    if (base.getWidth() != stageWidth || base.getHeight() != stageHeight)
    {
        Picture::paint (g);
        return;
    }
    // Comparing images compares whether they share the same pixel data, not their contents. A base
    // redrawn in place would therefore go unnoticed; a change has to arrive as a new image.
    if (! (splitFrom == base))
        splitBase (base);
    if (! g.isClipEmpty())
    {
        // Each piece is its own small image: the renderer cuts every image it draws to the
        // clip row by row over the image's whole height, so one big image under a list of
        // many rectangles would cost the whole stage for each of them.
        for (const auto& piece : pieces)
            if (g.clipRegionIntersects (piece.at))
                g.drawImageAt (piece.image, piece.at.getX(), piece.at.getY());
    }
    if (refreshingBase)
        return;
    // The lettering changes only with the history state or a new layout (which brings a new
    // base): drawn once into small images, it is blended, not engraved, on every paint.
    if (! (liveFrom == base) || liveUndo != canUndo || liveRedo != canRedo || liveSlot != activeSlot || liveLit != litKeys())
        buildLive (base);
    // The pieces are at stage coordinates, so a small repaint blends just those that meet its
    // clip.
    for (const auto& piece : livePieces)
        if (g.clipRegionIntersects (piece.at))
            g.drawImageAt (piece.image, piece.at.getX(), piece.at.getY());
}

// Renders each header, key caption and group caption into its own transparent image. The state it
// depends on is recorded first, and paint compares against exactly these values. Any new state
// that affects the lettering must be added in both places, or old lettering would stay on screen.
void Dashboard::buildLive (const juce::Image& base)
{
    liveFrom = base;
    liveUndo = canUndo;
    liveRedo = canRedo;
    liveSlot = activeSlot;
    liveLit = litKeys();
    livePieces.clear();
    const auto add = [this] (juce::Rectangle<int> at, const std::function<void (juce::Graphics&)>& draw) {
        // Cuts the image to the stage, so lettering near an edge costs no pixels outside it; a box
        // wholly outside gives no piece.
        at = at.getIntersection ({ 0, 0, stageWidth, stageHeight });
        if (at.isEmpty())
            return;
        // Starts cleared, since the lettering covers just part of the box and the rest must stay
        // transparent.
        juce::Image image (juce::Image::ARGB, at.getWidth(), at.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            // Moves the origin so the paint methods can go on using stage coordinates. For a piece
            // at 300, 20 a mark at 310, 25 lands on pixel 10, 5.
            g.addTransform (juce::AffineTransform::translation ((float) -at.getX(), (float) -at.getY()));
            draw (g);
        }
        livePieces.push_back ({ image, at });
    };
    add (hole(), [this] (juce::Graphics& g) { paintHeader (g); });
    const auto& places = Picture::layout;
    // A negative firstControlKey would turn into a huge index when cast to size_t, so it is raised
    // to 0 first.
    for (size_t i = (size_t) std::max (0, places.firstControlKey); i < places.keyPlaces.size(); ++i)
        if (const auto box = captionBox (places.keyPlaces[i]); ! box.isEmpty())
            add (box.expanded (inkReach).getSmallestIntegerContainer(), [this, i] (juce::Graphics& g) { paintCaption (g, Picture::layout.keyPlaces[i]); });
    // The box is widened by inkReach, because strokes and highlights can go past it and would be
    // cut off at the image's edge. The reference to group is used at once, inside add, and is not
    // kept.
    for (const auto& group : places.groups)
        add (groupBox (group).expanded (inkReach).getSmallestIntegerContainer(), [this, &group] (juce::Graphics& g) { paintGroup (g, group); });
}

namespace
{
// The longest run of fully clear pixels in a row, as [from, to).
juce::Range<int> clearRun (const juce::PixelARGB* row, int w)
{
    // Stays empty if the row has no clear pixel. For alphas 255, 0, 0, 255, 0 the result is [1,
    // 3).
    juce::Range<int> best;
    for (int x = 0; x < w;)
    {
        if (row[x].getAlpha() != 0)
        {
            ++x;
            continue;
        }
        const int from = x;
        while (x < w && row[x].getAlpha() == 0)
            ++x;
        // A strict comparison, so of two runs of equal length the left one is kept.
        if (x - from > best.getLength())
            best = { from, x };
    }
    return best;
}
} // namespace

// Bands of eight rows: in each, the columns from the first to the last pixel that is not
// fully opaque are blended, except a run that is fully clear in every row of the band
// (the glass), which is skipped; the rest is copied. Neighbouring bands alike are merged.
void Dashboard::splitBase (const juce::Image& base)
{
    constexpr int band = 8;
    const int w = base.getWidth(), h = base.getHeight();
    // Holding the image also keeps its pixel data alive, so a later base cannot be mistaken for
    // this one.
    splitFrom = base;
    // Left uninitialised because the loop below writes every pixel.
    opaqueBase = juce::Image (juce::Image::RGB, w, h, false);
    copyRects.clear();
    blendRects.clear();
    const juce::Image::BitmapData from (base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (opaqueBase, juce::Image::BitmapData::writeOnly);
    struct Spans
    {
        std::vector<juce::Range<int>> copy, blend;
        bool operator== (const Spans& o) const { return copy == o.copy && blend == o.blend; }
    };
    Spans previous;
    size_t copyStart = 0, blendStart = 0;
    for (int top = 0; top < h; top += band)
    {
        const int rows = std::min (band, h - top);
        // These start crossed over, so last < first still holds after the band if every pixel was
        // opaque.
        int first = w, last = -1;
        // Begins as the whole width and can just shrink: each row cuts it down to its own longest
        // clear run. One row without clear pixels empties it, and the band is then blended without
        // a gap.
        juce::Range<int> skip (0, w);
        for (int y = top; y < top + rows; ++y)
        {
            // Reads the rows as ARGB pixels, so the base has to be in that format.
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
            auto* out = to.getLinePointer (y);
            for (int x = 0; x < w; ++x, out += to.pixelStride)
            {
                // Drops the alpha. The colour of a translucent pixel is not usable in this copy,
                // which does no harm because such columns are drawn from the original base.
                reinterpret_cast<juce::PixelRGB*> (out)->set (row[x]);
                if (row[x].getAlpha() != 255)
                {
                    first = std::min (first, x);
                    last = std::max (last, x);
                }
            }
            skip = skip.getIntersectionWith (clearRun (row, w));
        }
        Spans spans;
        if (last < first)
            spans.copy.push_back ({ 0, w });
        else
        {
            // With w 10, first 2, last 7 and skip [4, 6), columns [0, 2) and [8, 10) are copied,
            // [2, 4) and [6, 8) are blended, and the glass between them is left alone.
            if (first > 0)
                spans.copy.push_back ({ 0, first });
            if (last < w - 1)
                spans.copy.push_back ({ last + 1, w });
            if (skip.isEmpty())
                spans.blend.push_back ({ first, last + 1 });
            else
            {
                // A clear pixel is also a non-opaque one, so a non-empty skip lies within first to
                // last and these two spans cannot have negative length.
                if (skip.getStart() > first)
                    spans.blend.push_back ({ first, skip.getStart() });
                if (skip.getEnd() < last + 1)
                    spans.blend.push_back ({ skip.getEnd(), last + 1 });
            }
        }
        // The same columns as in the band above: the rectangles of that group grow downwards
        // instead of new ones being added. The last band may have fewer than eight rows, hence the
        // use of rows.
        if (top > 0 && spans == previous)
        {
            for (size_t i = copyStart; i < copyRects.size(); ++i)
                copyRects[i].setHeight (copyRects[i].getHeight() + rows);
            for (size_t i = blendStart; i < blendRects.size(); ++i)
                blendRects[i].setHeight (blendRects[i].getHeight() + rows);
            continue;
        }
        // Marks where this band's rectangles begin, so that following equal bands can find and
        // extend them.
        copyStart = copyRects.size();
        blendStart = blendRects.size();
        for (const auto& x : spans.copy)
            copyRects.push_back ({ x.getStart(), top, x.getLength(), rows });
        for (const auto& x : spans.blend)
            blendRects.push_back ({ x.getStart(), top, x.getLength(), rows });
        previous = std::move (spans);
    }
    // A clipped image refers to the pixels of its source, so the pieces take no copies; opaque
    // ones come from the RGB image and blended ones from the base.
    pieces.clear();
    for (const auto& r : copyRects)
        pieces.push_back ({ opaqueBase.getClippedImage (r), r });
    for (const auto& r : blendRects)
        pieces.push_back ({ base.getClippedImage (r), r });
}

// Draws the same lettering as buildLive but straight into the context. The two must cover the same
// items, or the picture would differ between scales.
void Dashboard::paintLive (juce::Graphics& g)
{
    if (refreshingBase)
        return;
    // Most repaints are of a widget's patch (the screen, a meter): what lies outside the clip
    // is not drawn at all.
    const auto touched = [&g] (juce::Rectangle<float> box) { return g.clipRegionIntersects (box.expanded (inkReach).getSmallestIntegerContainer()); };
    if (g.clipRegionIntersects (hole()))
        paintHeader (g);
    const auto& places = Picture::layout;
    for (size_t i = (size_t) std::max (0, places.firstControlKey); i < places.keyPlaces.size(); ++i)
        if (const auto box = captionBox (places.keyPlaces[i]); ! box.isEmpty() && touched (box))
            paintCaption (g, places.keyPlaces[i]);
    for (const auto& group : places.groups)
        if (touched (groupBox (group)))
            paintGroup (g, group);
}

juce::Point<float> Dashboard::holeMark (int i) const
{
    // Moves the marks left of the hole keys: a hole at 500 with a shift of 22 has its mark at 478.
    return { layout.holes[i].x - layout.holeShift, layout.holes[i].y };
}

void Dashboard::paintHeader (juce::Graphics& g) const
{
    const auto& ink = spec.ink;
    const auto arrow = [&] (int i, bool possible, bool mirrored) {
        const auto c = inkAt (possible ? 1.0f : 0.35f);
        if (ink.highlight.getAlpha() >= 1)
        {
            // The highlight fades with the arrow: a highlight alpha of 100 under an ink alpha of
            // 128 becomes 50. Without this a dimmed arrow would keep a bright edge.
            const auto below = ink.highlight.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (ink.highlight.getAlpha() * c.getAlpha() / 255.0f)));
            face::drawCircleArrow (g, mirrored, below, holeMark (i).translated (0, 1), 6);
        }
        face::drawCircleArrow (g, mirrored, c, holeMark (i), 6);
    };
    arrow (0, canUndo, true);
    arrow (1, canRedo, false);
    static const char* letters[] = { "A", "B", "C", "D" };
    for (int k = 0; k < 4; ++k)
    {
        // Marks 0 and 1 are the arrows, so the four letters use 2 to 5.
        const auto c = holeMark (2 + k);
        juce::Graphics::ScopedSaveState saved (g);
        // Narrows the letter to three quarters about its own centre, since 0.75x + 0.25x gives x
        // there; the saved state ends with each turn of the loop.
        g.addTransform (juce::AffineTransform (0.75f, 0, 0.25f * c.x, 0, 1, 0));
        face::engrave (ink, g, letters[k], activeSlot == k ? ink.accent : inkAt (0.8f), { c.x - 15, c.y - 13, 30, 26 }, largePx, 0.0f);
    }
}

juce::Rectangle<float> Dashboard::captionBox (const face::ConsoleLayout::Key& key)
{
    // An empty box tells the callers to skip the key: it is hidden, has no text, or carries its
    // caption on the key itself.
    if (! key.shown || key.text.isEmpty() || key.captionOnKey)
        return {};
    const auto c = key.captionBox.getCentre();
    // A fixed 120 x 20 box around the caption's centre, whatever the size of the key's own box.
    return { c.x - 60, c.y - 10, 120, 20 };
}

void Dashboard::paintCaption (juce::Graphics& g, const face::ConsoleLayout::Key& key) const
{
    juce::Graphics::ScopedSaveState saved (g);
    const auto c = key.captionBox.getCentre();
    // The name is narrowed to the layout's room, and the saved state above takes the scaling back
    // before the next key.
    squeezeToWidth (g, key.text, headerPx, 0.04f, layout.room, c);
    face::engrave (spec.ink, g, key.text, inkAt (key.lit ? 1.0f : 0.3f), captionBox (key), headerPx, 0.04f);
}

std::vector<bool> Dashboard::litKeys() const
{
    // Takes in every key, also those before the first control key, so a change in one of them
    // rebuilds the lettering too.
    std::vector<bool> lit;
    for (const auto& key : Picture::layout.keyPlaces)
        lit.push_back (key.lit);
    return lit;
}

// A caption wider than its box spills out of it on both sides.
juce::Rectangle<float> Dashboard::groupBox (const face::ConsoleLayout::Group& group)
{
    // Height and tracking have to equal those in paintGroup, or the measured width would not be
    // that of the drawn text.
    auto font = face::font (headerPx);
    font.setExtraKerningFactor (0.04f);
    const float w = std::max (group.box.getWidth(), face::textWidth (font, group.text));
    return group.box.withSizeKeepingCentre (w, group.box.getHeight());
}

void Dashboard::paintGroup (juce::Graphics& g, const face::ConsoleLayout::Group& group) const
{
    face::engrave (spec.ink, g, group.text, inkAt (1.0f), group.box, headerPx, 0.04f);
}

juce::Rectangle<int> Dashboard::hole() const
{
    const auto& h = layout.holes;
    // Runs from 40 left of the first hole to 20 right of the last: holes at 100 and 300 give x 60
    // and width 260. It must cover all that paintHeader draws, as buildLive cuts the header image
    // to it and paintLive tests it against the clip.
    return { (int) std::nearbyint (h[0].x - 40), 0, (int) std::nearbyint (h[5].x - h[0].x + 60), 47 };
}
} // namespace tonewell::brasslark
