#pragma once
// The steps a user takes on a band song's chord sheet: a new band song
// from the wizard, chords typed into the sheet, bars marked with the
// palette.

#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "controls/C2_PushButtons.h"
#include "shell/TSongWizardDlg.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"
#include "styles/ui/TBandToolDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// The wizard's "4/4 BandSong" entry.
constexpr int FourFourEntry = 1;
// The palette's buttons go Intro, part start, repeat begin and end, first
// ending, al Coda, Coda, Fine.
constexpr int PaletteFineButton = 8;

// Types a chord name into the open chord edit; Enter moves on.
inline void TypeChord(TBandEditor &editor, const char *text)
{
    QLineEdit *edit = editor.ChordEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The wizard's "Band song..." button and an entry of its menu.
inline TDialogAnswer ChooseBandSong(int entry)
{
    return [entry](QWidget *dialog) {
        auto *wizard = qobject_cast<TSongWizardDlg *>(dialog);
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(wizard->BandSongBtn->isEnabled());
        ClickButton(wizard->BandSongBtn);
        auto *menu = wizard->findChild<QMenu *>(QStringLiteral("BandSongMenu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        menu->actions().at(entry)->trigger();
    };
}

inline TBandForm *ShownBandForm(TSongForm *song)
{
    TBandForm *band = nullptr;
    const bool shown = WaitFor([&] {
        band = Tape(song) ? dynamic_cast<TBandForm *>(Tape(song)->BandForm()) : nullptr;
        return band && band->isVisible() && band->Editor()->width() > 100;
    });
    return shown ? band : nullptr;
}

// Opens the chord edit above the bar's first beat.
inline bool StartChordEdit(TBandEditor &editor, int32_t tick)
{
    QPoint chord;
    if (!editor.ChordPixel(tick, chord))
        return false;
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, chord + QPoint(0, -4));
    return WaitFor([&] { return editor.IsChordEditing(); });
}

// Marks the chord-sheet bar (0-based) with a button of the palette.
inline void MarkBar(TBandForm &band, int bar, int button)
{
    QPoint at;
    ASSERT_TRUE(band.Editor()->BarPixel(bar, at));
    QTest::mouseClick(band.Editor(), Qt::LeftButton, Qt::NoModifier, at);
    if (!band.ToolPalette())
        band.OpenToolPalette(band.mapToGlobal(QPoint(400, 60)));
    ASSERT_NE(band.ToolPalette(), nullptr);
    ClickButton(band.ToolPalette()->Button(button));
}
