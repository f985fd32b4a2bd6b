/*
 * Translates a dashboard's measured layout and artwork into the two structures the console draws
 * from. consolePlaces starts from a default ConsolePlaces and passes it through a chain of
 * placers, each filling its own group of fields; no placer reads what another wrote, so a new one
 * can go anywhere in the chain. Most of their work is turning centres into top-left corners.
 * consoleLook handles the other half, pictures, texts and colours, and copies image pointers
 * rather than images.
 */
#include "dashboard/ConsoleFromLayout.h"

#include "BinaryData.h"

namespace tonewell::brasslark
{
namespace
{
constexpr float holeKeySize = 44;
constexpr float readingPx = 21.2265625f;

juce::Rectangle<float> box (const face::StageBox& b) { return { b.x, b.y, b.width, b.height }; }
juce::Point<float> point (const face::StagePoint& p) { return { p.x, p.y }; }

// A fader component as wide as the layout's faders, centred on its drawn track.
juce::Rectangle<float> faderBox (const face::StageBox& track, float width)
{
    // A fader wider than its track sticks out equally on both sides: a track at x 100 of width 10
    // with a 30 wide fader starts at 100 + (10 - 30) / 2 = 90.
    return { track.x + (track.width - width) / 2, track.y, width, track.height };
}

// The row is derived from three ring centres that are taken to be evenly spaced: the outer two
// give its extent and pitch, the middle one only its height on the panel. With centres at x 100,
// 200 and 300 and a socket of 80, the row starts at 60, is 280 wide and has a pitch of 100.
void placeToneRow (face::ConsolePlaces& p, const DashLayout& d)
{
    const auto& t = d.toneRings;
    const float socket = d.socketSize;
    p.drive = { d.driveRing.x - d.driveRing.knob / 2, d.driveRing.y - d.driveRing.knob / 2, d.driveRing.knob, d.driveRing.knob };
    p.knobRow.x = t[0].x - socket / 2;
    p.knobRow.y = t[1].y - socket / 2;
    p.knobRow.width = t[2].x - t[0].x + socket;
    p.knobRow.height = socket;
    p.knobRow.pitch = (t[2].x - t[0].x) / 2;
    p.knobRow.size = socket;
    p.knobRow.minScale = d.socketRatio;
    p.knobRow.fill = p.knobRow.spread = false;
    p.knobDiameter = t[0].knob;
    p.knobCaptionY = d.tonesY;
    p.knobCaptionDrop = d.toneNameDrop;
    p.curveHeight = d.toneRowValue;
}

void placeKeyRow (face::ConsolePlaces& p, const DashLayout& d)
{
    p.hpfKeyCentre = point (d.keys[0]);
    p.lpfKeyCentre = point (d.keys[1]);
    p.keySize = d.keySize;
    const float cell = d.rowCell();
    const auto frame = d.rowFrame();
    // The initialiser is positional, so its order must follow the declaration of the row type. The
    // sixth value is one cell with both end caps: 6 + 40 + 6 gives 52.
    p.keyRow = { frame.x, frame.y, frame.width, frame.height, cell, d.capLeft + cell + d.capRight, d.rowShade, false, false };
    p.keyFrameLeft = d.capLeft;
    p.keyFrameRight = d.capRight;
    p.keyFrameHeight = d.frameHeight;
    p.upperCaptionLine = d.overY;
    p.captionLine = d.underY;
    p.captionWidth = d.room;
    p.staggerCaptions = true;
    p.captionsOnKeys = d.onKeys != 0;
}

void placeSliders (face::ConsolePlaces& p, const DashLayout& d)
{
    // Ties each slider index to its name box: 0 reverb, 1 delay, 2 cabinet. The order must match
    // that of the layout's sliders and sliderNameY.
    juce::Rectangle<float>* names[] = { &p.reverbNameBox, &p.delayArea, &p.cabinetNameBox };
    for (int k = 0; k < 3; ++k)
    {
        const auto& s = d.sliders[k];
        // All sliders get the common height but keep the centre line of their own track: y 100 and
        // height 10 with a slider height of 30 gives y 90.
        p.sliders[k] = { s.x, s.y + s.height / 2 - d.sliderHeight / 2, s.width, d.sliderHeight };
        *names[k] = { s.x, d.sliderNameY[k] - 15, s.width, 30 };
    }
    p.sliderCapAngle = 0;
    p.sliderCapLength = d.sliderCapLength;
    p.faderCapLength = d.faderCapLength;
    p.faderCapSquash = 1;
}

void placeLevels (face::ConsolePlaces& p, const DashLayout& d)
{
    p.inMeter = box (d.inMeter);
    p.outMeter = box (d.outMeter);
    p.inFader = faderBox (d.inFader, d.faderWidth);
    p.outFader = faderBox (d.outFader, d.faderWidth);
    p.meterDots = { d.meterDotCount, d.meterDotSize };
    p.lampDot = d.lampDot;
    for (int i = 0; i < 4; ++i)
        p.lamps[i] = box (d.lamps[i]);
}

void placeEmblem (face::ConsolePlaces& p, const DashLayout& d, EmblemShow emblem)
{
    // Cleared first because the loops below append; with EmblemShow::none both fields simply stay
    // empty.
    p.emblemFace.clear();
    p.emblemMark = {};
    if (emblem == EmblemShow::glowing)
    {
        for (const auto& q : d.emblemOutline)
            p.emblemFace.push_back (point (q));
        p.emblemMark = box (d.emblemGlowBox);
    }
    else if (emblem == EmblemShow::plain)
    {
        for (const auto& q : d.emblemFace)
            p.emblemFace.push_back (point (q));
        p.emblemMark = box (d.emblemMark);
    }
}

void placeLegends (face::ConsolePlaces& p, const DashLayout& d)
{
    p.preset = box (d.preset);
    p.memory = box (d.memory);
    p.load = box (d.load);
    p.version = box (d.version);
    // The layout gives door centres, so half of the fixed box size is taken off: a gate door
    // centred at (300, 200) starts at (245, 186).
    p.gateDoor = { d.doors[0].x - 55, d.doors[0].y - 14, 110, 28 };
    p.limiterDoor = { d.doors[1].x - 62, d.doors[1].y - 14, 124, 28 };
    p.gateDoorAngle = d.doorAngle;
    // The two doors lean by the same angle in opposite directions.
    p.limiterDoorAngle = -d.doorAngle;
    p.doorsFit = false;
    p.limiterText = "LIMITER";
    p.readingPx = readingPx;
    p.readingsFit = true;
    p.showPreset = false;
}

void placeTuner (face::ConsolePlaces& p, const DashLayout& d)
{
    p.tuner = box (d.tuner);
    p.tunerStrip = true;
    p.tunerDial = { point (d.tunerDial.pivot), d.tunerDial.reach, d.tunerDial.sweep, box (d.tunerDial.window) };
    p.tunerDialOn = true;
}

// Folds an invalid image into null, so that a lamp has just one form of absence to test for.
const juce::Image* present (const juce::Image* image)
{
    return image != nullptr && image->isValid() ? image : nullptr;
}

juce::String builtInMark()
{
    // The byte count is passed along, so the embedded data needs no terminating zero.
    return juce::String::fromUTF8 (BinaryData::bellmark_svg, BinaryData::bellmark_svgSize);
}
} // namespace

face::ConsolePlaces consolePlaces (const DashLayout& layout, EmblemShow emblem)
{
    face::ConsolePlaces p;
    placeToneRow (p, layout);
    placeKeyRow (p, layout);
    for (int i = 0; i < 6; ++i)
    {
        p.holes[i] = point (layout.holes[i]);
        p.holeBoxes[i] = {};
    }
    p.holeKeySize = holeKeySize;
    p.showTempo = p.filterKeys = true;
    placeSliders (p, layout);
    placeLevels (p, layout);
    placeEmblem (p, layout, emblem);
    placeLegends (p, layout);
    placeTuner (p, layout);
    return p;
}

face::ConsoleLook consoleLook (const DashLookSources& s)
{
    face::ConsoleLook look;
    look.drive = s.knobDrive;
    look.drivePointer = { 0.3f, 0.66f, 0.06f };
    look.tone = s.knobTone;
    look.tonePointer = { 0.3f, 0.64f, 0.07f };
    look.sliderCap = s.sliderCap;
    look.faderCap = s.faderCap;
    for (int i = 0; i < 4; ++i)
        look.lamps[i] = present (s.lamps[i]);
    // Only an empty text selects the built-in mark; any other text is passed on without being
    // parsed here.
    look.mark = s.markSvg.isNotEmpty() ? s.markSvg : builtInMark();
    look.midiText = s.midiText;
    look.handLight = juce::Colour (0xccff8a3du);
    look.ink = s.ink;
    // EmblemShow::none shares the plain colour, which does no harm since placeEmblem gives that
    // case no outline and no box.
    look.emblemGlow = s.emblem == EmblemShow::glowing ? s.glowingEmblemColour : s.emblemColour;
    return look;
}
} // namespace tonewell::brasslark
