/*
 * Draws the MossdenAmp cockpit, its skies and its window menus, and adds the pictures in the order
 * mossdenStates calls the groups. Apart from skyStates, the groups work on a Cockpit, which
 * installs the art, makes a processor with its editor on the CPU sky and leaves view null when
 * that fails, so that the group adds nothing. Poses are set straight on the editor's members.
 * Clocks and timers of the animated parts are mostly driven by hand in fixed steps, so that a
 * picture does not hang on the machine's speed.
 */
#include "devtools/GalleryMossden.h"

#include "art/ArtSet.h"
#include "devtools/ConsoleChannelGallery.h"
#include "devtools/MenuPicture.h"
#include "face/MossdenGeometry.h"
#include "face/WebpWriter.h"
#include "mossden/MossdenEditor.h"
#include "mossden/SkyModes.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <cstdlib>

namespace tonewell::devtools
{
namespace
{
using mossden::MossdenEditor;

// The art program's Mossden art written where the editor reads it, once per run.
void installArt()
{
    // The static's initialiser runs once per process, so later cockpits share this folder. It is
    // not deleted here: in a gallery worker the temporary folder is the worker's scratch, which
    // drawPart deletes at the end.
    static const bool installed = [] {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tonewell-gallery-mossden-" + juce::String (juce::Time::currentTimeMillis()));
        folder.createDirectory();
        for (const auto& piece : art::productArt ("MossdenAmp"))
        {
            const auto file = folder.getChildFile (piece.name);
            // Ready bytes win over a picture. A picture named .webp is written as WebP at quality
            // 90, one with another name as JPEG at 0.9, and a piece with neither is passed over.
            if (piece.bytes)
            {
                const auto bytes = piece.bytes();
                file.replaceWithData (bytes.getData(), bytes.getSize());
            }
            else if (piece.picture && piece.name.endsWith (".webp"))
                face::writeWebp (file, piece.picture(), 90.0f);
            else if (piece.picture)
            {
                juce::JPEGImageFormat jpeg;
                jpeg.setQuality (0.9f);
                juce::FileOutputStream out (file);
                if (out.openedOk())
                    jpeg.writeImageToStream (piece.picture(), out);
            }
        }
        setenv ("MOSSDEN_ART_DIR", folder.getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (installed);
}

// A processor and its cockpit on the CPU sky, for this run only (nothing is stored).
struct Cockpit
{
    // Declared before editor and so destroyed after it: a JUCE editor refers to its processor.
    std::unique_ptr<juce::AudioProcessor> owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    MossdenEditor* view = nullptr;

    Cockpit()
    {
        installArt();
        // Set only while the editor is made, then removed again; glStates changes the sky later,
        // on the finished view.
        setenv ("MOSSDEN_SKY", "cpu", 1);
        owner = products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_VST3);
        if (owner != nullptr)
            editor.reset (owner->createEditor());
        unsetenv ("MOSSDEN_SKY");
        // Null when no processor or editor was made, or when the editor is of another type.
        // Callers test it before settle, which uses it unchecked.
        view = dynamic_cast<MossdenEditor*> (editor.get());
        if (view != nullptr)
            view->setSize (1672, 941);
    }

    ~Cockpit() { editor.reset(); }

    // Flies the CPU sky for a second of fixed ticks, then settles the lever and the guard.
    void settle()
    {
        double t = 100.0;
        // Refers to the local t, so it is cleared before settle returns. Each reading moves time
        // on by 1/60, so 60 readings make one second.
        view->space.clock = [&t] { return t += 1.0 / 60; };
        for (int i = 0; i < 60; ++i)
            view->space.tick();
        view->space.clock = nullptr;
        // Calls the timer by hand instead of waiting for the message loop. The limit of 600 ends
        // the loop even if the lever never comes to rest.
        for (int i = 0; i < 600 && view->lever.isTimerRunning(); ++i)
            view->lever.timerCallback();
        for (int i = 0; i < 600 && view->guard.isTimerRunning(); ++i)
            view->guard.timerCallback();
    }
};

juce::Image crop (const juce::Image& whole, juce::Rectangle<float> stageBox)
{
    // A clipped image still shares the whole picture's pixels; the copy lets them go. At four
    // times the stage that whole is 6688 x 3764, about 100 MB.
    return whole.getClippedImage (stageBox.toNearestInt()).createCopy();
}

juce::Image paintedAt (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    // Scales the drawing, not a finished picture, so outlines and text are drawn at the larger
    // size instead of being blown up.
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

juce::Image menuImage (const juce::PopupMenu& menu)
{
    MenuPicture picture (menu);
    return snapshot (picture);
}

void consoleAtEachDetent (std::vector<Shot>& shots)
{
    for (int detent = 0; detent < 4; ++detent)
    {
        // A new cockpit per detent, so no picture inherits the lever or sky of the one before.
        Cockpit cockpit;
        if (cockpit.view == nullptr)
            return;
        cockpit.view->chooseChannel (detent);
        cockpit.settle();
        const auto name = mossden::leverName (detent).toLowerCase();
        shots.push_back ({ "mossden-console-" + name,
                           "MossdenAmp cockpit on " + mossden::leverName (detent) + " (CPU sky, no capture installed: no tone knobs), 1672 x 941",
                           snapshot (*cockpit.view) });
    }
}

// Over the picture packs each channel lays its knobs (three, two, five, six), each on its
// socket with its well and ticks.
void consoleWithCaptures (std::vector<Shot>& shots)
{
    const auto temp = juce::File::createTempFile ("gallery-mossden-packs");
    temp.createDirectory();
    {
        // The home and its packs come first, so that the cockpit is made with them in place. The
        // block ends both before the folder is deleted.
        const DataHome home (temp);
        const auto looks = writeChannelPacks ("MossdenAmp");
        Cockpit cockpit;
        // The index into looks is also the channel number. Pictures are named by knob count, so
        // two channels with equal counts would share a name.
        for (int channel = 0; cockpit.view != nullptr && channel < (int) looks.size(); ++channel)
        {
            cockpit.view->chooseChannel (channel);
            cockpit.settle();
            const auto& look = looks[(size_t) channel];
            shots.push_back ({ "mossden-console-knobs-" + juce::String (look.knobs),
                               "MossdenAmp cockpit on " + look.channel + " over a picture pack of " + juce::String (look.knobs)
                                   + " tone knobs" + (look.switches ? " and its switches" : ""),
                               snapshot (*cockpit.view) });
        }
    }
    temp.deleteRecursively();
}

// The HPF key at rest and held down: the cap sinks and darkens, the cut glyph rides on it.
void filterKeyStates (std::vector<Shot>& shots)
{
    Cockpit cockpit;
    if (cockpit.view == nullptr || cockpit.view->keys[0] == nullptr)
        return;
    auto& key = *cockpit.view->keys[0];
    const auto settleKey = [&key] {
        for (int i = 0; i < 600 && key.isTimerRunning(); ++i)
            key.timerCallback();
    };
    // Taken once, before the press, so both pictures have the same frame. Multiplied by 4 it fits
    // the view painted at four times its size: a left edge at 100 becomes 400.
    const auto box = key.getBoundsInParent().toFloat().expanded (16);
    settleKey();
    shots.push_back ({ "mossden-filter-key-rest", "MossdenAmp HPF key at rest, four times the stage", crop (paintedAt (*cockpit.view, 4.0f), box * 4.0f) });
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    const auto centre = key.getLocalBounds().getCentre().toFloat();
    // No release is sent, so the key stays down for the picture.
    key.mouseDown (juce::MouseEvent (source, centre, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &key, &key, t, centre, t, 1, false));
    settleKey();
    shots.push_back ({ "mossden-filter-key-held", "MossdenAmp HPF key held down: the cap sinks, four times the stage",
                       crop (paintedAt (*cockpit.view, 4.0f), box * 4.0f) });
}

// The about panel with the product's own mark from the art program.
void aboutPanel (std::vector<Shot>& shots)
{
    Cockpit cockpit;
    if (cockpit.view == nullptr)
        return;
    cockpit.view->versionBadge.showAbout (cockpit.view);
    shots.push_back ({ "mossden-about", "MossdenAmp about panel with its own mark", snapshot (*cockpit.view) });
}

void guardStates (std::vector<Shot>& shots)
{
    Cockpit cockpit;
    if (cockpit.view == nullptr)
        return;
    auto& guard = cockpit.view->guard;
    const auto clickAt = [&guard] (float y) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto t = juce::Time::getCurrentTime();
        const juce::Point<float> p (80, y);
        guard.mouseDown (juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &guard, &guard, t, p, t, 1, false));
    };
    const char* states[] = { "closed", "open", "on" };
    // The states build on one another in one cockpit: without a click the guard is closed, the
    // first click opens it, and the second, at the same place, switches it on. The order of the
    // names must follow the clicks.
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            clickAt (150);
        cockpit.settle();
        const auto box = juce::Rectangle<float> (face::mossden::turboFrame.x, face::mossden::turboFrame.y, face::mossden::turboFrame.width,
                                                 face::mossden::turboFrame.height)
                             .expanded (40, 30);
        shots.push_back ({ juce::String ("mossden-guard-") + states[i], juce::String ("MossdenAmp turbo guard ") + states[i] + ", twice the stage",
                           crop (paintedAt (*cockpit.view, 2.0f), box * 2.0f) });
    }
}

void skyStates (std::vector<Shot>& shots)
{
    mossden::Space space;
    space.setBounds (0, 0, 1368, 241);
    space.flight = 2.0f / 3;
    space.steer = 0.4f;
    space.setVisible (true);
    double t = 50.0;
    space.clock = [&t] { return t += 1.0 / 60; };
    // With one clock reading per tick, 240 steps of 1/60 take t from 50 to 54, the caption's four
    // seconds.
    for (int i = 0; i < 240; ++i)
        space.tick();
    // t is declared after space and so is destroyed first; the clock must not outlive it.
    space.clock = nullptr;
    shots.push_back ({ "mossden-sky-cpu", "The CPU sky after four seconds at CRUNCH, steered a little right", paintedAt (space, 1.0f) });

    // No Cockpit is made in this group, so it installs the art itself and does not depend on the
    // groups before it.
    installArt();
    for (int c = 0; c < 4; ++c)
    {
        mossden::StillSky still;
        still.setBounds (0, 0, 1368, 241);
        still.channel = c;
        shots.push_back ({ "mossden-sky-still-" + mossden::leverName (c).toLowerCase(), "The still sky of " + mossden::leverName (c),
                           paintedAt (still, 1.0f) });
    }
}

void glStates (std::vector<Shot>& shots)
{
    Cockpit cockpit;
    if (cockpit.view == nullptr)
        return;
    auto& view = *cockpit.view;

    // The window menu once OpenGL failed to start.
    view.glFailed = true;
    view.skyMode = mossden::openglSky;
    juce::PopupMenu failed;
    view.addWindowSections (failed);
    shots.push_back ({ "mossden-window-menu-gl-failed", "MossdenAmp window menu after OpenGL could not start", menuImage (failed) });
    view.glFailed = false;

    // With OpenGL: the sky on a real context, flown at a fixed time.
    view.later = [] (int, std::function<void()>) {};
    // The cockpit was made on the CPU sky; this applies the mode set above. The view's later hook
    // now drops what it is given, so work put off through it does not run during the pictures.
    view.applySky();
    juce::PopupMenu working;
    view.addWindowSections (working);
    shots.push_back ({ "mossden-window-menu-gl", "MossdenAmp window menu with the OpenGL sky", menuImage (working) });
    // Without an OpenGL sky the two menu pictures stay and the frame is left out.
    if (view.glSky == nullptr)
        return;
    view.glSky->clock = [] { return 12.0; };
    // The OpenGL context needs a native window, so the view goes on the desktop until the frame is
    // there.
    view.addToDesktop (0);
    view.setVisible (true);
    juce::Image frame;
    // An attempt can bring an invalid image or none, so it is repeated up to 40 times, unless the
    // sky reports failure. Each waits about 100 * 20 ms = 2 s at most, so the whole can take some
    // 80 s.
    for (int attempt = 0; attempt < 40 && ! frame.isValid() && ! view.glSky->failed.load(); ++attempt)
    {
        bool delivered = false;
        view.glSky->firstFrame (2.0f / 3, { 152, 29, 1368, 241 }, { 152, 60, 1368, 210 }, 1.0f, [&] (juce::Image image) {
            frame = image;
            delivered = true;
        });
        // The frame comes through a callback, so messages are kept running during the wait.
        for (int i = 0; i < 100 && ! delivered; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    view.removeFromDesktop();
    if (frame.isValid())
        shots.push_back ({ "mossden-sky-gl", "The OpenGL sky's first frame at CRUNCH (fixed time), glass size", frame });
}
} // namespace

void mossdenStates (std::vector<Shot>& shots)
{
    consoleAtEachDetent (shots);
    consoleWithCaptures (shots);
    filterKeyStates (shots);
    aboutPanel (shots);
    guardStates (shots);
    skyStates (shots);
    glStates (shots);
}
} // namespace tonewell::devtools
