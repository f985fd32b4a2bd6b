/*
 * Turns the cockpit's geometry and pictures into the two descriptions the shared console is built
 * from. The editor's construction uses them in order: Pieces settles the knob and cap images,
 * places copies the geometry into the console's layout, and look collects colours, texts and the
 * addresses of those images. The addresses make the order matter, since look can only point at
 * images that already exist.
 */
#include "mossden/MossdenPlaces.h"

#include "console/FaceArt.h"
#include "face/ArtFolders.h"
#include "face/MossdenGeometry.h"
#include "face/MossdenSwitchRow.h"

namespace tonewell::mossden
{
namespace
{
namespace g = face::mossden;

juce::Rectangle<float> rect (const face::StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

juce::Point<float> point (const face::StagePoint& p)
{
    return { p.x, p.y };
}

face::ConsolePlaces::Row rowOf (juce::Rectangle<float> area, float pitch, float size)
{
    face::ConsolePlaces::Row row;
    row.x = area.getX();
    row.y = area.getY();
    row.width = area.getWidth();
    row.height = area.getHeight();
    row.pitch = pitch;
    row.size = size;
    return row;
}

// The plain image is an argument, so it is drawn even when the art is present and then dropped.
juce::Image orPlain (const juce::Image& art, juce::Image plain)
{
    return art.isValid() ? art : plain;
}
} // namespace

face::ConsolePlaces places()
{
    face::ConsolePlaces p;
    p.drive = rect (g::drive);
    p.knobRow = rowOf (rect (g::knobRow), g::knobPitch, g::knobSize);
    p.knobRow.minScale = 0.59f;
    p.knobDiameter = g::knobFace;
    p.knobCaptionY = g::captionY;
    p.knobCaptionDrop = 5;
    p.curveHeight = 16;
    p.hpfKeyCentre = point (g::filterKeys[0]);
    p.lpfKeyCentre = point (g::filterKeys[1]);
    p.keySize = g::switchKeySize;
    p.filterKeyWidth = g::filterKeyWidth;
    p.filterKeyHeight = g::filterKeyHeight;
    // Four cells of the pitch the captions need; the fourth caption ("PRES") ends at 1418.
    const float m = g::switchPitch();
    // The cell size is the pitch, while the row's height is the key size. Four cells therefore
    // fill the width exactly: a pitch of 90 makes a row of 360.
    p.keyRow = rowOf ({ g::switchRowLeft(), g::switchRowY, 4 * m, g::switchKeySize }, m, m);
    p.keyRow.minScale = 0.75f;
    p.upperCaptionLine = g::switchCaptionY;
    p.captionLine = g::switchCaptionY;
    p.captionWidth = 120;
    for (int i = 0; i < 6; ++i)
        p.holes[i] = point (g::holes[i]);
    p.holeKeySize = g::holeKeySize;
    for (int i = 0; i < 3; ++i)
        p.sliders[i] = rect (g::sliders[i]);
    // The name boxes follow the slider order: 0 is the reverb, 1 the delay, 2 the cabinet.
    p.reverbNameBox = rect (g::sliderNames[0]);
    p.delayArea = rect (g::sliderNames[1]);
    p.cabinetNameBox = rect (g::sliderNames[2]);
    // look gives sliders and faders the same cap picture; the quarter turn here applies to the
    // sliders' cap.
    p.sliderCapAngle = juce::MathConstants<float>::halfPi;
    p.sliderCapLength = 0;
    p.faderCapLength = 0;
    p.faderCapSquash = 1;
    p.inMeter = rect (g::inMeter);
    p.inFader = rect (g::inFader);
    p.outMeter = rect (g::outMeter);
    p.outFader = rect (g::outFader);
    p.tuner = rect (g::tuner);
    for (int i = 0; i < 4; ++i)
        p.lamps[i] = rect (g::lamps[i]);
    for (const auto& corner : g::emblemFace)
        p.emblemFace.push_back (point (corner));
    p.emblemMark = rect (g::emblemMark);
    p.version = rect (g::version);
    p.load = rect (g::load);
    p.memory = rect (g::memory);
    p.preset = rect (g::preset);
    p.gateDoor = rect (g::gateDoor);
    p.limiterDoor = rect (g::limiterDoor);
    p.limiterText = "LIMITER";
    p.readingPx = g::switchCaptionPx;
    return p;
}

// art is declared before the images and so is bound first, which the image initialisers rely on.
// Each image falls back on its own, so one missing picture does not affect the others.
Pieces::Pieces()
    : art (mossden::art()),
      knobDrive (orPlain (art.knobDrive, face::FaceArt::plainKnob (256, juce::Colour (0xff2a2833)))),
      knobTone (orPlain (art.knobTone, face::FaceArt::plainKnob (208, juce::Colour (0xff2a2833)))),
      faderCap (orPlain (art.faderCap, face::FaceArt::plainCap (88, 36, juce::Colour (0xff4a4656))))
{
}

// Stores pointers into pieces rather than copies, so replacing or moving the Pieces object would
// leave a console reading the wrong place.
face::ConsoleLook look (const Pieces& pieces)
{
    face::ConsoleLook l;
    l.drive = &pieces.knobDrive;
    l.drivePointer = { 0.32f, 0.76f, 0.068f };
    l.tone = &pieces.knobTone;
    l.tonePointer = { 0.335f, 0.7f, 0.076f };
    l.sliderCap = &pieces.faderCap;
    l.faderCap = &pieces.faderCap;
    // A missing lamp picture becomes a null pointer; unlike the knobs and the cap, lamps have no
    // plain substitute.
    for (int i = 0; i < 4; ++i)
        l.lamps[i] = pieces.art.lamps[i].isValid() ? &pieces.art.lamps[i] : nullptr;
    l.mark = face::artText (productName, "mark.svg", artVariable);
    l.midiText = face::artText (productName, "midi.txt", artVariable);
    l.ink.ink = juce::Colour (0xffc9b8f5);
    l.ink.valueInk = juce::Colour (0xffece9f6);
    l.ink.accent = juce::Colour (0xffff8a3d);
    l.emblemGlow = juce::Colour (0xff9a7aff);
    return l;
}
} // namespace tonewell::mossden
