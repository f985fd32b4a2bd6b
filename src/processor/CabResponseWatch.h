#pragma once

#include "cabinet/IrShaping.h"

#include <atomic>

namespace tonewell
{
// Tells the cabinet stage whether its convolver has been handed the response for the
// settings the parameters hold now. Cuts, trim and polarity are baked into the response
// on the message thread, a timer tick after they move, and so is a new factory choice: a
// cabinet switched on together with such a change would fade in on the old response and
// then cross-fade to the new one, louder than either settles. The stage holds its fade-in
// until the response is in.
//
// Threads: connect before audio runs; publish on the message thread (or wherever the
// response is handed over); the reads on the audio thread, lock-free. A read that races
// a publish sees a mixture and only waits one piece longer.
class CabResponseWatch
{
public:
    struct Sources
    {
        const std::atomic<float>* trimOn = nullptr;
        const std::atomic<float>* trim = nullptr;
        const std::atomic<float>* hpfOn = nullptr;
        const std::atomic<float>* hpfHz = nullptr;
        const std::atomic<float>* hpfSlope = nullptr;
        const std::atomic<float>* lpfOn = nullptr;
        const std::atomic<float>* lpfHz = nullptr;
        const std::atomic<float>* lpfSlope = nullptr;
        const std::atomic<float>* invert = nullptr;
        const std::atomic<float>* choice = nullptr;
    };

    // `guitar` false: the cabinet has no trim or cuts of its own (the bass chain's).
    void connect (const Sources& parameterValues, bool guitar) noexcept;

    // The shaping the parameters ask for now (any thread).
    dsp::IrShaping wantedShaping() const noexcept;

    // The response built with this shaping for this factory choice went to the convolver
    // (a negative choice: none applied yet, as for a response handed over before any
    // choice was; it stands for whatever the choice says).
    void publish (const dsp::IrShaping& shaping, int choice) noexcept;

    // Audio thread: the last published response is the one the parameters ask for.
    bool current() const noexcept;

private:
    int wantedChoice() const noexcept;

    Sources sources;
    bool cuts = true;

    std::atomic<bool> trimOn { false }, hpfOn { false }, lpfOn { false }, invert { false };
    std::atomic<float> trim { 1.0f }, hpfHz { 80.0f }, lpfHz { 7000.0f };
    std::atomic<int> hpfSlope { 12 }, lpfSlope { 12 };
    std::atomic<int> choice { -1 };
    std::atomic<bool> anything { false }; // until the first publish nothing is current
};
} // namespace tonewell
