/*
 * Supplies the desktop versions of the boxes, prompt, save dialog and menu as functions that can
 * be copied along with the seams. The boxes and the save dialog return at once, and the answer
 * arrives later through the callback passed in, so a caller must put what depends on the answer in
 * that callback.
 */
#include "console/ConsoleSeams.h"

#include "appkit/TextPrompt.h"
#include "editor/UiText.h"

#include <memory>

namespace tonewell::face
{
namespace
{
void warnBox (juce::Component* owner, const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withAssociatedComponent (owner)
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK"),
                                  nullptr);
}

// Result 1 is the first button, the one that agrees. Cancelling gives another result and ends
// without a call, as does an empty `onAgree`.
void questionBox (juce::Component* owner, const juce::String& title, const juce::String& message, const juce::String& agree,
                  std::function<void()> onAgree)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withAssociatedComponent (owner)
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (agree)
                                      .withButton ("Cancel"),
                                  [onAgree = std::move (onAgree)] (int result) {
                                      if (result == 1 && onAgree)
                                          onAgree();
                                  });
}

// The dialog object stays in the seam (so in its console) until the next save replaces it.
auto saveDialog()
{
    // A chooser must live as long as its dialog is open, so it cannot be a local of the call. The
    // shared pointer makes the lambda copyable, which `std::function` requires, and lets copies of
    // the seams share one slot: a save started from one copy replaces the dialog opened from
    // another.
    auto holder = std::make_shared<std::unique_ptr<juce::FileChooser>>();
    return [holder] (const juce::String& title, const juce::File& proposed, const juce::String& pattern, ConsoleSeams::FileReply reply) {
        *holder = std::make_unique<juce::FileChooser> (title, proposed, pattern, true);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;
        (*holder)->launchAsync (flags, [reply = std::move (reply)] (const juce::FileChooser& chooser) {
            if (reply)
                reply (chooser.getResult());
        });
    };
}
} // namespace

ConsoleSeams standardSeams (juce::Component* owner)
{
    // The boxes may outlive the owner: they hold it only through a safe pointer.
    juce::Component::SafePointer<juce::Component> safeOwner (owner);
    ConsoleSeams seams;
    // The pointer is resolved when the box is shown, not when the seams are made. An owner deleted
    // in between gives null, and the box then has no associated component.
    seams.warn = [safeOwner] (const juce::String& title, const juce::String& message) { warnBox (safeOwner.getComponent(), title, message); };
    seams.ask = [safeOwner] (const juce::String& title, const juce::String& message, const juce::String& agree, std::function<void()> onAgree) {
        questionBox (safeOwner.getComponent(), title, message, agree, std::move (onAgree));
    };
    seams.askText = [] (const juce::String& title, const juce::String& initial, ConsoleSeams::TextReply reply) {
        vardo::appkit::textPrompt (title, initial, std::move (reply));
    };
    // Called once here, so each set of seams made by this function has its own dialog slot.
    seams.chooseSaveFile = saveDialog();
    seams.showMenu = [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, ConsoleSeams::MenuReply reply) {
        showMenuHooked (menu, options, std::move (reply));
    };
    return seams;
}
} // namespace tonewell::face
