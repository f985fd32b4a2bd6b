// The Mossden editor's steering, keys, channel hooks and window menu. Message thread.
#include "mossden/MossdenEditor.h"

#include "appkit/SettingsStore.h"
#include "face/MossdenGeometry.h"
#include "mossden/SkyModes.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

namespace tonewell::mossden
{
// Looks the stage point up in the cockpit picture and reads its alpha; below 16 of 255 counts as
// clear. Without a picture no press can steer.
bool MossdenEditor::onClearGlass (juce::Point<float> stagePoint) const
{
    const auto& cockpit = Pieces::art.cockpit;
    if (! cockpit.isValid())
        return false;
    const int x = (int) stagePoint.x, y = (int) stagePoint.y;
    // A coarse box around the glass comes first, with its right and bottom edges excluded: x 152
    // to 1519, y 29 to 269. Clear pixels elsewhere in the picture do not count.
    if (x < 152 || x >= 1520 || y < 29 || y >= 270)
        return false;
    // One scale from the width serves both axes. With a picture 3344 pixels wide it is 2, so stage
    // point 400, 100 reads pixel 800, 200.
    const float s = (float) cockpit.getWidth() / 1672.0f;
    const int px = (int) ((float) x * s), py = (int) ((float) y * s);
    if (px < 0 || py < 0 || px >= cockpit.getWidth() || py >= cockpit.getHeight())
        return false;
    return cockpit.getPixelAt (px, py).getAlpha() < 16;
}

// A plain press on clear glass starts steering and stops here; other presses go on to the console.
// Points are taken relative to the stage, the units onClearGlass expects.
void MossdenEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    const auto point = e.getEventRelativeTo (&stage).position;
    const bool onStage = e.originalComponent == &stage;
    if (onStage && ! e.mods.isPopupMenu() && onClearGlass (point))
    {
        steeringDrag = true;
        pressMoved = false;
        // The arrow keys steer only while the editor itself has the focus, so the press takes it.
        // JUCE requires a component to be showing for that.
        if (isShowing())
            grabKeyboardFocus();
        dragStartX = point.x;
        return;
    }
    Console::mouseDown (e);
}

void MossdenEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    if (! steeringDrag)
        return;
    const float x = e.getEventRelativeTo (&stage).position.x;
    if (e.getDistanceFromDragStart() > 0)
        pressMoved = true;
    // A drag of a quarter of the windshield gives full steering, but never less than 40 units: for
    // a width of 1200, a drag of 150 gives 0.5.
    const float reach = std::max (face::mossden::windshield.width / 4.0f, 40.0f);
    steering.dragSteer = juce::jlimit (-1.0f, 1.0f, (x - dragStartX) / reach);
    if (steering.onSteer)
        steering.onSteer (steering.total());
}

void MossdenEditor::mouseUp (const juce::MouseEvent& e)
{
    if (! hasProcessor())
        return;
    if (! steeringDrag)
        return;
    // Letting go removes the drag's share alone, so an arrow key still held keeps steering. A
    // press that never moved counts as a click and opens the window menu.
    steeringDrag = false;
    steering.dragSteer = 0.0f;
    if (steering.onSteer)
        steering.onSteer (steering.total());
    if (pressMoved || e.mouseWasDraggedSinceMouseDown())
        return;
    endTap();
    juce::PopupMenu menu;
    addWindowSections (menu);
    if (showWindowMenu)
        showWindowMenu (menu);
    else
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

// A hidden editor may never see the mouse or key released, so all steering inputs are zeroed and
// the sky is straightened.
void MossdenEditor::visibilityChanged()
{
    if (isVisible())
        return;
    steeringDrag = false;
    steering.baseSteer = 0.0f;
    steering.dragSteer = 0.0f;
    steering.keySteer = 0.0f;
    if (steering.onSteer)
        steering.onSteer (0.0f);
}

bool MossdenEditor::keyPressed (const juce::KeyPress& key)
{
    if (! hasProcessor())
        return false;
    // The arrows are claimed here so the console does not act on them; the steering itself happens
    // in keyStateChanged.
    if (hasKeyboardFocus (false) && (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey))
        return true;
    return Console::keyPressed (key);
}

bool MossdenEditor::keyStateChanged (bool)
{
    if (! hasProcessor())
        return false;
    if (! hasKeyboardFocus (false))
        return false;
    return steering.keysChanged();
}

void MossdenEditor::focusLost (FocusChangeType)
{
    // Key releases go elsewhere once the focus is gone, so the keys' share is dropped here; a drag
    // in progress keeps its own.
    steering.keySteer = 0.0f;
    if (steering.onSteer)
        steering.onSteer (steering.total());
}

//==============================================================================
void MossdenEditor::leverTo (int detent, bool callBack)
{
    // Sets the new detent and lets the lever's timer work towards the target. The callback runs
    // when asked for and only on a real change, so choosing the current detent again does not
    // select its channel twice.
    const int before = lever.detent;
    lever.detent = detent;
    lever.target = (float) detent;
    lever.startTimerHz (60);
    if (callBack && detent != before && lever.onDetent)
        lever.onDetent (detent);
}

void MossdenEditor::showChannel (int channel)
{
    // Follows a channel change made elsewhere, without calling back, since that would select the
    // channel again. A lever in the user's hand is left alone, while the still sky follows
    // regardless.
    if (! lever.dragging && channel != lever.detent)
        leverTo (juce::jlimit (0, 3, channel), false);
    if (channel != stillSky.channel)
    {
        stillSky.channel = channel;
        stillSky.repaint();
    }
}

bool MossdenEditor::channelKey (const juce::KeyPress& key)
{
    // Key code 49 is the digit 1, so keys 1 to 4 give detents 0 to 3. During a drag the key is
    // claimed but does nothing.
    const int k = key.getKeyCode() - 49;
    if (k < 0 || k > 3)
        return false;
    if (lever.dragging)
        return true;
    leverTo (std::min (k, 3), true);
    return true;
}

// Numbers outside 0 to 3 are ignored here, whereas showChannel clamps them.
void MossdenEditor::chooseChannel (int channel)
{
    if (channel < 0 || channel > 3 || lever.dragging)
        return;
    leverTo (channel, true);
}

void MossdenEditor::setBoost (bool on)
{
    if (auto* p = parameter ("preamp_boost"))
        p->setValueNotifyingHost (p->convertTo0to1 (on ? 1.0f : 0.0f));
}

//==============================================================================
int MossdenEditor::shownSkyMode() const
{
    return glFailed && skyMode == openglSky ? cpuSky : skyMode;
}

bool MossdenEditor::litByGuitar() const
{
    const bool* flag = prefs::litByGuitar (processor.getProduct());
    return flag != nullptr && *flag;
}

void MossdenEditor::addWindowSections (juce::PopupMenu& menu)
{
    // addItem takes enabled before ticked, the reverse of this helper's order.
    const auto choice = [&menu] (const juce::String& text, bool ticked, bool enabled, std::function<void()> action) {
        menu.addItem (text, enabled, ticked, std::move (action));
    };
    menu.addSectionHeader ("WINDOW");
    const auto& views = windowViews();
    // The index in the list is the view number that chooseView stores, so the order of the names
    // matters; entry 0 is given its own wording.
    for (int i = 0; i < views.size(); ++i)
        choice (i == 0 ? juce::String ("Stars only") : views[i], monitor.mode == i, true, [this, i] { chooseView (i); });
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        choice ("Full screen", fullScreen, true, [this] { setFullScreen (! fullScreen); });

    menu.addSectionHeader ("STARS");
    const int shown = shownSkyMode();
    choice (glFailed ? juce::String (juce::CharPointer_UTF8 ("OpenGL \xe2\x80\x94 not available here")) : juce::String ("OpenGL"),
            shown == openglSky, ! glFailed, [this] { chooseSky (openglSky); });
    choice ("CPU", shown == cpuSky, true, [this] { chooseSky (cpuSky); });
    choice ("Off", shown == offSky, true, [this] { chooseSky (offSky); });
    const bool lit = litByGuitar();
    choice ("Lit by the guitar", lit, shown == openglSky, [this, lit] { flipLit (lit); });
}

// Applies a view without storing it, as build needs for the stored one; chooseView does both. View
// 0 stops the timer, view 1 runs at 30 Hz and the others at 60.
void MossdenEditor::showView (int view)
{
    monitor.mode = view;
    monitor.setVisible (view != 0);
    if (view == 0)
        monitor.stopTimer();
    else
        monitor.startTimerHz (view == 1 ? 30 : 60);
    monitor.repaint();
}

void MossdenEditor::chooseView (int view)
{
    settings().set ("window", view);
    showView (view);
}

void MossdenEditor::flipLit (bool shown)
{
    // The flag in memory is changed when the product has one, and the setting is stored either
    // way.
    if (bool* flag = prefs::litByGuitar (processor.getProduct()))
        *flag = ! shown;
    settings().set ("view_lit_by_guitar", ! shown);
}
} // namespace tonewell::mossden
