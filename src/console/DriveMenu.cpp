/*
 * Builds the menu afresh each time it is shown, so the tick and the save caption match the current
 * drive mode. Choosing an entry runs the action stored in it, which changes the steps or starts a
 * save.
 */
#include "console/DriveMenu.h"

#include "products/BundleConstants.h"

namespace tonewell::face
{
DriveMenu::DriveMenu (DriveSteps& d, CaptureSaver& c, ConsoleSeams s) : steps (d), saver (c), seams (std::move (s)) {}

juce::PopupMenu::Item DriveMenu::entry (const juce::String& text, int id, bool ticked, std::function<void (DriveMenu&)> action) const
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isTicked = ticked;
    item.colour = juce::Colour (menuEntryColour);
    // A menu can stay open after its owner is gone; the weak reference then turns the action into
    // nothing.
    juce::WeakReference<DriveMenu> self (const_cast<DriveMenu*> (this));
    item.action = [self, action = std::move (action)] {
        if (self != nullptr)
            action (*self);
    };
    return item;
}

juce::PopupMenu DriveMenu::build() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("DRIVE TURNS");
    // Entry 1 is the stepped mode: in steps, the comparison ticks entry 1 and not entry 0.
    for (int i = 0; i < driveStepsChoices.size(); ++i)
        menu.addItem (entry (driveStepsChoices[i], i + 1, (i == 1) == steps.inSteps(), [i] (DriveMenu& m) { m.steps.set (i == 1); }));
    menu.addSeparator();
    const auto save = steps.inSteps() ? "Save the current sound as .nam..." : "Save the nearest capture as .nam...";
    menu.addItem (entry (save, driveStepsChoices.size() + 1, false, [] (DriveMenu& m) { m.saver.save(); }));
    return menu;
}

void DriveMenu::show()
{
    if (seams.endTap)
        seams.endTap();
    if (! seams.showMenu)
        return;
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // No reply is needed, since the entries carry their own actions.
    seams.showMenu (build(), juce::PopupMenu::Options().withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }), nullptr);
}
} // namespace tonewell::face
