/*
 * Tests the version badge, its about panel and the overlay or call-out around it, without network,
 * browser or system clipboard. The fixture builds a checker over a temporary settings file and a
 * badge that refers to it, and puts recorders in place of startCheck, the clipboard and the link
 * opener. A test sets stored keys, calls make, drives the badge or panel with made-up events, and
 * pumps the message loop where an action is deferred. It then reads component state or pixels of
 * an offscreen image. The last two tests check the texts of the program's own config.
 */
#include "appkit/Clipboard.h"
#include "appkit/VersionBadgePanel.h"
#include "appkit/WebLink.h"
#include "editor/UiText.h"
#include "CheckoutPaths.h"
#include "panels/AboutConfig.h"
#include "panels/Chrome.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

using vardo::appkit::UpdateChecker;
using vardo::appkit::VersionBadge;
using Panel = vardo::appkit::VersionBadge::Panel;

namespace
{
// Builds a single click without a drag: the position is in the component's own coordinates and
// equals the mouse-down position. The component is also the event's source, which lets a test hand
// one component an event that came from another.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c, juce::Time::getCurrentTime(),
                             at, juce::Time::getCurrentTime(), 1, false);
}

// Runs the message loop for the given time, so that work put off to a later message, such as a
// triggered click or a queued close, gets done.
void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Paints the component with its children into an image that starts fully transparent. A pixel with
// alpha 0 afterwards is one that nothing was drawn on.
juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// A checker that never asks anyone, over a settings file of the test's own.
class BadgeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = juce::File::createTempFile (".settings");
        settings = std::make_unique<juce::PropertiesFile> (file, juce::PropertiesFile::Options());
        // Clipboard texts and opened links end in lists of the fixture. The opener returns true to
        // report that the link was opened.
        vardo::appkit::setClipboardSink ([this] (const juce::String& text) { clipboard.add (text); });
        vardo::appkit::setWebLinkOpener ([this] (const juce::String& url) {
            opened.add (url);
            return true;
        });
    }

    void TearDown() override
    {
        // The order matters: the badge refers to the checker, and the checker reaches the settings
        // through its callback, so they go in that order. Both hooks capture this fixture and must
        // be taken out before it goes. The settings may still write on destruction, so the file is
        // deleted last.
        badge.reset();
        checker.reset();
        vardo::appkit::setClipboardSink (nullptr);
        vardo::appkit::setWebLinkOpener (nullptr);
        settings.reset();
        file.deleteFile();
    }

    // `withService` false: a build that names no release service.
    void make (const juce::String& version = "0.13.0", VersionBadge::Config config = plainConfig(), bool withSettings = true,
               bool withService = true)
    {
        // A test may call make repeatedly. The old badge has to go before the checker it refers to
        // is replaced further down.
        badge.reset();
        UpdateChecker::Config c;
        c.repository = "owner/name";
        // Without this address the checker counts as not configured, which is what the panel goes
        // by.
        if (withService)
            c.apiBase = "https://api.github.com";
        c.productName = "Tonewell";
        c.currentVersion = version;
        if (withSettings)
            c.settings = [this] { return settings.get(); };
        c.lastSeenKey = "updateLastSeenLatest";
        c.lastCheckKey = "updateLastCheckEpoch";
        c.autoCheckKey = "updateAutoCheck";
        checker = std::make_unique<UpdateChecker> (c);
        badge = std::make_unique<VersionBadge> (*checker, std::move (config), "Standalone");
        // Stands in for the real check: nothing is sent, the call is counted, and the callback is
        // kept so that the test can deliver any result at the moment it chooses.
        badge->startCheck = [this] (std::function<void (UpdateChecker::Result)> callback) {
            ++starts;
            pending = std::move (callback);
        };
    }

    // The smallest layout: one credit, no support link and no notice. Tests that need more add to
    // a copy.
    static VersionBadge::Config plainConfig()
    {
        VersionBadge::Config config;
        config.product = "Tonewell";
        config.byline = "by Quarrybell";
        config.productUrl = "https://quarrybell.example/tonewell/?utm_source=tonewell";
        config.commit = "1a2b3c4";
        config.buildStamp = 20250301083000;
        config.platform = "Linux";
        config.architecture = "x86_64";
        config.licence = "GPL-3.0-or-later";
        config.credits = { { "JUCE", "v7.0.5", "juce-framework/JUCE", {}, {} } };
        config.updateNote = "Asks GitHub for the latest release. Nothing is sent to us.";
        config.privacyNote = "The check goes to the GitHub site.";
        config.noServiceNote = "This build has no update service: it never checks for updates and sends nothing anywhere.";
        return config;
    }

    juce::File file;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<UpdateChecker> checker;
    std::unique_ptr<VersionBadge> badge;
    std::function<void (UpdateChecker::Result)> pending;
    int starts = 0;
    juce::StringArray clipboard, opened;
};

// Compares the colour channels one by one and ignores alpha, so callers check alpha themselves.
// The tolerance takes in the blending at the edges of drawn shapes.
bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Counts well-covered pixels only: alpha must be above 200, so faint edge pixels and untouched
// ones are left out. The right and bottom edges of the area are not included.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 200 && near (image.getPixelAt (x, y), colour, tolerance))
                ++n;
    return n;
}
} // namespace

TEST_F (BadgeFixture, BadgeShowsTheVersionAndADotOnlyWhenANewerReleaseIsKnown)
{
    struct Case
    {
        const char* running;
        const char* lastSeen;
        const char* shown;
        bool known;
    };
    // The badge writes a small v whatever the running version has: "V1.2.3" is shown as "v1.2.3".
    // The dot depends on the stored version being above the running one, not on a check in this
    // run.
    const Case cases[] = {
        { "0.13.0", "", "v0.13.0", false },
        { "0.13.0", "0.14.0", "v0.13.0", true },
        { "V1.2.3", "1.3.0", "v1.2.3", true },
    };
    for (const auto& c : cases)
    {
        settings->clear();
        // An empty text stands for a key that was never stored.
        if (*c.lastSeen != 0)
            settings->setValue ("updateLastSeenLatest", c.lastSeen);
        make (c.running);
        badge->setSize (90, 32);
        const auto image = paintOf (*badge);
        const auto& config = badge->getConfig();

        // The dot sits 7 px after the version as the badge spells it.
        const auto dotX = juce::roundToInt (juce::Font (14.0f, juce::Font::bold).getStringWidthFloat (c.shown) + 7.0f);
        // For the height of 32 this is 8.96, rounded to 9.
        const auto dotY = juce::roundToInt (0.28f * 32.0f);
        // One comparison covers both ways: with an update known the pixel must have the highlight
        // colour, and without one it must not.
        EXPECT_EQ (near (image.getPixelAt (dotX, dotY), config.highlight, 8) && image.getPixelAt (dotX, dotY).getAlpha() > 200, c.known)
            << c.running;

        // Ends 5 px before the dot's centre, so the dot does not count as text, and at 0.56 * 32 =
        // 17.92, so 18 px down, above the second line.
        const auto firstLine = juce::Rectangle<int> (0, 0, dotX - 5, juce::roundToInt (0.56f * 32.0f));
        // The version is in the link colour if an update is known and in grey if not. More than 10
        // matching pixels means drawn text and not a chance match.
        EXPECT_EQ (countNear (image, firstLine, config.link, 12) > 10, c.known) << c.running;
        EXPECT_EQ (countNear (image, firstLine, juce::Colour (0xff8a8a92), 12) > 10, ! c.known) << c.running;
        // The format word in the accent colour on the second line.
        EXPECT_GT (countNear (image, { 0, 19, 90, 13 }, config.accent, 30), 5) << c.running;
    }
    // The badge is still the one from the last row, hence v1.2.3.
    EXPECT_EQ (badge->getTooltip(), juce::String::fromUTF8 ("Tonewell v1.2.3 (Standalone) \xe2\x80\x94 click to check for updates"));
    EXPECT_EQ (VersionBadge::wrapperWordFor (6), "Standalone");
    EXPECT_EQ (VersionBadge::wrapperWordFor (8), "LV2");
    // A number without a word gives an empty text, and so does a negative one.
    EXPECT_EQ (VersionBadge::wrapperWordFor (9), "");
    EXPECT_EQ (VersionBadge::wrapperWordFor (-1), "");
}

TEST_F (BadgeFixture, OverlayIsSingleFollowsItsHostAndClosesOnlyLater)
{
    make();
    juce::Component window;
    window.setSize (900, 700);
    window.addAndMakeVisible (*badge);
    badge->setBounds (800, 670, 90, 26);

    // Looks at direct children only, so this also proves that the overlay is put into the window
    // itself and not into the badge.
    auto overlays = [&] {
        int n = 0;
        for (auto* child : window.getChildren())
            n += dynamic_cast<VersionBadge::AboutOverlay*> (child) != nullptr ? 1 : 0;
        return n;
    };

    // With null as the host, the overlay goes into the window the badge sits in. The second call
    // must find the open overlay and not add another.
    badge->showAbout (nullptr);
    badge->showAbout (nullptr);
    ASSERT_EQ (overlays(), 1);
    auto* overlay = badge->getOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    auto& panel = overlay->getPanel();
    EXPECT_TRUE (panel.inOverlay);
    EXPECT_TRUE (panel.getCloseButton().isVisible());
    EXPECT_EQ (panel.getBounds().getCentre(), overlay->getLocalBounds().getCentre());

    // Host resized: the overlay still covers it and the panel stays centred.
    window.setSize (1000, 820);
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    // A tolerance of one pixel, since halving odd sizes rounds.
    EXPECT_LE ((panel.getBounds().getCentre() - overlay->getLocalBounds().getCentre()).getDistanceFromOrigin(), 1);

    // The dim layer around the panel, the panel's own background inside its frame.
    const auto image = paintOf (window);
    // The window draws nothing itself and the image starts transparent, so the pixel keeps the
    // layer's own black at alpha 0x38 (56 of 255).
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x38)));
    // 4 px in from the left edge at half height: past the frame, but before the contents.
    const auto inside = panel.getBounds().getTopLeft() + juce::Point<int> (4, panel.getHeight() / 2);
    EXPECT_EQ (image.getPixelAt (inside.x, inside.y), badge->getConfig().background);

    // Shift-escape and a click on the panel leave it; escape closes, but only after the
    // handler has returned.
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    panel.mouseDown (mouseAt (panel, { 300.0f, 20.0f }));
    // An event that came from the panel reaches the overlay here. It must not be taken for a click
    // on the dim area.
    overlay->mouseDown (mouseAt (panel, { 300.0f, 20.0f }));
    pump();
    ASSERT_EQ (badge->getOverlay(), overlay);
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The overlay must outlive its own key handler; deleting it inside would destroy the object
    // whose method is still running. The close happens on a later message, which the next pump
    // delivers.
    EXPECT_EQ (badge->getOverlay(), overlay);
    pump();
    EXPECT_EQ (badge->getOverlay(), nullptr);
    EXPECT_EQ (overlays(), 0);

    // A click on the dim area closes too; so does the close button.
    badge->showAbout (&window);
    // The panel is centred, so a point 5 px from the corner lies on the dim area.
    badge->getOverlay()->mouseDown (mouseAt (*badge->getOverlay(), { 5.0f, 5.0f }));
    pump();
    EXPECT_EQ (badge->getOverlay(), nullptr);
    badge->showAbout (&window);
    // A triggered click is delivered as a message, so the close comes only with the pump. The
    // reference cast throws if the close control is no button.
    dynamic_cast<juce::Button&> (badge->getOverlay()->getPanel().getCloseButton()).triggerClick();
    pump();
    EXPECT_EQ (badge->getOverlay(), nullptr);

    // The badge going first takes its overlay with it; the queued close finds nothing.
    badge->showAbout (&window);
    // Queues a close and does not pump, so that the close is still waiting when the badge is
    // destroyed.
    EXPECT_TRUE (badge->getOverlay()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    window.removeChildComponent (badge.get());
    badge.reset();
    // The overlay goes at once with the badge and not through the queue. The pump after it then
    // runs the close that is left, which must cope with both being gone.
    EXPECT_EQ (overlays(), 0);
    pump();
}

TEST_F (BadgeFixture, AClickOnTheBadgeOpensTheCallOutAtIt)
{
    make();
    juce::Component window;
    window.setSize (900, 700);
    window.addAndMakeVisible (*badge);
    badge->setBounds (800, 670, 90, 26);
    window.setVisible (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary); // the box takes the focus

    auto callOuts = [&] {
        int n = 0;
        for (auto* child : window.getChildren())
            n += dynamic_cast<juce::CallOutBox*> (child) != nullptr ? 1 : 0;
        return n;
    };
    // The badge is 90 px wide, so x = 120 lies beyond its right edge.
    badge->mouseUp (mouseAt (*badge, { 120.0f, 10.0f })); // released outside: nothing
    pump();
    EXPECT_EQ (callOuts(), 0);
    badge->mouseUp (mouseAt (*badge, { 20.0f, 10.0f }));
    pump();
    ASSERT_EQ (callOuts(), 1);
    // A click shows the panel in a call-out box; the overlay is used by showAbout only, and the
    // two must not appear together.
    EXPECT_EQ (badge->getOverlay(), nullptr);
    // Dismissing only posts a message, so the list of children does not change while this loop
    // walks it.
    for (auto* child : window.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            box->dismiss();
    pump();
    EXPECT_EQ (callOuts(), 0);
}

TEST_F (BadgeFixture, PanelSizeFollowsTableSupportAndNotice)
{
    make();
    auto narrow = badge->makePanel();
    // The width is tested at its lower bound: a table narrower than 512 is treated as 512, and 512
    // + 48 = 560.
    ASSERT_LT (narrow->getTableWidth(), 512);
    EXPECT_EQ (narrow->getWidth(), 560);
    // 18 px are counted for each credit and once more, so one credit gives 36. Leaving out the
    // support section saves 72, which makes 346 + 36 - 72 = 310.
    EXPECT_EQ (narrow->getHeight(), 346 + 18 * 2 - 72);
    EXPECT_FALSE (narrow->hasSupportSection());

    // No row has a state: that column is empty and adds no gap.
    const auto widths = narrow->getColumnWidths();
    EXPECT_EQ (widths[2], 0);
    // Starts at minus one gap because gaps lie only between columns. With widths of 100, 50 and 0
    // the sum is -14 + 114 + 64 = 164, which is 100 + 14 + 50; the empty column adds nothing.
    int expected = -14;
    for (auto w : widths)
        expected += w > 0 ? w + 14 : 0;
    EXPECT_EQ (narrow->getTableWidth(), expected);

    // Turns on all that plainConfig leaves out. The long library name pushes the table above 512,
    // so this panel's width follows the table and not the lower bound.
    auto config = plainConfig();
    config.supportUrl = "https://quarrybell.example/support";
    config.supportLinkText = "Support Quarrybell";
    config.supportHeading = "Like the app?";
    config.notice = "Product names are trademarks of their owners, used only to describe the sounds these captures were "
                    "made from. No owner endorses this program.";
    config.credits.push_back ({ "a library with a long name that widens the table far beyond its least width", "v1.0.0", {}, {}, "pin" });
    make ("0.13.0", config);
    auto wide = badge->makePanel();
    EXPECT_TRUE (wide->hasSupportSection());
    EXPECT_GT (wide->getTableWidth(), 512);
    // The same 48 px of margin as at the lower bound.
    EXPECT_EQ (wide->getWidth(), wide->getTableWidth() + 48);

    // Works out the height of the wrapped notice independently of the panel, with the font and
    // width the panel has to use. Text 39 px high would give 39 + 13 = 52, and 70 with the 18 px
    // added at the end.
    juce::GlyphArrangement layout;
    layout.addJustifiedText (juce::Font (13.0f), config.notice, 0, 0, static_cast<float> (wide->getTableWidth() + 20),
                             juce::Justification::topLeft);
    const auto noticeHeight = static_cast<int> (std::ceil (layout.getBoundingBox (0, -1, true).getHeight() + 13.0f)) + 18;
    EXPECT_EQ (wide->getNoticeHeight(), noticeHeight);
    // The second credit adds 18 px, the support section is there so nothing is taken off, and the
    // notice comes on top.
    EXPECT_EQ (wide->getHeight(), 346 + 18 * 3 + noticeHeight);
}

// A build without a release service offers no check and no daily toggle: one plain
// sentence says what it does, and the panel is shorter by the update row and status line.
TEST_F (BadgeFixture, ABuildWithoutAnUpdateServiceSaysItNeverChecks)
{
    // Both keys are set so that a panel that ignored the missing service would show a ticked
    // toggle and a download link.
    settings->setValue ("updateAutoCheck", true);
    settings->setValue ("updateLastSeenLatest", "0.14.0");
    make ("0.13.0", plainConfig(), true, true);
    auto withService = badge->makePanel();
    make ("0.13.0", plainConfig(), true, false);
    auto without = badge->makePanel();

    EXPECT_TRUE (withService->offersUpdateChecks());
    EXPECT_TRUE (withService->getCheckButton().isVisible());
    EXPECT_TRUE (withService->getAutoCheckToggle().isVisible());
    EXPECT_EQ (withService->getNoteLabel().getText(), plainConfig().updateNote);

    EXPECT_FALSE (without->offersUpdateChecks());
    EXPECT_FALSE (without->getCheckButton().isVisible());
    EXPECT_FALSE (without->getAutoCheckToggle().isVisible());
    EXPECT_FALSE (without->getUpdateLink().isVisible()) << "a stale release seen by another build is not offered";
    EXPECT_EQ (without->getNoteLabel().getText(), plainConfig().noServiceNote);
    EXPECT_TRUE (without->getNoteLabel().getTooltip().isEmpty());
    // Compared with the other panel instead of a fixed number, so a change to the rest of the
    // layout does not touch this test.
    EXPECT_EQ (without->getHeight(), withService->getHeight() - 50);

    // The note sits right under the platform line, in the panel, and the rest of the
    // panel is its plain background: nothing is drawn where the button was.
    const auto note = without->getNoteLabel().getBounds();
    EXPECT_TRUE (without->getLocalBounds().contains (note));
    const auto image = paintOf (*without);
    // A strip 20 px high that starts 2 px below the note and keeps 14 px away from each side.
    const juce::Rectangle<int> below (14, note.getBottom() + 2, without->getWidth() - 28, 20);
    int lit = 0;
    for (int y = below.getY(); y < below.getBottom(); ++y)
        for (int x = below.getX(); x < below.getRight(); ++x)
            lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    // A panel outside an overlay leaves its background unpainted, so in the transparent image
    // anything with alpha above 0 would be a leftover control or text.
    EXPECT_EQ (lit, 0);
}

TEST_F (BadgeFixture, ManualCheckWalksThroughItsStates)
{
    struct Case
    {
        const char* running;
        UpdateChecker::Result result;
        const char* text;
        bool link;
        juce::uint32 colour;
    };
    // Fills only the fields the panel reads; an empty address stands for an answer without a
    // usable link.
    auto result = [] (bool ok, bool newer, const char* version = "", const char* url = "") {
        UpdateChecker::Result r;
        r.ok = ok;
        r.newer = newer;
        r.latestVersion = version;
        r.releaseUrl = url;
        return r;
    };
    UpdateChecker::Result notSetUp;
    notSetUp.notConfigured = true;
    // The wording depends on the running version. Over 0.13.0, and over "nightly", which holds no
    // number, a newer release is an update. Over "0.13.0-2-gabc", a version with something behind
    // its number, it is only named as the latest release. Colour 0 marks rows that show a link,
    // where no status colour is checked.
    const Case cases[] = {
        { "0.13.0", result (true, true, "0.14.0", "https://github.com/owner/name/releases/tag/v0.14.0"),
          "\xe2\x86\x91 Update available: v0.14.0  \xe2\x80\x94  Download", true, 0 },
        { "0.13.0-2-gabc", result (true, true, "0.14.0"), "Latest release: v0.14.0  \xe2\x80\x94  Download", true, 0 },
        { "nightly", result (true, true, "0.14.0"), "\xe2\x86\x91 Update available: v0.14.0  \xe2\x80\x94  Download", true, 0 },
        { "0.13.0", result (true, false, "0.13.0"), "\xe2\x9c\x93 Up to date", false, 0xff7be29a },
        { "0.13.0", result (false, false), "Couldn\xe2\x80\x99t check (offline?)", false, 0xffb0b0b8 },
        { "0.13.0", notSetUp, "Update checks are not set up in this build", false, 0xffb0b0b8 },
    };
    for (const auto& c : cases)
    {
        make (c.running);
        auto panel = badge->makePanel();
        panel->runCheck();
        // The panel must go through the badge's startCheck, exactly once per run.
        EXPECT_EQ (starts, 1);
        // Disabled while the answer is due, so that a second click can't start another check.
        EXPECT_FALSE (panel->getCheckButton().isEnabled());
        EXPECT_EQ (panel->getStatusLabel().getText(), juce::String::fromUTF8 ("Checking\xe2\x80\xa6"));
        EXPECT_TRUE (panel->getStatusLabel().isVisible());
        EXPECT_FALSE (panel->getUpdateLink().isVisible());

        ASSERT_TRUE (pending);
        // Takes the callback out before calling it, so pending is empty again and a callback left
        // from this row can't be mistaken for the next one's.
        std::exchange (pending, nullptr) (c.result);
        EXPECT_TRUE (panel->getCheckButton().isEnabled()) << c.text;
        const auto expected = juce::String::fromUTF8 (c.text);
        if (c.link)
        {
            // The link and the status text take turns: exactly one of them shows an outcome.
            EXPECT_TRUE (panel->getUpdateLink().isVisible());
            EXPECT_FALSE (panel->getStatusLabel().isVisible());
            EXPECT_EQ (panel->getUpdateLink().getButtonText(), expected);
            // If the answer has no address, the link leads to the checker's release page.
            const auto url = c.result.releaseUrl.isNotEmpty() ? c.result.releaseUrl : checker->releasePageUrl();
            EXPECT_EQ (panel->getUpdateLink().getURL().toString (true), url);
        }
        else
        {
            EXPECT_FALSE (panel->getUpdateLink().isVisible());
            EXPECT_EQ (panel->getStatusLabel().getText(), expected);
            EXPECT_EQ (panel->getStatusLabel().findColour (juce::Label::textColourId), juce::Colour (c.colour));
        }
        // make does not reset the counter, and every row expects exactly one start.
        starts = 0;
    }

    // A panel closed while its check runs: the late answer changes nothing.
    make();
    auto panel = badge->makePanel();
    panel->runCheck();
    panel.reset();
    // The callback outlives the panel, so it has to find out for itself that the panel is gone
    // before it touches a control.
    std::exchange (pending, nullptr) (result (true, true, "0.14.0"));
}

TEST_F (BadgeFixture, AKnownUpdateIsShownAtOnceAndTheToggleIsStored)
{
    settings->setValue ("updateLastSeenLatest", "0.14.1");
    settings->setValue ("updateAutoCheck", true);
    make();
    auto panel = badge->makePanel();
    // No check has run in this test; the link comes from the stored version alone. Only the
    // version is stored and not its address, so the link goes to the page of the latest release.
    EXPECT_TRUE (panel->getUpdateLink().isVisible());
    EXPECT_EQ (panel->getUpdateLink().getButtonText(), juce::String::fromUTF8 ("\xe2\x86\x91 Update available: v0.14.1  \xe2\x80\x94  Download"));
    EXPECT_EQ (panel->getUpdateLink().getURL().toString (true), "https://github.com/owner/name/releases/latest");

    EXPECT_TRUE (panel->getAutoCheckToggle().getToggleState());
    panel->getAutoCheckToggle().triggerClick();
    pump();
    juce::PropertiesFile onDisk (file, juce::PropertiesFile::Options());
    // Reads the file afresh, with true as the default: a key that was never saved would also fail,
    // not only one that is still on.
    EXPECT_FALSE (onDisk.getBoolValue ("updateAutoCheck", true));

    // Without a settings file the toggle starts off and its clicks go nowhere.
    make ("0.13.0", plainConfig(), false);
    auto bare = badge->makePanel();
    EXPECT_FALSE (bare->getAutoCheckToggle().getToggleState());
    EXPECT_FALSE (bare->getUpdateLink().isVisible());
    // There is nothing to store the click in, so the panel must cope with having no settings.
    bare->getAutoCheckToggle().triggerClick();
    pump();
}

TEST_F (BadgeFixture, AClickInTheTableCopiesTheBuildStamp)
{
    make();
    auto panel = badge->makePanel();
    panel->setVisible (true);
    const auto box = panel->getTableBox();
    // The stamp adds the v to the version and a g to the commit, and separates the parts by two
    // spaces.
    EXPECT_TRUE (panel->getCopyText().startsWith ("Tonewell  v0.13.0  g1a2b3c4  "));

    // Outside the table: nothing.
    panel->mouseDown (mouseAt (*panel, { 20.0f, static_cast<float> (box.getBottom() + 30) }));
    EXPECT_TRUE (clipboard.isEmpty());

    panel->mouseDown (mouseAt (*panel, box.getCentre().toFloat()));
    ASSERT_EQ (clipboard.size(), 1);
    // What is copied is the text from getCopyText, wherever in the table the click lands.
    EXPECT_EQ (clipboard[0], panel->getCopyText());
    EXPECT_TRUE (panel->isShowingCopied());
    // The sign that the text was copied lasts 27 ticks: it is still there after 26 and gone with
    // the next. Calling the timer's method directly saves the test from waiting.
    for (int tick = 1; tick < 27; ++tick)
        panel->timerTick();
    EXPECT_TRUE (panel->isShowingCopied());
    panel->timerTick();
    EXPECT_FALSE (panel->isShowingCopied());

    // A right-click offers the copy as a menu.
    std::function<void (int)> answer;
    juce::StringArray items;
    // Catches the menu instead of showing it: the texts of the items are noted, and the callback
    // is kept to play the user's choice later.
    tonewell::setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text);
        answer = std::move (callback);
    });
    panel->mouseDown (mouseAt (*panel, box.getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier));
    // The hook refers to local variables of this test, so it must not stay in place after it.
    tonewell::setMenuHook (nullptr);
    EXPECT_EQ (items, juce::StringArray ("Copy build stamp"));
    ASSERT_TRUE (answer);
    // Opening the menu copies nothing; the second text arrives only when item 1 is chosen.
    EXPECT_EQ (clipboard.size(), 1);
    answer (1);
    EXPECT_EQ (clipboard.size(), 2);
}

TEST_F (BadgeFixture, LinksOpenWithoutAShellAndShowTheirAddress)
{
    make();
    auto panel = badge->makePanel();
    juce::HyperlinkButton* tagLink = nullptr;
    // Finds the link by its text, which is the version with the v in front, since the panel does
    // not hand it out by name.
    for (auto* child : panel->getChildren())
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child); link != nullptr && link->getButtonText() == "v0.13.0")
            tagLink = link;
    ASSERT_NE (tagLink, nullptr);
    EXPECT_EQ (tagLink->getURL().toString (true), "https://github.com/owner/name/releases/tag/v0.13.0");

    // The link takes its own click: it opens and nothing is copied.
    tagLink->triggerClick();
    pump();
    EXPECT_EQ (opened, juce::StringArray ("https://github.com/owner/name/releases/tag/v0.13.0"));
    // The panel also gets the mouse events of its links. One that came from a link must not count
    // as a click in the table.
    panel->mouseDown (mouseAt (*tagLink, { 3.0f, 3.0f }));
    EXPECT_TRUE (clipboard.isEmpty());

    panel->mouseEnter (mouseAt (*tagLink, { 3.0f, 3.0f }));
    // The address appears while the pointer is over the link and is cleared when it leaves, so a
    // stale one never stays behind.
    EXPECT_EQ (panel->getHoverText(), "https://github.com/owner/name/releases/tag/v0.13.0");
    panel->mouseExit (mouseAt (*tagLink, { 3.0f, 3.0f }));
    EXPECT_TRUE (panel->getHoverText().isEmpty());

    // Only plain https addresses ever reach the opener.
    const std::pair<const char*, bool> links[] = {
        { "https://github.com/owner/name", true },
        { "http://github.com/owner/name", false },
        { "https://github.com/x\"; rm -rf ~", false },
        { "https://github.com/$(id)", false },
        { "/usr/bin/xterm", false },
        { "https://", false },
        { "", false },
    };
    for (const auto& [url, ok] : links)
    {
        opened.clear();
        EXPECT_EQ (vardo::appkit::openWebLink (url), ok) << url;
        // A refused address must not reach the opener at all; the return value alone would not
        // show that.
        EXPECT_EQ (opened.size(), ok ? 1 : 0) << url;
    }
}

// The rig's about texts: the licence the project is under (its LICENSE file), and what a
// build without a release service does, in one plain sentence with no promise of a check.
TEST (RigAboutTexts, NameTheProjectLicenceAndWhatABuildWithoutServiceDoes)
{
    const auto config = tonewell::aboutConfig ("Tonewell", "https://quarrybell.example/tonewell/", "utm_source=tonewell");
    EXPECT_EQ (config.licence, "GPL-3.0-or-later");
    // Compares the stated licence with the file in the checkout, so that changing one without the
    // other fails here.
    const auto licence = juce::File (tonewell::test::sourceDir()).getChildFile ("LICENSE").loadFileAsString();
    EXPECT_TRUE (licence.contains ("GNU GENERAL PUBLIC LICENSE") && licence.contains ("Version 3, 29 June 2007"));

    EXPECT_EQ (config.noServiceNote, "This build has no update service: it never checks for updates and sends nothing anywhere.");
    // The sentence must not name a service that such a build never contacts.
    EXPECT_FALSE (config.noServiceNote.containsIgnoreCase ("GitHub"));
}

// The about panel names no part of the program that it does not explain (no code names, no
// own libraries with versions apart from the program's), and links the maker at the one
// address the plug-ins' identifiers use.
TEST (RigAboutTexts, NameOnlyTheLinkedLibraryAndOneMakerAddress)
{
    // The address comes from the build, so this test holds no second copy of it that could drift
    // apart.
    const juce::String maker (TONEWELL_MAKER_ADDRESS_FOR_TESTS);
    const auto product = tonewell::productPageUrl (tonewell::rigProduct(), true);
    const auto config = tonewell::aboutConfig ("Tonewell", product, "utm_source=tonewell&utm_medium=plugin");
    ASSERT_EQ (config.credits.size(), 1u);
    EXPECT_EQ (config.credits[0].name, "JUCE");
    EXPECT_TRUE (config.infoExtra.isEmpty()) << config.infoExtra;
    EXPECT_TRUE (config.coreVersion.isEmpty());
    // The query text is appended to the maker's address behind "/?", and the parameters arrive
    // unchanged.
    EXPECT_EQ (config.makerUrl, maker + "/?utm_source=tonewell&utm_medium=plugin");
    EXPECT_TRUE (config.productUrl.startsWith (maker + "/")) << config.productUrl;
}
