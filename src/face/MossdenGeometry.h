#pragma once

#include "face/StageGeometry.h"

// The Mossden cockpit on the design stage: where its controls sit, read by the art program
// (the sockets, slots and frames it draws under them) and by the Mossden editor. Constant data.
namespace tonewell::face::mossden
{
constexpr StageBox glass { 152, 29, 1368, 241 };
constexpr StageBox windshield { 152, 60, 1368, 210 };
constexpr StageBox leverFrame { 254, 376, 261, 217 };
constexpr StageBox turboFrame { 799, 401, 165, 180 };
// The cockpit's "TURBO" legend, centred on the turbo frame's top edge, and the lettering
// of the cockpit's legends: the art leaves the frame's stripes out under it.
constexpr StageBox turboLegend { turboFrame.x + turboFrame.width / 2 - 80, turboFrame.y - 14, 160, 26 };
constexpr float legendPx = 21.2265625f, legendTracking = 0.08f;
// The "INPUT" and "OUTPUT" legends over the level columns: the art keeps the brow clear of them.
constexpr StageBox inputLegend { 32, 301, 170, 26 }, outputLegend { 1472, 301, 170, 26 };
constexpr StageBox inputFaderSlot { 113, 381, 70, 354 };

struct CornerSlot
{
    float x, y, angle;   // centre; radians, positive turns clockwise
    bool mirrored;
};
constexpr CornerSlot gateSlot { 155.5f, 865, -0.532f, false };
constexpr CornerSlot limiterSlot { 1515.5f, 865, 0.532f, true };
constexpr float cornerFaderWidth = 19.5f, cornerFaderLength = 74.8f;

constexpr StageBox drive { 567.668f, 417.668f, 171.864f, 171.864f };
constexpr StageBox knobRow { 988.3f, 404.9f, 442.4f, 144 };
constexpr float knobPitch = 149.2f, knobSize = 144, knobFace = 127.51f;
constexpr float captionY = 394;
constexpr StagePoint filterKeys[2] = { { 1117.7833f, 573 }, { 1288.5167f, 573 } };
constexpr float filterKeyWidth = 82.5f, filterKeyHeight = 66;
constexpr float switchKeySize = 34, switchRowY = 546, switchCaptionY = 588.5f, switchRowRight = 1418;
constexpr StagePoint holes[6] = { { 626, 60 }, { 726, 60 }, { 834, 60 }, { 901, 60 }, { 967, 60 }, { 1035, 60 } };
constexpr float holeKeySize = 40;
constexpr StageBox sliders[3] = { { 258, 660, 342, 53 }, { 665, 660, 345, 53 }, { 1073, 660, 341, 53 } };
constexpr StageBox sliderNames[3] = { { 258, 625, 342, 30 }, { 665, 625, 345, 30 }, { 1073, 625, 341, 30 } };
constexpr StageBox inMeter { 47, 383, 53, 350 };
constexpr StageBox inFader { 116, 383, 65, 350 };
constexpr StageBox outMeter { 1493, 383, 53, 350 };
constexpr StageBox outFader { 1562, 383, 65, 350 };
constexpr StageBox tuner { 635, 799, 402, 104 };
constexpr StageBox lamps[4] = { { 81, 325, 66, 38 }, { 1525, 325, 67, 38 }, { 62, 824, 54, 49 }, { 1556, 824, 55, 48 } };
constexpr StagePoint emblemFace[7] = { { 775.56f, 239.84f }, { 897.48f, 239.84f }, { 926.28f, 267.68f }, { 897.48f, 350.24f },
                                       { 837, 356 }, { 776.52f, 350.24f }, { 745.8f, 267.68f } };
constexpr StageBox emblemMark { 787.08f, 246.56f, 97.92f, 96 };
constexpr StageBox version { 1372, 797, 124, 30 };
constexpr StageBox load { 1246, 908, 126, 26 };
constexpr StageBox memory { 316, 908, 140, 26 };
constexpr StageBox preset { 168, 797, 140, 30 };
constexpr StageBox gateDoor { 25, 791.5f, 100, 28 };
constexpr StageBox limiterDoor { 1545.5f, 791.5f, 100, 28 };
} // namespace tonewell::face::mossden
