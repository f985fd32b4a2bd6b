#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tonewell
{
// The option list of the setup panel's pages: 40-pixel rows, each with a title, an
// optional help line and either an on/off switch or a segmented choice at its right end.
// A row reaches its value only through the functions it is given, so one list serves
// settings keys, cached preferences and processor parameters alike. While on screen the
// list polls the rows ten times a second and repaints only the rows whose value moved, so
// a change made elsewhere (a menu, a preset, undo) shows without any notification.
// Message thread only; the row functions must not block.
class SettingsList : public juce::Component,
                     private juce::Timer
{
public:
    struct Row
    {
        juce::String title;
        juce::String help;
        std::function<bool()> getFlag;
        std::function<void (bool)> setFlag;
        std::uint32_t dotColour = 0;
        bool showDot = false;
        juce::StringArray choices; // one or more: a choice row; none: a switch row
        std::function<int()> getChoice;
        std::function<void (int)> setChoice;

        bool isChoice() const noexcept { return ! choices.isEmpty(); }
    };

    static constexpr int rowHeight = 40;
    static constexpr int minimumPillWidth = 168;

    SettingsList();
    ~SettingsList() override;

    void setRows (std::vector<Row> rows);
    const std::vector<Row>& getRows() const noexcept { return rows; }

    // The width of one choice segment: the widest label plus 12.
    static int choiceWidth (const juce::StringArray& choices, int count);
    // The pill of a choice row in list coordinates; empty for a switch row.
    juce::Rectangle<int> pillBounds (int row) const;
    juce::Rectangle<int> switchBounds (int row) const;
    int getHoveredRow() const noexcept { return hovered; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    std::uint8_t readValue (int row) const;
    int rowAt (int y) const;
    int pillWidth (const Row& row) const;

    std::vector<Row> rows;
    std::vector<std::uint8_t> shown;
    bool wasShowing = false;
    int hovered = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsList)
};
} // namespace tonewell
