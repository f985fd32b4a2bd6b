#pragma once

#include "face/WordKey.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tonewell::face
{
// The sheet a standalone program's "MIDI..." entry opens over the console. On the left the
// computer's MIDI inputs, each with a light; a click switches one on or off on the program's
// holder. On the right the MIDI commands the product answers, laid out from its "midi.txt"
// text: headings, two-column runs of command rows (a TAB splits a row's two texts), notes
// (lines ending in a full stop, wrapped) and gaps, with Copy and Save keys. Without a
// standalone holder (a plug-in) it is the command list alone, narrower. The holder is asked
// for afresh at every refresh, paint and click. It paints no background; the sheet draws the
// card behind it. Message thread.
class MidiPanel : public juce::Component, private juce::Timer
{
public:
    MidiPanel (juce::String productName, juce::String commands);
    ~MidiPanel() override;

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
    const juce::Array<juce::MidiDeviceInfo>& devicesShown() const noexcept { return devices; }
    const juce::Array<bool>& enabledShown() const noexcept { return enabled; }
    int hoverRow() const noexcept { return hover; }

    // Reads the MIDI inputs again; lays the panel out and repaints only when they changed.
    void refresh();
    // The device row under a point of the panel, -1 for none.
    int rowAt (juce::Point<int> p) const noexcept;
    // Offers the command text for saving as "<product> MIDI commands.txt".
    void saveCommands();

    // Where the Save key's file comes from: the desktop's save dialog unless replaced
    // (tests answer it directly). `done` gets the chosen file, or none when cancelled.
    std::function<void (const juce::File& proposed, std::function<void (const juce::File&)> done)> chooseTarget;

    // Writes the text as UTF-8 with a single line feed for every line break, through a
    // temporary file, so a failed write leaves the target as it was.
    static bool writeCommands (const juce::File& target, const juce::String& text);
    static juce::File proposedFile (const juce::String& productName);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    panel::WordKey copyKey { "Copy" };
    panel::WordKey saveKey { "Save" };

    static constexpr int width = 400;     // the command list alone
    static constexpr int wideWidth = 720; // with the MIDI inputs
    static constexpr juce::Point<int> origin { 16, 6 };
    static constexpr juce::Point<int> wideOrigin { 336, 6 };
    // A huge or damaged "midi.txt" is laid out up to these bounds only.
    static constexpr int maxLaidOutChars = 65536;
    static constexpr int maxLineChars = 400;
    static constexpr int maxListHeight = 4000;

private:
    void timerCallback() override;
    void layOut();
    void placeRun (std::vector<Row>& run, int& total);
    void copyCommands();
    void finishSave (const juce::File& target);
    void flash (panel::WordKey& key, const juce::String& word);
    void useDesktopDialog();
    static juce::TextLayout noteLayout (const juce::String& text);

    juce::Array<juce::MidiDeviceInfo> devices;
    juce::Array<bool> enabled;
    int hover = -1;
    const juce::String productName;
    const juce::String commands;
    std::vector<Row> rows;
    int commandsHeight = 0;
    int keyWidth = 44;
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace tonewell::face
