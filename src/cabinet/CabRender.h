#pragma once

#include "cabinet/Cab.h"
#include "cabinet/DescriptionTable.h"
#include "cabinet/Shot.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace cabir::synth
{
// The cabinet record of one microphone: the box's "cap" section with the shot's speaker,
// cone, room and microphone sections laid over it, then the shot's place and switches.
Cab assembleCab (const Table& table, const std::string& box, const Shot& shot);

// Names everything a render depends on, so an unchanged request can reuse its response.
std::string renderKey (const std::string& box, const Shot& shot, size_t n, double delay);

// The cabinet's impulse response at its sample rate, cut to its length with a faded end;
// n (a power of two) is the transform length. A cabinet without drivers gives n zeros.
std::vector<double> render (const Cab& cab, size_t n, const std::atomic<bool>* stop = nullptr);

// The same on a given number of threads; the result does not depend on it. Once *stop is
// set (from any thread) the threads take no more bins and the render gives n zeros.
std::vector<double> renderWith (const Cab& cab, size_t n, unsigned parts, const std::atomic<bool>* stop = nullptr);

// Runs fn (k) for every k in [first, n) on up to eight threads (the caller and std::async
// threads) and returns when all have run; an exception of fn reaches the caller.
void forEachBin (size_t n, const std::function<void (size_t)>& fn, size_t first);

// The same with a given number of parts (at least 1).
void forEachBin (size_t n, const std::function<void (size_t)>& fn, size_t first, unsigned parts);

// The ranges forEachBin runs: fn (from, to) once per part.
void forEachRange (size_t n, const std::function<void (size_t, size_t)>& fn, size_t first, unsigned parts);

// The number of parts forEachBin and render use: the processor threads, at most 8, at least 1.
unsigned binParts();
} // namespace cabir::synth
