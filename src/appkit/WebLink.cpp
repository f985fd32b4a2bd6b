/*
 * Checks an https address and passes it to a replaceable opener, or to openExternally when none is
 * set.
 */
#include "appkit/WebLink.h"

#include "appkit/OpenExternally.h"

namespace vardo::appkit
{
namespace
{
std::function<bool (const juce::String&)>& openerHook()
{
    // Being local, the hook is constructed on first use, so it can be set during static
    // initialisation.
    static std::function<bool (const juce::String&)> hook;
    return hook;
}
} // namespace

bool isOpenableWebLink (const juce::String& url)
{
    if (! url.startsWith ("https://") || url.length() <= 8 || url.length() > 2048)
        return false;
    for (auto p = url.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '$' || c == '\\' || c == '<' || c == '>')
            return false;
    }
    return url.substring (8).upToFirstOccurrenceOf ("/", false, false).isNotEmpty();
}

bool openWebLink (const juce::String& url)
{
    // The check comes before the hook, so a replacement opener sees only accepted addresses.
    if (! isOpenableWebLink (url))
        return false;
    if (auto& hook = openerHook())
        return hook (url);
    return openExternally (url);
}

void setWebLinkOpener (std::function<bool (const juce::String&)> opener)
{
    openerHook() = std::move (opener);
}
} // namespace vardo::appkit
