#pragma once

#include <atomic>
#include <cstdint>

namespace tonewell::solvane
{
// What the host, the editor's frame tick and the world step exchange. The plain fields are
// touched by the GL thread only (the Drive setters run there); the atomic ones are written
// by the editor on the message thread (inputs) or published by the step for it (readings).
struct SolvaneShared
{
    // GL thread only.
    std::int32_t storm = 0;     // 1 in the storm (gear below 2), else 0
    float steer = 0.0f;         // host steering, -1..1
    bool parked = false;        // the ship slows to a stand
    bool listening = false;     // hear() takes levels
    bool settled = false;       // a settle since the last render: render converges at once
    bool dragHeld = false;      // the step's memory of the last dragActive
    double dragLast = 0.0;      // drag angle at the previous step, degrees

    // Editor inputs (message thread writes, GL thread reads).
    std::atomic<float> dragAngle { 0.0f };  // degrees
    std::atomic<bool> dragActive { false };
    std::atomic<float> tunerCents { 0.0f };
    std::atomic<std::int32_t> tunerNote { -1 }; // semitone 0..11, -1 none
    std::atomic<bool> tunerPending { false };   // a reading waits to be taken by the step

    // Published by the step and by settle (GL thread writes, message thread reads).
    std::atomic<float> cabinFlash { 0.0f };     // lightning on the cabin, 0..1
    std::atomic<float> stormShare { 0.0f };     // eased storm, 0..1
    std::atomic<float> autopilotTurn { 0.0f };  // rad/s
    std::atomic<float> wheelAngle { 0.0f };     // degrees
    std::atomic<std::int32_t> level { 0 };      // quality level, 0 best .. 3
};
} // namespace tonewell::solvane
