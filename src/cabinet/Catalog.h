#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cabir
{
// A point on a cabinet front in metres, from the front's centre, x right and y up.
struct FrontPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// One cabinet kind a catalogue offers.
struct CabKind
{
    std::string key;
    int32_t family = 0; // 0 classic, 1 round, 2 plain, 3 neo, 4 light
    float width = 0.0f;
    float height = 0.0f;
    std::vector<FrontPoint> drivers;
    float coneRadius = 0.0f;
    bool hasHorn = false;
    FrontPoint horn;
    bool hasPort = false;
    FrontPoint port;
    std::string mic;     // default microphone model
    std::string voicing; // default speaker voicing; empty for bass
};

// The closed set of cabinets, microphones and options of one instrument family. Both
// catalogues are constant after their first use.
struct Catalog
{
    std::vector<CabKind> kinds;
    std::vector<std::string> mics;
    std::vector<std::string> closedBoxes;
    std::vector<std::string> openBoxes;
    std::vector<std::string> voicings;
    std::vector<std::string> voicingLabels;
    std::vector<std::string> halfBoxes;
    float distanceScaleCm = 30.0f;
    std::vector<std::string> cones;
    std::vector<std::string> coneLabels;

    // True when a kind of the list has exactly this key.
    static bool containsBox (const std::vector<CabKind>& kinds, const std::string& key);
};

// The catalogue the panels read: bass until a product selects one.
const Catalog& currentCatalog();

// Product kind 2 selects the guitar catalogue, any other the bass catalogue.
void selectCatalog (int32_t productKind);
} // namespace cabir
