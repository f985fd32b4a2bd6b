#pragma once

#include "face/StageGeometry.h"

// The Solvane face on the design stage: where its controls sit (the art draws their wells
// under them, the editor places them), the cabin layers and the seven instrument needles.
// Constant data.
namespace tonewell::face::solvane
{
// Console places.
constexpr StageBox drive { 2621.0f / 6.0f, 794.5f, 97, 97 };
constexpr StageBox toneRow { 572, 805, 468, 76 };
// Each tone knob takes an equal share of the row; its cell is 88 wide at scale 1, and the
// cells shrink to 0.7 before knobs are left out.
constexpr float toneCell = 88, toneMinScale = 0.7f;
constexpr float toneKnob = 63;
constexpr float toneLabelY = 773;
constexpr StageBox holes[6] = { { 1195, 692, 74, 30 }, { 1285, 692, 74, 30 }, { 1375, 692, 48, 30 },
                                { 1439, 692, 48, 30 }, { 1503, 692, 48, 30 }, { 1567, 692, 48, 30 } };
constexpr StageBox tunerFaceBox { 1279, 819, 150, 96 };
constexpr float faderCapLength = 16;
constexpr StageBox inMeter { 99, 793, 10, 80 };
constexpr StageBox inFader { 52, 789, 40, 88 };
constexpr StageBox outMeter { 1563, 793, 10, 80 };
constexpr StageBox outFader { 1580, 789, 40, 88 };
constexpr StageBox tuner { 117, 610, 300, 135 };
constexpr StageBox lamps[4] = { { 98, 879, 12, 12 }, { 1562, 879, 12, 12 }, { 48, 901, 12, 12 }, { 1544, 901, 12, 12 } };
constexpr StageBox version { 782, 36, 108, 20 };
constexpr StageBox load { 1298, 28, 66, 20 };
constexpr StageBox memory { 1184, 28, 104, 20 };
constexpr StageBox preset { 268, 25, 220, 26 };
constexpr StagePoint tunerPivot { 267, 770 };
constexpr float tunerReach = 141;
constexpr StageBox tunerWindow { 232, 687, 70, 44 };

// Controls the editor adds.
constexpr float effectSlotX[3] = { 1082, 1122, 1162 };   // delay, phaser, reverb columns
constexpr float effectColumnY = 789, effectColumnHeight = 116;
constexpr StageBox comp { 323, 812, 63, 63 };
constexpr StageBox squeeze { 403, 803, 6, 80 };
constexpr StageBox lever { 186, 776, 158, 132 };
constexpr float leverPlaces[3] = { 796, 842, 888 };     // PARK, CLEAN, DIRTY
constexpr StageBox medallion { 766, 507, 140, 140 };
constexpr StageBox cabinetStrip { 1244, 797, 220, 12 };
constexpr StageBox readout { 1232, 767, 244, 20 };
constexpr StageBox cabinetSketch { 1279, 819, 150, 96 };

// Wells the cabin layers engrave, with the knob wells of the tone row at four knobs.
struct RoundWell
{
    float x, y, diameter;
};
constexpr RoundWell compWell { 354.667f, 843, 76 };
constexpr RoundWell gainWell { 485.333f, 843, 112 };
constexpr StageBox squeezeWell { 400.667f, 799, 10, 88 };
constexpr StageBox effectWells[3] = { { 1074, 789, 16, 116 }, { 1114, 789, 16, 116 }, { 1154, 789, 16, 116 } };
constexpr StageBox cabinetWell { 1244, 797, 220, 12 };

// The cabin layers: the art of each is drawn for this stage rectangle.
constexpr StageBox fullStage { 0, 0, stageWidth, stageHeight };
constexpr StageBox wheel { 536, 277, 600, 600 };
constexpr StagePoint wheelCentre { 836, 577 };
constexpr StageBox drumNote { 0, 0, 32, 256 };
constexpr StageBox drumSharp { 0, 0, 22, 256 };
constexpr int drumFaces = 8;

struct Instrument
{
    const char* name;
    StagePoint pivot;
    float radius;
    float artAngle;     // degrees, clockwise from straight up: where the art's needle points
};

constexpr Instrument instruments[7] = {
    { "compass", { 836, 699 }, 42, 0 },   { "incline", { 978, 609 }, 108, 0 }, { "vario", { 692, 707 }, 31, 270 },
    { "alt_short", { 592, 707 }, 31, 0 }, { "alt_long", { 592, 707 }, 31, 0 }, { "gas_main", { 1088, 707 }, 31, -24 },
    { "tuner", { 267, 770 }, 145, 0 },
};

constexpr StageBox needleBox (const Instrument& i)
{
    return { i.pivot.x - i.radius, i.pivot.y - i.radius, 2 * i.radius, 2 * i.radius };
}
} // namespace tonewell::face::solvane
