/*
 * Turns rectangles, points, colours, parameters and poster sets into juce::var values for a JSON
 * document. The object builders fill a new DynamicObject and return it as a var, whose reference
 * count then owns it. Larger forms are built from smaller ones: the lists call the single-value
 * functions, and float fields pass through number. Nothing is kept between calls.
 */
#include "exports/WebFaceForms.h"

#include "console/Console.h"
#include "face/WebpWriter.h"

namespace tonewell::face
{
namespace
{
const char* const stillSentence = "still: the still the app ships, as its STILL mode shows it";

juce::var number (float value)
{
    return (double) value;
}
} // namespace

juce::var rectJson (juce::Rectangle<float> box)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("x", number (box.getX()));
    o->setProperty ("y", number (box.getY()));
    o->setProperty ("w", number (box.getWidth()));
    o->setProperty ("h", number (box.getHeight()));
    return o;
}

juce::var pointJson (juce::Point<float> point)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("x", number (point.x));
    o->setProperty ("y", number (point.y));
    return o;
}

juce::var rectsJson (const juce::Rectangle<float> (&boxes)[3])
{
    juce::Array<juce::var> list;
    for (const auto& box : boxes)
        list.add (rectJson (box));
    return list;
}

// The range is half open: end is not read, and first equal to end gives an empty array.
juce::var pointsJson (const juce::Point<float>* first, const juce::Point<float>* end)
{
    juce::Array<juce::var> list;
    for (auto* p = first; p != end; ++p)
        list.add (pointJson (*p));
    return list;
}

juce::var colourJson (std::uint32_t argb)
{
    // The shifts take red, green, blue and then alpha, so 0xff9778ff becomes "#9778ffff". The
    // padding keeps a byte such as 0x0a at two digits.
    juce::String text ("#");
    for (const int shift : { 16, 8, 0, 24 })
        text << juce::String::toHexString ((int) ((argb >> shift) & 0xffu)).paddedLeft ('0', 2);
    return text;
}

juce::var colourJson (juce::Colour colour)
{
    return colourJson ((std::uint32_t) colour.getARGB());
}

juce::var ringJson (float inner, float outer, float width)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("inner", number (inner));
    o->setProperty ("outer", number (outer));
    o->setProperty ("width", number (width));
    return o;
}

juce::var paramJson (const Console& console, const juce::String& id, float value)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("param", id);
    o->setProperty ("value", number (value));
    if (auto* p = console.parameter (id))
    {
        const auto& range = p->getNormalisableRange();
        o->setProperty ("min", number (range.start));
        o->setProperty ("max", number (range.end));
    }
    return o;
}

float riseSeconds (float stiffness, float damping)
{
    // The light's own spring, stepped as the emblem steps it.
    const float step = 1.0f / 60.0f;
    float x = 0.0f, v = 0.0f, t = 0.0f;
    do
    {
        // Position is moved by the velocity just updated. With stiffness 60 and no damping the
        // first step gives v = 1 and x = 1/60; swapping the two updates would change the returned
        // time.
        v += ((1.0f - x) * stiffness - damping * v) / 60.0f;
        x += v / 60.0f;
        if (std::abs (v) < 0.001f && std::abs (1.0f - x) < 0.0001f)
        {
            v = 0.0f;
            x = 1.0f;
        }
        t += step;
    } while (x < 0.95f && t < 5.0f);
    return t;
}

juce::var posterEntry (const juce::String& name, bool live)
{
    // Needed in both cases: it is written under "still", and it also stands in for the poster
    // files when live is false.
    const auto still = describeWebpSet (name + "-still", "poster");
    const auto shown = live ? describeWebpSet (name, "poster") : still;
    auto* o = new juce::DynamicObject();
    for (const char* key : { "poster", "poster1x", "posterHalf" })
        o->setProperty (key, shown[key]);
    o->setProperty ("still", still);
    o->setProperty ("hole", describeWebpSet (name + "-hole", "poster"));
    return o;
}

juce::String posterWindowText (int liveCount, int posterCount, const juce::String& liveText)
{
    // Tested before the equal case, so 0 of 0 gives the still sentence too.
    if (liveCount == 0)
        return stillSentence;
    if (liveCount == posterCount)
        return "live: " + liveText;
    // The text after ": " is reused, which drops the leading "still" label inside the brackets.
    const juce::String still (stillSentence);
    return "live: " + liveText + "; where a place's frame could not be had, the still ("
           + still.fromFirstOccurrenceOf (": ", false, false) + ")";
}
} // namespace tonewell::face
