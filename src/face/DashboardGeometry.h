/*
 * Supplies constant stage coordinates through one function per amp. Each record is filled by a
 * lambda on the first call and kept in a function-local static, which C++ initialises once even
 * with several threads, so callers can hold on to the returned reference. TinFinch starts as a
 * copy of BrassLark and replaces what differs, while CopperWren starts from a blank record. The
 * position in an array carries meaning, so the records must keep the same order.
 */
#pragma once

#include "face/StageGeometry.h"

#include <cstring>

// The places of the dashboard amps' controls (BrassLark, TinFinch, CopperWren) on the
// design stage: one record per product, read by the art program (the wells, sockets and
// slots it draws under the controls) and by the dashboard editor. Constant after start.
namespace tonewell::face
{
// The maker credit's lettering: its height and tracking.
constexpr float makerCreditPx = 17.9609375f, makerCreditTracking = 0.08f;

// Boxes are written left, top, width, height, as rowFrame shows. A record need not set each field:
// BrassLark places no learn key, patch or wiper keys, and their sizes stay 0.
struct DashboardGeometry
{
    const char* product = "";
    StagePoint windscreenCorners[6];
    StageBox windscreen;
    StagePoint holes[6];                  // UNDO, REDO, registers A to D
    float holeGlow = 0;
    KnobPlace driveRing;
    KnobPlace toneRings[3];
    float tonesY = 0, px = 0, driveY = 0;
    StagePoint keys[2];
    StagePoint row[4];
    float keySize = 0, overY = 0, underY = 0;
    StageBox screen, header, picture, speedHud, tuner;
    StagePoint learnKey;
    float learnKeySize = 0;
    StagePoint patchCentre;
    StageBox patchSource;
    float patchDiameter = 0;
    StagePoint wiperKeys[4];
    float wiperKeySize = 0;
    StageBox slot;
    float slotX = 0, notchX = 0;
    // The first notchCount entries are filled, from the top of the slot downwards, so heights and
    // count must change together.
    float notches[4] = {};
    int notchCount = 0;
    float leverWidth = 0, collarSink = 0;
    StageBox plate;
    StagePoint leverBox;
    StagePoint turboCentre;
    float turboSize = 0;
    StagePoint turboName;
    StageBox sliders[3];
    float sliderNameY[3] = {};
    float sliderCapLength = 0, sliderHeight = 0;
    StageBox inMeter, inFader, outMeter, outFader;
    float faderWidth = 0, faderCapLength = 0;
    StageBox gateFader, limiterFader;
    float faderCapScale = 0;
    // In the records below the order is upper left, upper right, lower left, lower right.
    StageBox lamps[4];
    StagePoint inputCaption, outputCaption;
    StagePoint doors[2];
    float doorAngle = 0;
    StageBox preset, memory, load, version;
    StagePoint emblemFace[6];
    StageBox emblemMark;
    StagePoint poweredByCentre, makerCentre;   // the maker credit either side of the emblem
    float makerWidth = 0;                      // widest credit line; 0 = no credit
    float socketSize = 0, socketRatio = 0;
    float capLeft = 0, capRight = 0, frameHeight = 0;

    // The key row's cell, as the editor derives it from the four row keys.
    constexpr float rowCell() const { return (row[3].x - row[0].x) / 3.0f; }
    // The key row's frame: the left cap, four cells and the right cap.
    constexpr StageBox rowFrame() const
    {
        // The cell is an average, because the keys are not evenly spaced: BrassLark's gaps are 54,
        // 53 and 54.5, so c = (1388 - 1226.5) / 3 = 53.83. The frame starts at 1226.5 - 26.92 -
        // 5.5 = 1194.08 and is 231.83 wide, equal to four cells plus caps of 5.5 and 11. Its
        // height is centred on the first key.
        const float c = rowCell(), left = row[0].x - c / 2 - capLeft;
        return { left, row[0].y - frameHeight / 2, row[3].x + c / 2 + capRight - left, frameHeight };
    }
};

inline const DashboardGeometry& brassLarkGeometry()
{
    static const DashboardGeometry g = []
    {
        DashboardGeometry d;
        d.product = "BrassLarkAmp";
        // A member array cannot be assigned a braced list, hence the local array and the copy. The
        // size comes from the source, so the list must have as many points as the field. The other
        // point lists work the same way.
        const StagePoint corners[] = { { 122, 47.5f }, { 1550, 47.5f }, { 1556, 60 }, { 1464, 317 }, { 208.5f, 317 }, { 115.5f, 60 } };
        std::memcpy (d.windscreenCorners, corners, sizeof corners);
        // The bounding box of the six corners, x from 115.5 to 1556 and y from 47.5 to 317; it has
        // to follow when an outer corner moves.
        d.windscreen = { 115.5f, 47.5f, 1440.5f, 269.5f };
        const StagePoint holes[] = { { 683.3f, 22.7f }, { 727.2f, 22.8f }, { 809.3f, 22.7f }, { 853.3f, 23.1f }, { 897, 23 }, { 941.5f, 22.6f } };
        std::memcpy (d.holes, holes, sizeof holes);
        d.holeGlow = 12;
        d.driveRing = { 374.3f, 538.3f, 71.7f, 3, 132 };
        d.toneRings[0] = { 1118.3f, 495, 40.6f, 2.2f, 104 };
        d.toneRings[1] = { 1240.5f, 495, 40.6f, 2.2f, 104 };
        d.toneRings[2] = { 1363.3f, 494.9f, 40.6f, 2.2f, 104 };
        d.tonesY = 423;
        d.px = 21.2266f;
        d.driveY = 423;
        d.keys[0] = { 1093.5f, 603.5f };
        d.keys[1] = { 1141.5f, 603.5f };
        const StagePoint row[] = { { 1226.5f, 603.5f }, { 1280.5f, 603.5f }, { 1333.5f, 603.5f }, { 1388, 603.5f } };
        std::memcpy (d.row, row, sizeof row);
        d.keySize = 48;
        d.overY = 563;
        d.underY = 642;
        // Header, picture and tuner stack inside the screen with 2 units between them: 426 to 458,
        // 460 to 586 and 588 to 615, within 423.5 to 618.5.
        d.screen = { 563.5f, 423.5f, 436.5f, 195 };
        d.header = { 567, 426, 430, 32 };
        d.picture = { 567, 460, 430, 126 };
        d.tuner = { 567, 588, 430, 27 };
        // Spans y 718 to 855. Both notch heights must stay inside it, and the plate, 655 to 877,
        // reaches past it at both ends.
        d.slot = { 785.5f, 718, 37.5f, 137 };
        d.slotX = 798.3f;
        d.notchX = 814;
        d.notches[0] = 755.75f;
        d.notches[1] = 817.5f;
        d.notchCount = 2;
        d.leverWidth = 124;
        d.collarSink = 3;
        d.plate = { 742, 655, 116, 222 };
        d.leverBox = { 724, 600 };
        d.turboCentre = { 921.5f, 787.3f };
        d.turboSize = 52;
        d.turboName = { 921.5f, 682 };
        d.sliders[0] = { 315, 700.5f, 326.5f, 21.5f };
        d.sliders[1] = { 314.5f, 774, 326.5f, 22 };
        d.sliders[2] = { 1053, 730.5f, 309.5f, 24 };
        // The reverb and delay names sit above their sliders, clear of the caps at any value.
        d.sliderNameY[0] = 677;
        d.sliderNameY[1] = 748;
        d.sliderNameY[2] = 695;
        d.sliderCapLength = 54;
        d.sliderHeight = 44;
        d.inMeter = { 48, 444.5f, 34.5f, 244 };
        d.inFader = { 124.5f, 447, 25, 235.5f };
        d.outMeter = { 1512, 448, 34.5f, 237 };
        d.outFader = { 1588, 447.5f, 24.5f, 235 };
        d.faderWidth = 44;
        d.faderCapLength = 18;
        // Taller than wide here, while CopperWren's gate and limiter boxes are wider than tall, so
        // code using them cannot assume one direction.
        d.gateFader = { 40.5f, 808, 18, 80 };
        d.limiterFader = { 1614.5f, 805, 18, 80 };
        d.faderCapScale = 0.5806f;
        d.lamps[0] = { 27, 363, 135, 32 };
        d.lamps[1] = { 1510, 363, 132, 32 };
        d.lamps[2] = { 69, 824, 62, 63 };
        d.lamps[3] = { 1541, 824, 62, 63 };
        d.inputCaption = { 101.8f, 721.7f };
        d.outputCaption = { 1570, 721.7f };
        d.doors[0] = { 134, 824 };
        d.doors[1] = { 1538, 825 };
        d.doorAngle = 0.7854f;
        d.preset = { 340, 852, 262, 57 };
        d.memory = { 1132.5f, 853, 210, 28 };
        // Starts where the memory box ends, 853 + 28 = 881, so a change in that height has to move
        // this one.
        d.load = { 1132.5f, 881, 210, 28 };
        d.version = { 755, 895, 195, 33 };
        const StagePoint face[] = { { 809, 295.6f }, { 865, 295.6f }, { 888, 335 }, { 865, 375 }, { 809, 375 }, { 787, 335 } };
        std::memcpy (d.emblemFace, face, sizeof face);
        d.emblemMark = { 797, 295.8f, 77, 75 };
        // With a width of 110, the credits centred at 699 and 972 span 644 to 754 and 917 to 1027,
        // clear of the emblem face, which reaches from 787 to 888.
        d.poweredByCentre = { 699, 365 };
        d.makerCentre = { 972, 365 };
        d.makerWidth = 110;
        d.socketSize = 124;
        d.socketRatio = 0.6f;
        d.capLeft = 5.5f;
        d.capRight = 11;
        d.frameHeight = 70;
        return d;
    }();
    return g;
}

inline const DashboardGeometry& tinFinchGeometry()
{
    static const DashboardGeometry g = []
    {
        // Copies the whole record, so an edit to BrassLark also moves this amp's controls wherever
        // the field is not replaced below. The call builds that record first if it does not exist
        // yet.
        auto d = brassLarkGeometry();
        d.product = "TinFinchAmp";
        const StagePoint corners[] = { { 135, 47 }, { 1539.5f, 47 }, { 1555.5f, 60 }, { 1453, 317 }, { 227, 317 }, { 115.5f, 60 } };
        std::memcpy (d.windscreenCorners, corners, sizeof corners);
        // A little larger than the corners' bounds, unlike BrassLark's: it runs from 115 to 1556.5
        // across, the corners from 115.5 to 1555.5.
        d.windscreen = { 115, 46.5f, 1441.5f, 271 };
        const StagePoint holes[] = { { 683.5f, 22.2f }, { 727.5f, 22.4f }, { 809.7f, 22.1f }, { 853.6f, 22.5f }, { 897.6f, 22.3f }, { 941.9f, 22.3f } };
        std::memcpy (d.holes, holes, sizeof holes);
        d.driveRing = { 374.2f, 538.3f, 71.7f, 3.5f, 132 };
        d.toneRings[0] = { 1118.3f, 495, 40.6f, 2.4f, 104 };
        d.toneRings[1] = { 1240.6f, 495.1f, 40.6f, 2.4f, 104 };
        d.toneRings[2] = { 1363.4f, 494.8f, 40.6f, 2.4f, 104 };
        // Ends at 424 + 191.5 = 615.5, while the inherited tuner box ends at 615. Making the
        // screen more than half a unit shorter means moving the tuner too.
        d.screen = { 563.5f, 424, 436.5f, 191.5f };
        // Starts 23.5 higher than BrassLark's slot with the same lower end, 694.5 + 160.5 = 855.
        // The inherited plate starts at 655 and still reaches above it.
        d.slot = { 785.5f, 694.5f, 37.5f, 160.5f };
        d.notches[0] = 732.8f;
        d.notches[1] = 775.5f;
        d.notches[2] = 816.8f;
        // Must be set along with the third height, since the copy brings a count of 2.
        d.notchCount = 3;
        d.turboCentre = { 922, 787 };
        return d;
    }();
    return g;
}

inline const DashboardGeometry& copperWrenGeometry()
{
    static const DashboardGeometry g = []
    {
        // Not a copy of BrassLark, so a field left out below does not fall back to another amp's
        // value.
        DashboardGeometry d;
        d.product = "CopperWrenAmp";
        // A plain rectangle in six points: the second and fifth lie halfway along the long edges
        // to fill the field.
        const StagePoint corners[] = { { 0, 0 }, { 836, 0 }, { 1672, 0 }, { 1672, 418 }, { 836, 418 }, { 0, 418 } };
        std::memcpy (d.windscreenCorners, corners, sizeof corners);
        d.windscreen = { 0, 0, 1672, 418 };
        const StagePoint holes[] = { { 678.2f, 30.4f }, { 732.9f, 30.2f }, { 811.8f, 30.4f }, { 866.7f, 30.2f }, { 922.2f, 30 }, { 976.7f, 30.3f } };
        std::memcpy (d.holes, holes, sizeof holes);
        d.holeGlow = 11.5f;
        d.driveRing = { 732.7f, 624.5f, 90.8f, 3, 160 };
        d.toneRings[0] = { 1217.1f, 589.4f, 44.2f, 2.2f, 76 };
        d.toneRings[1] = { 1348.2f, 589.5f, 44.2f, 2.2f, 76 };
        d.toneRings[2] = { 1479, 589.4f, 44.2f, 2.2f, 76 };
        d.tonesY = 522;
        d.px = 19.5938f;
        d.driveY = 508.5f;
        d.keys[0] = { 1186.7f, 687.5f };
        d.keys[1] = { 1242.8f, 687.4f };
        // Gaps of 57.4, 57.8 and 57.3 average to a cell of 57.5, so rowFrame starts at 1330 -
        // 28.75 - 6.5 = 1294.75 and is 243 wide.
        const StagePoint row[] = { { 1330, 687.5f }, { 1387.4f, 687.4f }, { 1445.2f, 687.5f }, { 1502.5f, 687.5f } };
        std::memcpy (d.row, row, sizeof row);
        d.keySize = 50;
        d.overY = 654;
        d.underY = 728;
        d.screen = { 121, 529, 158, 96 };
        d.header = { 123, 531, 154, 22 };
        d.picture = { 123, 555, 154, 67 };
        d.speedHud = { 1050, 58, 140, 56 };
        // A separate square beside the screen; in the other two records the tuner lies inside the
        // screen.
        d.tuner = { 390, 507, 186, 186 };
        d.learnKey = { 327.5f, 577.5f };
        d.learnKeySize = 42;
        d.patchCentre = { 327.5f, 661.5f };
        // As wide as the patch, 52, and centred on the same x, 301.5 + 26 = 327.5, which the learn
        // key shares. Its span, 603 to 636, lies between their two centres, so the three belong
        // together when moved.
        d.patchSource = { 301.5f, 603, 52, 33 };
        d.patchDiameter = 52;
        const StagePoint wipers[] = { { 136, 667.8f }, { 180, 667.8f }, { 224, 667.8f }, { 268, 667.8f } };
        std::memcpy (d.wiperKeys, wipers, sizeof wipers);
        d.wiperKeySize = 42;
        d.slot = { 882, 517, 25, 207 };
        // The middle of the slot, 882 + 25 / 2, and the same as notchX; BrassLark's two values
        // differ.
        d.slotX = 894.5f;
        d.notchX = 894.5f;
        d.notches[0] = 587.5f;
        d.notches[1] = 627;
        d.notches[2] = 666.3f;
        d.notches[3] = 704.7f;
        d.notchCount = 4;
        d.leverWidth = 136;
        d.collarSink = 24;
        d.plate = { 867, 507, 53, 229 };
        d.leverBox = { 812, 510 };
        d.turboCentre = { 1031.5f, 643.3f };
        d.turboSize = 62;
        d.turboName = { 1031.5f, 723 };
        d.sliders[0] = { 248, 802, 399, 20 };
        d.sliders[1] = { 241, 849, 405, 20 };
        d.sliders[2] = { 1020, 833, 412, 20 };
        // Between the two effect sliders there is no room for the delay's name: it sits below.
        d.sliderNameY[0] = 774;
        d.sliderNameY[1] = 889;
        d.sliderNameY[2] = 775;
        d.sliderCapLength = 54;
        d.sliderHeight = 32;
        d.inMeter = { 50.3f, 513.25f, 24, 207.2f };
        d.inFader = { 23, 494, 23, 217 };
        d.outMeter = { 1596.5f, 513.25f, 24, 207.2f };
        d.outFader = { 1627, 494, 22, 217 };
        d.faderWidth = 44;
        d.faderCapLength = 16;
        d.gateFader = { 57, 839, 93, 21 };
        d.limiterFader = { 1521, 839, 93, 21 };
        d.faderCapScale = 0.7778f;
        d.lamps[0] = { 47.3f, 486, 30, 30 };
        d.lamps[1] = { 1592.2f, 486.2f, 30, 30 };
        d.lamps[2] = { 88.5f, 799, 30, 30 };
        d.lamps[3] = { 1552.5f, 799, 30, 30 };
        d.inputCaption = { 36, 725 };
        d.outputCaption = { 1636, 725 };
        d.doors[0] = { 99.2f, 882 };
        d.doors[1] = { 1572, 882 };
        d.doorAngle = 0;
        d.preset = { 700, 801, 120, 73 };
        d.memory = { 857, 809, 110, 28 };
        d.load = { 857, 837, 110, 28 };
        d.version = { 700, 760, 275, 30 };
        const StagePoint face[] = { { 775, 396 }, { 901, 396 }, { 890, 442 }, { 878, 489 }, { 797, 489 }, { 786, 442 } };
        std::memcpy (d.emblemFace, face, sizeof face);
        d.emblemMark = { 799.5f, 403, 76, 76 };
        // This face narrows downwards: at y 476 its left edge is near 794, and the left credit
        // ends at 735 + 55 = 790. That leaves about 4 units, so a larger makerWidth soon touches
        // the emblem.
        d.poweredByCentre = { 735, 476 };
        d.makerCentre = { 947, 476 };
        d.makerWidth = 110;
        d.socketSize = 118;
        d.socketRatio = 0.58f;
        d.capLeft = 6.5f;
        d.capRight = 6.5f;
        d.frameHeight = 72;
        return d;
    }();
    return g;
}
} // namespace tonewell::face
