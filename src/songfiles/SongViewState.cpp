/*
 * Both directions go through the same setting definitions, so a value saved under a setting's id
 * is the one read for the next song, and a null store falls back to the definition's default.
 */
#include "songfiles/SongViewState.h"

#include "base/SettingIds.h"

namespace {

template <class T>
auto SettingOrDefault(TConfigFile *store, const TSettingDef<T> &def)
{
    // A text setting's default is a view; it becomes an owned string here so that both arms give a
    // value that outlives the call.
    if constexpr (std::is_same_v<T, std::string_view>)
        return store ? GetSetting(*store, def) : std::string(def.Default);
    else
        return store ? GetSetting(*store, def) : def.Default;
}

} // namespace

void SongViewStateDefaults(TSongViewState &state, TConfigFile *store)
{
    // Fields that no line below sets return to the record's initial values instead of keeping what
    // the caller passed in.
    state = TSongViewState{};
    state.OpenView = SettingOrDefault(store, Setting::SongOpenView);
    state.EventListOpen = SettingOrDefault(store, Setting::EventListOpen);
    state.LowerPanelOpen = SettingOrDefault(store, Setting::LowerPanelOpen);
    state.LowerPanelKind = SettingOrDefault(store, Setting::LowerPanelKind);
    state.ControllerPaneKind = SettingOrDefault(store, Setting::ControllerPaneKind);
    state.SymbolPalette = SettingOrDefault(store, Setting::SymbolPalette);
    state.AccordionTool1 = SettingOrDefault(store, Setting::AccordionTool1);
    state.AccordionTool2 = SettingOrDefault(store, Setting::AccordionTool2);
}

void SaveSongViewState(const TSongViewState &state, TConfigFile &store)
{
    store.SetInteger(Setting::SongOpenView.Id, state.OpenView);
    store.SetBoolean(Setting::EventListOpen.Id, state.EventListOpen);
    store.SetBoolean(Setting::LowerPanelOpen.Id, state.LowerPanelOpen);
    store.SetInteger(Setting::LowerPanelKind.Id, state.LowerPanelKind);
    store.SetInteger(Setting::ControllerPaneKind.Id, state.ControllerPaneKind);
}
