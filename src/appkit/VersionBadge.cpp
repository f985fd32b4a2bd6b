/*
 * Draws the version display and opens the about panel in one of two ways, both fed by `makePanel`.
 * A click goes through `showCallOut`, where the call-out box owns the panel; `showAbout` builds an
 * overlay that the badge owns and that owns its panel. The overlay follows its host's size as a
 * component listener, and its close requests come back to the badge as queued messages. Whether
 * the dot shows is read from the checker at each paint, so the badge holds no update state.
 */
#include "appkit/VersionBadge.h"

#include "appkit/VersionBadgePanel.h"

namespace vardo::appkit
{
namespace
{
const juce::Colour idleVersionColour { 0xff8a8a92 };

// The result is not null: a component without a parent is its own top level, which callers detect
// by comparing it with the badge.
juce::Component* topLevelOf (juce::Component& component)
{
    auto* top = &component;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    return top;
}
} // namespace

VersionBadge::VersionBadge (UpdateChecker& checkerToUse, Config configToUse, juce::String wrapperWordToUse,
                            juce::Typeface::Ptr typefaceToUse)
    : checker (checkerToUse),
      config (std::move (configToUse)),
      wrapperWord (std::move (wrapperWordToUse)),
      typeface (std::move (typefaceToUse))
{
    // Goes through a replaceable member, so panels need not call the checker directly. The lambda
    // holds `this`, which stays valid because the badge cannot be copied.
    startCheck = [this] (std::function<void (UpdateChecker::Result)> callback) { checker.start (std::move (callback)); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (config.product + " " + withV (checker.getConfig().currentVersion) + " (" + wrapperWord
                + ") \xe2\x80\x94 click to check for updates");
}

VersionBadge::~VersionBadge()
{
    overlay.reset(); // unregisters from its host and deletes its panel first
}

juce::String VersionBadge::wrapperWordFor (int wrapperType)
{
    // JUCE's own description asserts outside its list; this one is quietly empty there.
    static const char* const words[] = { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    // The number is used as an index, so the words must keep the order of JUCE's wrapper types: 2
    // gives "VST3", 8 gives "LV2", and 9 or -1 gives an empty string.
    return wrapperType >= 0 && wrapperType < static_cast<int> (std::size (words)) ? juce::String (words[wrapperType]) : juce::String();
}

std::unique_ptr<VersionBadge::Panel> VersionBadge::makePanel()
{
    return std::make_unique<Panel> (*this, config, wrapperWord, typeface);
}

void VersionBadge::showAbout (juce::Component* host)
{
    if (host == nullptr)
        host = topLevelOf (*this);
    // An overlay cannot be a child of the badge it belongs to, so a badge that is its own top
    // level uses the call-out.
    if (host == nullptr || host == this)
    {
        showCallOut();
        return;
    }

    overlay.reset(); // at most one: an open overlay goes first
    auto panel = makePanel();
    panel->setVisible (true);
    overlay = std::make_unique<AboutOverlay> (std::move (panel), *host);

    // Closing is deferred: the panel or overlay is never deleted inside its own handler,
    // and a badge that has gone meanwhile leaves nothing to do.
    juce::Component::SafePointer<VersionBadge> safeThis (this);
    auto closeLater = [safeThis] {
        juce::MessageManager::callAsync ([safeThis] {
            if (safeThis != nullptr)
                safeThis->overlay.reset();
        });
    };
    auto& shown = overlay->getPanel();
    // The panel's close button and the overlay's dim area or Escape lead to the same deferred
    // reset; a second request finds `overlay` empty and does nothing.
    shown.onClose = closeLater;
    overlay->onClose = closeLater;
    shown.inOverlay = true;
    shown.getCloseButton().setVisible (true);

    overlay->setLookAndFeel (&getLookAndFeel());
    overlay->setVisible (true);
    host->addAndMakeVisible (*overlay);
    overlay->toFront (true);
    if (overlay->isShowing()) // a host that is not on screen cannot give focus
        overlay->grabKeyboardFocus();
}

void VersionBadge::showCallOut()
{
    auto* top = topLevelOf (*this);
    // With a parent given, the call-out box expects the area in that parent's coordinates, hence
    // the conversion from the badge's own.
    const auto area = top == this ? getLocalBounds() : top->getLocalArea (this, getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (makePanel(), area, top == this ? nullptr : top);
    box.setLookAndFeel (&getLookAndFeel());
}

void VersionBadge::mouseUp (const juce::MouseEvent& event)
{
    // The release may happen elsewhere after a drag; leaving the badge before letting go cancels
    // the click.
    if (getLocalBounds().contains (event.getPosition()))
        showCallOut();
}

void VersionBadge::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The version takes the top 56 percent. The dot's centre at 0.28 * h is the middle of that
    // row: for a height of 50 the row is 28 high and the centre lies at 14.
    const auto h1 = 0.56f * h;
    const bool known = checker.updateAvailable();

    const auto version = withV (checker.getConfig().currentVersion);
    const juce::Font versionFont (14.0f, juce::Font::bold);
    g.setFont (versionFont);
    g.setColour (known ? config.link : idleVersionColour);
    g.drawText (version, juce::Rectangle<float> (0.0f, 0.0f, w, h1), juce::Justification::centredLeft, false);

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (config.accent.withAlpha (static_cast<juce::uint8> (0xe6)));
    g.drawText (wrapperWord, juce::Rectangle<float> (0.0f, h1, w, h - h1), juce::Justification::centredLeft, false);

    if (known)
    {
        // The dot is 6 wide and centred 7 past the text, which leaves a gap of 4.
        const auto centreX = versionFont.getStringWidthFloat (version) + 7.0f;
        g.setColour (config.highlight);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ centreX, 0.28f * h }));
    }
}

//==============================================================================
VersionBadge::AboutOverlay::AboutOverlay (std::unique_ptr<Panel> panelToShow, juce::Component& hostToCover)
    : panel (std::move (panelToShow)),
      host (&hostToCover)
{
    setWantsKeyboardFocus (true);
    addAndMakeVisible (*panel);
    // Calls `resized`, which uses `panel`; the member initialiser has already set it.
    setBounds (hostToCover.getLocalBounds());
    hostToCover.addComponentListener (this);
}

VersionBadge::AboutOverlay::~AboutOverlay()
{
    // The host may have been deleted first; the SafePointer is then null and there is nothing to
    // unregister from.
    if (host != nullptr)
        host->removeComponentListener (this);
    // Dropped before the panel is deleted, so nothing during the overlay's teardown can ask for
    // another close.
    onClose = nullptr;
    panel.reset();
}

void VersionBadge::AboutOverlay::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the panel stay with the panel; only the dim area closes.
    if (event.eventComponent == this && onClose)
        onClose();
}

void VersionBadge::AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x38)));
}

bool VersionBadge::AboutOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown())
    {
        if (onClose)
            onClose();
        // Escape counts as handled even without a close handler; with a modifier held it is passed
        // on.
        return true;
    }
    return false;
}

void VersionBadge::AboutOverlay::resized()
{
    // An overlay 400 wide puts a panel 300 wide at 50. A panel larger than the overlay gets a
    // negative position and overhangs evenly on both sides.
    panel->setTopLeftPosition ((getWidth() - panel->getWidth()) / 2, (getHeight() - panel->getHeight()) / 2);
}

void VersionBadge::AboutOverlay::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // Bounds are relative to the host, so the origin stays 0, 0 wherever the host moves; a new
    // size triggers `resized` and centres the panel again.
    setBounds (0, 0, component.getWidth(), component.getHeight());
}
} // namespace vardo::appkit
