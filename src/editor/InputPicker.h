#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The standalone rig's choice of audio-interface inputs: which input (or mix of inputs)
// feeds the rig, with live meters per input, remembered per interface. It belongs to the
// process: the standalone application creates it and the IN menu offers it.
namespace tonewell::standaloneInputs
{
constexpr int maxInputs = 64;

// One input ("3"), a mix of inputs ("1+2") or a stereo pair ("1/2": the first to the
// rig's left, the second to its right). Inputs are counted from 1 in texts, from 0 here.
struct Choice
{
    uint64_t mask = 1; // inputs that feed the rig
    bool stereo = false;

    bool operator== (const Choice& other) const noexcept { return mask == other.mask && stereo == other.stereo; }
};

// Reads a remembered choice for an interface with `inputs` inputs; nothing for a text that
// names no input, an input the interface lacks, a repeated input or a stereo text that is
// not exactly two inputs.
std::optional<Choice> parseChoice (const juce::String& text, int inputs);
juce::String formatChoice (const Choice& choice);
// "IN 2", "IN 1+2", "IN 1/2".
juce::String choiceLabel (const Choice& choice);

// The settings key of an interface's remembered choice.
juce::String memoryKey (const juce::String& deviceName);
// The remembered choice of an interface, or input 1 the first time it is seen.
Choice recall (const juce::PropertySet& settings, const juce::String& deviceName, int inputs);
void remember (juce::PropertySet& settings, const juce::String& deviceName, const Choice& choice);

// Audio thread side: routes the device inputs to the rig's two input channels with a
// 20 ms gain ramp per input when the choice changes, and meters every input.
class Router
{
public:
    // Audio stopped (or under the device's callback lock).
    void prepare (double sampleRate, int inputs);

    // Any thread: the choice the audio thread fades to.
    void setChoice (const Choice& choice) noexcept;
    Choice choice() const noexcept;

    // Audio thread: left and right get the routed signal (a mono choice feeds both).
    void route (const float* const* inputs, int inputCount, float* left, float* right, int n) noexcept;

    // Message thread: the input's peak since the last call, in dBFS (-100 for silence).
    float takePeakDb (int input) noexcept;
    int inputCount() const noexcept { return count; }

private:
    std::atomic<uint64_t> wantedMask { 1 };
    std::atomic<bool> wantedStereo { false };
    std::array<float, maxInputs> gains {};
    std::array<std::atomic<float>, maxInputs> peaks {};
    float step = 1.0f / 960.0f;
    int count = 0;
};

// The process's picker: the router, the interface it runs on and the remembered choice.
class Picker
{
public:
    explicit Picker (juce::PropertySet* settings);
    ~Picker();

    // The picker of this process, or null (plug-ins, or before the application made one).
    static Picker* current() noexcept;

    // When a device starts: its name and input names; recalls its choice.
    void deviceStarted (const juce::String& deviceName, const juce::StringArray& inputNames, double sampleRate);
    void deviceStopped();

    // Message thread: a plain click picks one input, a shift-click adds it to (or takes it
    // out of) the mix; the choice is remembered for the interface.
    void click (int input, bool shift);
    void choose (const Choice& choice);

    Router router;
    juce::String deviceName;
    juce::StringArray inputNames;

private:
    juce::PropertySet* settings;
};

// The picker's inputs as cells with live meters, for the IN menu. Message thread.
class InputList : public juce::PopupMenu::CustomComponent, private juce::Timer
{
public:
    explicit InputList (Picker& picker);
    ~InputList() override;

    void getIdealSize (int& w, int& h) override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Takes the inputs' new peaks (the timer does this 30 times a second).
    void refresh();

    // Called after a click changed the choice (the menu's header follows it).
    std::function<void()> onChosen;

    // The input under a point, -1 for none.
    int inputAt (juce::Point<int> p) const noexcept;
    int columns() const noexcept;

    static constexpr int cellW = 156;
    static constexpr int cellH = 28;
    static constexpr int top = 8;
    static constexpr int left = 10;

private:
    void timerCallback() override;

    Picker& picker;
    std::vector<float> levels;
};
} // namespace tonewell::standaloneInputs
