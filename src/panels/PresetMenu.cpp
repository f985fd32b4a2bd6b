/*
 * Turns menu choices into preset actions and keeps the shown name in step with them. A click runs
 * show, build and choose in turn, and choose hands over to the action for loading, saving,
 * deleting or resetting. The menu, the name prompt and the replace question may answer later, so
 * their callbacks hold a weak reference and do nothing once this object is gone. A refused load or
 * a failed write leaves the old name in place.
 */
#include "panels/PresetMenu.h"

#include "appkit/TextPrompt.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

namespace tonewell
{
PresetMenu::PresetMenu (ProcessorFace& p) : processor (p), presets (p)
{
    // The processor keeps the name with its saved state: a new window, or the program
    // started again, names the preset that was playing.
    if (processor.getPresetName().isNotEmpty())
        currentPreset = processor.getPresetName();
    showProblem = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK"),
                                      nullptr);
    };
    askReplace = [] (const juce::String& title, const juce::String& message, std::function<void()> onReplace) {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, "Replace", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([onReplace] (int result) {
                                                // The box reports 1 for Replace and 0 for Cancel.
                                                if (result == 1 && onReplace)
                                                    onReplace();
                                            }));
    };
    askName = [] (const juce::String& title, const juce::String& initial, std::function<void (juce::String)> onOk) {
        vardo::appkit::textPrompt (title, initial, std::move (onOk));
    };
}

juce::PopupMenu PresetMenu::build (const juce::StringArray& names) const
{
    juce::PopupMenu menu;
    if (names.isEmpty())
        menu.addItem (-1, "No presets yet", false, false);
    // Ids start at 1 because a popup menu reports 0 when it is dismissed.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, names[i] == currentPreset);
    menu.addSeparator();
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, juce::String::fromUTF8 ("Save as\xe2\x80\xa6"));
    menu.addSeparator();
    // Greyed out while the current name is not in the list, such as "Default" before a preset of
    // that name is saved.
    menu.addItem (deleteId, "Delete", names.contains (currentPreset));
    menu.addSeparator();
    menu.addItem (resetId, "Reset to default");
    return menu;
}

void PresetMenu::show (juce::Component& target)
{
    const auto names = presets.list();
    juce::WeakReference<PresetMenu> self (this);
    // The callback keeps the list the menu was built from: an id must be looked up in the names
    // the user saw, even if the folder changes while the menu is open.
    showMenuHooked (build (names), juce::PopupMenu::Options().withTargetComponent (&target), [self, names] (int result) {
        if (self != nullptr)
            self->choose (result, names);
    });
}

void PresetMenu::choose (int result, const juce::StringArray& names)
{
    // With three names, results 1 to 3 pick names[0] to names[2]; the fixed ids lie far above any
    // real list length, so the two ranges do not meet.
    if (result >= 1 && result <= names.size())
        loadPreset (names[result - 1]);
    else if (result == saveId)
        savePreset (false);
    else if (result == saveAsId)
        savePreset (true);
    else if (result == deleteId)
        deleteCurrent();
    else if (result == resetId)
        resetToDefault();
}

void PresetMenu::loadPreset (const juce::String& name)
{
    const auto problem = presets.load (name);
    if (problem.isNotEmpty())
    {
        if (showProblem)
            showProblem ("Not loaded", problem);
        return;
    }
    setCurrent (name);
}

void PresetMenu::savePreset (bool asNew)
{
    // A name that is not in the list has nothing to rewrite, so Save then asks for a name just as
    // "Save as" does.
    if (! asNew && presets.list().contains (currentPreset))
    {
        writePreset (currentPreset);
        return;
    }
    if (! askName)
        return;
    juce::WeakReference<PresetMenu> self (this);
    askName ("Save preset", currentPreset, [self] (juce::String text) {
        const auto name = text.trim();
        if (self != nullptr && name.isNotEmpty())
            self->saveUnderName (name);
    });
}

void PresetMenu::saveUnderName (const juce::String& name)
{
    // A name of nothing but characters no file name holds would give a hidden file that
    // no list shows.
    const auto legal = juce::File::createLegalFileName (name);
    if (legal.isEmpty() || legal.startsWithChar ('.'))
    {
        if (showProblem)
            showProblem ("Not saved", name + "\n\nThe name has no character a file name can hold, or begins with a point. Please choose another name.");
        return;
    }
    // The file that fileFor returns decides here, not the typed text, since that is the file a
    // write would replace.
    const auto file = presets.store().fileFor (name);
    const auto stored = file.getFileNameWithoutExtension();
    if (! file.exists())
    {
        writePreset (name);
        return;
    }
    // Another name may map to the same file ("Crunch?" and "Crunch", or long names cut to
    // the same length): say which preset would go.
    const auto message = stored == name ? "A preset named \"" + name + "\" exists already. Replace it with what plays now?"
                                        : "\"" + name + "\" is saved under the file name \"" + stored
                                              + "\", and a preset of that name exists already. Replace it with what plays now?";
    if (! askReplace)
        return;
    juce::WeakReference<PresetMenu> self (this);
    askReplace ("Replace preset?", message, [self, name] {
        if (self != nullptr)
            self->writePreset (name);
    });
}

// The name becomes current only once the file is written; an empty name fails without a message.
void PresetMenu::writePreset (const juce::String& name)
{
    if (presets.write (name))
    {
        setCurrent (name);
        return;
    }
    // The cell would show the same name either way: say so rather than seem to have saved.
    if (showProblem && name.isNotEmpty())
        showProblem ("Not saved", name + "\n\nThe preset could not be written: the preset folder does not take new files, "
                                          "or the disk is full. A preset saved earlier under this name is kept as it was.");
}

void PresetMenu::deleteCurrent()
{
    // A preset whose file is already gone counts as removed, so the name still falls back to
    // "Default". What plays is left as it is.
    if (! presets.remove (currentPreset))
    {
        if (showProblem)
            showProblem ("Not deleted", currentPreset + "\n\nThe preset file could not be deleted: the preset folder does not allow it.");
        return;
    }
    setCurrent ("Default");
}

void PresetMenu::resetToDefault()
{
    presets.resetToDefault();
    setCurrent ("Default");
}

// Both copies of the name are set before the callback, so a listener reads the new one from
// either. The callback also runs when the same name is set again, as after a plain Save.
void PresetMenu::setCurrent (const juce::String& name)
{
    currentPreset = name;
    processor.setPresetName (name);
    if (onCurrentChanged)
        onCurrentChanged();
}
} // namespace tonewell
