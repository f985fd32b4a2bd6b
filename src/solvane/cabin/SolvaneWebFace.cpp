// The cabin console's part of the amp web-face export: the medallion's light sprite and
// spring, the face's own controls for the page that redraws them, the cabin picture set and
// the still, and the poster plan (one stop per lever place, the world's first frame in the
// window). Message thread, the callbacks included.
#include "solvane/cabin/SolvaneEditor.h"

#include "exports/WebFaceForms.h"
#include "face/WebpWriter.h"
#include "products/Rig.h"
#include "solvane/cabin/Signs.h"

#include <cmath>

namespace tonewell::solvane
{
namespace
{
// Quality passed with both writes of still.webp, the placeholder and the world frame that replaces
// it.
constexpr float stillQuality = 70.0f;
// The 1672 x 941 stage at two pixels a unit. skyImage scales its painting by the same 2, so a
// change to one needs the other.
constexpr int stillWidth = 3344, stillHeight = 1882;

// A control's box on the stage, through its transform when it has one.
juce::var boxJson (const juce::Component& c)
{
    auto box = c.getBoundsInParent().toFloat();
    if (! c.getTransform().isIdentity())
        box = box.transformedBy (c.getTransform());
    return face::rectJson (box);
}

// The var takes a counted reference to the new object, so nothing here deletes it. The same holds
// for the other objects built in this export.
juce::var named (const juce::String& name, juce::Point<float> at)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("name", name);
    o->setProperty ("at", face::pointJson (at));
    return o;
}
} // namespace

juce::Image SolvaneEditor::skyImage (float lit)
{
    juce::Image image (juce::Image::ARGB, stillWidth, stillHeight, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    paintStandInSky (g, lit);
    return image;
}

void SolvaneEditor::refreshCabin (const juce::File& dir)
{
    // Channel 0 takes light set 1 and any other channel set 0, the same split as cabin.lit. The
    // set is obtained before the picture is rendered.
    lightSets.obtain (rig.channelIndex() == 0 ? 1 : 0, true);
    face::writeWebpSet (dir, "cabin", face::stageImage (*picture), "cabin", 80.0f, nullptr, webpEffort);
}

juce::var SolvaneEditor::emblemJson (const juce::File& dir)
{
    // Twice the medallion's size and cleared to transparent, so the sprite holds the ring alone
    // and can be laid over the medallion.
    juce::Image sprite (juce::Image::ARGB, juce::roundToInt (2.0f * (float) medallion.getWidth()),
                        juce::roundToInt (2.0f * (float) medallion.getHeight()), true);
    {
        juce::Graphics g (sprite);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        medallion.paintRing (g, 1.0f);
    }
    // One spring drives the light both ways, so this one time is written as both the rise and the
    // fall.
    const double rise = face::riseSeconds (medallion.stiffness, medallion.damping);
    auto* lit = new juce::DynamicObject();
    lit->setProperty ("sprite", addSprite (dir, "emblem-lit", sprite));
    lit->setProperty ("box", face::rectJson (medallion.getBounds().toFloat()));
    lit->setProperty ("lamp", face::colourJson (medallion.ink));
    lit->setProperty ("lights", "ring");
    lit->setProperty ("stiffness", (double) medallion.stiffness);
    lit->setProperty ("damping", (double) medallion.damping);
    lit->setProperty ("riseSeconds", rise);
    lit->setProperty ("fallSeconds", rise);
    lit->setProperty ("how", "laid over the medallion at the light's share, a spring with no overshoot toward 1 under the hand and 0 off "
                             "it: the hand's orange line round the bezel. A press on the disc let go without moving opens the product's "
                             "page; one that moves turns the wheel");
    return lit;
}

void SolvaneEditor::worldJson (juce::DynamicObject& world)
{
    const int channels = (int) rig.channels.entries.size();
    world.setProperty ("windscreen", face::rectJson ({ 0, 0, 1672, 941 }));
    world.setProperty ("liveCabin", true);
    world.setProperty ("gears", channels);
    juce::Array<juce::var> gears;
    // Gears count from 1 because lever place 0 is PARK: two channels give 1, 2.
    for (int i = 0; i < channels; ++i)
        gears.add (i + 1);
    world.setProperty ("channelGears", gears);

    auto* lever = new juce::DynamicObject();
    lever->setProperty ("box", boxJson (telegraph));
    lever->setProperty ("slotX", 210.0);
    // Stage heights of places 0, 1 and 2, 46 units apart. The names below use the same three
    // heights, so they must move together.
    lever->setProperty ("stops", juce::Array<juce::var> { 796.0, 842.0, 888.0 });
    // Each place's name stands at the middle of its sign as the lever paints it.
    const auto park = signs::parkMark().getBounds();
    const auto clean = signs::bounds (signs::Kind::Clean), dirty = signs::bounds (signs::Kind::Dirty);
    juce::Array<juce::var> names;
    // The sign's outline gives its own top and bottom, so their mean is added to the stop: an
    // outline from -8 to 2 puts the name at 796 - 3 = 793.
    names.add (named ("PARK", { 237.55f + park.getWidth() / 2, 796 + (park.getY() + park.getBottom()) / 2 }));
    // A sign whose bounds are 50 wide has its name at 237 + 30 = 267.
    names.add (named ("CLEAN", { 237 + 0.6f * clean.getWidth(), 842 }));
    names.add (named ("DIRTY", { 237 + 0.6f * dirty.getWidth(), 888 }));
    lever->setProperty ("names", names);
    lever->setProperty ("capWidth", 44.0);
    lever->setProperty ("capHeight", 28.0);
    lever->setProperty ("does", "place 0 PARK: the amp's bypass (the plug-in's own bypass parameter), the channel kept; place i (1, 2): "
                                "channel i - 1 (the lineup's CLEAN and DIRTY, each its own memory), its gear i, the amp back in");
    world.setProperty ("lever", lever);

    static const char* const labels[] = { "DELAY", "PHASER", "REVERB" };
    static const char* const params[] = { "delay_mix", "phaser_mix", "reverb_mix" };
    // The phaser column needs both parameters, since its foot position switches phaser_on and the
    // rest of its travel sets phaser_mix.
    const bool hasPhaser = parameter ("phaser_mix") != nullptr && parameter ("phaser_on") != nullptr;
    juce::Array<juce::var> columnList;
    // e indexes labels, params and columns alike, so the three must keep one order, and phaser
    // must be the place of PHASER in it.
    for (int e = 0; e < 3; ++e)
    {
        // Without the phaser the list holds DELAY and REVERB only, and the phaser's column
        // component is not touched.
        if (e == phaser && ! hasPhaser)
            continue;
        auto* c = new juce::DynamicObject();
        c->setProperty ("id", columns[(size_t) e]->getComponentID());
        c->setProperty ("name", labels[e]);
        c->setProperty ("box", boxJson (*columns[(size_t) e]));
        c->setProperty ("sprite", "fader-cap");
        c->setProperty ("capLength", 16.0);
        c->setProperty ("param", params[e]);
        c->setProperty ("reading", "percent");
        // With phaser_mix at 40 the cap stands at 0.4 of the way up while phaser_on is on, and at
        // the foot while it is off.
        c->setProperty ("travel", e == phaser ? "the value / 100, bottom to top while phaser_on is on; at the foot while it is off. A move "
                                                "up off the foot sets phaser_on on and the value; one back to the foot sets it off"
                                              : "the value / 100, bottom to top");
        columnList.add (c);
    }
    world.setProperty ("columns", columnList);

    auto* knob = new juce::DynamicObject();
    knob->setProperty ("id", "comp");
    knob->setProperty ("name", "COMP");
    knob->setProperty ("box", boxJson (*compKnob));
    knob->setProperty ("sprite", "knob-tone");
    knob->setProperty ("param", "comp_threshold");
    // A threshold of -12 dB gives -12 / -48 = 0.25, a quarter of the way from the left.
    knob->setProperty ("travel", "travel = threshold / -48 dB: 0 dB fully left, -48 dB fully right");
    world.setProperty ("knobs", juce::Array<juce::var> { juce::var (knob) });

    auto* gr = new juce::DynamicObject();
    gr->setProperty ("box", boxJson (squeeze));
    gr->setProperty ("slot", face::rectJson ({ 1202.0f / 3.0f, 799.0f, 10.0f, 88.0f }));
    gr->setProperty ("across", false);
    gr->setProperty ("rangeDb", 24);
    gr->setProperty ("reads", "COMP's gain reduction in dB (ProcessorFace::compGrDb)");
    world.setProperty ("squeeze", gr);

    auto* screen = new juce::DynamicObject();
    screen->setProperty ("box", boxJson (*cabinetScreen));
    screen->setProperty ("shows", "the cabinet's narrow slider lying across the enamel under its name: a notch each of the guitar's TOP 12 "
                                  "(lineup.cabinets, cabSteps), heard at the notch nearest the cap while it moves, kept where it settles");
    world.setProperty ("cabinetScreen", screen);

    auto* reading = new juce::DynamicObject();
    reading->setProperty ("id", "cabinet");
    reading->setProperty ("box", boxJson (*readout));
    reading->setProperty ("format", "the playing cabinet's name without its leading number, or OFF while the cabinet is out");
    world.setProperty ("readings", juce::Array<juce::var> { juce::var (reading) });
    world.setProperty ("readingPx", 21.2265625);
}

// Fills in the face's data first, then writes the pictures, then sets up posterPlan, whose
// callbacks run later and change the editor's lever, channel and light.
void SolvaneEditor::webExtras (const juce::File& dir, juce::DynamicObject& root, juce::DynamicObject& world)
{
    juce::Array<juce::var> disc;
    // 48 points, 7.5 degrees apart, on a circle of radius 60 about (836, 577). Point 0 is (896,
    // 577), and as y grows downward point 12 is the lowest, (836, 637). The last point does not
    // repeat the first.
    for (int i = 0; i < 48; ++i)
    {
        const float theta = 2.0f * juce::MathConstants<float>::pi * (float) i / 48.0f;
        disc.add (face::pointJson ({ 836.0f + 60.0f * std::cos (theta), 577.0f + 60.0f * std::sin (theta) }));
    }
    root.setProperty ("emblemFace", disc);
    // The square round that circle: 836 - 60 = 776 and 577 - 60 = 517, 120 on a side.
    root.setProperty ("emblemMark", face::rectJson ({ 776, 517, 120, 120 }));
    root.setProperty ("emblemLit", emblemJson (dir));
    worldJson (world);
    root.setProperty ("window", face::rectJson ({ 0, 0, 1672, 941 }));
    root.setProperty ("stills", juce::Array<juce::var> { "still.webp" });

    // The pictures: the cabin in the channel's light over the sky, then a placeholder still
    // that the world's first frame replaces.
    webExport = true;
    // Both light values go straight to their end, 1 for channel 0 and 0 for any other, before
    // refreshCabin renders the picture.
    cabin.litLead = cabin.lit = rig.channelIndex() == 0 ? 1.0f : 0.0f;
    refreshCabin (dir);
    // An empty webStill lets the live callback below take a new still for this export; a valid one
    // left from before would block it.
    webStill = {};
    static_cast<Cabin&> (*picture).backdrop = {};
    // The file named in stills exists even if no world frame arrives. Light 0 is the DIRTY side,
    // the one the real still is taken on.
    face::writeWebp (dir.getChildFile ("still.webp"), skyImage (0.0f), stillQuality, webpEffort);

    // One stop per lever place.
    posterPlan.poseCount = 3;
    // Bypassed is place 0, otherwise the channel index plus one: DIRTY, channel 1, is place 2.
    posterPlan.mainPose = bypassed ? 0 : rig.channelIndex() + 1;
    jumpLever (bypassed ? 0 : std::clamp (rig.channelIndex() + 1, 0, telegraph.count - 1));
    // onPlace comes first because the light is chosen from the channel it leaves. At PARK the
    // channel is kept, so the cabin stays in that channel's light.
    posterPlan.pose = [this] (int stop) {
        onPlace (stop);
        jumpLever (stop);
        // The light is set without a fade, so a picture taken straight after posing shows the
        // stop's own light.
        cabin.litLead = cabin.lit = rig.channelIndex() == 0 ? 1.0f : 0.0f;
        lightSets.obtain (rig.channelIndex() == 0 ? 1 : 0, true);
        repaintCabin();
    };
    posterPlan.live = [this, dir] (int, std::function<void (juce::Image)> deliver) {
        // The factory is empty in a build without the world, so it is tested before it is called.
        auto& make = worldFactory();
        auto world = windscreen != nullptr && make ? make() : nullptr;
        if (world == nullptr)
        {
            // The caller still gets its answer, an empty image, when there is no windscreen or no
            // world.
            deliver ({});
            return;
        }
        // The still is the calm world's: a frame asked for on DIRTY.
        const bool calm = rig.channelIndex() != 0;
        juce::Component::SafePointer<SolvaneEditor> self (this);
        // The frame may come after the editor is gone or the lever has moved. So the editor is
        // held by a pointer that turns null with it, and calm, dir and deliver are copied as they
        // stood at the request.
        windscreen->firstFrame (std::move (world), stillWidth, stillHeight, [self, calm, dir, deliver] (juce::Image image) {
            if (self != nullptr && image.isValid() && calm && ! self->webStill.isValid())
            {
                // Only the first valid calm frame gets here; later ones find webStill valid and
                // are just delivered.
                self->webStill = image;
                face::writeWebp (dir.getChildFile ("still.webp"), image, stillQuality, self->webpEffort);
                // The backdrop goes in before refreshCabin, so the cabin set is written again from
                // a picture that has it.
                static_cast<Cabin&> (*self->picture).backdrop = image;
                self->refreshCabin (dir);
            }
            // Delivered in every case, with the editor gone or the image invalid too.
            deliver (image);
        });
    };
    posterPlan.still = [this] (int) { return webStill.isValid() ? webStill : skyImage (sixtyFourths (cabin.lit)); };
    posterPlan.liveText = "the view's first frame for the stop: the Solvane world (solvane::SolvaneDrive) on the GPU at the start of its "
                          "route, at the stop's channel (CLEAN the storm, DIRTY the calm; PARK the channel under it, at a stand), settled, "
                          "nothing stepped (t = 0); the world alone, the cabin's layers the face's over it in the stop's light, as the "
                          "live frame lays them";
    posterPlan.window = { 0, 0, 1672, 941 };
    // Plain pointers to components the editor keeps; the second is null when there is no
    // windscreen.
    posterPlan.hidden = { &standInSky, windscreen.get() };
    posterPlan.holeSwitch = [this] (bool on) { forcedLive = on; };
}
} // namespace tonewell::solvane
