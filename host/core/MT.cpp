/*
 * Maps a dialog's data pointer and an item index to the native window set for that item. Windows
 * are not owned here.
 */
#include "vosk/MT.hxx"

#include <map>
#include <utility>

namespace
{

std::map<std::pair<Vosk::DLG_cb_data_s*, int>, void*>& Windows()
{
    static std::map<std::pair<Vosk::DLG_cb_data_s*, int>, void*> windows;
    return windows;
}

} // namespace

void* MT_ask_item_native_window(Vosk::DLG_cb_data_s* dialogData, int itemIndex)
{
    const auto found = Windows().find({dialogData, itemIndex});
    return found == Windows().end() ? nullptr : found->second;
}

namespace Vosk::MT
{

void SetItemNativeWindow(DLG_cb_data_s* dialogData, int itemIndex, void* nativeWindow)
{
    // Null removes the entry, so a stored window is never null and a lookup gives null only for
    // unknown items.
    if (nativeWindow)
        Windows()[{dialogData, itemIndex}] = nativeWindow;
    else
        Windows().erase({dialogData, itemIndex});
}

} // namespace Vosk::MT
