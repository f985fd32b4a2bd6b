#pragma once

#include "appkit/UpdateChecker.h"
#include "appkit/VersionTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vardo::appkit
{
// The small two-line version display every product's editor carries: the running
// version, the plug-in format word under it and a dot when a newer release is known. A
// click opens the about and update panel in a call-out box at the badge; `showAbout` opens
// it centred in a dimming overlay over a host component (the footer's version column).
// Message thread only.
class VersionBadge : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    using MarkDrawer = std::function<void (juce::Graphics&, float x, float y, float size)>;
    using VersionInfo = versiontext::VersionInfo;

    // A credited library of the version table.
    struct Credit
    {
        juce::String name;
        juce::String version;    // in the form `parseVersionText` reads
        juce::String repository; // owner/name; links only when set
        juce::String commit;     // replaces the parsed commit when set
        juce::String state;      // replaces the parsed state when set
    };

    // What the about panel shows of a product; copied into every panel.
    struct Config
    {
        juce::String product;
        juce::String byline;
        juce::String productUrl;
        juce::String makerUrl; // productUrl when empty
        juce::String commit;
        juce::int64 buildStamp = 0; // YYYYMMDDhhmmss, UTC
        bool dirty = false;
        juce::String platform;
        juce::String architecture;
        juce::String infoExtra;
        juce::String licence;
        std::vector<Credit> credits;
        juce::String coreName;
        juce::String coreVersion; // the optional second row exists only when set
        juce::String coreRepository;
        MarkDrawer drawProductMark;
        MarkDrawer drawMakerMark;
        juce::Colour accent { 0xff9778ff };
        juce::Colour link { 0xffb9a6ff };
        juce::Colour highlight { 0xffff8a3d };
        juce::Colour text { 0xffece9f6 };
        juce::Colour background { 0xff111119 };
        juce::String updateNote;
        juce::String privacyNote;
        // Said instead of the update section in a build that names no release service.
        juce::String noServiceNote;
        juce::String notice;
        juce::String supportHeading;
        juce::String supportLinkText;
        juce::String supportUrl; // the support section exists only when set
    };

    class Panel;
    class AboutOverlay;

    // Starts a check and hands its outcome to the callback (message thread, once).
    using CheckStarter = std::function<void (std::function<void (UpdateChecker::Result)>)>;

    // `typeface` letters the panel's titles (the default face in bold when null).
    VersionBadge (UpdateChecker& checker, Config config, juce::String wrapperWord, juce::Typeface::Ptr typeface = nullptr);
    ~VersionBadge() override;

    // Opens the panel centred in an overlay over `host` (the top-level ancestor when null);
    // a badge without any parent opens the call-out instead. At most one overlay.
    void showAbout (juce::Component* host);
    // Opens the panel in a call-out box anchored at the badge; the box owns it.
    void showCallOut();
    std::unique_ptr<Panel> makePanel();

    static juce::String withV (juce::String text) { return versiontext::withV (std::move (text)); }
    static VersionInfo parseVersionText (juce::String text) { return versiontext::parseVersionText (std::move (text)); }
    // JUCE's wrapper type description, empty outside its list.
    static juce::String wrapperWordFor (int wrapperType);

    UpdateChecker& getChecker() const noexcept { return checker; }
    const Config& getConfig() const noexcept { return config; }
    const juce::String& getWrapperWord() const noexcept { return wrapperWord; }
    AboutOverlay* getOverlay() const noexcept { return overlay.get(); }

    // How panels start checks: the checker's `start` unless replaced (tests).
    CheckStarter startCheck;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    UpdateChecker& checker;
    Config config;
    juce::String wrapperWord;
    juce::Typeface::Ptr typeface;
    std::unique_ptr<AboutOverlay> overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionBadge)
};

// The dimming layer that covers a host component and holds one centred panel. Escape or a
// click on the dim area closes it (through `onClose`, which the badge defers).
class VersionBadge::AboutOverlay : public juce::Component,
                                   private juce::ComponentListener
{
public:
    AboutOverlay (std::unique_ptr<Panel> panel, juce::Component& host);
    ~AboutOverlay() override;

    Panel& getPanel() const noexcept { return *panel; }
    std::function<void()> onClose;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    std::unique_ptr<Panel> panel;
    juce::Component::SafePointer<juce::Component> host;
};
} // namespace vardo::appkit
