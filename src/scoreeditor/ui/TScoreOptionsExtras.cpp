/*
 * Gives the notes and track option pages their detail dialogs by filling in callbacks on them.
 * Each callback opens a modal dialog, loads it and stores its values only after it was accepted;
 * the returned bool tells the page whether that happened. The callbacks hold references to the
 * pages and must not outlive them.
 */
#include "scoreeditor/ui/TScoreOptionsExtras.h"

#include "base/ProgramSettings.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/TD_ExtendetOptions.h"
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"

#include <QRadioButton>

void InstallExtendedDialogs(TScoreOption_Noten_Frame &notes, TScoreOption_Spur_Frame &tracks)
{
    notes.EditExtendedNotation = [&notes](TScoreOptionsWork &work) {
        TD_ExtendetOptions dialog(&notes);
        dialog.SetKind(TD_ExtendetOptions::ekNotation);
        dialog.LoadNotationFromSection(*work.Section, ProgramSettings.get());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.StoreNotationToSection(*work.Section);
        return true;
    };
    notes.EditSpacing = [&notes](int &mode) {
        if (!ProgramSettings)
            return false;
        TD_ExtendetOptions dialog(&notes);
        dialog.SetKind(TD_ExtendetOptions::ekSpacing);
        TScoreOption_Abstand_Frame &spacing = *dialog.SpacingFrame;
        spacing.LoadSettingsWithMode(*ProgramSettings, false);
        // Set after the load, so that the caller's mode has the last word over whatever the load
        // chose.
        spacing.SetMode(mode);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        spacing.StoreWidths(*ProgramSettings);
        mode = spacing.Mode();
        return true;
    };
    tracks.EditChordOptions = [&tracks] {
        if (!ProgramSettings)
            return false;
        TD_ExtendetOptions dialog(&tracks);
        dialog.SetKind(TD_ExtendetOptions::ekChords);
        dialog.LoadChords(*ProgramSettings);
        // A cancelled dialog ends the && early, so nothing is stored.
        return dialog.exec() == QDialog::Accepted && dialog.StoreChords(*ProgramSettings);
    };
}
