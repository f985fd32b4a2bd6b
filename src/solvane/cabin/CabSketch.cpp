/*
 * Draws a small one-colour picture of the cabinet described by a state text. refresh() compares
 * the text with the last one and, on a change, decodes it and drops the cached image; paint()
 * renders that image again when the display scale differs from the cached one. A kind of -1 means
 * there is nothing to draw.
 */
#include "solvane/cabin/CabSketch.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/GuitarCatalog.h"
#include "cabinet/State.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
// The cabinet code draws from its current catalogue. The sketch makes its cabinet's own
// current while it decodes or draws and puts the other back after, so that the panels of
// another editor in the same process keep theirs.
struct CatalogScope
{
    // The current catalogue is noted in the initialiser, before the body selects another, so the
    // destructor can put it back.
    explicit CatalogScope (bool guitar) : wasGuitar (&cabir::currentCatalog() == &cabir::GuitarCatalog::get())
    {
        cabir::selectCatalog (guitar ? 2 : 1);
    }
    ~CatalogScope() { cabir::selectCatalog (wasGuitar ? 2 : 1); }
    CatalogScope (const CatalogScope&) = delete;
    CatalogScope& operator= (const CatalogScope&) = delete;
    const bool wasGuitar;
};

int indexOfBox (const cabir::Catalog& catalog, const std::string& box)
{
    for (size_t i = 0; i < catalog.kinds.size(); ++i)
        if (catalog.kinds[i].key == box)
            return (int) i;
    return -1;
}

// Every pixel in the cream ink, as opaque as the drawing is light there; the bounds of what
// shows, empty when nothing does.
juce::Rectangle<int> tintCream (juce::Image& image)
{
    const juce::Colour cream (CabSketch::cream);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // The bounds start inside out, so x1 is still -1 at the end if no pixel counted.
    int x0 = data.width, y0 = data.height, x1 = -1, y1 = -1;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            // Reads the pixels as PixelARGB, so the image must be in ARGB format, as render()
            // creates it.
            auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
            const int a = p->getAlpha();
            if (a == 0)
                continue;
            auto straight = *p;
            straight.unpremultiply();
            const float luma = (0.2126f * straight.getRed() + 0.7152f * straight.getGreen() + 0.0722f * straight.getBlue()) / 255.0f;
            // Lightness becomes opacity: up to 0.1 is clear, 0.65 and above is full, and an opaque
            // pixel at 0.375 comes out half opaque.
            const float t = std::clamp ((luma - 0.1f) / 0.55f, 0.0f, 1.0f) * (float) a / 255.0f;
            *p = cream.withAlpha ((juce::uint8) std::lround (255.0f * t)).getPixelARGB();
            // Fainter pixels are still written but do not widen the bounds.
            if (t > 0.01f)
            {
                x0 = std::min (x0, x);
                y0 = std::min (y0, y);
                x1 = std::max (x1, x);
                y1 = std::max (y1, y);
            }
        }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// A stage position on the device pixel grid of scale s.
float snapped (float v, float s)
{
    // Adding half with the sign of v before the cast rounds to the nearest device pixel on both
    // sides of zero: 10.3 at scale 2 becomes 21 / 2 = 10.5.
    return (float) (int) (v * s + (v < 0 ? -0.5f : 0.5f)) / s;
}
} // namespace

CabSketch::CabSketch()
{
    setInterceptsMouseClicks (false, false);
}

CabSketch::~CabSketch()
{
    stopTimer();
}

void CabSketch::timerCallback()
{
    refresh();
}

void CabSketch::refresh()
{
    const auto now = text ? text() : juce::String();
    if (now == lastText)
        return;
    lastText = now;
    decode();
    sketch = {};
    // paint() clamps its scale to at least 1, so 0 can never match and forces a new render.
    sketchScale = 0.0f;
    repaint();
}

void CabSketch::decode()
{
    // Cleared first, so each early return below leaves nothing to draw.
    kind = -1;
    setup = {};
    if (lastText.isEmpty())
        return;
    const auto decoded = cabir::State::fromText (lastText.toStdString());
    if (! decoded.read)
        return;
    const auto& box = decoded.state.box;
    const bool inBass = cabir::Catalog::containsBox (cabir::BassCatalog::get().kinds, box);
    if (! inBass && ! cabir::Catalog::containsBox (cabir::GuitarCatalog::get().kinds, box))
        return;
    guitar = ! inBass;
    // Must come before the two calls below, since indexOfBox() is given the current catalogue and
    // kind is an index into that one.
    const CatalogScope scope (guitar);
    setup = cabir::CabPicker::Setup::of (decoded.state);
    kind = indexOfBox (cabir::currentCatalog(), box);
}

void CabSketch::render (float s)
{
    sketch = {};
    if (kind < 0)
        return;
    const CatalogScope scope (guitar);
    const auto& catalog = cabir::currentCatalog();
    if (kind >= (int) catalog.kinds.size())
        return;
    // Every kind of the catalogue at one scale: the largest box fits the room inside a margin.
    const auto [mw, mh] = cabir::BassCatalog::maxBoxSize();
    // The 12 pixels are the 6 on each side by which paint() reduces its area.
    const float aw = std::max (0.0f, (float) getWidth() - 12.0f), ah = std::max (0.0f, (float) getHeight() - 12.0f);
    if (mw <= 0.0f || mh <= 0.0f || aw <= 0.0f || ah <= 0.0f)
        return;
    // Scaled by the largest box and not by this one, so cabinets keep their relative sizes. Room
    // for 200 by 100 and a largest box of 50 by 40 give min (4, 2.5) = 2.5.
    const float k = std::min (aw / mw, ah / mh);
    const auto& cab = catalog.kinds[(size_t) kind];
    juce::Image canvas (juce::Image::ARGB, std::max (1, (int) std::lround ((2.0f * k * mw + 37.0f) * s)),
                        std::max (1, (int) std::lround ((k * mh + 6.0f) * s)), true, juce::SoftwareImageType());
    {
        // The inner block ends the drawing context before tintCream() works on the pixels.
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (s));
        cabir::CabPicker::useHostLook();
        cabir::CabPicker::Drawn drawn (g);
        // The canvas is 6 larger each way, a margin of 3 per side. The box is centred in this
        // width and stands on its bottom edge.
        const float areaWidth = 2.0f * k * mw + 31.0f, areaHeight = k * mh;
        const float w = k * cab.width, h = k * cab.height;
        cabir::CabPicker::paintSpeakers (drawn, cab, setup, 3.0f + (areaWidth - w) / 2.0f, 3.0f + areaHeight - h, w, h, 8.0f);
    }
    // A clipped image still refers to the whole canvas; the copy lets the canvas be freed.
    if (const auto inked = tintCream (canvas); ! inked.isEmpty())
        sketch = canvas.getClippedImage (inked).createCopy();
}

void CabSketch::paint (juce::Graphics& g)
{
    if (kind < 0)
        return;
    const float s = std::clamp (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f, 4.0f);
    if (std::abs (s - sketchScale) > 0.0001f)
    {
        decode();
        // Set before render(), so a render that yields no image is not tried again at every paint.
        sketchScale = s;
        render (s);
    }
    if (! sketch.isValid())
        return;
    const auto area = getLocalBounds().toFloat().reduced (6.0f);
    // The image is in device pixels; dividing by s gives its size in component units. With the
    // snapped position, its pixels then fall on the device grid.
    const float w = (float) sketch.getWidth() / s, h = (float) sketch.getHeight() / s;
    const float x = snapped (area.getCentreX() - w / 2.0f, s), y = snapped (area.getCentreY() - h / 2.0f, s);
    g.drawImageTransformed (sketch, juce::AffineTransform::scale (1.0f / s).translated (x, y));
}
} // namespace tonewell::solvane
