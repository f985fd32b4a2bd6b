#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tonewell::face
{
// The modal holder of a larger panel over the whole console: a dimmed ground with the
// panel centred on a card 12 units wider on every side. A click outside the card or a
// plain Escape asks to close it through `onClose`; the owner deletes the sheet later,
// never inside that call. Message thread.
class Sheet : public juce::Component
{
public:
    explicit Sheet (std::unique_ptr<juce::Component> content);
    ~Sheet() override;

    // The card: the content grown by the margin, centred (integer division).
    juce::Rectangle<int> card() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    std::function<void()> onClose;
    std::unique_ptr<juce::Component> content;

    static constexpr int margin = 12;

private:
    void centreContent();
    void askToClose();
};
} // namespace tonewell::face
