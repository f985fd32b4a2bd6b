// The amp console's web-face export: the cabin set, the console's sprites and the document
// up to the poster stage, which completes and writes it (WebFacePosters.cpp). Message
// thread only.
#include "appkit/EnvironmentString.h"
#include "console/Console.h"
#include "exports/WebFaceForms.h"
#include "exports/WebFaceLineup.h"
#include "face/OpaqueBounds.h"
#include "face/WebpWriter.h"

namespace tonewell::face
{
namespace
{
// One sentence for the page author (174 bytes).
const char* const emblemHow = "Lay the lit emblem over the badge at the light's share, a spring without overshoot: to 1 while hovered, else to 0. Its floor lights through, walls stay; a bloom spreads wide.";

// A folder the export can fill: made when missing; a file, or a folder it may not write
// into, is refused with a plain line on the log.
bool usableFolder (const juce::File& folder)
{
    if (folder.existsAsFile() || ! folder.createDirectory() || ! folder.isDirectory() || ! folder.hasWriteAccess())
    {
        juce::Logger::writeToLog ("Web face not exported: " + folder.getFullPathName() + " is not a folder that can be written to.");
        return false;
    }
    return true;
}

// For the tests that run a whole program with the export: TONEWELL_WEB_EXPORT_EFFORT, one
// digit from 0 (quickest) to 6, is the encoder's effort for every picture of the run; the
// same files at the same sizes, only larger. Unset, or anything else, keeps `own`.
int effortOfRun (int own)
{
    const auto value = vardo::appkit::environmentString ("TONEWELL_WEB_EXPORT_EFFORT").trim();
    // The length test turns away "10" and the digit set turns away "7", so a number taken from
    // here lies in 0..6.
    if (value.length() == 1 && value.containsOnly ("0123456"))
        return value.getIntValue();
    return own;
}

juce::Rectangle<float> boundsInParent (const juce::Component& c)
{
    // The smallest whole-unit box of the component under its own transform.
    return c.getBoundsInParent().toFloat();
}

// Renders the emblem at scale 2, writes it as a sprite and describes where and how the page lays
// it. With no valid image the result is void, and the caller still sets the "emblemLit" key to it.
juce::var emblemLit (Console& console, const juce::File& folder)
{
    const auto image = console.emblem.render (2.0f);
    if (! image.isValid())
        return {};
    // A failed write gives a void path here and is noted by `addSprite`; the rest of the object is
    // built all the same.
    const auto sprite = console.addSprite (folder, "emblem-lit", image);
    const auto mark = console.emblem.markBox;
    // The mark's box grown by 5 units on each side: a mark of 100 x 40 at (20, 30) gives 110 x 50
    // at (15, 25). The size is held at zero or more.
    const juce::Rectangle<float> box (mark.getX() - 5.0f, mark.getY() - 5.0f, std::max (0.0f, mark.getWidth() + 10.0f),
                                      std::max (0.0f, mark.getHeight() + 10.0f));
    const auto& spring = console.emblem.litSpring();
    // One time serves for both rise and fall, because the same spring moves the light in both
    // directions.
    const double seconds = (double) riseSeconds (spring.stiffness, spring.damping);
    auto* o = new juce::DynamicObject();
    o->setProperty ("sprite", sprite);
    o->setProperty ("box", rectJson (box));
    o->setProperty ("lamp", colourJson (console.emblem.glowColour));
    o->setProperty ("lights", "mark");
    o->setProperty ("stiffness", (double) spring.stiffness);
    o->setProperty ("damping", (double) spring.damping);
    o->setProperty ("riseSeconds", seconds);
    o->setProperty ("fallSeconds", seconds);
    o->setProperty ("how", emblemHow);
    return o;
}

// Copies the console's layout into the root object under the keys the page reads. Nothing is
// checked or left out here, so an empty box is written as an empty box.
void writePlaces (Console& console, juce::DynamicObject& root)
{
    const auto& p = console.places;
    auto set = [&root] (const char* key, const juce::var& value) { root.setProperty (key, value); };
    auto number = [] (float value) { return juce::var ((double) value); };
    auto rects = [] (const juce::Rectangle<float>* first, int count) {
        juce::Array<juce::var> list;
        for (int i = 0; i < count; ++i)
            list.add (rectJson (first[i]));
        return juce::var (list);
    };

    set ("drive", rectJson (p.drive));
    // The list carries no names, so the page can tell the two keys apart only by their order, hpf
    // before lpf.
    const juce::Point<float> keys[] = { p.hpfKeyCentre, p.lpfKeyCentre };
    set ("keys", pointsJson (std::begin (keys), std::end (keys)));
    set ("keySize", number (p.keySize));
    set ("holes", pointsJson (std::begin (p.holes), std::end (p.holes)));
    set ("holeKeySize", number (p.holeKeySize));
    set ("sliders", rectsJson (p.sliders));
    // These entries are told apart by position too: reverb, delay, cabinet.
    const juce::Rectangle<float> names[3] = { p.reverbNameBox, p.delayArea, p.cabinetNameBox };
    set ("sliderNames", rectsJson (names));
    set ("sliderCapAngle", number (p.sliderCapAngle));
    set ("sliderCapLength", number (p.sliderCapLength));
    set ("faderCapLength", number (p.faderCapLength));
    set ("faderCapSquash", number (p.faderCapSquash));
    set ("inMeter", rectJson (p.inMeter));
    set ("inFader", rectJson (p.inFader));
    set ("outMeter", rectJson (p.outMeter));
    set ("outFader", rectJson (p.outFader));
    set ("tuner", rectJson (p.tuner));
    // The closure receives a bare pointer, so the count is given by hand and must not exceed the
    // number of lamps.
    set ("lamps", rects (p.lamps, 4));
    set ("emblemFace", pointsJson (p.emblemFace.data(), p.emblemFace.data() + p.emblemFace.size()));
    set ("emblemMark", rectJson (p.emblemMark));
}

// Adds the readout boxes and sizes to the same root object, along with two optional parts that are
// treated differently when absent: the meter dots and the tuner dial.
void writeReadouts (const Console& console, juce::DynamicObject& root)
{
    const auto& p = console.places;
    auto set = [&root] (const char* key, const juce::var& value) { root.setProperty (key, value); };
    auto number = [] (float value) { return juce::var ((double) value); };
    set ("version", rectJson (p.version));
    set ("load", rectJson (p.load));
    set ("memory", rectJson (p.memory));
    set ("preset", rectJson (p.preset));
    set ("gateDoor", rectJson (p.gateDoor));
    set ("limiterDoor", rectJson (p.limiterDoor));
    set ("gateDoorAngle", number (p.gateDoorAngle));
    set ("limiterDoorAngle", number (p.limiterDoorAngle));
    // The "meterDots" key is present in either case; a count below 1 makes it void.
    if (p.meterDots.count >= 1)
    {
        auto* dots = new juce::DynamicObject();
        dots->setProperty ("count", p.meterDots.count);
        dots->setProperty ("size", number (p.meterDots.size));
        set ("meterDots", dots);
    }
    else
    {
        set ("meterDots", {});
    }
    set ("lampDot", number (p.lampDot));
    set ("readingPx", number (p.readingPx));
    set ("readingsFit", p.readingsFit);
    set ("tunerStrip", p.tunerStrip);
    // Without a reach the "tunerDial" key is left out altogether, not set to void.
    if (p.tunerDial.reach > 0.0f)
    {
        auto* dial = new juce::DynamicObject();
        dial->setProperty ("pivot", pointJson (p.tunerDial.pivot));
        dial->setProperty ("reach", number (p.tunerDial.reach));
        dial->setProperty ("sweep", number (p.tunerDial.sweep));
        dial->setProperty ("window", rectJson (p.tunerDial.window));
        set ("tunerDial", dial);
    }
}

// The hole of the picture with the visible history keys: always recorded, even empty.
void recordHistory (Console& console)
{
    // The union starts from the picture's hole, or from an empty box when there is no picture.
    auto box = console.picture != nullptr ? console.picture->hole().toFloat() : juce::Rectangle<float>();
    juce::Component* history[] = { console.undoKey.get(), console.redoKey.get(), console.registerKeys[0].get(),
                                   console.registerKeys[1].get(), console.registerKeys[2].get(), console.registerKeys[3].get() };
    for (auto* c : history)
    {
        if (c == nullptr || ! c->isVisible() || c->getWidth() <= 0 || c->getHeight() <= 0)
            continue;
        const auto b = boundsInParent (*c);
        // An empty start is replaced by the first key's box and later boxes widen it: a hole from
        // 10 to 50 across and a key from 60 to 80 give 10 to 80.
        if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
            box = b;
        else if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
            box = box.getUnion (b);
    }
    console.exportAreas.push_back ({ "history", box });
}

// Lists the recorded areas in the order they were added, each as its rectangle with the name set
// on the same object. This relies on `rectJson` returning an object, as its pointer is used
// without a test.
juce::var patchList (const Console& console)
{
    juce::Array<juce::var> list;
    for (const auto& patch : console.exportAreas)
    {
        auto entry = rectJson (patch.area);
        entry.getDynamicObject()->setProperty ("name", patch.name);
        list.add (entry);
    }
    return list;
}

juce::var spriteList (const Console& console)
{
    // A name written again keeps its first place and takes the later bounds.
    auto* o = new juce::DynamicObject();
    for (const auto& sprite : console.spriteBounds)
        o->setProperty (sprite.name, rectJson (sprite.area));
    return o;
}

bool hasArea (juce::Rectangle<float> box)
{
    return box.getWidth() > 0.0f && box.getHeight() > 0.0f;
}
} // namespace

// Writes one sprite and returns its path, or void on failure. A refused name and a failed write
// take the same way out: the file is added to `exportFailures` and the export goes on.
juce::var Console::addSprite (const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    // A sprite stays inside sprites/: a name that would climb out or into a folder is not written.
    const bool safeName = name.isNotEmpty() && ! name.containsAnyOf ("/\\") && ! name.contains ("..");
    auto path = safeName ? writeSprite (folder, name, image, webpEffort) : juce::var();
    if (path.isVoid())
    {
        exportFailures.add ("sprites/" + name + ".webp");
        return path;
    }
    // Recorded only after a successful write, so the document's sprite bounds name no sprite that
    // failed.
    spriteBounds.push_back ({ name, alphaBounds (image) });
    return path;
}

// Records one named area around the visible components of the list. If none is visible or has a
// size, no entry is added, unlike the history area. The boxes are in parent coordinates, so
// components passed together need the same parent for the union to mean anything.
void Console::unionBoxJson (const juce::String& name, juce::Component* const* components, int count)
{
    juce::Rectangle<float> box;
    for (int i = 0; i < count; ++i)
    {
        auto* c = components[i];
        if (c == nullptr || ! c->isVisible())
            continue;
        const auto b = boundsInParent (*c);
        if (! hasArea (box))
            box = b;
        else if (hasArea (b))
            box = box.getUnion (b);
    }
    if (hasArea (box))
        exportAreas.push_back ({ name, box });
}

// Writes the cabin and the sprites, fills the document, and then hands over to the poster steps.
// The order matters: lists such as the patches and the sprite bounds are copied into the document
// as they stand, so whatever adds to them has to run before.
void Console::exportForWeb (const juce::File& folder)
{
    // Settled before the first picture, since both the cabin set and `addSprite` encode with this
    // member.
    webpEffort = effortOfRun (webpEffort);
    if (! usableFolder (folder))
        return;
    // Markers of an earlier run go first, so that done.txt always speaks of this one.
    folder.getChildFile ("done.txt").deleteFile();
    folder.getChildFile ("errors.txt").deleteFile();
    // These members outlive a run, so without clearing them a second export would repeat the
    // sprites and failures of the first.
    spriteBounds.clear();
    posterMemo.clear();
    exportFailures.clear();

    const auto cabin = picture != nullptr ? stageImage (*picture) : juce::Image();
    const auto cabinSet = writeWebpSet (folder, "cabin", cabin, "cabin", 80.0f, &exportFailures, webpEffort);
    // A void set counts as the loss of all three sizes, and each is listed as a failure by name.
    if (cabinSet.isVoid())
        exportFailures.addArray ({ "cabin.webp", "cabin@1x.webp", "cabin@half.webp" });
    for (const auto& sprite : sprites)
        addSprite (folder, sprite.name, sprite.image);

    auto* root = new juce::DynamicObject();
    // Holds a reference to the root from the start, so the object lives on while the raw pointer
    // is used to fill it.
    juce::var document (root);
    root->setProperty ("format", "tonewell-web-face");
    root->setProperty ("schema", 4);
    root->setProperty ("stage", rectJson ({ 0.0f, 0.0f, (float) stageWidth, (float) stageHeight }));
    // The set's description is merged key by key into the root, not nested. Keeping it in a local
    // keeps its object alive while the loop walks over its properties.
    const auto cabinKeys = describeWebpSet ("cabin", "cabin");
    for (const auto& key : cabinKeys.getDynamicObject()->getProperties())
        root->setProperty (key.name, key.value);
    root->setProperty ("cabinScale", 2.0);
    writePlaces (*this, *root);
    root->setProperty ("emblemLit", emblemLit (*this, folder));
    writeReadouts (*this, *root);
    root->setProperty ("lineup", WebFaceLineup::lineup (*this, folder));
    root->setProperty ("boostLevel", WebFaceLineup::boostLevel (*this));
    root->setProperty ("look", WebFaceLineup::look (*this));

    // The plan starts empty, so a window left from an earlier run cannot ask for posters;
    // `webExtras` below has the chance to set a new one.
    posterPlan = {};
    exportAreas.clear();
    // Comes straight after the areas are cleared, so "history" is the first entry of the patch
    // list.
    recordHistory (*this);
    const std::pair<const char*, juce::Component*> patches[] = { { "tuner", &tunerFace },      { "gate", &gateLegend },
                                                                 { "limiter", &limiterLegend }, { "version", &versionLegend },
                                                                 { "preset", &presetLegend },   { "load", &cpuLegend },
                                                                 { "memory", &memoryLegend } };
    // A hidden component leaves no entry, so the page cannot count on finding every one of these
    // names.
    for (const auto& [name, component] : patches)
        unionBoxJson (name, &component, 1);

    auto* world = new juce::DynamicObject();
    // Keeps the world object alive while `webExtras` fills it; the root takes its own reference
    // afterwards.
    juce::var worldVar (world);
    webExtras (folder, *root, *world);
    root->setProperty ("world", worldVar);
    const bool posters = hasArea (posterPlan.window);
    // Void values reserve the keys' places: a property set again keeps its position, so these stay
    // ahead of "posters" even when their values come later.
    if (posters)
        for (const char* key : { "poster", "poster1x", "posterHalf", "posterStill", "posterHole", "posterWindow" })
            root->setProperty (key, {});
    root->setProperty ("posters", juce::Array<juce::var>());
    root->setProperty ("posterPatches", patchList (*this));
    // Taken after the sprites, the emblem, the lineup and `webExtras`, so that sprites added by
    // those steps are in the list.
    root->setProperty ("spriteBounds", spriteList (*this));
    // Shares the root object rather than copying it, so the member and the local refer to the same
    // document. It is set before the poster steps start.
    exportDocument = document;

    // The console may be gone by the time the callback runs; the weak reference is then null and
    // the chain simply ends. Without a poster window the first shot is skipped and `poseNext`
    // starts directly at index 0.
    if (posters)
        shootPoster (folder, posterPlan.mainPose, "poster", [weak = juce::WeakReference<Console> (this), folder] {
            if (auto* console = weak.get())
                console->poseNext (folder, 0);
        });
    else
        poseNext (folder, 0);
}
} // namespace tonewell::face
