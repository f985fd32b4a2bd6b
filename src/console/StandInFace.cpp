/*
 * Translates each amp product's geometry record into the common places a console is laid out from,
 * and wraps loaded art in a look. The product name picks one of three translators: one shared by
 * the products with a dashboard record, and one each for the mossden and solvane constants. Every
 * call starts from default places, so whatever a translator does not set keeps the default of
 * ConsolePlaces.
 */
#include "console/StandInFace.h"

#include "face/DashboardGeometry.h"
#include "face/MossdenGeometry.h"
#include "face/MossdenSwitchRow.h"
#include "face/SolvaneGeometry.h"

namespace tonewell::face
{
namespace
{
// Reading size for the mossden face, and for a dashboard record whose own size is not positive.
constexpr float legendPx = 21.2265625f;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

juce::Rectangle<float> rect (const StageBox& b)
{
    return { b.x, b.y, b.width, b.height };
}

juce::Point<float> point (const StagePoint& p)
{
    return { p.x, p.y };
}

// Takes a centre, where a rectangle wants its top-left corner: centre (100, 50) with size 40 x 20
// gives (80, 40, 40, 20).
juce::Rectangle<float> around (float cx, float cy, float w, float h)
{
    return { cx - w / 2, cy - h / 2, w, h };
}

// Sets only the row's box, pitch and item size. Its least scale and its spread and fill choices
// keep their defaults unless the caller sets them afterwards.
ConsolePlaces::Row rowOf (juce::Rectangle<float> area, float pitch, float size)
{
    ConsolePlaces::Row row;
    row.x = area.getX();
    row.y = area.getY();
    row.width = area.getWidth();
    row.height = area.getHeight();
    row.pitch = pitch;
    row.size = size;
    return row;
}

ConsolePlaces dashboard (const DashboardGeometry& g)
{
    ConsolePlaces p;
    p.drive = around (g.driveRing.x, g.driveRing.y, g.driveRing.knob, g.driveRing.knob);
    // The tone knobs sit in sockets the face draws where the row lays them: three fill the
    // row at the record's rings, more shrink down to the socket ratio.
    const auto& t = g.toneRings;
    // The row reaches half a socket beyond the outer rings. With rings at x 100, 200 and 300 and
    // sockets of 80 it starts at 60, is 280 wide and has a pitch of 100, so three packed knobs
    // span 2 * 100 + 80 = 280 and land on the rings at full scale. A fourth makes the span 380 and
    // asks for a scale of about 0.74. The height comes from the middle ring.
    p.knobRow = rowOf ({ t[0].x - g.socketSize / 2, t[1].y - g.socketSize / 2, t[2].x - t[0].x + g.socketSize, g.socketSize },
                       (t[2].x - t[0].x) / 2, g.socketSize);
    p.knobRow.minScale = g.socketRatio;
    p.knobDiameter = t[0].knob;
    p.knobCaptionY = g.tonesY;
    p.hpfKeyCentre = point (g.keys[0]);
    p.lpfKeyCentre = point (g.keys[1]);
    p.keySize = g.keySize;
    // The key row is the frame's span: four cells and the two ends; the frame (its ends are
    // margins) closes around as many keys as the channel has.
    const float cell = g.rowCell();
    // The item size counts both ends, so that n keys span n cells plus the ends. With cells of 100
    // and ends of 20 the size is 140, and four keys span 3 * 100 + 140 = 440, the whole frame.
    p.keyRow = rowOf (rect (g.rowFrame()), cell, g.capLeft + cell + g.capRight);
    p.keyFrameLeft = g.capLeft;
    p.keyFrameRight = g.capRight;
    p.keyFrameHeight = g.frameHeight;
    p.upperCaptionLine = g.overY;
    p.captionLine = g.underY;
    p.captionWidth = cell;
    for (int i = 0; i < 6; ++i)
        p.holes[i] = point (g.holes[i]);
    p.holeKeySize = 2 * g.holeGlow + 12;
    for (int i = 0; i < 3; ++i)
        p.sliders[i] = rect (g.sliders[i]);
    // The three name boxes are 28 high and centred on their name line: a line at 500 gives a box
    // from 486 to 514.
    p.reverbNameBox = { g.sliders[0].x, g.sliderNameY[0] - 14, g.sliders[0].width, 28 };
    p.delayArea = { g.sliders[1].x, g.sliderNameY[1] - 14, g.sliders[1].width, 28 };
    p.cabinetNameBox = { g.sliders[2].x, g.sliderNameY[2] - 14, g.sliders[2].width, 28 };
    p.sliderCapAngle = halfPi;
    p.sliderCapLength = g.sliderCapLength;
    p.faderCapLength = g.faderCapLength;
    p.faderCapSquash = 1;
    p.inMeter = rect (g.inMeter);
    p.inFader = rect (g.inFader);
    p.outMeter = rect (g.outMeter);
    p.outFader = rect (g.outFader);
    p.tuner = rect (g.tuner);
    p.tunerStrip = true;
    for (int i = 0; i < 4; ++i)
        p.lamps[i] = rect (g.lamps[i]);
    for (const auto& corner : g.emblemFace)
        p.emblemFace.push_back (point (corner));
    p.emblemMark = rect (g.emblemMark);
    p.version = rect (g.version);
    p.load = rect (g.load);
    p.memory = rect (g.memory);
    p.preset = rect (g.preset);
    // The record holds only the centres of the doors, so their size is fixed here.
    p.gateDoor = around (g.doors[0].x, g.doors[0].y, 100, 28);
    p.limiterDoor = around (g.doors[1].x, g.doors[1].y, 100, 28);
    p.gateDoorAngle = g.doorAngle; // along the corner levers
    p.limiterDoorAngle = -g.doorAngle;
    p.doorsFit = true;
    p.readingPx = g.px > 0 ? g.px : legendPx;
    p.readingsFit = true;
    return p;
}

// The record is a set of constants in the mossden namespace, most of them boxes already, so they
// carry over directly; the key row alone is computed from the pitch.
ConsolePlaces mossdenPlaces()
{
    using namespace mossden;
    ConsolePlaces p;
    p.drive = rect (drive);
    p.knobRow = rowOf (rect (knobRow), knobPitch, knobSize);
    p.knobDiameter = knobFace;
    p.knobCaptionY = captionY;
    p.hpfKeyCentre = point (filterKeys[0]);
    p.lpfKeyCentre = point (filterKeys[1]);
    p.filterKeyWidth = filterKeyWidth;
    p.filterKeyHeight = filterKeyHeight;
    p.keySize = switchKeySize;
    // The switch keys' row under the knobs: four cells of the pitch the captions need, the
    // last caption ending at the row's right end; the art's bed lies under it.
    const float pitch = switchPitch();
    // The item size equals the pitch, so n packed keys span n pitches and four fill the row
    // exactly.
    p.keyRow = rowOf ({ switchRowLeft(), switchRowY, 4 * pitch, switchKeySize }, pitch, pitch);
    // Five keys need a scale of 4 / 5 = 0.8 and still fit. Six would need 0.67, so the scale stops
    // at 0.75, where the row has room for five keys and the sixth is not laid out.
    p.keyRow.minScale = 0.75f;
    // Both caption lines share one height here, while a dashboard record gives two.
    p.captionLine = switchCaptionY;
    p.upperCaptionLine = switchCaptionY;
    p.captionWidth = 120;
    for (int i = 0; i < 6; ++i)
        p.holes[i] = point (holes[i]);
    p.holeKeySize = holeKeySize;
    for (int i = 0; i < 3; ++i)
        p.sliders[i] = rect (sliders[i]);
    p.reverbNameBox = rect (sliderNames[0]);
    p.delayArea = rect (sliderNames[1]);
    p.cabinetNameBox = rect (sliderNames[2]);
    p.sliderCapAngle = halfPi;
    p.sliderCapLength = 40;
    p.faderCapLength = 40;
    p.faderCapSquash = 1;
    p.inMeter = rect (inMeter);
    p.inFader = rect (inFader);
    p.outMeter = rect (outMeter);
    p.outFader = rect (outFader);
    p.tuner = rect (tuner);
    for (int i = 0; i < 4; ++i)
        p.lamps[i] = rect (lamps[i]);
    for (const auto& corner : emblemFace)
        p.emblemFace.push_back (point (corner));
    p.emblemMark = rect (emblemMark);
    p.version = rect (version);
    p.load = rect (load);
    p.memory = rect (memory);
    p.preset = rect (preset);
    p.gateDoor = rect (gateDoor);
    p.limiterDoor = rect (limiterDoor);
    p.doorsFit = true;
    p.readingPx = legendPx;
    p.readingsFit = true;
    return p;
}

// This face switches the filter keys and the tempo off, and sets no key row, sliders or name
// boxes.
ConsolePlaces solvanePlaces()
{
    using namespace solvane;
    ConsolePlaces p;
    p.drive = rect (drive);
    // A quarter of the width as pitch lets four packed knobs fit at full scale while a knob is no
    // wider than the pitch: a width of 400 and knobs of 90 give a span of 3 * 100 + 90 = 390.
    p.knobRow = rowOf (rect (toneRow), toneRow.width / 4, toneKnob);
    p.knobDiameter = toneKnob;
    p.knobCaptionY = toneLabelY;
    p.filterKeys = false;
    p.showTempo = false;
    for (int i = 0; i < 6; ++i)
    {
        // The holes are boxes here, not points; the centre is taken from the box so that the two
        // cannot disagree.
        p.holeBoxes[i] = rect (holes[i]);
        p.holes[i] = p.holeBoxes[i].getCentre();
    }
    p.faderCapLength = faderCapLength;
    p.faderCapSquash = 1;
    p.inMeter = rect (inMeter);
    p.inFader = rect (inFader);
    p.outMeter = rect (outMeter);
    p.outFader = rect (outFader);
    p.tuner = rect (tuner);
    p.tunerDial = { point (tunerPivot), tunerReach, 0.9f, rect (tunerWindow) };
    p.tunerDialOn = true;
    for (int i = 0; i < 4; ++i)
        p.lamps[i] = rect (lamps[i]);
    p.version = rect (version);
    p.load = rect (load);
    p.memory = rect (memory);
    p.preset = rect (preset);
    // The doors mirror each other about x = 800: one runs from 64 to 144, the other from 1456 to
    // 1536.
    p.gateDoor = { 64, 896, 80, 22 };
    p.limiterDoor = { 1456, 896, 80, 22 };
    p.doorsFit = true; // "LIMITER" is wider than its door
    p.readingPx = 16;
    p.readingsFit = true;
    return p;
}
} // namespace

// The match is exact, letter case included. The places are built anew at each call, so a caller
// may change its own.
std::optional<ConsolePlaces> StandInFace::placesFor (const juce::String& product)
{
    if (product == "MossdenAmp")
        return mossdenPlaces();
    if (product == "MorrowgateAmp")
        return solvanePlaces();
    if (product == "BrassLarkAmp")
        return dashboard (brassLarkGeometry());
    if (product == "TinFinchAmp")
        return dashboard (tinFinchGeometry());
    if (product == "CopperWrenAmp")
        return dashboard (copperWrenGeometry());
    return std::nullopt;
}

ConsoleLook StandInFace::lookOf (const FaceArt& art)
{
    ConsoleLook look;
    // The look points into the art instead of copying these images, so the art must also stay at
    // the same address.
    look.drive = &art.drive;
    look.drivePointer = { 0.35f, 0.78f, 0.07f };
    look.tone = &art.tone;
    look.tonePointer = { 0.35f, 0.78f, 0.08f };
    look.sliderCap = &art.sliderCap;
    look.faderCap = &art.faderCap;
    for (int i = 0; i < 4; ++i)
        look.lamps[i] = art.lamps[i].isValid() ? &art.lamps[i] : nullptr;
    look.mark = art.mark;
    look.midiText = art.midiText;
    look.handLight = juce::Colour (0xffff8a3d);
    look.ink = { juce::Colour (0xffc9b8f5), juce::Colour (0xffece9f6), juce::Colour (0xffff8a3d), {}, 1.0f, juce::Colour (0x99000000), 0.0f };
    look.emblemGlow = juce::Colour (0xff9778ff);
    return look;
}
} // namespace tonewell::face
