/*
 * Produces the pictures of the amp panel by running a real processor on a temporary device. A
 * small capture pack is written into the rig's Devices folder, selected by its title and given
 * silent blocks while it loads; then synthetic notes are played and one panel is switched from
 * view to view, with a snapshot added to the shot list at each stop. The sample counter is shared
 * by the calls that play, so the signal runs on without a jump between them. The processor and its
 * panel live in an inner block that ends before the pack is deleted.
 */
#include "devtools/AmpPictures.h"

#include "devices/CapturedBlock.h"
#include "devices/DeviceLibrary.h"
#include "devtools/MenuPicture.h"
#include "editor/OnFirstMenu.h"
#include "panels/CapturedBlockPanel.h"
#include "editor/DeviceScope.h"
#include "panels/TonePicture.h"
#include "panels/ScopeTheater.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <cmath>

namespace tonewell::devtools
{
namespace
{
// A device of one Linear capture that takes some of the signal from a few samples back, so
// what leaves it has another shape and level than what went in.
void writeReshapingPack (const juce::File& devices, const juce::String& name)
{
    // The name serves as folder name, rig name, rig_id and model, and it goes into the JSON text
    // unescaped, so it must hold no quotes or backslashes.
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    // The list needs as many entries as the receptive_field of 64 written below. Three of them are
    // non-zero, and they add up to 0.6 - 0.45 + 0.25 = 0.4, which is the gain for a constant
    // input; faster signals get other gains, depending on how the three taps line up.
    juce::StringArray weights;
    for (int i = 0; i < 64; ++i)
        weights.add (i == 0 ? "0.6" : i == 36 ? "-0.45" : i == 63 ? "0.25" : "0");
    folder.getChildFile ("models/amp.nam")
        .replaceWithText ("{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"sample_rate\":48000,"
                          "\"config\":{\"receptive_field\":64,\"bias\":false},\"weights\":["
                          + weights.joinIntoString (",") + "]}");
    folder.getChildFile ("rig.json")
        .replaceWithText ("{\"format\":\"toneset\",\"name\":\"" + name + "\",\"rig_id\":\"" + name + "\","
                          "\"chain\":[{\"kind\":\"nam\",\"slot\":\"amp\",\"circuit\":\"tube: 2\","
                          "\"gear\":{\"make\":\"Brightwell\",\"model\":\"" + name + "\"},"
                          "\"files\":[{\"file\":\"models/amp.nam\"}]}]}");
}

// Plucked notes with a few harmonics, played through the processor for `seconds`.
void play (AmpProcessor& processor, double seconds, long& t)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Only whole blocks are played, the rest is cut off: 1.0 s gives 187 blocks (187.5 cut), 3.2 s
    // gives 600.
    const int blocks = (int) (seconds * 48000.0 / 256.0);
    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < 256; ++i, ++t)
        {
            // A new pluck starts every 36000 samples, which is 0.75 s. Only the decay restarts
            // there; the phase below comes from the running counter. By the end of a note the
            // envelope has fallen to exp (-1.875), about 0.15.
            const double since = (double) (t % 36000) / 48000.0;
            const double w = 2.0 * juce::MathConstants<double>::pi * 110.0 * (double) t / 48000.0;
            // The harmonics add up to 1.65 at most, so with the factor 0.6 the signal stays within
            // 0.99 and below full scale.
            const double v = 0.6 * std::exp (-2.5 * since) * (std::sin (w) + 0.45 * std::sin (2.0 * w + 0.4) + 0.2 * std::sin (3.0 * w + 1.1));
            buffer.setSample (0, i, (float) v);
            buffer.setSample (1, i, (float) v);
        }
        processor.processBlock (buffer, midi);
        // Block 0 counts too, so even a call of a few blocks runs the processor's timer and the
        // message loop once. In longer calls this comes every 20 blocks, about 107 ms of audio.
        if (block % 20 == 0)
        {
            processor.timerCallback();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }
}
} // namespace

void ampPictureStates (std::vector<Shot>& shots)
{
    const auto devices = device::DeviceLibrary::devicesFolder (productName (rigProduct()));
    devices.createDirectory();
    const juce::String packName ("Comb Reshaper");
    // The pack is on disk before the processor is built, so it can be among the packs searched
    // below.
    writeReshapingPack (devices, packName);
    {
        AmpProcessor processor (rigProduct());
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        processor.timerCallback();
        const auto& packs = processor.getCapturedBlock().packs;
        for (int i = 0; i < packs.size(); ++i)
            if (packs.getReference (i).title == packName)
                CapturedBlockPanel::selectChannel (processor, i);
        // The capture loads (the player asks for its model while audio runs) and settles.
        juce::AudioBuffer<float> quiet (2, 256);
        juce::MidiBuffer midi;
        // Runs at least 60 rounds, 0.32 s of audio, even if nothing is pending, and goes on to at
        // most 100 while captures are still loading. The upper limit keeps a load that never
        // finishes from hanging the gallery.
        for (int i = 0; i < 100 && (processor.capturesPending() > 0 || i < 60); ++i)
        {
            // processBlock works in place, so without this the last output would be fed back in as
            // input.
            quiet.clear();
            processor.processBlock (quiet, midi);
            processor.timerCallback();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        // Handed by reference to the play calls below, which move it on by the samples they
        // played.
        long t = 0;
        play (processor, 1.0, t);

        CapturedBlockPanel panel (processor, processor.getCapturedBlock(), "Amp", "preamp", 0, processor.getPostEqTap(),
                                  processor.getPreEqTap());
        panel.setBounds (0, 0, 900, 300);
        // WAVE asks for its width first; the history then fills at that width.
        panel.setViz (DeviceScope::wave);
        // The returned picture is dropped; the call is there to have the panel drawn once before
        // the notes that fill the history.
        snapshot (panel);
        play (processor, 3.2, t);

        // The device's photo is read on a worker: the DEVICE picture shows it once it is in.
        for (int i = 0; i < 500 && panel.photoPending(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        // One row per picture: the view to switch to, then the name and caption of its shot.
        struct State
        {
            int viz;
            const char* name;
            const char* caption;
        };
        for (const auto& s : { State { DeviceScope::shape, "amp-picture-shape", "SHAPE: the device's input (lavender) and its level-matched output (orange) over the last cycles" },
                               State { DeviceScope::envelope, "amp-picture-envelope", "ENVELOPE: block peaks of input and output on a dB scale" },
                               State { DeviceScope::transfer, "amp-picture-transfer", "TRANSFER: output against input" },
                               State { DeviceScope::wave, "amp-picture-wave", "WAVE as it starts (half tag on): three seconds of input (orange) and level-matched output (violet) as magnitudes rising from the bottom" },
                               State { DeviceScope::tone, "amp-picture-tone", "TONE: the spectrum after the amp EQ under the EQ's response" },
                               State { DeviceScope::sheet, "amp-picture-device", "DEVICE: the sheet of the device that plays" } })
        {
            panel.setViz (s.viz);
            // The TONE picture analyses its tap on its own timer while on screen; here, a
            // second of playing with an analysis step after each piece.
            if (auto* tone = dynamic_cast<TonePicture*> (panel.getPicture (DeviceScope::tone)); tone != nullptr && s.viz == DeviceScope::tone)
                for (int i = 0; i < 30; ++i)
                {
                    // A thirtieth of a second is 6.25 blocks, cut to 6, so the thirty pieces come
                    // to 180 blocks or 0.96 s. The DEVICE shot and those after it are therefore
                    // taken with this extra signal already played.
                    play (processor, 1.0 / 30.0, t);
                    tone->pullSpectra();
                }
            shots.push_back ({ s.name, s.caption, snapshot (panel) });
        }
        panel.setViz (DeviceScope::wave);
        // The flag is set directly instead of by a click, so its callback has to be called by hand
        // for the panel to follow.
        panel.getHalfTag().on = false;
        panel.getHalfTag().onToggle();
        shots.push_back ({ "amp-picture-wave-two-sided", "WAVE with the half tag off: both sides around the middle", snapshot (panel) });
        // Back to the half view, which the shot of the corner tags is meant to show.
        panel.getHalfTag().on = true;
        panel.getHalfTag().onToggle();
        // The corner tags as they show while the mouse is over the picture.
        for (juce::Component* tag : { (juce::Component*) &panel.getPageTag(), (juce::Component*) &panel.getExpandTag(),
                                      (juce::Component*) &panel.getHalfTag() })
            tag->setAlpha (1.0f);
        shots.push_back ({ "amp-picture-tags", "WAVE with its corner tags shown (mouse over the picture): page tag, half tag, expand tag", snapshot (panel) });
        // Hidden again, or the tags would stay visible in the expanded shot.
        for (juce::Component* tag : { (juce::Component*) &panel.getPageTag(), (juce::Component*) &panel.getExpandTag(),
                                      (juce::Component*) &panel.getHalfTag() })
            tag->setAlpha (0.0f);

        panel.setViz (DeviceScope::shape);
        panel.setPictureExpanded (true);
        shots.push_back ({ "amp-picture-expanded", "SHAPE expanded over the whole body of the AMP station", snapshot (panel) });
        panel.setPictureExpanded (false);

        // The menu's entries depend on the current view, so the view is set before vizMenu is
        // called, here and for the second menu.
        panel.setViz (CapturedBlockPanel::eqPage);
        MenuPicture menu (onfirst::withOnItem (panel.vizMenu(), panel.powerParameter()));
        shots.push_back ({ "amp-picture-menu", "Picture menu on the EQ page: WHOLE SCREEN, the pictures (PHOTO disabled without a photo), RESET", snapshot (menu) });
        panel.setViz (DeviceScope::transfer);
        MenuPicture other (onfirst::withOnItem (panel.vizMenu(), panel.powerParameter()));
        shots.push_back ({ "amp-picture-menu-transfer", "Picture menu on TRANSFER: no RESET", snapshot (other) });

        // The whole-screen view as it fills a 1280 x 800 display (drawn off the desktop).
        auto scope = std::make_unique<DeviceScope> (processor.getAmpMonitorFeed());
        // Set while the pointer still owns the scope: the next line moves it into the theater and
        // leaves the pointer null.
        scope->mode = DeviceScope::shape;
        CapturedBlockPanel::ScopeTheater theater (std::move (scope), DeviceScope::shape);
        // The view is never put on the desktop, so it gets its size here, before the snapshot.
        theater.setSize (1280, 800);
        shots.push_back ({ "amp-picture-whole-screen", "Whole-screen view of SHAPE (a click or Escape closes it)", snapshot (theater) });
        processor.releaseResources();
    }
    // The processor that played the pack was destroyed with the block above, so its files can go.
    devices.getChildFile (packName).deleteRecursively();
}
} // namespace tonewell::devtools
