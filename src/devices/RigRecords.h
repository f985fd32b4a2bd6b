/*
 * Holds the data that a rig description is read into, from the whole rig down to single filter
 * bands and positions. Sections and blends keep their positions here and can evaluate themselves
 * at a value text, while the remaining records have no behaviour.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Plain records of a rig description: one Rig per "chain" element of a pack's rig.json.
// Every record is a value: copies share nothing.
namespace vardo::rigplayer
{
using TextMap = std::map<std::string, std::string>;

enum class RigKind : int
{
    Nam = 0,
    Ir = 1,
    Eq = 2,
    None = 3
};

enum class ControlRole : int
{
    Channel = 0,
    Gain = 1,
    Boost = 2,
    Topology = 3,
    Generic = 4
};

enum class BandType : int
{
    LowShelf = 0,
    Bell = 1,
    HighShelf = 2,
    Tilt = 3
};

struct CutFilter
{
    double hz = 0.0; // 0: no filter
    int dbPerOct = 0;
    std::string placement = "post";
};

struct Control
{
    std::string name;
    ControlRole role = ControlRole::Generic;
    std::vector<std::string> values;
    std::vector<std::string> labels;
    int sweep = 0;
};

struct CaptureMatch
{
    int lagSamples = 0;
    int polarity = 1;
    std::vector<double> allpassHz;
};

struct Capture
{
    std::string file;
    TextMap settings;
    double inputDb = 0.0;
    // Optional, so that an absent entry stays distinct from a stored 0.
    std::optional<int> lagSamples;
    std::optional<int> inputLagSamples;
    std::optional<int> polarity;
    std::optional<int> epochs;
    std::optional<double> esr;
    std::optional<CaptureMatch> cleanMatch;
};

struct CaptureSet
{
    std::string name;
    std::string rigId;
    std::string slot;
    std::vector<Control> controls;
    std::vector<Capture> captures;
};

// Zero points means that no usable curve grid was given.
struct Grid
{
    double fLo = 20.0;
    double fHi = 20000.0;
    int points = 0;
};

struct Trusted
{
    double loHz = 0.0;
    double hiHz = 0.0;
    int loIndex = 0;
    int hiIndex = 0;
    double spanDb = 0.0;
    int levels = 0;
};

struct Band
{
    BandType type = BandType::Bell;
    double hz = 0.0;
    double q = 0.0;
    double gainDb = 0.0;
    double pivot = 0.5;
};

struct BandRange
{
    BandType type = BandType::Bell;
    double hz = 0.0;
    double q = 0.0;
    // Gain at the two ends of the control's travel, in the order the document lists them.
    double rangeDb[2] = { 0.0, 0.0 };
    double pivot = 0.5;
    // A 0 marks an end without a value of its own, either because none was given or because it
    // equals the centre in hz; qAt follows the same rule with q.
    double hzAt[2] = { 0.0, 0.0 };
    double qAt[2] = { 0.0, 0.0 };
    // Name of the frequency-points section that supplies the frequency; empty when hz stands by
    // itself.
    std::string hzBy;
};

// The tone reader stores a section only when exactly one of positions and bands is filled.
struct Section
{
    struct Position
    {
        std::string value;
        std::string label;
        double norm = 0.0;
        double levelDb = 0.0;
        // One value per grid point; the tone reader skips positions whose curve has another
        // length.
        std::vector<double> db;
        std::vector<Band> bands;
        // Above 0 only in frequency-points sections, which is how the tone reader recognises them
        // later.
        double hz = 0.0;
        double q = 0.0;
    };

    std::string name;
    // At 1 or more, value texts are numbers in 0..sweep; otherwise they are matched as plain
    // labels.
    int sweep = 0;
    std::string placement = "post";
    std::string reference;
    TextMap operatingPoint;
    std::string defaultValue;
    Grid grid;
    Trusted trusted;
    std::vector<Position> positions;
    std::vector<BandRange> bands;

    // Normalised place (0..1) of a numeric value text on a swept section.
    bool normOfLabel (const std::string& label, double& norm) const;
    // Frequency and Q of a frequency-points section at a value text.
    bool bandOf (const std::string& label, double& hz, double& q) const;
};

struct Blend
{
    struct Position
    {
        std::string value;
        std::string label;
        double norm = 0.0;
        // At this default the clean signal is fully off, and wetDb at 0 leaves the device output
        // at unity.
        double dryDb = -120.0;
        double wetDb = 0.0;
    };

    std::string name;
    int sweep = 0;
    std::string reference;
    std::string dryEnd;
    std::string law = "linear";
    bool gainsMeasured = false;
    // A negative value inverts the clean signal's weight in gainsAt.
    int polarity = 1;
    std::string defaultValue;
    TextMap operatingPoint;
    Grid grid;
    Trusted trusted;
    std::vector<double> dry;
    // Applied on top of each position's dryDb and never to the wet side.
    double dryLevelDb = 0.0;
    std::vector<Position> positions;

    // Weights of the clean signal (first) and of the device output (second) at a value.
    std::pair<double, double> gainsAt (const std::string& valueText) const;
};

struct Rig
{
    RigKind kind = RigKind::None;
    std::string kindName;
    std::string slot;
    std::string make;
    std::string model;
    std::string type;
    int year = 0;
    std::string serialNumber;
    std::string designedIn;
    std::string madeIn;
    std::string url;
    std::string toneType;
    std::string voicing;
    std::string circuit;
    double inputDb = 0.0;
    double outputDb = 0.0;
    CutFilter highPass;
    CutFilter lowPass;
    CaptureSet captures;
    std::vector<Section> sections;
    std::vector<Blend> blends;
    std::vector<std::string> irFiles;
    std::string eqModel;
    TextMap defaults;
    std::vector<std::string> hidden;
    bool toneOnly = false;
    bool showCurve = true;
};
} // namespace vardo::rigplayer
