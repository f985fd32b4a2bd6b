#pragma once

#include "face/DashboardGeometry.h"

namespace tonewell::brasslark
{
// A tuner drawn as a dial on the dashboard: needle pivot, needle reach, sweep in radians and
// the note read-out window. All zero: the tuner is a strip.
struct DialPlace
{
    face::StagePoint pivot;
    float reach = 0, sweep = 0;
    face::StageBox window;
};

// Every place and size of a dashboard amp's editor on the 1672 x 941 stage. The places the
// art program draws under the controls come from the face kit's geometry record, so the two
// never disagree; this adds what only the editor reads. One constant record per product,
// built on first use and read-only afterwards, so any thread may read it.
struct DashLayout : face::DashboardGeometry
{
    float holeShift = 0;                 // hole-key marks painted this far to the left
    unsigned char over[6] = {};          // per key: 1 = its name above it
    float room = 0;                      // widest key name before it is narrowed
    unsigned char onKeys = 0;            // 1 = key names printed on the keys
    int searchlightLeft = -1;            // console key taken as SEARCHLIGHT LEFT; -1 = none
    int searchlightRight = -1;
    DialPlace tunerDial;
    face::StageBox learn;                // the learn glass
    face::StagePoint learnCaption;       // centre between the two learn captions
    face::StagePoint learnSpare;         // not read
    float learnCaptionGap = 0;
    int meterDotCount = 0;
    float meterDotSize = 0;
    float faderInset = 0;                // gate and limiter faders, along their travel
    float lampDot = 0;
    float levelCaptionWidth = 0;
    face::StagePoint emblemOutline[7];   // the emblem's outline when it glows
    face::StagePoint emblemGlowPoints[6];
    float emblemGlowRadius = 0;
    face::StageBox emblemGlowBox;
    float rowShade = 0;
    float toneNameDrop = 0;
    float toneRowValue = 0;
};

const DashLayout& brassLarkLayout();
const DashLayout& tinFinchLayout();
const DashLayout& copperWrenLayout();
} // namespace tonewell::brasslark
