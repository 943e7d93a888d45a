/*
 * Turns a song template into numbered keys and values of a TConfigFile and back, and makes the
 * layout for a new template. Create fills the fields from the settings, reads the file over them,
 * then sets a few fields again whatever the file held. LoadFromFile splits the path, notes whether
 * the file exists and hands the store to ReadFromStore, which calls ReadTrack per track;
 * SaveToFile goes through WriteToStore and WriteTrack in the same way. Defaults have to be set
 * before reading, because many fields serve as their own fallback when a key is absent.
 */
#include "songfiles/TLayout.h"

#include "base/FileIO.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "song/TNotenMap.h"
#include "songfiles/SongResolution.h"

#include <algorithm>

namespace {

// Keys of the template file.
enum : int32_t {
    // These numbers are what a saved template holds, so changing one makes existing files lose
    // that value on reading. They stay below TrackKeyBase, clear of the track keys.
    lkTitel = 1001, lkMeterNum = 1002, lkMeterDen = 1003, lkKey = 1004, lkTempo = 1005, lkTrackCount = 1006,
    lkScale = 1007, lkFontName = 1008, lkFontFlag1 = 1009, lkFontFlag2 = 1010, lkSpacing = 1011,
    lkViewFlag2 = 1012, lkTM = 1030, lkBM = 1031, lkLM = 1032, lkRM = 1033, lkFirstHH = 1034,
    lkFoodHigh = 1035, lkNextHH = 1036, lkPageFlag = 1037, lkPageValue4 = 1038, lkPPQ = 1039,
};
// Keys of track n: TrackKeyBase + TrackKeyStride * n + one of these.
constexpr int32_t TrackKeyBase = 2000;
// The track offsets below have to stay under this stride, or one track's keys would run into the
// next one's.
constexpr int32_t TrackKeyStride = 50;
enum : int32_t {
    tkName = 0, tkKeyType = 1, tkMapIndex = 2, tkFlag3 = 3, tkFlag4 = 4, tkNormalNotes = 5, tkInstrument = 6,
    tkFamily = 7, tkDevice = 8, tkChannel = 9, tkToNext = 10, tkValue11 = 11, tkValue12 = 12, tkVolume = 13,
    tkPan = 14, tkReverb = 15, tkTransposition = 16,
};
constexpr int32_t MaxChannel = 15;
constexpr uint8_t MaxMeterDenominator = 64;

// The volume of the third track (n = 2) has the key 2000 + 50 * 2 + 13 = 2113.
int32_t TrackKey(int n, int32_t k) { return TrackKeyBase + TrackKeyStride * n + k; }

// The value type the store gives (a text setting's default is a view, its
// stored value an owned string).
template <typename S>
auto SettingOf(const TLayoutDefaults &defaults, const S &setting) -> decltype(GetSetting(*defaults.Store, setting))
{
    using TValue = decltype(GetSetting(*defaults.Store, setting));
    // Without a store the setting's own default is converted to the type the store would have
    // given, so callers see one type either way.
    return defaults.Store ? GetSetting(*defaults.Store, setting) : TValue(setting.Default);
}

std::string DefaultDeviceName()
{
    const TInstrLib *lib = DeviceLibrary();
    const TOutDevice *device = lib ? lib->GetDefaultOutDevice() : nullptr;
    return device ? device->DevName : std::string(DefaultOutputDeviceName);
}

std::unique_ptr<TInstrDef> DefaultPiano()
{
    auto piano = TInstrDef::CreateDefaultPiano();
    piano->DeviceName = DefaultDeviceName();
    return piano;
}

// Without a device library nothing can be checked, and the definition counts as known, so the
// names read from a template are kept.
bool InstrumentKnown(const TInstrDef &def)
{
    const TInstrLib *lib = DeviceLibrary();
    if (!lib)
        return true;
    ResolvedInstrument found;
    // Relies on the order of the result values: those up to and including rrWave count as found.
    return lib->ResolveInstrDef(def, found) <= rrWave;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4 and is
// refused. The lower bound is needed as well, since 0 would pass the bit test.
bool IsMeterDenominator(int32_t den)
{
    return den >= 1 && den <= MaxMeterDenominator && (den & (den - 1)) == 0;
}

// A value outside the range is replaced by def, not moved to the nearest bound: channel 16 becomes
// 0, not 15. If max is below min, the result is def for every value.
int32_t InRangeOr(int32_t value, int32_t min, int32_t max, int32_t def)
{
    return value >= min && value <= max ? value : def;
}

std::unique_ptr<TLayoutTrackObject> ReadTrack(TConfigFile &store, int n, bool fileExisted,
                                              const TLayoutDefaults &defaults)
{
    // Tracks are counted from 1 for the user, as the new ones added later.
    auto t = std::make_unique<TLayoutTrackObject>(n + 1);
    // The constructor has already named the track by its number, so a missing key leaves
    // "Instrument 1" for n = 0.
    t->Name = store.GetString(TrackKey(n, tkName), t->Name);
    t->KeyType = store.GetInteger(TrackKey(n, tkKeyType), 0);
    const int mapCount = defaults.NoteMaps ? defaults.NoteMaps->Count() : 0;
    // Without note maps the upper bound is -1, no index fits and the result is 0.
    t->MapIndex = InRangeOr(store.GetInteger(TrackKey(n, tkMapIndex), 0), 0, mapCount - 1, 0);
    t->Value11 = store.GetInteger(TrackKey(n, tkValue11), 5);
    const bool first = n == 0;
    // The settings for chords and lyrics apply to the first track alone; on later tracks a missing
    // key means off.
    t->Flag4 = store.GetBoolean(TrackKey(n, tkFlag4), first && SettingOf(defaults, Setting::FirstStaffChords));
    t->Flag3 = store.GetBoolean(TrackKey(n, tkFlag3), first && SettingOf(defaults, Setting::FirstStaffLyrics));
    t->Channel = uint8_t(InRangeOr(store.GetInteger(TrackKey(n, tkChannel), 0), 0, MaxChannel, 0));
    t->NormalNotes = store.GetBoolean(TrackKey(n, tkNormalNotes), true);
    // The setting counts only for a template whose file does not exist yet. In an existing file a
    // missing key means off, so changing the setting does not regroup saved templates.
    t->ToNextFlag =
        store.GetBoolean(TrackKey(n, tkToNext), !fileExisted && SettingOf(defaults, Setting::SystemGroupAlways));
    // The range is checked before narrowing; 256 would otherwise wrap to 0 instead of falling back
    // to 1.
    t->Value12 = uint8_t(InRangeOr(store.GetInteger(TrackKey(n, tkValue12), 1), 0, 255, 1));
    t->Volume = store.GetInteger(TrackKey(n, tkVolume), 100);
    t->Pan = store.GetInteger(TrackKey(n, tkPan), 64);
    t->Reverb = store.GetInteger(TrackKey(n, tkReverb), 0);
    t->Transposition = store.GetInteger(TrackKey(n, tkTransposition), 0);

    const auto piano = DefaultPiano();
    // Each of the three names falls back on its own, so a file that lacks some of them gives a mix
    // of stored and piano names. The check below decides whether that mix can be used.
    auto instrument = std::make_unique<TInstrDef>(store.GetString(TrackKey(n, tkDevice), piano->DeviceName),
                                                  store.GetString(TrackKey(n, tkFamily), piano->FamilyName),
                                                  store.GetString(TrackKey(n, tkInstrument), piano->InstrName));
    t->Instrument = InstrumentKnown(*instrument) ? std::move(instrument) : DefaultPiano();
    return t;
}

// The track needs an instrument, as its names are read without a check; the constructor and
// ReadTrack both provide one.
void WriteTrack(TConfigFile &store, int n, const TLayoutTrackObject &t)
{
    store.AddString(TrackKey(n, tkName), t.Name);
    store.AddInteger(TrackKey(n, tkKeyType), t.KeyType);
    store.AddInteger(TrackKey(n, tkMapIndex), t.MapIndex);
    store.AddBoolean(TrackKey(n, tkFlag3), t.Flag3);
    store.AddBoolean(TrackKey(n, tkFlag4), t.Flag4);
    store.AddBoolean(TrackKey(n, tkNormalNotes), t.NormalNotes);
    store.AddString(TrackKey(n, tkInstrument), t.Instrument->InstrName);
    store.AddString(TrackKey(n, tkFamily), t.Instrument->FamilyName);
    store.AddString(TrackKey(n, tkDevice), t.Instrument->DeviceName);
    store.AddInteger(TrackKey(n, tkChannel), t.Channel);
    store.AddBoolean(TrackKey(n, tkToNext), t.ToNextFlag);
    store.AddInteger(TrackKey(n, tkValue11), t.Value11);
    store.AddInteger(TrackKey(n, tkValue12), t.Value12);
    store.AddInteger(TrackKey(n, tkVolume), t.Volume);
    store.AddInteger(TrackKey(n, tkPan), t.Pan);
    store.AddInteger(TrackKey(n, tkReverb), t.Reverb);
    store.AddInteger(TrackKey(n, tkTransposition), t.Transposition);
}

} // namespace

TLayoutTrackObject::TLayoutTrackObject(int number, const std::string &name)
    : Name(name.empty() ? "Instrument " + std::to_string(number) : name), Instrument(DefaultPiano())
{
    // Tracks are numbered from 1, and only the first starts with both flags on. Numbers 1 to 14
    // get the channels 0 to 13, any other number channel 0. ReadTrack overwrites these values.
    Flag3 = Flag4 = number == 1;
    Channel = number >= 1 && number <= 14 ? uint8_t(number - 1) : 0;
}

std::unique_ptr<TLayout> TLayout::Create(const std::string &folder, const std::string &name,
                                         const TLayoutDefaults &defaults)
{
    auto layout = std::make_unique<TLayout>();
    layout->SetDefaults(defaults);
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    // Set before loading, so the name is the title only when the file holds none.
    layout->Titel = name;
    layout->LoadFromFile(dir + name + TemplateFileExt, defaults);
    // From here on the settings and fixed values win over the file: a font, font flags or
    // resolution stored in it do not reach a layout made this way.
    layout->FontName = SettingOf(defaults, Setting::DefaultTextFont);
    layout->FontFlag1 = layout->FontFlag2 = false;
    layout->PPQ = SongResolutions.front();
    layout->PageWidth = TLayout().PageWidth;
    layout->PageHeight = TLayout().PageHeight;
    layout->Bars = TLayout().Bars;
    return layout;
}

// Covers only the fields that have a program setting; meter, key, tempo and tracks get their
// fallbacks in ReadFromStore.
void TLayout::SetDefaults(const TLayoutDefaults &defaults)
{
    Scale = SettingOf(defaults, Setting::NoteScale);
    Spacing = uint8_t(SettingOf(defaults, Setting::NoteSpacingMode));
    TM = SettingOf(defaults, Setting::PageTopBorder);
    BM = SettingOf(defaults, Setting::PageBottomBorder);
    LM = SettingOf(defaults, Setting::PageLeftBorder);
    RM = SettingOf(defaults, Setting::PageRightBorder);
    FirstHH = SettingOf(defaults, Setting::PageHeader);
    FoodHigh = SettingOf(defaults, Setting::PageFooter);
    NextHH = SettingOf(defaults, Setting::PageNextHeader);
    PageFlag = SettingOf(defaults, Setting::PagePortrait);
    PageValue4 = SettingOf(defaults, Setting::PagePaperType);
    FontName = SettingOf(defaults, Setting::DefaultTextFont);
}

void TLayout::LoadFromFile(const std::string &path, const TLayoutDefaults &defaults)
{
    // "a/b/Waltz.x" gives the folder "a/b/", with its slash, and the name "Waltz". The folder is
    // cut off first, so a dot in a folder's name does no harm, and only the last dot of the file
    // name counts.
    const std::size_t slash = path.find_last_of('/');
    Folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    Name = dot == std::string::npos ? file : file.substr(0, dot);
    // The member of the same name hides the global function, hence the leading colons.
    // ReadFromStore passes the member on to ReadTrack, so it is set before reading.
    FileExists = ::FileExists(path);

    TConfigFile store(path, TemplateFileVersion);
    store.Load();
    ReadFromStore(store, defaults);
}

// Title, font name, spacing and page measures fall back on what the fields already hold, the other
// values on fixed ones. Reading into a used layout therefore keeps its old values where keys are
// missing.
void TLayout::ReadFromStore(TConfigFile &store, const TLayoutDefaults &defaults)
{
    Titel = store.GetString(lkTitel, Titel);
    const int32_t num = store.GetInteger(lkMeterNum, 4);
    const int32_t den = store.GetInteger(lkMeterDen, 4);
    // The two numbers stand or fall together: a stored 3/5 becomes 4/4, not 3/4. The check on 255
    // keeps the numerator within its byte.
    const bool meterFits = num >= 1 && num <= 255 && IsMeterDenominator(den);
    MeterNum = uint8_t(meterFits ? num : 4);
    MeterDen = uint8_t(meterFits ? den : 4);
    Key = store.GetInteger(lkKey, 0);
    const int32_t tempo = store.GetInteger(lkTempo, 120);
    Tempo = tempo >= 1 ? tempo : 120;
    const int32_t scale = store.GetInteger(lkScale, Scale);
    // A missing key leaves the current scale; a result of zero or less, stored or current, gives
    // way to the setting.
    Scale = scale > 0 ? scale : SettingOf(defaults, Setting::NoteScale);
    FontName = store.GetString(lkFontName, FontName);
    FontFlag1 = store.GetBoolean(lkFontFlag1, false);
    FontFlag2 = store.GetBoolean(lkFontFlag2, false);
    Spacing = uint8_t(InRangeOr(store.GetInteger(lkSpacing, Spacing), 0, 255, Spacing));
    ViewFlag2 = store.GetBoolean(lkViewFlag2, false);
    TM = store.GetInteger(lkTM, TM);
    BM = store.GetInteger(lkBM, BM);
    LM = store.GetInteger(lkLM, LM);
    RM = store.GetInteger(lkRM, RM);
    FirstHH = store.GetInteger(lkFirstHH, FirstHH);
    FoodHigh = store.GetInteger(lkFoodHigh, FoodHigh);
    NextHH = store.GetInteger(lkNextHH, NextHH);
    PageFlag = store.GetBoolean(lkPageFlag, PageFlag);
    PageValue4 = store.GetInteger(lkPageValue4, PageValue4);
    const int32_t ppq = store.GetInteger(lkPPQ, SongResolutions.front());
    // Only a resolution that IsSongResolution accepts is taken; any other number becomes the first
    // of the list.
    PPQ = IsSongResolution(ppq) ? ppq : SongResolutions.front();

    // A missing count gives one track, so a new template is not empty, while a stored 0 gives
    // none. Negative counts become 0, and TemplateMaxTracks limits how many tracks a damaged count
    // can create.
    const int count = std::clamp(store.GetInteger(lkTrackCount, 1), 0, TemplateMaxTracks);
    Tracks.clear();
    for (int n = 0; n < count; ++n)
        Tracks.push_back(ReadTrack(store, n, FileExists, defaults));
}

void TLayout::SaveToFile(const std::string &path) const
{
    TConfigFile store(path, TemplateFileVersion);
    WriteToStore(store);
    store.Save();
}

void TLayout::WriteToStore(TConfigFile &store) const
{
    // Comes before the first Add call, so that the values below are written to a store reset to
    // its header.
    store.ResetToHeader();
    store.AddString(lkTitel, Titel);
    store.AddInteger(lkMeterNum, MeterNum);
    store.AddInteger(lkMeterDen, MeterDen);
    store.AddInteger(lkKey, Key);
    store.AddInteger(lkTempo, Tempo);
    // ReadFromStore reads no more tracks than this count, so it has to agree with the loop at the
    // end.
    store.AddInteger(lkTrackCount, int32_t(Tracks.size()));
    store.AddInteger(lkScale, Scale);
    store.AddString(lkFontName, FontName);
    store.AddBoolean(lkFontFlag1, FontFlag1);
    store.AddBoolean(lkFontFlag2, FontFlag2);
    store.AddInteger(lkSpacing, Spacing);
    store.AddBoolean(lkViewFlag2, ViewFlag2);
    store.AddInteger(lkPPQ, PPQ);
    store.AddInteger(lkTM, TM);
    store.AddInteger(lkBM, BM);
    store.AddInteger(lkLM, LM);
    store.AddInteger(lkRM, RM);
    store.AddInteger(lkFirstHH, FirstHH);
    store.AddInteger(lkFoodHigh, FoodHigh);
    store.AddInteger(lkNextHH, NextHH);
    for (std::size_t n = 0; n < Tracks.size(); ++n)
        WriteTrack(store, int(n), *Tracks[n]);
}
