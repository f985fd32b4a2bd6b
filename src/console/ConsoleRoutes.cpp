// Where the console's clicks, keys and dropped files go, and the short captions they leave
// on the name tag. Message thread.
#include "console/Console.h"
#include "console/FileDrops.h"

#include "processor/ProcessorFace.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
namespace
{
constexpr int captionMs = 1500;
}

PointerRoutes::Areas Console::pointerAreas() const
{
    return { tunerFace.getBounds(), cabinetLegend.getBounds(), inputMeter.getBounds(), outputMeter.getBounds(),
             gateLamp.getBounds() };
}

// The event may come from a child of the stage, with a position relative to that child. Converting
// it to stage coordinates and whole pixels lets one set of areas serve every source.
juce::Point<int> Console::stagePointOf (const juce::MouseEvent& event) const
{
    return event.getEventRelativeTo (const_cast<juce::Component*> (&stage)).position.roundToInt();
}

// The route is worked out first and carried out in a fixed order: the product may take the click,
// then an open tap is closed, then the action runs. A click the product takes returns early, so
// neither of the later steps happens here.
void Console::mouseDown (const juce::MouseEvent& event)
{
    if (processorGone)
        return;
    const bool fromStage = event.originalComponent == &stage;
    const auto point = stagePointOf (event);
    const auto route = PointerRoutes::mouseDown (event.mods, fromStage, point, pointerAreas(), places.tunerDialOn,
                                                 rig.channels.usesCabinetSlots);
    if (route.askProduct && handleClick (point))
        return;
    if (route.endsTap)
        endTap();
    pointerAction (route.action, point);
}

void Console::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (processorGone)
        return;
    const auto route = PointerRoutes::doubleClick (event.mods, event.originalComponent == &stage, stagePointOf (event),
                                                   pointerAreas());
    if (route.endsTap)
        endTap();
    // The empty point is enough unless the action is `productPlainClick`, the one case of
    // `pointerAction` that reads it.
    pointerAction (route.action, {});
}

void Console::pointerAction (PointerRoutes::Action action, juce::Point<int> point)
{
    using Action = PointerRoutes::Action;
    switch (action)
    {
        case Action::nothing: break;
        case Action::productPlainClick: handlePlainClick (point); break;
        case Action::tunerMenu: showTunerMenu(); break;
        case Action::toggleTuner: flipParameter ("tuner_on"); break;
        case Action::drawnCabinetMenu: showDrawnCabs(); break;
        case Action::cabinetPanel: showCabs(); break;
        case Action::inputMenu: showInputMenu(); break;
        case Action::outputMenu: showOutputMenu(); break;
        case Action::settingsMenu: showSettingsMenu(); break;
        case Action::learnGate: learnGate(); break;
    }
}

// Returning false leaves the key unused, so JUCE can offer it to a parent component. A key the
// product takes through `channelKey` counts as used and skips the console's own commands.
bool Console::keyPressed (const juce::KeyPress& key)
{
    if (processorGone)
        return false;
    const auto route = KeyRoutes::route (key, fullScreen, standalone);
    if (route.askProduct && channelKey (key))
        return true;
    if (route.command == KeyRoutes::Command::none)
        return false;
    // The tap closes before the command runs, so an undo, for example, does not act inside a
    // gesture that is still open.
    if (KeyRoutes::endsTap (route.command))
        endTap();
    runKeyCommand (route);
    return true;
}

void Console::runKeyCommand (const KeyRoutes::Route& route)
{
    using Command = KeyRoutes::Command;
    auto& workspace = processor.getWorkspace();
    switch (route.command)
    {
        case Command::none: break;
        case Command::undo: workspace.undo(); break;
        case Command::redo: workspace.redo(); break;
        case Command::toggleFullScreen: setFullScreen (! fullScreen); break;
        case Command::leaveFullScreen: setFullScreen (false); break;
        case Command::selectSlot: workspace.select (route.slot); break;
        case Command::toggleGate: toggleGate(); break;
    }
}

// Reads the normalised value and writes the opposite end: 0.7 becomes 0, while 0.5 or less becomes
// 1. An unknown id changes nothing.
void Console::flipParameter (const juce::String& id)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
}

void Console::toggleGate()
{
    // Keeps the gate change out of the tap's undo step. When the key route has already closed the
    // tap, this second call returns at once.
    endTap();
    flipParameter ("gate_on");
    // Read back after the flip, so the caption names the state the parameter really reached; a
    // missing parameter reads as off.
    const auto* gate = parameter ("gate_on");
    const bool on = gate != nullptr && gate->getValue() > 0.5f;
    const auto bounds = gateLegend.getBoundsInParent().toFloat();
    sayForAMoment (on ? "GATE ON" : "GATE OFF", PointerRoutes::captionAbove (bounds));
}

void Console::learnGate()
{
    // One learner listens at a time: a running hum learn gives way.
    if (humLearner.isRunning())
        humLearner.cancel();
    gateLearner.begin();
}

// The tag is cleared by a delayed call that compares generations. With captions at 0 and 1000 ms,
// the call at 1500 ms finds generation 2 instead of 1 and leaves the tag; the one at 2500 ms
// clears it. The weak reference covers a console deleted during the wait.
void Console::sayForAMoment (const juce::String& text, juce::Point<float> at)
{
    nameTag.show (text, at);
    const int generation = ++captionGeneration;
    // A newer caption keeps the tag for its own full time.
    juce::Timer::callAfterDelay (captionMs, [weak = juce::WeakReference<Console> (this), generation] {
        if (auto* console = weak.get(); console != nullptr && console->captionGeneration == generation)
            console->nameTag.show ({}, {});
    });
}

bool Console::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (processorGone)
        return false;
    return FileDrops::isInterested (files, rig.channels.usesCabinetSlots);
}

void Console::fileDragEnter (const juce::StringArray&, int, int)
{
    nameTag.show (FileDrops::dropCaption, PointerRoutes::captionAbove (cabinetLegend.getBounds().toFloat()));
}

void Console::fileDragExit (const juce::StringArray&)
{
    nameTag.show ({}, {});
}

void Console::filesDropped (const juce::StringArray& files, int, int)
{
    if (processorGone)
        return;
    // The drop hides the caption itself and does not count on `fileDragExit` being called.
    nameTag.show ({}, {});
    shelf.addCabs (files);
}
} // namespace tonewell::face
