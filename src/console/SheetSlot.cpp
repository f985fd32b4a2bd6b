#include "console/SheetSlot.h"

namespace tonewell::face
{
SheetSlot::SheetSlot (juce::Component& owner) : console (owner) {}

SheetSlot::~SheetSlot() = default;

void SheetSlot::show (std::unique_ptr<juce::Component> content)
{
    sheet = std::make_unique<Sheet> (std::move (content));
    auto& shown = *sheet;
    shown.onClose = [this, &shown] { closeLater (shown); };
    console.addAndMakeVisible (shown);
    shown.setBounds (console.getLocalBounds());
    shown.toFront (false);
    if (shown.isShowing())
        shown.grabKeyboardFocus();
}

void SheetSlot::closeLater (Sheet& shown)
{
    // Never inside the handler that asked; and only the sheet that asked, not one that
    // replaced it meanwhile.
    juce::MessageManager::callAsync ([this, owner = juce::Component::SafePointer<juce::Component> (&console),
                                      asked = juce::Component::SafePointer<Sheet> (&shown)] {
        if (owner == nullptr || asked == nullptr)
            return;
        sheet.reset();
        if (owner->isShowing())
            owner->grabKeyboardFocus(); // so the console's keys work at once
    });
}

void SheetSlot::fit()
{
    if (sheet != nullptr)
        sheet->setBounds (console.getLocalBounds());
}
} // namespace tonewell::face
