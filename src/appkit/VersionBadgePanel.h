#pragma once

#include "appkit/VersionBadge.h"

#include <array>

namespace vardo::appkit
{
// The about box of every product: header with product and maker, the version table (a
// click copies the build stamp), licence and platform lines, the update section (manual
// check, daily automatic check), an optional support link and notice, and a line that
// shows the address under the mouse. Self-sizing; message thread only.
class VersionBadge::Panel : public juce::Component,
                            private juce::Timer
{
public:
    Panel (VersionBadge& badge, Config config, juce::String wrapperWord, juce::Typeface::Ptr typeface);
    ~Panel() override;

    // The title face at a pixel height: the typeface the badge was handed, else the
    // default face in bold.
    juce::Font font (float height) const;

    // Starts a manual check: "Checking…" until the outcome arrives.
    void runCheck();
    // Shows the update line with its download link.
    void showLatest (const juce::String& version, const juce::URL& link);

    std::function<void()> onClose;
    bool inOverlay = false;

    // A link that opens its address through the shell-free opener.
    class Link;
    // A button that paints nothing; the panel paints what it stands for.
    class BareButton;
    // The left half of the header: opens the product page.
    class TitleHit;

    // Read access for the owner's tests and the gallery.
    juce::Component& getCloseButton();
    juce::Button& getCheckButton();
    juce::ToggleButton& getAutoCheckToggle();
    const juce::Label& getStatusLabel() const;
    const juce::HyperlinkButton& getUpdateLink() const;
    const juce::String& getCopyText() const noexcept { return copyText; }
    juce::Rectangle<int> getTableBox() const noexcept { return tableBox; }
    int getNoticeHeight() const noexcept { return noticeHeight; }
    int getTableWidth() const noexcept { return tableWidth; }
    bool isShowingCopied() const noexcept { return copied; }
    const juce::String& getHoverText() const noexcept { return hoverText; }
    bool hasSupportSection() const noexcept { return support != nullptr; }
    // False in a build that names no release service: no check, no toggle, one sentence.
    bool offersUpdateChecks() const noexcept { return updateService; }
    juce::Label& getNoteLabel() noexcept { return note; }
    std::array<int, 5> getColumnWidths() const noexcept { return columnWidth; }
    void timerTick() { timerCallback(); }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Row;

    void timerCallback() override;
    void buildRows (const juce::String& wrapperWord);
    void measureColumns();
    int preferredHeight() const;
    void copyStamp();
    void toggleAutoCheck();
    void paintMarks (juce::Graphics& g);
    void paintSupportMark (juce::Graphics& g);

    juce::Component::SafePointer<VersionBadge> badge;
    Config config;
    juce::String releasesUrl;
    juce::Typeface::Ptr typeface;
    juce::String copyText;
    juce::Rectangle<int> tableBox;
    int noticeHeight = 0;
    bool copied = false;
    int copiedTicks = 0;
    float phase = 0.0f;
    juce::Rectangle<int> supportArea;
    int tableTop = 0;
    juce::Rectangle<int> header, productMarkBox, makerMarkBox;
    int titleX = 0;
    float titleHeight = 34.0f;
    juce::Rectangle<int> supportMarkBox;
    std::vector<std::unique_ptr<Row>> rows;
    std::array<int, 5> columnX {};
    std::array<int, 5> columnWidth {};
    int tableWidth = 0;
    std::unique_ptr<TitleHit> titleHit;
    juce::Label status, note, licence, info;
    std::unique_ptr<juce::Label> supportHeading, notice;
    std::unique_ptr<Link> byline, update, support, site;
    std::unique_ptr<BareButton> supportButton, close;
    bool runningIsRelease = true;
    bool updateService = true;
    juce::URL supportLink;
    juce::String hoverText;
    juce::Component* hovered = nullptr;
    juce::Rectangle<int> hoverLine;
    juce::ToggleButton autoCheck;
    juce::TextButton checkButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Panel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace vardo::appkit
