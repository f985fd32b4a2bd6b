/*
 * Keeps one process-wide hook and sends each menu request either to it or to JUCE, never both; the
 * callback moves along with the request.
 */
#include "appkit/MenuHook.h"

namespace vardo::appkit
{
namespace
{
MenuHook& menuHook()
{
    static MenuHook hook;
    return hook;
}
} // namespace

void showMenuHooked (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> callback)
{
    if (auto& hook = menuHook())
    {
        hook (menu, options, std::move (callback));
        return;
    }
    // showMenuAsync is not const, so the caller's const menu is copied first.
    juce::PopupMenu shown (menu);
    shown.showMenuAsync (options, std::move (callback));
}

void setMenuHook (MenuHook hook)
{
    menuHook() = std::move (hook);
}
} // namespace vardo::appkit
