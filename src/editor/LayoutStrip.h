#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// The thin strip of chevrons under the top bar, one per block the faceplate shows, in chain
// order: lit while the block is on, a click switches it. A checklist button at its right
// end opens "IN THE STRIP". The strip only reports clicks; the editor's parameter
// listeners change `items`. Message thread.
class LayoutStrip : public juce::Component
{
public:
    struct Item
    {
        juce::String name;
        juce::Colour colour;
        bool on = true;
        bool shown = false;
    };

    class ChecklistButton : public juce::Button
    {
    public:
        ChecklistButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    explicit LayoutStrip (std::vector<Item> items);
    ~LayoutStrip() override;

    void setChecklist (std::function<void (juce::Component&)> callback);
    ChecklistButton* getChecklistButton() noexcept { return checklistButton.get(); }
    juce::Rectangle<int> itemBounds (int station) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    int itemsLeft = 14;
    int itemsRight = -1;
    std::function<void (int, bool)> onToggle;
    int buttonCentre = -1;
    std::function<void (juce::Component&)> checklist;
    std::vector<Item> items;
    std::vector<int> order;

private:
    std::unique_ptr<ChecklistButton> checklistButton;
};
} // namespace tonewell
