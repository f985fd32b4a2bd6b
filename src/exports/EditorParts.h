#pragma once

// The blocks of the rig editor the exports read, looked up by their station titles. Each
// is null when the strip has no such block (a bare parameter tree builds plain frames).
#include "rigwindow/AmpEditor.h"
#include "editor/DelayBlock.h"
#include "editor/ReverbBlock.h"
#include "panels/CabinetBlock.h"
#include "panels/CapturedBlockPanel.h"

namespace tonewell::exports
{
inline CapturedBlockPanel* ampPanel (AmpEditor& editor)
{
    return dynamic_cast<CapturedBlockPanel*> (editor.getFaceplate().blockFor ("AMP"));
}

inline DelayBlock* delayBlock (AmpEditor& editor)
{
    return dynamic_cast<DelayBlock*> (editor.getFaceplate().blockFor ("DELAY"));
}

inline ReverbBlock* reverbBlock (AmpEditor& editor)
{
    return dynamic_cast<ReverbBlock*> (editor.getFaceplate().blockFor ("REVERB"));
}

inline CabinetBlock* cabinetBlock (AmpEditor& editor)
{
    return dynamic_cast<CabinetBlock*> (editor.getFaceplate().blockFor ("CAB IR"));
}

// The device family the selected pack belongs to, or null.
inline const device::DeviceLibrary::Entry* selectedFamily (CapturedBlockPanel& amp)
{
    return CapturedBlockPanel::findDeviceEntry (amp.getDeviceTree(), CapturedBlockPanel::selectedDeviceIndex (amp.getProcessor()));
}
} // namespace tonewell::exports
