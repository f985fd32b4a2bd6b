// The cockpit's part of the amp web-face export: the control sprites, one still sky per
// channel ("sky-0.webp" ...), "cockpit.json" (glass, windshield, lever and turbo frames,
// channels and the lever's geometry, also copied into the document's "world"), the lettering
// of the switch captions, the two filter keys drawn lit and unlit, and the poster hooks: one
// poster per channel, the glass as the window with the OpenGL sky's first frame in it.
// Message thread; the poster hooks run later, while the editor exists.
#include "mossden/MossdenEditor.h"

#include "exports/JsonText.h"
#include "exports/WebFaceForms.h"
#include "face/MossdenGeometry.h"
#include "face/MossdenSwitchRow.h"
#include "face/WebpWriter.h"
#include "mossden/SkyModes.h"
#include "products/Engine.h"
#include "products/MossdenProduct.h"
#include "products/Rig.h"

namespace tonewell::mossden
{
namespace
{
namespace geo = face::mossden;

constexpr float webpQuality = 70.0f;
constexpr juce::uint32 wordsInk = 0xffc9b8f5;

juce::Rectangle<float> rect (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

// The lever's geometry and spring in its own units (its box is the frame widened by 34 on
// the left, so that the names fit).
juce::var leverJson()
{
    auto* lever = new juce::DynamicObject();
    const auto frame = rect (geo::leverFrame);
    lever->setProperty ("box", face::rectJson ({ frame.getX() - 34.0f, frame.getY(), std::max (0.0f, frame.getWidth() + 34.0f), frame.getHeight() }));
    lever->setProperty ("slotX", (double) Lever::gripAxis);
    lever->setProperty ("firstY", 50.0);
    lever->setProperty ("detentStep", 43.0);
    lever->setProperty ("lampX", 126.0);
    lever->setProperty ("namesX", 136.0);
    lever->setProperty ("gripLength", 92.0);
    lever->setProperty ("gripGrowth", (double) 0.05f);
    lever->setProperty ("stiffness", 260.0);
    lever->setProperty ("damping", 22.0);
    return lever;
}

// The object of "cockpit.json", keys in the page's order.
juce::DynamicObject::Ptr cockpitJson()
{
    juce::DynamicObject::Ptr cockpit (new juce::DynamicObject());
    cockpit->setProperty ("glass", face::rectJson (rect (geo::glass)));
    cockpit->setProperty ("windshield", face::rectJson (rect (geo::windshield)));
    cockpit->setProperty ("leverFrame", face::rectJson (rect (geo::leverFrame)));
    cockpit->setProperty ("leverAxis", (double) 0.6297468543052673f);
    cockpit->setProperty ("turboFrame", face::rectJson (rect (geo::turboFrame)));
    juce::Array<juce::var> names;
    for (const auto& channel : mossden::channels().entries)
        names.add (juce::String (channel.name));
    cockpit->setProperty ("channels", names);
    cockpit->setProperty ("lever", leverJson());
    return cockpit;
}

juce::var turboJson()
{
    auto* turbo = new juce::DynamicObject();
    turbo->setProperty ("kind", "dial");
    turbo->setProperty ("steps", 2);
    turbo->setProperty ("dbPerMissingStep", 3.0);
    turbo->setProperty ("param", "preamp_boost");
    return turbo;
}

juce::var keyNamesJson()
{
    auto* names = new juce::DynamicObject();
    names->setProperty ("onKeys", false);
    names->setProperty ("y", (double) geo::switchCaptionY);
    names->setProperty ("px", (double) geo::switchCaptionPx);
    names->setProperty ("filters", "signs");
    names->setProperty ("tracking", (double) geo::switchCaptionTracking);
    names->setProperty ("dimmed", (double) 0.3f);
    names->setProperty ("colour", face::colourJson (wordsInk));
    return names;
}
} // namespace

void MossdenEditor::webExtras (const juce::File& dir, juce::DynamicObject& root, juce::DynamicObject& world)
{
    const auto& pictures = mossden::art();
    const auto sprite = [this, &dir] (const char* name, const juce::Image& image) {
        return image.isValid() ? addSprite (dir, name, image) : juce::var();
    };
    sprite ("lever-grip", pictures.throttleGrip);
    sprite ("guard-closed", pictures.guardClosed);
    auto* rows = new juce::DynamicObject();
    rows->setProperty ("socket", sprite ("socket", pictures.socket));
    rows->setProperty ("socketSize", 144);
    world.setProperty ("rows", rows);
    sprite ("guard-open", pictures.guardOpen);
    sprite ("guard-on", pictures.guardOn);

    auto* shown = new juce::DynamicObject();
    shown->setProperty ("firstView", windowViews()[monitor.mode]);
    shown->setProperty ("shape", monitor.describeForWeb());
    world.setProperty ("monitor", shown);

    // A channel without a still writes no file; the page is told its name all the same.
    const int count = (int) mossden::channels().entries.size();
    juce::Array<juce::var> stills;
    for (int c = 0; c < count; ++c)
    {
        const auto name = "sky-" + juce::String (c) + ".webp";
        if (const auto still = skyStill (c); still.isValid() && ! face::writeWebp (dir.getChildFile (name), still, webpQuality, webpEffort))
            exportFailures.add (name);
        stills.add (name);
    }

    const auto cockpit = cockpitJson();
    for (const auto& property : cockpit->getProperties())
        world.setProperty (property.name, property.value);
    // The document's own form (CR LF, exact single-precision values); a failed write is
    // listed and the export goes on.
    if (! dir.getChildFile ("cockpit.json").replaceWithText (JsonText::write (juce::var (cockpit.get())), false, false, nullptr))
        exportFailures.add ("cockpit.json");
    root.setProperty ("window", face::rectJson (rect (geo::glass)));

    world.setProperty ("turbo", turboJson());
    world.setProperty ("keys", "drawn");
    world.setProperty ("knobRing", false);
    world.setProperty ("keyNames", keyNamesJson());

    // The filter keys as the cockpit draws them, unlit and lit, at twice the stage's scale.
    auto* filterKeys = new juce::DynamicObject();
    const char* filterNames[] = { "hpf", "lpf" };
    for (int k = 0; k < 2; ++k)
    {
        auto* key = keys[k].get();
        auto* entry = new juce::DynamicObject();
        auto box = key != nullptr ? key->getBounds().toFloat() : juce::Rectangle<float>();
        if (key != nullptr && ! key->getTransform().isIdentity())
            box = box.transformedBy (key->getTransform());
        entry->setProperty ("box", face::rectJson (box));
        for (const bool lit : { false, true })
        {
            const int w = std::max (1, juce::roundToInt (2.0f * box.getWidth())), h = std::max (1, juce::roundToInt (2.0f * box.getHeight()));
            juce::Image drawn (juce::Image::ARGB, w, h, true);
            {
                juce::Graphics g (drawn);
                g.addTransform (juce::AffineTransform::scale (2.0f));
                paintFilterKey (k, g, { box.getWidth(), box.getHeight() }, lit, lit ? 1.0f : 0.0f);
            }
            entry->setProperty (lit ? "on" : "off", addSprite (dir, juce::String (filterNames[k]) + (lit ? "-key-on" : "-key-off"), drawn));
        }
        filterKeys->setProperty (filterNames[k], entry);
    }
    world.setProperty ("filterKeys", filterKeys);
    world.setProperty ("claimedKeys", juce::Array<juce::var>());
    root.setProperty ("stills", stills);

    // Posters: one per channel, the top one the channel the face opens on.
    posterPlan.poseCount = count;
    posterPlan.mainPose = rig.channelIndex();
    posterPlan.pose = [this] (int channel) {
        endTap();
        engine.selectChannel (channel);
        refreshChannel();
        // The lever stands on the channel at once; the sky follows through onPosition, the
        // channel is not picked a second time.
        const int d = juce::jlimit (0, 3, channel);
        lever.detent = d;
        lever.position = lever.target = (float) d;
        lever.velocity = 0;
        lever.stopTimer();
        lever.repaint();
        if (lever.onPosition)
            lever.onPosition ((float) d);
    };
    posterPlan.still = [] (int channel) { return skyStill (channel); };
    posterPlan.live = [this] (int channel, std::function<void (juce::Image)> done) {
        if (glSky == nullptr)
        {
            juce::MessageManager::callAsync ([done = std::move (done)] { done ({}); });
            return;
        }
        glSky->firstFrame ((float) channel / 3.0f, rect (geo::glass), rect (geo::windshield), 2.0f, std::move (done));
    };
    posterPlan.liveText = "the sky's first frame for the place's channel: the flight on the GPU from its start, settled at the "
                          "channel's detent, nothing stepped (t = 0); the top poster is the channel the app opens on";
    posterPlan.window = rect (geo::glass);
    posterPlan.hidden = { &space, &stillSky, &monitor };

    // Each holder is its fader's turned box on the stage.
    juce::Component* gate[] = { &gateHolder };
    unionBoxJson ("gateFader", gate, 1);
    juce::Component* limiter[] = { &limiterHolder };
    unionBoxJson ("limiterFader", limiter, 1);
}
} // namespace tonewell::mossden
