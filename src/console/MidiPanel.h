#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tonewell::face
{
// The MIDI commands a product answers, laid out from its "midi.txt" text for the console's
// sheet: headings, two-column runs of command rows (a TAB splits a row's two texts), notes
// (lines ending in a full stop, wrapped) and gaps. It paints no background; the sheet
// draws the card behind it. Message thread.
class MidiPanel : public juce::Component
{
public:
    MidiPanel (juce::String productName, juce::String commands);

    struct Row
    {
        enum Kind
        {
            gap = 0,
            heading = 1,
            note = 2,
            command = 3
        };
        int kind = gap;
        juce::String left, right;
        juce::TextLayout layout;
        int x = 0, y = 0, height = 0;
    };

    const std::vector<Row>& rowsShown() const noexcept { return rows; }
    int listHeight() const noexcept { return commandsHeight; }
    // Width of the command column: the widest command's lettering plus a gap.
    int keyColumnWidth() const noexcept { return keyWidth; }

    void paint (juce::Graphics& g) override;

    static constexpr int width = 400;
    static constexpr juce::Point<int> origin { 16, 6 };

private:
    void layOut();
    void placeRun (std::vector<Row>& run, int& total);
    static juce::TextLayout noteLayout (const juce::String& text);

    const juce::String productName;
    const juce::String commands;
    std::vector<Row> rows;
    int commandsHeight = 0;
    int keyWidth = 44;
};
} // namespace tonewell::face
