#include "console/KeyRoutes.h"

namespace tonewell::face
{
namespace
{
using Keys = juce::ModifierKeys;

constexpr int keyboardFlags = Keys::shiftModifier | Keys::ctrlModifier | Keys::altModifier | Keys::commandModifier;

// The letters on the A, B, C, D and G keys of the Russian layout: Ф И С В and П.
constexpr juce::juce_wchar slotLetters[4][2] = { { 'A', 0x0424 }, { 'B', 0x0418 }, { 'C', 0x0421 }, { 'D', 0x0412 } };
constexpr juce::juce_wchar gateLetters[2] = { 'G', 0x041F };

// Function and cursor keys carry a flag far above the character range.
bool isCharacterCode (int code)
{
    return code > 0 && code < 0x110000;
}

// Upper case of the Latin and Russian letters, whatever the process's locale: the C
// library's towupper leaves Cyrillic alone in the "C" locale a plug-in may run under.
juce::juce_wchar upper (int code)
{
    if (! isCharacterCode (code))
        return 0;
    if (code >= 'a' && code <= 'z')
        return (juce::juce_wchar) (code - 'a' + 'A');
    if (code >= 0x0430 && code <= 0x044F)
        return (juce::juce_wchar) (code - 0x20);
    return (juce::juce_wchar) code;
}

// Key codes arrive as the layout's character; some systems only fill the text character.
bool showsLetter (const juce::KeyPress& key, const juce::juce_wchar (&letters)[2])
{
    for (const auto code : { upper (key.getKeyCode()), upper ((int) key.getTextCharacter()) })
        if (code != 0 && (code == letters[0] || code == letters[1]))
            return true;
    return false;
}
} // namespace

bool KeyRoutes::isLetter (int keyCode, char lower)
{
    if (keyCode == lower)
        return true;
    return keyCode < 256 && keyCode > 0 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) keyCode) == (juce::juce_wchar) lower;
}

int KeyRoutes::plainLetterSlot (const juce::KeyPress& key)
{
    for (int slot = 0; slot < 4; ++slot)
        if (showsLetter (key, slotLetters[slot]))
            return slot;
    return -1;
}

bool KeyRoutes::isGateLetter (const juce::KeyPress& key)
{
    return showsLetter (key, gateLetters);
}

KeyRoutes::Route KeyRoutes::route (const juce::KeyPress& key, bool fullScreen, bool standalone)
{
    const int flags = key.getModifiers().getRawFlags() & keyboardFlags;
    const int code = key.getKeyCode();
    const int commandShift = Keys::commandModifier | Keys::shiftModifier;

    if ((flags & commandShift) == commandShift && code >= 256)
        return {};
    if (isLetter (code, 'z') && flags == commandShift)
        return { Command::redo };
    if (isLetter (code, 'y') && flags == Keys::commandModifier)
        return { Command::redo };
    if (isLetter (code, 'z') && flags == Keys::commandModifier)
        return { Command::undo };
    if (standalone && isLetter (code, 'f') && flags == (Keys::commandModifier | Keys::ctrlModifier))
        return { Command::toggleFullScreen };
    if (standalone && code == juce::KeyPress::F11Key && flags == 0)
        return { Command::toggleFullScreen };
    if (fullScreen && code == juce::KeyPress::escapeKey && flags == 0)
        return { Command::leaveFullScreen };
    if (flags != 0)
        return {};

    if (const int slot = plainLetterSlot (key); slot >= 0)
        return { Command::selectSlot, slot, true };
    if (isGateLetter (key))
        return { Command::toggleGate, -1, true };
    return { Command::none, -1, true };
}

bool KeyRoutes::endsTap (Command command)
{
    return command == Command::undo || command == Command::redo || command == Command::selectSlot || command == Command::toggleGate;
}
} // namespace tonewell::face
