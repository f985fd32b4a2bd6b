/*
 * Draws the version badge and the about panel in a fixed set of update states and appends the
 * pictures to the caller's list. Each state goes through badgeShot or aboutShot, which builds its
 * own Setup (settings file and checker), puts a badge on that checker and takes one snapshot, so
 * no state carries over through the settings. The panel shots work the real panel: its check is
 * replaced by one that only stores the callback, and the state's act function then starts the
 * check, answers it or clicks. The clipboard sink is shared by the whole process, so the state
 * that sets it also clears it.
 */
#include "devtools/GalleryAbout.h"

#include "appkit/Clipboard.h"
#include "appkit/VersionBadgePanel.h"
#include "constants/Palette.h"
#include "editor/UiText.h"
#include "panels/AboutConfig.h"

#include <memory>

namespace tonewell::devtools
{
namespace
{
using vardo::appkit::UpdateChecker;
using vardo::appkit::VersionBadge;

// An editor-sized ground with the badge where the footer puts it.
class Host : public juce::Component
{
public:
    // The badge is only referenced, so it must outlive the host. At 900 x 760 it sits at x 800, y
    // 730, which leaves 10 pixels to its right and 4 below.
    Host (VersionBadge& badge, int w, int h)
    {
        setSize (w, h);
        addAndMakeVisible (badge);
        badge.setBounds (w - 100, h - 30, 90, 26);
    }
    void paint (juce::Graphics& g) override { g.fillAll (theme::ground); }
};

// A checker that never asks anyone, over a settings file of its own; `withService` false
// stands for a build that names no release service.
struct Setup
{
    explicit Setup (const juce::String& lastSeen, bool withService = true)
    {
        // The temporary name is one that no file has yet, so the settings start out empty.
        file = juce::File::createTempFile (".settings");
        settings = std::make_unique<juce::PropertiesFile> (file, juce::PropertiesFile::Options());
        // An empty lastSeen leaves the key unset, which is the state with no update known. With
        // "0.14.0" stored, the checker starts with a release above the running 0.13.0.
        if (lastSeen.isNotEmpty())
            settings->setValue ("updateLastSeenLatest", lastSeen);
        UpdateChecker::Config c;
        c.repository = "quarrybell/tonewell";
        if (withService)
            c.apiBase = "https://api.github.com";
        c.productName = "Tonewell";
        c.currentVersion = "0.13.0";
        // The callback captures this, so a Setup has to stay where it was built. The declared
        // destructor and the unique_ptr members already rule out moving and copying it.
        c.settings = [this] { return settings.get(); };
        c.lastSeenKey = "updateLastSeenLatest";
        c.lastCheckKey = "updateLastCheckEpoch";
        c.autoCheckKey = "updateAutoCheck";
        checker = std::make_unique<UpdateChecker> (c);
    }
    ~Setup()
    {
        // The order matters: the checker reads the settings through its callback, so it goes
        // first. A PropertiesFile writes unsaved changes when it is destroyed, so the file is
        // deleted last, or it would come back on disk.
        checker.reset();
        settings.reset();
        file.deleteFile();
    }

    juce::File file;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<UpdateChecker> checker;
};

VersionBadge::Config galleryConfig (bool withSupport)
{
    auto config = tonewell::aboutConfig ("Tonewell", "https://quarrybell.example/tonewell/", "utm_source=tonewell&utm_medium=plugin");
    if (withSupport)
    {
        config.supportUrl = "https://quarrybell.example/support?utm_source=tonewell&utm_medium=plugin";
        config.notice = "Product names used here are trademarks of their owners. They are named only to describe the gear "
                        "whose sound was studied; no owner made, endorses or is connected with this program.";
    }
    return config;
}

void badgeShot (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const juce::String& lastSeen)
{
    // Setup comes before the badge because the badge works on its checker; destruction in reverse
    // order then takes the badge down first. The ground of 110 x 46 leaves a 10 pixel margin on
    // each side of the 90 x 26 badge.
    Setup setup (lastSeen);
    VersionBadge badge (*setup.checker, galleryConfig (false), "Standalone", tonewell::ui::typeface());
    struct Ground : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (theme::ground); }
    } ground;
    ground.setSize (110, 46);
    ground.addAndMakeVisible (badge);
    badge.setBounds (10, 10, 90, 26);
    shots.push_back ({ name, caption, snapshot (ground) });
}

// The panel in the overlay; `act` puts it into its state.
void aboutShot (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const juce::String& lastSeen,
                bool withSupport, const std::function<void (VersionBadge::Panel&, std::function<void (UpdateChecker::Result)>&)>& act,
                bool withService = true)
{
    Setup setup (lastSeen, withService);
    VersionBadge badge (*setup.checker, galleryConfig (withSupport), "Standalone", tonewell::ui::typeface());
    std::function<void (UpdateChecker::Result)> pending;
    // Storing the callback keeps a check under way until act calls it, which is what holds the
    // checking state still for its picture. It is set before showAbout so that it is in place when
    // the panel appears.
    badge.startCheck = [&pending] (std::function<void (UpdateChecker::Result)> callback) { pending = std::move (callback); };
    Host host (badge, 900, 760);
    badge.showAbout (&host);
    // Without an overlay no shot is added, so the picture is simply absent from the list.
    if (auto* overlay = badge.getOverlay())
    {
        if (act)
            act (overlay->getPanel(), pending);
        shots.push_back ({ name, caption, snapshot (host) });
    }
}
} // namespace

void aboutStates (std::vector<Shot>& shots)
{
    badgeShot (shots, "version-badge", "Version badge: running version and format word", {});
    badgeShot (shots, "version-badge-update", "Version badge with a newer release known: link colour and the orange dot", "0.14.0");

    aboutShot (shots, "about-panel", "About and update panel over the editor, no update known", {}, false, {});
    aboutShot (shots, "about-panel-no-service",
               "About panel of a build without a release service (the default build): no check, no daily toggle, one sentence",
               {}, false, {}, false);
    aboutShot (shots, "about-panel-update", "About panel with a newer release known: the update line and its download link",
               "0.14.0", false, {});
    aboutShot (shots, "about-panel-checking", "About panel while a manual check runs", {}, false,
               [] (VersionBadge::Panel& panel, auto&) { panel.runCheck(); });
    aboutShot (shots, "about-panel-failed", "About panel after a check that could not reach the service", {}, false,
               [] (VersionBadge::Panel& panel, auto& pending) {
                   panel.runCheck();
                   // The exchange empties pending before the callback runs, so an answer is given
                   // once and a check started from inside the callback would not be wiped out.
                   if (pending)
                       std::exchange (pending, nullptr) (UpdateChecker::Result {});
               });
    aboutShot (shots, "about-panel-up-to-date", "About panel after a check that found nothing newer", {}, false,
               [] (VersionBadge::Panel& panel, auto& pending) {
                   panel.runCheck();
                   UpdateChecker::Result r;
                   r.ok = true;
                   // The same number as Setup's currentVersion, so the successful answer holds
                   // nothing newer.
                   r.latestVersion = "0.13.0";
                   if (pending)
                       std::exchange (pending, nullptr) (r);
               });
    aboutShot (shots, "about-panel-support", "About panel with a support link and a notice, build stamp just copied", {}, true,
               [] (VersionBadge::Panel& panel, auto&) {
                   // The sink swallows the text, so drawing the gallery leaves the clipboard of
                   // the machine alone. It must be set before the click and is cleared right after
                   // it.
                   vardo::appkit::setClipboardSink ([] (const juce::String&) {});
                   const auto at = panel.getTableBox().getCentre().toFloat();
                   // A single click in the middle of the build table, in the panel's own
                   // coordinates, since the panel is both the event's component and its
                   // originator.
                   panel.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0, &panel,
                                                      &panel, {}, at, {}, 1, false));
                   vardo::appkit::setClipboardSink (nullptr);
               });
}
} // namespace tonewell::devtools
