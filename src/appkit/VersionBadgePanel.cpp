/*
 * Builds, lays out and paints a version panel: a header with two marks and titles, a five-column
 * table, update controls, an optional support strip and an optional notice. The constructor fills
 * the rows first, because column widths, panel size and copied text derive from them, and its
 * setSize call then runs resized. resized stores the rectangles that paint and the mouse handlers
 * read. Title, support mark and close cross are painted by the panel, under children that draw
 * nothing and take the clicks. A 24 Hz timer drives the support glow and ends the "copied" note.
 */
#include "appkit/VersionBadgePanel.h"

#include "appkit/Clipboard.h"
#include "appkit/MenuHook.h"
#include "appkit/WebLink.h"

#include <cmath>

namespace vardo::appkit
{
namespace
{
const juce::Colour labelGrey { 0xff9a9aa4 };
const juce::Colour dimGrey { 0xff6f6f79 };
const juce::Colour noteGrey { 0xff60606a };
const juce::Colour commitGrey { 0xff94949b };
// The same grey as labelGrey at about half alpha.
const juce::Colour disabledTick { 0x809a9aa4 };
const juce::Colour upToDateGreen { 0xff7be29a };
const juce::Colour failedGrey { 0xffb0b0b8 };

// Shared by resized, paint and preferredHeight: rows, separators and panel height stay in step
// only while all three use it.
constexpr int rowHeight = 18;
// Fits the 72 pixel header with 3 pixels free above and below.
constexpr int markSize = 66;
// The update row (26) with its gap (2) and the status line (20) with its gap (2).
constexpr int noServiceSaving = 50;

// Used both to measure the table columns and to draw their text, so the measured widths hold. A
// change of font here moves the column layout with it.
juce::Font mono13()
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain);
}

juce::Font plain (float height, int style = juce::Font::plain)
{
    return juce::Font (height, style);
}

// The cast drops the fraction, so the result can be just under the real width. Callers add 10 or
// 16 pixels of slack before using it as a bound.
int widthOf (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (font.getStringWidthFloat (text));
}

// The maker's mark when the configuration brings none: a bell, parsed once per process.
const juce::Path& builtInMakerMark()
{
    static const juce::Path bell = juce::Drawable::parseSVGPath (
        "M32 4c-2.4 0-4.2 1.9-4.2 4.2v1.5C18.6 11.6 13 19.4 13 29v12.5L8 48.6V52h48v-3.4l-5-7.1V29"
        "c0-9.6-5.6-17.4-14.8-19.3V8.2C36.2 5.9 34.4 4 32 4zM25.6 55a6.4 6.4 0 0 0 12.8 0z");
    return bell;
}

// The product mark when the configuration brings none: two rings around a dot.
void drawFallbackProductMark (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour accent, juce::Colour text)
{
    // All parts scale with size. At 66 the outer ring is about 54 across with a stroke near 4, the
    // inner ring about 36 and the dot about 13, so the mark stays within its square.
    const auto outer = juce::Rectangle<float> (size * 0.82f, size * 0.82f).withCentre (centre);
    g.setColour (accent);
    g.drawEllipse (outer, size * 0.06f);
    g.setColour (accent.withAlpha (0.55f));
    g.drawEllipse (outer.reduced (size * 0.14f), size * 0.04f);
    g.setColour (text);
    g.fillEllipse (juce::Rectangle<float> (size * 0.2f, size * 0.2f).withCentre (centre));
}
} // namespace

//==============================================================================
class VersionBadge::Panel::Link : public juce::HyperlinkButton
{
public:
    Link (const juce::String& text, const juce::URL& url) : juce::HyperlinkButton (text, url) {}

    // Through the shell-free opener, and only for https addresses.
    void clicked() override { openWebLink (getURL().toString (true)); }
};

// A click area without looks of its own: the panel paints the support paw and the close cross
// beneath it. It is not opaque, so when the button repaints on a hover change, the panel's drawing
// under it is refreshed too.
class VersionBadge::Panel::BareButton : public juce::Button
{
public:
    BareButton() : juce::Button ({}) {}
    void paintButton (juce::Graphics&, bool, bool) override {}
};

// Covers the left half of the header, where the panel itself draws the product mark and title. A
// plain Component does not repaint on enter or exit, so it asks its parent to, and paintMarks then
// picks the normal or the brightened title colour.
class VersionBadge::Panel::TitleHit : public juce::Component,
                                      public juce::SettableTooltipClient
{
public:
    TitleHit() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    juce::URL url;

    void mouseEnter (const juce::MouseEvent&) override { repaintParent(); }
    void mouseExit (const juce::MouseEvent&) override { repaintParent(); }
    void mouseUp (const juce::MouseEvent& event) override
    {
        // A press that is dragged off the title and released elsewhere opens nothing, and neither
        // does a title without an address.
        if (getLocalBounds().contains (event.getPosition()) && url.toString (true).isNotEmpty())
            openWebLink (url.toString (true));
    }

private:
    void repaintParent()
    {
        if (auto* parent = getParentComponent())
            parent->repaint();
    }
};

// One table line: its data plus the components that show it. The panel keeps rows behind
// unique_ptr because components cannot be copied or moved, so their addresses stay valid while the
// vector grows.
struct VersionBadge::Panel::Row
{
    juce::String name;
    VersionInfo info;
    juce::String repository;
    juce::Label nameLabel, tagLabel, stateLabel, commitLabel, stampLabel;
    // Set only when buildRows gets a non-empty address for the cell. Otherwise the matching label
    // is shown instead, and the unused label never becomes a child of the panel.
    std::unique_ptr<Link> tagLink, commitLink;

    // Returns whichever component really shows the tag, so layout code need not know whether the
    // cell is a link.
    juce::Component& tag() { return tagLink != nullptr ? static_cast<juce::Component&> (*tagLink) : tagLabel; }
    juce::Component& commit() { return commitLink != nullptr ? static_cast<juce::Component&> (*commitLink) : commitLabel; }
    // Maps a column index to its component; 4 falls to the default. The order must match text(),
    // since measureColumns sizes a column from text() and resized places column() into it.
    juce::Component& column (int c)
    {
        switch (c)
        {
            case 0: return nameLabel;
            case 1: return tag();
            case 2: return stateLabel;
            case 3: return commit();
            default: return stampLabel;
        }
    }
    juce::String text (int c) const
    {
        switch (c)
        {
            case 0: return name;
            case 1: return info.tag;
            case 2: return info.state;
            case 3: return info.commit;
            default: return info.stamp;
        }
    }
};

//==============================================================================
VersionBadge::Panel::Panel (VersionBadge& owner, Config configToUse, juce::String wrapperWord, juce::Typeface::Ptr typefaceToUse)
    : badge (&owner),
      config (std::move (configToUse)),
      typeface (std::move (typefaceToUse))
{
    auto& checker = owner.getChecker();
    releasesUrl = checker.releasePageUrl();

    // Must come before measureColumns, copyText, the notice layout and preferredHeight, which read
    // the rows or the width derived from them. It also sets runningIsRelease, which showLatest
    // needs.
    buildRows (wrapperWord);
    measureColumns();

    auto setUpLabel = [this] (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour) {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setJustificationType (juce::Justification::centredLeft);
        // Label keeps a margin around its text by default. Without it the text starts exactly at
        // the left edge of its bounds, in line with the links.
        label.setBorderSize ({});
        label.setColour (juce::Label::textColourId, colour);
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    };
    auto makeLink = [this] (const juce::String& text, const juce::URL& url, const juce::Font& font, juce::Colour colour) {
        auto link = std::make_unique<Link> (text, url);
        link->setFont (font, false, juce::Justification::centredLeft);
        link->setColour (juce::HyperlinkButton::textColourId, colour);
        addAndMakeVisible (*link);
        return link;
    };

    setUpLabel (licence, config.licence, mono13(), labelGrey);
    const auto siteText = versiontext::siteLinkText (config.productUrl);
    if (config.productUrl.isNotEmpty())
        site = makeLink (siteText, juce::URL (config.productUrl), mono13(), config.link);

    auto infoText = wrapperWord + juce::String::fromUTF8 (" \xc2\xb7 ") + config.platform + " " + config.architecture;
    if (config.infoExtra.isNotEmpty())
        infoText << juce::String::fromUTF8 (" \xc2\xb7 ") << config.infoExtra;
    setUpLabel (info, infoText, mono13(), labelGrey);

    std::vector<versiontext::StampRow> stampRows;
    for (const auto& row : rows)
        stampRows.push_back ({ row->name, row->info });
    // Built from the same rows, licence and info text that are on display, so the copied stamp
    // agrees with the panel. The site text goes in only when there is a site link.
    copyText = versiontext::copyText (stampRows, config.licence, infoText, site != nullptr ? siteText : juce::String());

    // Without a maker address the byline leads to the product address. The height given here is
    // provisional: resized sets the font again once the available width is known.
    byline = makeLink (config.byline, juce::URL (config.makerUrl.isNotEmpty() ? config.makerUrl : config.productUrl),
                       font (titleHeight), config.link);
    titleHit = std::make_unique<TitleHit>();
    titleHit->url = juce::URL (config.productUrl);
    addAndMakeVisible (*titleHit);

    // A build without a release service never checks: it offers neither the check nor
    // the daily toggle, and the note says so.
    updateService = checker.isConfigured();
    checkButton.setButtonText ("Check for updates");
    checkButton.onClick = [this] { runCheck(); };
    addChildComponent (checkButton);
    checkButton.setVisible (updateService);

    autoCheck.setButtonText ("Automatically, once a day");
    // The settings callback may be unset, and it may return null. In both cases the toggle starts
    // off.
    auto* file = checker.getConfig().settings ? checker.getConfig().settings() : nullptr;
    // No notification, so showing the stored choice does not run toggleAutoCheck and write it
    // back.
    autoCheck.setToggleState (file != nullptr && file->getBoolValue (checker.getConfig().autoCheckKey, false),
                              juce::dontSendNotification);
    autoCheck.setColour (juce::ToggleButton::textColourId, labelGrey);
    autoCheck.setColour (juce::ToggleButton::tickColourId, config.link);
    autoCheck.setColour (juce::ToggleButton::tickDisabledColourId, disabledTick);
    autoCheck.onClick = [this] { toggleAutoCheck(); };
    addChildComponent (autoCheck);
    autoCheck.setVisible (updateService);

    status.setFont (plain (13.0f));
    status.setJustificationType (juce::Justification::centredLeft);
    status.setColour (juce::Label::textColourId, labelGrey);
    addAndMakeVisible (status);
    update = makeLink ("Download", juce::URL (releasesUrl), plain (13.0f, juce::Font::underlined), config.highlight);
    // Hidden until showLatest has a version to offer. It shares its place with the status label,
    // and the code shows one or the other.
    update->setVisible (false);

    // Without a support address, support, supportButton and supportHeading stay null. resized,
    // paintSupportMark and timerCallback test for that, and preferredHeight leaves the strip out.
    if (config.supportUrl.isNotEmpty())
    {
        if (config.supportHeading.isNotEmpty())
        {
            supportHeading = std::make_unique<juce::Label>();
            supportHeading->setText (config.supportHeading, juce::dontSendNotification);
            supportHeading->setFont (plain (18.0f));
            supportHeading->setJustificationType (juce::Justification::centredLeft);
            supportHeading->setColour (juce::Label::textColourId, labelGrey);
            addAndMakeVisible (*supportHeading);
        }
        supportLink = versiontext::supportAddress (config.supportUrl, config.product, config.platform, wrapperWord);
        support = makeLink (config.supportLinkText, supportLink, plain (18.0f, juce::Font::bold), config.highlight);
        supportButton = std::make_unique<BareButton>();
        supportButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Opens the same address as the text link beside it, so the paw and the words act as one
        // target.
        supportButton->onClick = [this] { openWebLink (supportLink.toString (true)); };
        addAndMakeVisible (*supportButton);
    }

    close = std::make_unique<BareButton>();
    close->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    close->setTooltip ("Close");
    close->onClick = [this] {
        if (onClose)
            onClose();
    };
    // Added hidden: the cross appears, and paint draws it, only after someone makes the button
    // from getCloseButton visible.
    addChildComponent (*close);

    if (config.notice.isNotEmpty())
    {
        notice = std::make_unique<juce::Label>();
        notice->setText (config.notice, juce::dontSendNotification);
        notice->setFont (plain (13.0f));
        notice->setJustificationType (juce::Justification::topLeft);
        notice->setColour (juce::Label::textColourId, dimGrey);
        // Keeps Label from squeezing the glyphs to fit, so the text wraps as in the measurement
        // below.
        notice->setMinimumHorizontalScale (1.0f);
        notice->setBorderSize ({});
        addAndMakeVisible (*notice);

        juce::GlyphArrangement layout;
        // The wrap width equals the label's later width: the panel is max(tableWidth, 512) + 48
        // wide and resized takes 28 off for margins, which leaves the + 20 used here. Change one
        // and the measured height no longer fits.
        layout.addJustifiedText (plain (13.0f), config.notice, 0.0f, 0.0f, static_cast<float> (std::max (tableWidth, 512) + 20),
                                 juce::Justification::topLeft);
        const auto h = layout.getBoundingBox (0, -1, true).getHeight();
        // The last 18 is the gap above the notice, which resized takes off again. A text 31.2 high
        // gives ceil(44.2) = 45, plus 18 = 63: the label gets 45 pixels, starting 18 below the top
        // of its slot.
        noticeHeight = static_cast<int> (std::ceil (h + 13.0f)) + 18;
    }

    note.setText (updateService ? config.updateNote : config.noServiceNote, juce::dontSendNotification);
    note.setTooltip (updateService ? config.privacyNote : juce::String());
    note.setFont (plain (13.0f));
    note.setColour (juce::Label::textColourId, noteGrey);
    addAndMakeVisible (note);
    autoCheck.setTooltip (config.privacyNote);

    // An update found earlier is shown right away, with the version stored in the settings.
    // showLatest runs resized while the panel still has no size, so the children that resized uses
    // without a null test must exist by now.
    if (updateService && checker.updateAvailable())
        showLatest (file != nullptr ? file->getValue (checker.getConfig().lastSeenKey) : juce::String(), juce::URL (releasesUrl));

    startTimerHz (24);
    // The 48 is a margin of 24 on each side of the columns. With a table narrower than 512 the
    // panel is 560 wide. setSize calls resized at once, and preferredHeight needs rows,
    // noticeHeight and updateService in their final state.
    setSize (std::max (tableWidth, 512) + 48, preferredHeight());

    // The panel hears enter and exit of its links, the title and the support mark, and
    // shows their address in the bottom line instead of tooltips.
    for (auto* child : getChildren())
    {
        // Runs last so that each link made above is found, the hidden update link included. The
        // close button is no HyperlinkButton and keeps its tooltip.
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
        {
            // HyperlinkButton puts its address into the tooltip when constructed; this clears it.
            link->setTooltip ({});
            link->addMouseListener (this, false);
        }
    }
    titleHit->setTooltip ({});
    titleHit->addMouseListener (this, false);
    if (supportButton != nullptr)
        supportButton->addMouseListener (this, false);
}

VersionBadge::Panel::~Panel()
{
    // Ends the ticks before the members that timerCallback uses are destroyed.
    stopTimer();
}

// Font for the title and byline: the supplied typeface at this height, or the default bold font
// when none was given.
juce::Font VersionBadge::Panel::font (float height) const
{
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);
    return juce::Font (height, juce::Font::bold);
}

// Fills rows in display order: the product, then the core if it has a version, then the credits. A
// second pass creates the cell components, choosing a link or a label for tag and commit. The
// product's repository comes from the checker's configuration, the others from the panel's.
void VersionBadge::Panel::buildRows (const juce::String&)
{
    const auto& checkerConfig = badge->getChecker().getConfig();

    auto add = [this] (const juce::String& name, const VersionInfo& info, const juce::String& repository) {
        auto row = std::make_unique<Row>();
        row->name = name;
        row->info = info;
        row->repository = repository;
        rows.push_back (std::move (row));
    };

    const auto product = versiontext::productRow (checkerConfig.currentVersion, config.commit, config.dirty, config.buildStamp);
    runningIsRelease = product.runningIsRelease;
    add (config.product, product.info, checkerConfig.repository);
    if (config.coreVersion.isNotEmpty())
        add (config.coreName.trimEnd(), versiontext::parseVersionText (config.coreVersion), config.coreRepository);
    for (const auto& credit : config.credits)
        add (credit.name, versiontext::creditRow (credit.version, credit.commit, credit.state), credit.repository);

    const auto& webRoot = checkerConfig.webRoot;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = *rows[i];
        auto label = [this] (juce::Label& l, const juce::String& text, juce::Colour colour) {
            l.setText (text, juce::dontSendNotification);
            l.setFont (mono13());
            l.setJustificationType (juce::Justification::centredLeft);
            l.setBorderSize ({});
            l.setColour (juce::Label::textColourId, colour);
            // Clicks on plain cells fall through to the panel, where mouseDown copies the stamp. A
            // label that kept them would leave dead spots in the table.
            l.setInterceptsMouseClicks (false, false);
            addAndMakeVisible (l);
        };
        auto link = [this] (const juce::String& text, const juce::String& url, juce::Colour colour) {
            auto made = std::make_unique<Link> (text, juce::URL (url));
            made->setFont (mono13(), false, juce::Justification::centredLeft);
            made->setColour (juce::HyperlinkButton::textColourId, colour);
            addAndMakeVisible (*made);
            return made;
        };

        // The product row stands out in the main text colour.
        label (row.nameLabel, row.name, i == 0 ? config.text : labelGrey);
        // An empty address means there is nothing to link to, so the tag becomes plain text.
        if (const auto url = versiontext::tagLink (webRoot, row.repository, row.info.tag); url.isNotEmpty())
            row.tagLink = link (row.info.tag, url, config.link);
        else
            label (row.tagLabel, row.info.tag, labelGrey);
        label (row.stateLabel, row.info.state, dimGrey);
        if (const auto url = versiontext::commitLink (webRoot, row.repository, row.info.commit); url.isNotEmpty())
            row.commitLink = link (row.info.commit, url, commitGrey);
        else
            label (row.commitLabel, row.info.commit, dimGrey);
        label (row.stampLabel, row.info.stamp, dimGrey);
    }
}

// Sizes each column to its widest text plus 10 and puts a gap of 14 between columns. A column
// without text gets width 0 and no gap, so the next one takes its place. Widest texts of 40, 0 and
// 30, with the rest empty, give widths 50, 0 and 40 at x 0, 64 and 64, and a tableWidth of 118 -
// 14 = 104.
void VersionBadge::Panel::measureColumns()
{
    const auto font13 = mono13();
    int x = 0;
    int end = 0;
    for (int c = 0; c < 5; ++c)
    {
        int widest = 0;
        for (const auto& row : rows)
            widest = std::max (widest, widthOf (font13, row->text (c)));
        const auto index = static_cast<size_t> (c);
        columnWidth[index] = widest > 0 ? widest + 10 : 0;
        columnX[index] = x;
        end = x + columnWidth[index];
        x = columnWidth[index] > 0 ? end + 14 : x;
    }
    // The x after the last column, less the gap that follows a column.
    const int after = x;
    // With no text at all, x is still 0 and the subtraction would give -14, so the width is set to
    // 0 instead.
    tableWidth = after - 14 < 15 ? 0 : after - 14;
    juce::ignoreUnused (end);
}

int VersionBadge::Panel::preferredHeight() const
{
    // Without a release service the update row and the status line are left out.
    const int shown = 346 + rowHeight * static_cast<int> (rows.size()) + noticeHeight - (updateService ? 0 : noServiceSaving);
    // 72 is the height of the support strip in resized.
    return config.supportUrl.isEmpty() ? shown - 72 : shown;
}

//==============================================================================
juce::Component& VersionBadge::Panel::getCloseButton()
{
    return *close;
}

juce::Button& VersionBadge::Panel::getCheckButton()
{
    return checkButton;
}

juce::ToggleButton& VersionBadge::Panel::getAutoCheckToggle()
{
    return autoCheck;
}

const juce::Label& VersionBadge::Panel::getStatusLabel() const
{
    return status;
}

const juce::HyperlinkButton& VersionBadge::Panel::getUpdateLink() const
{
    return *update;
}

// Starts a check and shows its outcome in the shared status slot. The button stays disabled until
// the result arrives, so a second click cannot start another check from this panel meanwhile.
void VersionBadge::Panel::runCheck()
{
    if (badge == nullptr)
    {
        checkButton.setEnabled (false);
        return;
    }

    // The waiting state is complete before startCheck is called, so a result that came back during
    // the call would replace it and not be overwritten by it.
    checkButton.setEnabled (false);
    status.setColour (juce::Label::textColourId, labelGrey);
    status.setText (juce::String::fromUTF8 ("Checking\xe2\x80\xa6"), juce::dontSendNotification);
    update->setVisible (false);
    status.setVisible (true);
    resized();

    // The result may arrive after the panel is gone. The callback holds a weak reference and
    // returns before touching a member if it has turned null.
    juce::WeakReference<Panel> weakThis (this);
    badge->startCheck ([weakThis] (UpdateChecker::Result result) {
        auto* self = weakThis.get();
        if (self == nullptr)
            return;
        self->checkButton.setEnabled (true);
        if (self->badge != nullptr)
            self->badge->repaint(); // its update dot may change

        // Three outcomes: a newer release shows the link, a good answer without one reports up to
        // date, and a failed one tells an unconfigured build from a failed request.
        if (result.ok && result.newer)
        {
            self->showLatest (result.latestVersion,
                              juce::URL (result.releaseUrl.isNotEmpty() ? result.releaseUrl : self->releasesUrl));
            return;
        }
        if (result.ok)
        {
            self->status.setColour (juce::Label::textColourId, upToDateGreen);
            self->status.setText (juce::String::fromUTF8 ("\xe2\x9c\x93 Up to date"), juce::dontSendNotification);
        }
        else
        {
            self->status.setColour (juce::Label::textColourId, failedGrey);
            self->status.setText (result.notConfigured ? juce::String ("Update checks are not set up in this build")
                                                       : juce::String::fromUTF8 ("Couldn\xe2\x80\x99t check (offline?)"),
                                  juce::dontSendNotification);
        }
        self->status.setVisible (true);
        self->resized();
    });
}

// Swaps the status text for the download link in the same slot. Only a running release is told of
// an update; for other builds the text just names the latest release.
void VersionBadge::Panel::showLatest (const juce::String& version, const juce::URL& link)
{
    status.setVisible (false);
    const auto text = (runningIsRelease ? juce::String::fromUTF8 ("\xe2\x86\x91 Update available: v") : juce::String ("Latest release: v"))
                    + version + juce::String::fromUTF8 ("  \xe2\x80\x94  Download");
    update->setButtonText (text);
    update->setURL (link);
    update->setTooltip ({});
    update->setVisible (true);
    resized();
}

// Stores the toggle's new state and saves it at once. Without a badge or settings file the choice
// is not kept.
void VersionBadge::Panel::toggleAutoCheck()
{
    if (badge == nullptr)
        return;
    const auto& checkerConfig = badge->getChecker().getConfig();
    if (auto* file = checkerConfig.settings ? checkerConfig.settings() : nullptr)
    {
        file->setValue (checkerConfig.autoCheckKey, autoCheck.getToggleState());
        file->save();
    }
}

void VersionBadge::Panel::copyStamp()
{
    copyToClipboard (copyText);
    copied = true;
    // Counted down by timerCallback: 27 ticks at 24 per second keep the note up for about 1.1
    // seconds.
    copiedTicks = 27;
    repaint();
}

//==============================================================================
void VersionBadge::Panel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int x0 = 14;
    const int wc = std::max (w - 28, 0);

    hoverLine = { 14, h - 24, wc, 18 };
    close->setBounds (w - 34, 8, 26, 26);

    // Header: product mark and title on the left, maker mark and byline on the right.
    header = { 14, 12, wc, 72 };
    const int left = wc / 2;
    const int right = wc - left;
    // Each half gives room to its mark first, then to a gap of 10, and the title gets the rest. At
    // a panel width of 560, wc is 532 and each half 266, which leaves 266 - 66 - 10 = 190 for the
    // text.
    const int c1 = std::min (left, markSize);
    const int g1 = std::min (left - c1, 10);
    const int tL = left - c1 - g1;
    const int c2 = std::min (right, markSize);
    const int g2 = std::min (right - c2, 10);
    const int tR = right - c2 - g2;
    const int markY = 12 + (72 - markSize) / 2;
    // The box keeps its full size even when the half is narrower than the mark. Shifting it by
    // half the shortfall keeps it centred on the room it has.
    productMarkBox = { 14 - (markSize - c1) / 2, markY, markSize, markSize };
    makerMarkBox = { 14 + left - (markSize - c2) / 2, markY, markSize, markSize };

    const auto big = font (36.0f);
    const auto wL = big.getStringWidthFloat (config.product);
    const auto wR = big.getStringWidthFloat (config.byline);
    // Text width grows in proportion to font height, so one measurement at 36 gives the height
    // that fits, with 10 pixels spare. In a slot of 190, a title 270 wide at 36 may be 180 * 36 /
    // 270 = 24 high. The inner limits prevent a zero height and a division by zero.
    const auto hL = static_cast<float> (std::max (tL, 11) - 10) * 36.0f / std::max (wL, 1.0f);
    const auto hR = static_cast<float> (std::max (tR, 11) - 10) * 36.0f / std::max (wR, 1.0f);
    // The smaller value serves both titles, so they look alike. If the byline would fit at 30 and
    // the product at 24, both get 24. Below about 15.8 the lower limit wins, even if the text is
    // then wider than its slot.
    titleHeight = juce::jlimit (0.44f * 36.0f, 1.24f * 36.0f, std::min (hL, hR));
    titleX = 14 + c1 + g1;

    const int bylineHeight = static_cast<int> (titleHeight) + 10;
    byline->setFont (font (titleHeight), false, juce::Justification::centredLeft);
    byline->setBounds (14 + left + c2 + g2, 12 + (72 - bylineHeight) / 2, tR, bylineHeight);
    titleHit->setBounds (14, 12, left, 72);

    // Version table.
    int y = 92;
    // Five pixels of padding above the rows and five below, which is the 10 added to the box
    // height.
    tableTop = y + 5;
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < 5; ++c)
        {
            const auto index = static_cast<size_t> (c);
            rows[i]->column (c).setBounds (columnX[index] + 24, tableTop + rowHeight * static_cast<int> (i), columnWidth[index], rowHeight);
        }
    tableBox = { 8, y, w - 16, rowHeight * static_cast<int> (rows.size()) + 10 };
    y = tableBox.getBottom();

    // Every step takes at most what is left.
    auto take = [&] (int wanted) {
        // With 10 pixels left, a request for 18 gets 10 and the following ones get 0. y therefore
        // never runs past the panel's bottom through these steps.
        const int got = juce::jlimit (0, std::max (h - y, 0), wanted);
        const auto area = juce::Rectangle<int> (x0, y, wc, got);
        y += got;
        return area;
    };

    take (6);
    auto line1 = take (18);
    if (site != nullptr)
    {
        // The site link takes its width from the right first; the licence gets what remains of the
        // line.
        const int siteWidth = std::min (widthOf (mono13(), site->getButtonText()) + 10, wc);
        site->setBounds (line1.removeFromRight (siteWidth));
    }
    licence.setBounds (line1);
    info.setBounds (take (18));

    take (8);
    if (updateService)
    {
        auto updateRow = take (26);
        checkButton.setBounds (updateRow.removeFromLeft (std::min (wc, 220)));
        updateRow.removeFromLeft (14);
        autoCheck.setBounds (updateRow);
        take (2);
    }
    note.setBounds (take (18));
    if (updateService)
    {
        take (2);
        const auto slot = take (20);
        update->setBounds (slot);
        status.setBounds (slot);
    }

    // The rest fills from the bottom, above the hover line: the notice, then support.
    int bottom = std::max (hoverLine.getY(), y);
    if (notice != nullptr)
    {
        // The notice is served before support, so when space is short the support strip shrinks
        // first.
        const int slotHeight = std::min (bottom - y, noticeHeight);
        notice->setBounds (x0, bottom - slotHeight + 18, wc, std::max (slotHeight - 18, 0));
        bottom -= slotHeight;
    }
    if (support != nullptr)
    {
        const int areaHeight = std::min (bottom - y, 72);
        const int top = bottom - areaHeight;
        supportArea = { x0, top, wc, 72 };
        int x = x0;
        int room = wc;
        if (supportHeading != nullptr)
        {
            const int headingWidth = std::min (widthOf (plain (18.0f), config.supportHeading) + 16, wc);
            supportHeading->setBounds (x, top, headingWidth, areaHeight);
            x += headingWidth;
            room -= headingWidth;
        }
        // The paw's button takes up to 102 pixels after the heading, and the link follows 16
        // further on. A heading 166 wide puts the button at x 180 and the link at 298.
        const int pw = std::min (room, 102);
        supportButton->setBounds (x, top, pw, areaHeight);
        supportMarkBox = juce::Rectangle<int> (34, 34).withCentre (supportButton->getBounds().getCentre());
        x += pw + 16;
        support->setBounds (x, top, std::min (widthOf (plain (18.0f, juce::Font::bold), config.supportLinkText) + 10, std::max (room - pw - 16, 0)),
                            areaHeight);
    }
}

//==============================================================================
void VersionBadge::Panel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (inOverlay)
    {
        const auto frame = juce::Rectangle<float> (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (config.background);
        g.fillRoundedRectangle (frame, 8.0f);
        g.setColour (config.accent.withAlpha (static_cast<juce::uint8> (0x59)));
        g.drawRoundedRectangle (frame, 8.0f, 1.0f);
    }

    paintMarks (g);

    // Close mark.
    if (close->isVisible())
    {
        const auto b = close->getBounds().toFloat();
        const auto inset = 0.3f * b.getWidth();
        // For the 26 pixel button the inset is 7.8 on each side, which leaves a cross of 10.4.
        const auto cross = juce::Rectangle<float> (b.getX() + inset, b.getY() + inset, std::max (b.getWidth() - 2 * inset, 0.0f),
                                                   std::max (b.getHeight() - 2 * inset, 0.0f));
        g.setColour (config.text.withAlpha (static_cast<juce::uint8> (close->isOver() ? 0xff : 0x8c)));
        g.drawLine ({ cross.getTopLeft(), cross.getBottomRight() }, 1.6f);
        g.drawLine ({ cross.getTopRight(), cross.getBottomLeft() }, 1.6f);
    }

    // Version table box.
    const auto box = tableBox.toFloat();
    g.setColour (juce::Colour (0x38000000));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (config.accent.withAlpha (static_cast<juce::uint8> (0x29)));
    // Starts at 1 because a line is drawn at the top of a row, and the first row needs none.
    for (size_t k = 1; k < rows.size(); ++k)
        g.fillRect (juce::Rectangle<float> (box.getX() + 6.0f, static_cast<float> (tableTop + rowHeight * static_cast<int> (k)),
                                            std::max (box.getWidth() - 12.0f, 0.0f), 1.0f));
    g.setColour (config.accent.withAlpha (static_cast<juce::uint8> (0x47)));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    paintSupportMark (g);

    if (copied)
    {
        g.setFont (plain (13.0f));
        g.setColour (config.highlight);
        g.drawText (juce::String::fromUTF8 ("copied \xe2\x9c\x93"),
                    juce::Rectangle<int> (tableBox.getX() + 10, tableBox.getY() + 4, tableBox.getWidth() - 20, tableBox.getHeight() - 8),
                    juce::Justification::bottomRight, false);
    }

    if (hoverText.isNotEmpty())
    {
        g.setFont (mono13());
        g.setColour (config.text.withAlpha (static_cast<juce::uint8> (0x9e)));
        g.drawText (hoverText, hoverLine, juce::Justification::centredLeft, true);
    }
}

// Draws product mark, title and maker mark, all centred on the header's middle line. Drawing
// functions from the configuration get a centre and a size; without them the built-in marks are
// used.
void VersionBadge::Panel::paintMarks (juce::Graphics& g)
{
    const auto centreY = static_cast<float> (header.getCentreY());
    const auto size = static_cast<float> (markSize);

    const auto productCentre = static_cast<float> (productMarkBox.getCentreX());
    if (config.drawProductMark)
        config.drawProductMark (g, productCentre, centreY, size);
    else
        drawFallbackProductMark (g, { productCentre, centreY }, size, config.accent, config.text);

    // Title, brightened while the pointer is over it.
    const auto titleFont = font (titleHeight);
    auto colour = config.text;
    if (titleHit->isMouseOver())
    {
        // Moves a channel about 26 percent of the way to 255: 120 becomes 255 - 135 * 0.74 = 155,
        // and 255 stays as it is. Alpha is left alone.
        auto lift = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0 - (255.0 - c) * 0.7407407); };
        colour = juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
    }
    g.setColour (colour);
    g.setFont (titleFont);
    // Centres the text's full height, not its baseline. With the centre at 48, an ascent of 30 and
    // a descent of 10, the baseline is 58 and the text spans 28 to 68.
    const auto baseline = static_cast<int> (std::round (centreY + (titleFont.getAscent() - titleFont.getDescent()) / 2.0f));
    g.drawSingleLineText (config.product, titleX, baseline);

    if (! makerMarkBox.isEmpty())
    {
        const auto makerCentre = static_cast<float> (makerMarkBox.getCentreX());
        if (config.drawMakerMark)
        {
            config.drawMakerMark (g, makerCentre, centreY, size);
        }
        else
        {
            const auto& bell = builtInMakerMark();
            const auto square = juce::Rectangle<float> (0.94f * size, 0.94f * size).withCentre ({ makerCentre, centreY });
            g.setColour (config.accent);
            // The flag keeps the bell's proportions inside the square.
            g.fillPath (bell, bell.getTransformToScaleToFit (square, true));
        }
    }
}

// Draws the paw with two soft discs behind it, all following the timer's phase.
void VersionBadge::Panel::paintSupportMark (juce::Graphics& g)
{
    if (supportMarkBox.isEmpty() || supportButton == nullptr)
        return;

    // The sine is moved into the range 0 to 1, and hovering adds 0.45. The cap keeps the sum from
    // going beyond full glow: 0.5 becomes 0.95, while 0.8 stops at 1.
    const auto glow = std::min (std::sin (phase) * 0.5f + 0.5f + (supportButton->isOver() ? 0.45f : 0.0f), 1.0f);
    const auto box = supportMarkBox.toFloat();
    const auto boxHeight = box.getHeight();
    g.setColour (config.highlight.withAlpha (0.06f + 0.1f * glow));
    // The larger disc is 34 + 2 * 18.7 = 71.4 across, which just fits the 72 pixel supportArea
    // that the timer repaints.
    g.fillEllipse (box.expanded (0.55f * boxHeight));
    g.setColour (config.highlight.withAlpha (0.1f + 0.14f * glow));
    g.fillEllipse (box.expanded (0.22f * boxHeight));

    // A paw of five pads in a 40 x 40 design square.
    struct Pad
    {
        float w, h, x, y, angle;
    };
    static constexpr Pad pads[] = {
        { 19.0f, 14.0f, 20.0f, 26.0f, 0.0f },      { 6.6f, 9.4f, 9.0f, 15.0f, -0.55f },   { 6.6f, 9.4f, 31.0f, 15.0f, 0.55f },
        { 6.6f, 9.4f, 15.6f, 9.6f, -0.18f },       { 6.6f, 9.4f, 24.4f, 9.6f, 0.18f },
    };
    const auto scale = boxHeight / 40.0f;
    const auto origin = box.getCentre() - juce::Point<float> (20.0f * scale, 20.0f * scale);
    g.setColour (config.highlight.withMultipliedSaturation (0.86f + 0.14f * glow));
    for (const auto& pad : pads)
    {
        juce::Path p;
        p.addEllipse (-pad.w / 2.0f, -pad.h / 2.0f, pad.w, pad.h);
        // The order matters: each pad is built around the origin, so it turns about its own centre
        // before it moves to its design position. Scaling comes after that, 34 / 40 = 0.85 here,
        // and the shift to the box last.
        g.fillPath (p, juce::AffineTransform::rotation (pad.angle)
                           .translated (pad.x, pad.y)
                           .scaled (scale)
                           .translated (origin.x, origin.y));
    }
}

//==============================================================================
void VersionBadge::Panel::mouseEnter (const juce::MouseEvent& event)
{
    hovered = event.eventComponent;
    juce::String text;
    if (auto* link = dynamic_cast<juce::HyperlinkButton*> (event.eventComponent))
        text = link->getURL().toString (true);
    else if (event.eventComponent == titleHit.get())
        text = titleHit->url.toString (true);
    else if (event.eventComponent == supportButton.get())
        text = supportLink.toString (true);

    if (text != hoverText)
    {
        hoverText = text;
        repaint (hoverLine);
    }
}

void VersionBadge::Panel::mouseExit (const juce::MouseEvent& event)
{
    // Only the component entered last may clear the line. An exit that arrives after the next
    // enter must not wipe the new address.
    if (event.eventComponent != hovered)
        return;
    hovered = nullptr;
    hoverText = {};
    repaint (hoverLine);
}

void VersionBadge::Panel::mouseDown (const juce::MouseEvent& event)
{
    // Links and buttons take their own clicks; labels let them through to the panel.
    if (event.eventComponent != this || ! tableBox.contains (event.getPosition()))
        return;

    if (event.mods.isPopupMenu() || event.mods.isCtrlDown())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Copy build stamp");
        // The menu's answer can come after the panel has been deleted, so the callback checks a
        // weak reference first.
        juce::WeakReference<Panel> weakThis (this);
        const auto at = localPointToGlobal (event.getPosition());
        showMenuHooked (menu, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                        [weakThis] (int chosen) {
                            if (chosen == 1 && weakThis != nullptr)
                                weakThis->copyStamp();
                        });
        return;
    }
    copyStamp();
}

// Runs 24 times a second, ending the "copied" note and advancing the glow.
void VersionBadge::Panel::timerCallback()
{
    // The count is tested first so that it rests at 0 and the panel is repainted once, when the
    // note goes away.
    if (copiedTicks > 0 && --copiedTicks == 0)
    {
        copied = false;
        repaint();
    }

    // One pulse takes 2 pi / 0.14, about 45 ticks or 1.9 seconds. Subtracting a full turn keeps
    // phase small without a jump in the sine.
    phase += 0.14f;
    if (phase > juce::MathConstants<float>::twoPi)
        phase -= juce::MathConstants<float>::twoPi;

    if (support != nullptr && support->isVisible())
    {
        const auto glow = std::sin (phase) * 0.5f + 0.5f;
        // The link text follows the paw's saturation formula but without the hover boost, so the
        // two pulse together.
        support->setColour (juce::HyperlinkButton::textColourId, config.highlight.withMultipliedSaturation (0.86f + 0.14f * glow));
        // Limits the steady repainting to the support strip.
        repaint (supportArea);
    }
}
} // namespace vardo::appkit
