// The console's menus, sheet and cabinets: the menu objects and the cabinet shelf get what
// they need of the console as hooks, and the console's openers hand over to them; and the
// history marks and register keys kept in step with the workspace, with the amp's own state
// mended after a change that left it short. Message thread.
#include "console/Console.h"
#include "console/StandaloneHolder.h"

#include "processor/ProcessorFace.h"
#include "products/Engine.h"

namespace tonewell::face
{
ConsoleSide Console::sideOfMenus()
{
    // Built in the constructor's member list: every hook reaches the console only when called.
    ConsoleSide side;
    side.endTap = [this] { endTap(); };
    side.showSheet = [this] (std::unique_ptr<juce::Component> content) { showSheet (std::move (content)); };
    side.fullScreen = [this] { return fullScreen; };
    side.setFullScreen = [this] (bool on) { setFullScreen (on); };
    side.addWindowSections = [this] (juce::PopupMenu& menu) { addWindowSections (menu); };
    side.holderExists = [] { return StandaloneHolder::current() != nullptr; };
    side.gateLearning = [this] { return gateLearner.isRunning(); };
    side.learnGate = [this] { learnGate(); };
    side.driveSteps = [this] { return driveSteps; };
    side.setDriveSteps = [this] (bool steps) { setDriveSteps (steps); };
    side.setDivision = [this] (int index) {
        if (divisionWatch != nullptr)
            divisionWatch->setValueAsCompleteGesture ((float) index);
    };
    side.setReverbType = [this] (int index) {
        if (reverbTypeWatch != nullptr)
            reverbTypeWatch->setValueAsCompleteGesture ((float) index);
    };
    side.midiText = midiText;
    return side;
}

void Console::wireShelf()
{
    shelf.endTap = [this] { endTap(); };
    shelf.cabinetsChanged = [this] { cabinetsChanged(); };
    shelf.refreshChannel = [this] { refreshChannel(); };
    shelf.refreshCabinet = [this] { refreshCabinet(); };
    shelf.consoleSize = [this] { return juce::Point<int> (getWidth(), getHeight()); };
    shelf.showSheet = [this] (std::unique_ptr<juce::Component> content) { showSheet (std::move (content)); };
    shelf.closeSheet = [this] {
        if (auto* open = sheets.current(); open != nullptr && open->onClose)
            open->onClose();
    };
}

void Console::refreshHistory()
{
    const auto& workspace = processor.getWorkspace();
    const auto& slot = workspace.slots[(size_t) workspace.active];
    const bool canUndo = ! slot.undo.empty(), canRedo = ! slot.redo.empty();
    if (canUndo != picture->canUndo || canRedo != picture->canRedo || workspace.active != picture->activeSlot)
    {
        picture->canUndo = canUndo;
        picture->canRedo = canRedo;
        picture->activeSlot = workspace.active;
        if (const auto live = picture->hole().getIntersection (picture->getLocalBounds()); ! live.isEmpty())
            picture->repaint (live);
        // A face whose history keys draw their own marks dims them with the history.
        undoKey->repaint();
        redoKey->repaint();
    }
    for (int i = 0; i < 4; ++i)
        if (registerKeys[i]->isLit() != (i == workspace.active))
            registerKeys[i]->setLit (i == workspace.active);
    // The change may have moved the channel, the cabinet or the knobs' values: the face
    // follows now, and the amp's own state is mended later when the change left it short.
    refreshChannel();
    repair.check();
}

void Console::showSheet (std::unique_ptr<juce::Component> content)
{
    if (content != nullptr)
        sheets.show (std::move (content));
}

void Console::showCabs() { shelf.showCabs(); }
void Console::showDrawnCabs() { shelf.showDrawnCabs(); }
void Console::showTunerMenu() { menus.showTunerMenu(); }
void Console::showInputMenu() { menus.showInputMenu(); }
void Console::showOutputMenu() { menus.showOutputMenu(); }
void Console::showSettingsMenu() { menus.showSettingsMenu(); }
void Console::showGateMenu() { menus.showGateMenu(); }
void Console::showBoostMenu() { menus.showBoostMenu(); }
void Console::showReverbMenu() { menus.showReverbMenu (reverbLegend); }
void Console::showDelayMenu() { menus.showDelayMenu (divisionLegend); }
void Console::showPresetMenu()
{
    presetMenu.show (presetLegend);
}

void Console::showRegisterMenu (int slot)
{
    if (slot >= 0 && slot < 4 && registerKeys[slot] != nullptr)
        registerMenu.show (slot, *registerKeys[slot]);
}

void Console::showDriveMenu()
{
    driveMenu.show();
}

ConsoleSeams Console::seamsOfMenus()
{
    auto s = standardSeams (this);
    s.endTap = [this] { endTap(); };
    s.refresh = [this] { timerCallback(); };
    return s;
}

void Console::setDriveSteps (bool steps)
{
    // Stored with the product's settings and one undo step; the choice's callback updates
    // the knob.
    driveChoice.set (steps);
}
} // namespace tonewell::face
