// The dashboard's part of the amp web-face export: the art sprites, "still.webp",
// "wherry.json" (the windscreen, lever, TURBO and wiper geometry, also copied into the
// document's "world"), "nav-glass.webp" with its place, and the poster hooks: one place per
// gear, the windscreen as the posters' window with the world's first frame in it.
// Message thread.
#include "dashboard/BrassLarkEditor.h"
#include "dashboard/DashArt.h"
#include "dashboard/GlassFilm.h"
#include "dashboard/Windscreen.h"
#include "exports/WebFaceForms.h"
#include "face/WebpWriter.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

namespace tonewell::brasslark
{
namespace
{
constexpr float webpQuality = 70.0f;

juce::Rectangle<float> boxOf (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

juce::Point<float> pointOf (const face::StagePoint& p)
{
    return { p.x, p.y };
}

juce::var pointList (const face::StagePoint* first, int count)
{
    juce::Array<juce::var> points;
    for (int i = 0; i < count; ++i)
        points.add (face::pointJson (pointOf (first[i])));
    return points;
}

juce::var leverJson (const DashLayout& layout, int gears)
{
    auto* lever = new juce::DynamicObject();
    lever->setProperty ("slot", face::rectJson (boxOf (layout.slot)));
    lever->setProperty ("slotX", (double) layout.slotX);
    lever->setProperty ("notchX", (double) layout.notchX);
    juce::Array<juce::var> notches, names;
    for (int g = 0; g < gears; ++g)
    {
        notches.add ((double) layout.notches[std::min (g, 3)]);
        names.add (dash::gearWord (g, gears));
    }
    lever->setProperty ("notches", notches);
    lever->setProperty ("names", names);
    lever->setProperty ("leverWidth", (double) layout.leverWidth);
    lever->setProperty ("collarSink", (double) layout.collarSink);
    lever->setProperty ("gripBar", (double) 0.85f);
    lever->setProperty ("leverBox", face::pointJson (pointOf (layout.leverBox)));
    lever->setProperty ("plate", face::rectJson (boxOf (layout.plate)));
    lever->setProperty ("glowPad", 26);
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
    juce::DynamicObject::Ptr wherry (new juce::DynamicObject());
    wherry->setProperty ("windscreen", face::rectJson (boxOf (layout.windscreen)));
    wherry->setProperty ("windscreenCorners", pointList (layout.windscreenCorners, 6));
    wherry->setProperty ("lever", leverJson (layout, gears));
    wherry->setProperty ("turbo", turboJson (layout));
    wherry->setProperty ("wiperKeys", layout.wiperKeySize > 0 ? pointList (layout.wiperKeys, 4) : juce::var());
    wherry->setProperty ("wiperKeySize", (double) layout.wiperKeySize);
    wherry->setProperty ("gears", gears);
    return wherry;
}

void writeStill (const juce::File& file, const juce::Image& image)
{
    if (image.isValid())
        face::writeWebp (file, image, webpQuality);
}
} // namespace

void BrassLarkEditor::webExtras (const juce::File& dir, juce::DynamicObject& root, juce::DynamicObject& world)
{
    // The art sprites; a missing picture writes nothing.
    const struct
    {
        const char* name;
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

    writeStill (dir.getChildFile ("still.webp"), stillPicture (spec));

    const int gears = gearLever.count;
    const auto wherry = wherryJson (geometry, gears);
    for (const auto& property : wherry->getProperties())
        world.setProperty (property.name, property.value);
    // CR LF lines, like the rest of the export; a failed write leaves the file out.
    dir.getChildFile ("wherry.json").replaceWithText (juce::JSON::toString (juce::var (wherry.get())), false, false, "\r\n");
    root.setProperty ("window", face::rectJson (boxOf (geometry.windscreen)));

    // The glass over the nav screen, at twice the stage's scale.
    const auto film = glassFilm.getBounds();
    if (! film.isEmpty())
        writeStill (dir.getChildFile ("nav-glass.webp"), glassTexture (film.getWidth(), film.getHeight(), 2.0f));
    auto* glass = new juce::DynamicObject();
    glass->setProperty ("sprite", "nav-glass.webp");
    glass->setProperty ("box", face::rectJson (film.toFloat()));
    glass->setProperty ("ground", "nothing filled: the cabin picture's pixels in the screen, the glass over all it shows");
    world.setProperty ("glass", glass);

    root.setProperty ("stills", juce::Array<juce::var> { "still.webp" });

    // Poster hooks: one place per gear, the windscreen as the window.
    posterPlan.poseCount = gears;
    posterPlan.mainPose = gearLever.detent;
    posterPlan.pose = [this, gears] (int place) {
        select (rig.rememberedTwin (2 * place));
        const int d = juce::jlimit (0, gears - 1, place);
        gearLever.setDetent (d, false);
        if (gearLever.onPosition)
            gearLever.onPosition ((float) d);
        gearLever.repaint();
    };
    posterPlan.still = [this] (int) { return stillPicture (spec); };
    posterPlan.live = [this] (int, std::function<void (juce::Image)> done) {
        if (windscreen == nullptr || ! spec.makeWorld)
        {
            done ({});
            return;
        }
        windscreen->firstFrame (spec.makeWorld(), juce::roundToInt (2.0f * geometry.windscreen.width),
                                juce::roundToInt (2.0f * geometry.windscreen.height), std::move (done));
    };
    const juce::String worldName = windscreen != nullptr && windscreen->drive != nullptr ? juce::String (windscreen->drive->name()) : juce::String ("world");
    posterPlan.liveText = "the windscreen's first frame for the place: the " + worldName
                          + " drive on the GPU from its start, at the place's gear, settled, nothing stepped (t = 0), TURBO off, "
                            "the wipers and the lights as the face opens; the top poster is the place the app opens at";
    posterPlan.window = boxOf (geometry.windscreen);
    posterPlan.hidden = { windscreen.get() };

    juce::Component* gate[] = { &gateFader };
    unionBoxJson ("gateFade", gate, 1);
    juce::Component* limiter[] = { &limiterFader };
    unionBoxJson ("limiterFader", limiter, 1);
    juce::Component* nav[] = { &navHeader, &monitor, &glassFilm };
    unionBoxJson ("nav", nav, 3);
    juce::Component* learn[] = { &learnGateKey, &learnHumKey };
    unionBoxJson ("learn", learn, 2);
    std::vector<juce::Component*> wipersShown;
    for (auto& key : wiperKeys)
        wipersShown.push_back (key.get());
    if (! wipersShown.empty())
        unionBoxJson ("wipers", wipersShown.data(), (int) wipersShown.size());
}
} // namespace tonewell::brasslark
