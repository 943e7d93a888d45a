/*
 * Builds the menu of one track and runs the dialog for its settings. The menu entries hold the
 * tape view by reference and hand their command to DoTrackCommand, so the tape view has to outlive
 * the menu. EditTrackProperties fills the dialog from the track and, after OK, records undo,
 * stores the settings and refreshes the windows. A new track gets starting values before the
 * dialog and its remaining settings after OK.
 */
#include "shell/TrackMenu.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "base/LanguageTexts.h"
#include "base/ui/CaptionTexts.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "base/ui/FileDialogs.h"
#include "shell/TTrackDialog.h"
#include "shell/TapeHost.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QMenu>

namespace {

constexpr int OnOffText = 7746;
constexpr int MuteText = 6178;
constexpr int SoloText = 6153;
constexpr int BoostText = 6179;
constexpr int TrackMenuInstrumentText = 7726;
constexpr int TrackSettingsText = 1148;
constexpr int InstrumentFound = 3; // resolve results below this name a device and family
constexpr uint8_t NewTrackVolume = 100;

QString Lang(int id, const char* def) { return QString::fromStdString(GetLangText(id, def)); }

} // namespace

QMenu* MakeTrackMenu(TTapeForm& tape, int trackNr, QWidget* parent)
{
    // With a null parent the caller has to delete the menu. Without a song or track it comes back
    // empty, not null.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("TrackMenu"));
    const TTrackHeader* track = tape.Song() ? tape.Song()->Track(trackNr) : nullptr;
    if (!track)
        return menu;
    // Read once, so check marks and the choice of commands show the track as it was when the menu
    // was built.
    const uint8_t c = track->Condition;
    auto add = [&](const char* name, const QString& text, bool checked, int command) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setChecked(checked);
        QObject::connect(a, &QAction::triggered, menu,
                         [&tape, trackNr, command] { tape.DoTrackCommand(command, trackNr, true); });
    };
    const bool solo = tape.Song()->SoloTrack == trackNr;
    add("TrackOnOff", Lang(OnOffText, "On/off"), c != NTC_Hide, tcOnOff);
    // A muted track gets tcToggleMute, which takes the flag off; tcMute on it would only clear the
    // solo.
    add("TrackMute", Lang(MuteText, "Mute"), (c & NTC_SoloHide) != 0, (c & NTC_SoloHide) ? tcToggleMute : tcMute);
    add("TrackSolo", Lang(SoloText, "Solo"), solo, tcSolo);
    add("TrackUnsolo", QStringLiteral("Unsolo"), false, tcUnsolo);
    add("TrackBoost", Lang(BoostText, "Boost"), (c & NTC_BoostTrack) != 0,
        (c & NTC_BoostTrack) ? tcBoostOff : tcBoostOn);
    menu->addSeparator();
    QAction* instrument = menu->addAction(WithDots(Lang(TrackMenuInstrumentText, "Instrument")));
    instrument->setObjectName(QStringLiteral("TrackInstrument"));
    QObject::connect(instrument, &QAction::triggered, menu,
                     [&tape, trackNr] { tape.DoTrackCommand(tcInstrument, trackNr, true); });
    QAction* settings = menu->addAction(Lang(TrackSettingsText, "Track settings..."));
    settings->setObjectName(QStringLiteral("TrackSettings"));
    QObject::connect(settings, &QAction::triggered, menu, [&tape, trackNr, parent] {
        // Looked up again when triggered, since the song may have changed while the menu was open.
        // An unused slot opens the dialog as a new track.
        const TTrackHeader* t = tape.Song() ? tape.Song()->Track(trackNr) : nullptr;
        EditTrackProperties(tape, trackNr, parent ? parent->window() : nullptr, t && t->IsUnusedSlot());
    });
    return menu;
}

namespace {

// A new track starts loud enough to be heard, on the first channel no other
// track uses that its device allows.
void PrepareNewTrack(TTapeSong& song, TTrackHeader& track)
{
    track.HdrVolume = NewTrackVolume;
    int channel = song.FirstFreeChannel();
    // Without a device library the free channel is used unfitted.
    if (const TInstrLib* library = DeviceLibrary())
        channel = library->FitChannelToInstrDef(*track.Instrument, channel);
    track.MidiChannel = uint8_t(channel);
}

// After OK: the new track joins the main score and mixes at its volume.
void CompleteNewTrack(TTrackHeader& track)
{
    track.ShowInMainScore = true;
    if (const TInstrLib* library = DeviceLibrary())
        track.CurrentVolume = track.GetVolumeAtTick(*library, 0);
    track.ChordsOn = false;
    track.LyricsOn = false;
    track.NewlyInMainScore = true;
}

} // namespace

void EditTrackProperties(TTapeForm& tape, int trackNr, QWidget* owner, bool isNew)
{
    TTapeSong* song = tape.Song();
    TTrackHeader* track = song ? song->Track(trackNr) : nullptr;
    if (!track)
        return;
    const uint8_t oldVolume = track->HdrVolume;
    const uint8_t oldChannel = track->MidiChannel;
    // The starting values sit on the track only while the dialog loads them; the old volume and
    // channel return before exec().
    if (isNew)
        PrepareNewTrack(*song, *track);
    TTrackDialog dialog(DeviceLibrary(), tape.Host() ? tape.Host()->Engine() : nullptr, owner);
    dialog.LoadTrack(*track);
    PlaceFormNearCursor(&dialog);
    const uint8_t oldKeyType = track->KeyTyp;
    // The slot as it was: Cancel leaves it so, and undo brings it back.
    track->HdrVolume = oldVolume;
    track->MidiChannel = oldChannel;
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto step = TUndoBasisObject::CreateStep(acTrackSnapshot);
    // Must come before StoreTrack, or undo would keep the new settings instead of the old ones.
    tape.RecordTrackForUndo(*step, trackNr);
    dialog.StoreTrack(*track);
    // Clears every flag, so the track is switched on and unmuted, and an empty slot now counts as
    // used.
    track->Condition = 0;
    if (const TInstrLib* library = DeviceLibrary()) {
        ResolvedInstrument r;
        // Event changes go into the same step as the snapshot, so one undo takes back both.
        if (library->ResolveInstrDef(*track->Instrument, r) < InstrumentFound)
            DoSetTrackInstrumentEvents(*step, *song, trackNr, r);
    }
    // Runs after StoreTrack, so the volume at tick 0 is worked out from the settings chosen in the
    // dialog.
    if (isNew)
        CompleteNewTrack(*track);
    song->Modified = true;
    // Hands the step over, so everything undoable has to be recorded in it before this.
    tape.AddUndo(std::move(step));
    tape.SelectTrack(trackNr);
    // The condition was reset above, so it is sent on here.
    tape.SendTrackConditions();
    tape.RefreshTrackListAndKeyEditor();
    tape.RebuildEventList();
    // A change of clef kind, for example from treble to drums, needs the part loaded again; other
    // changes do without it.
    if (track->KeyTyp != oldKeyType)
        tape.ReloadKeyEditorPart();
    tape.UpdateScoreLayout();
}
