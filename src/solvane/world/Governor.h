#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace tonewell::solvane
{
// One row of the quality table the renderer follows.
struct QualityLevel
{
    double sceneScale;
    int marchSteps;
    double nearStepFactor;
    int virgaSamples;
    int reliefSteps;
    int resolveTaps;
    double historyBlend;
    std::uint32_t phenomenaOff;   // bits: glory, rays, billows, mammatus, streaks, plume, seventh
    int craftSamples;
};

constexpr int qualityLevelCount = 4;
// Level clamped to 0..3.
const QualityLevel& qualityLevel (int level);

// Holds the display's pace by moving between four quality levels: drops when frames are late
// and the GPU busy, judges each drop a second later, and climbs back after a calm spell whose
// length doubles each time a climb fails (18 s up to 600 s). GL thread only.
class Governor
{
public:
    struct FrameRecord
    {
        double time;
        double frameMs;
        bool vsyncBound;   // GPU time under half the frame: its length shows the display's pace
    };

    static constexpr double minPeriod = 16.666666666666668;

    std::function<void (int)> levelChanged;
    bool useGpuTiming = true;
    std::int32_t count = qualityLevelCount;
    std::array<double, qualityLevelCount> cost { 1.0, 0.9, 0.56, 0.3 };
    std::int32_t level = 0;
    double period = minPeriod;
    double clock = 0.0;
    double lastGpu = 0.0;
    double smoothedFrame = minPeriod;
    double smoothedGpu = 0.0;
    double slowFrames = 0.0;
    double slowTime = 0.0;
    double calm = 0.0;
    double cooldown = 0.0;
    std::vector<double> hold = std::vector<double> (qualityLevelCount, 18.0);
    double upTime = -1e9;
    std::int32_t upLevel = -1;
    std::int32_t preDropLevel = 0;
    double baseFrame = 0.0;
    double dropTime = 0.0;
    bool dropProbe = false;
    std::deque<FrameRecord> records;

    // Clamped to 0..count-1; calls levelChanged only when the level moves.
    void setLevel (int newLevel);
    // One frame of dt s (> 0) with the GPU timer's last frame time in ms (negative: none).
    void update (double dt, double gpuMs);

private:
    void commonReset();
    double medianAfter (double time);
    std::vector<double> scratch;
};
} // namespace tonewell::solvane
