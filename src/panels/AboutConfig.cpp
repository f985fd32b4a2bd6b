#include "panels/AboutConfig.h"

#include <BinaryData.h>

// Facts of this build, set by the build (see src/panels/about.cmake); empty or zero when
// the build did not know them.
#ifndef TONEWELL_BUILD_COMMIT
 #define TONEWELL_BUILD_COMMIT ""
#endif
#ifndef TONEWELL_BUILD_STAMP
 #define TONEWELL_BUILD_STAMP 0
#endif
#ifndef TONEWELL_BUILD_DIRTY
 #define TONEWELL_BUILD_DIRTY 0
#endif
#ifndef TONEWELL_BUILD_PLATFORM
 #define TONEWELL_BUILD_PLATFORM "Linux"
#endif
#ifndef TONEWELL_BUILD_ARCHITECTURE
 #define TONEWELL_BUILD_ARCHITECTURE ""
#endif
#ifndef TONEWELL_LICENCE
 #define TONEWELL_LICENCE ""
#endif
#ifndef TONEWELL_MAKER_SITE
 #define TONEWELL_MAKER_SITE ""
#endif
#ifndef TONEWELL_SUPPORT_PAGE
 #define TONEWELL_SUPPORT_PAGE ""
#endif

namespace tonewell
{
namespace
{
// The maker's mark from the embedded resource, made once per drawer and shared by every
// copy of the configuration. Draws nothing when the resource is missing or unreadable.
vardo::appkit::VersionBadge::MarkDrawer makerMarkDrawer()
{
    std::shared_ptr<juce::Drawable> mark;
    if (BinaryData::bellmark_svgSize > 0)
        if (auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::bellmark_svg, BinaryData::bellmark_svgSize)))
            mark = juce::Drawable::createFromSVG (*xml);

    return [mark] (juce::Graphics& g, float x, float y, float size) {
        if (mark == nullptr)
            return;
        const auto bounds = mark->getDrawableBounds().transformedBy (mark->getTransform());
        if (bounds.isEmpty())
            return;
        const auto scale = std::min (size / bounds.getWidth(), size / bounds.getHeight());
        const auto placed = juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                                .scaled (scale)
                                .translated (x, y);
        mark->draw (g, 1.0f, placed);
    };
}

juce::String withQuery (const juce::String& address, const juce::String& query)
{
    return address.isEmpty() ? juce::String() : address + "?" + query;
}

juce::String juceVersionTag()
{
    // "JUCE v7.0.5" -> "v7.0.5"
    return juce::SystemStats::getJUCEVersion().fromFirstOccurrenceOf (" ", false, false);
}
} // namespace

vardo::appkit::VersionBadge::Config aboutConfig (const juce::String& productName, const juce::String& productUrl,
                                                 const juce::String& query)
{
    vardo::appkit::VersionBadge::Config config;
    config.product = productName;
    config.byline = "by Quarrybell";
    config.productUrl = productUrl;
    config.makerUrl = withQuery (TONEWELL_MAKER_SITE, query);
    config.commit = TONEWELL_BUILD_COMMIT;
    config.buildStamp = static_cast<juce::int64> (TONEWELL_BUILD_STAMP);
    config.dirty = TONEWELL_BUILD_DIRTY != 0;
    config.platform = TONEWELL_BUILD_PLATFORM;
    config.architecture = TONEWELL_BUILD_ARCHITECTURE;
    config.licence = TONEWELL_LICENCE;

    // Only the outside library the panel can name with its version: the rest of the code
    // (the NAM evaluator, the capture container, the application kit) is this program's
    // own and has no version apart from the program's; the README credits the system
    // libraries linked.
    config.credits = {
        { "JUCE", juceVersionTag(), "juce-framework/JUCE", {}, {} },
    };
    config.coreName = "core ";

    config.drawMakerMark = makerMarkDrawer();
    config.accent = juce::Colour (0xff9778ff);
    config.link = juce::Colour (0xffb9a6ff);
    config.highlight = juce::Colour (0xffff8a3d);
    config.text = juce::Colour (0xffece9f6);
    config.background = juce::Colour (0xff111119);

    config.updateNote = "Asks GitHub for the latest release. Nothing is sent to us.";
    config.privacyNote = "The check goes to the GitHub site, which sees your IP address and this product's name and version; "
                         "nothing reaches Quarrybell, and the versions are compared on your computer.";
    config.noServiceNote = "This build has no update service: it never checks for updates and sends nothing anywhere.";
    if (BinaryData::notice_txtSize > 0)
        config.notice = juce::String::fromUTF8 (BinaryData::notice_txt, BinaryData::notice_txtSize).trim();
    config.supportHeading = "Like the app?";
    config.supportLinkText = "Support Quarrybell";
    config.supportUrl = withQuery (TONEWELL_SUPPORT_PAGE, query);
    return config;
}
} // namespace tonewell
