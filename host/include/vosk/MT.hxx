#pragma once
// Dialog items: the native windows behind a dialog's items.

#include "vosk/UIFW.hxx"

// The native window of the dialog's item, or null when the item has none (yet).
void* MT_ask_item_native_window(Vosk::DLG_cb_data_s* dialogData, int itemIndex);

namespace Vosk::MT
{
// The window layer records the item's window when it creates it (null forgets it).
void SetItemNativeWindow(DLG_cb_data_s* dialogData, int itemIndex, void* nativeWindow);
} // namespace Vosk::MT
