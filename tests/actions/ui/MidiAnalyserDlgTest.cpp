// The MIDI file analyser window: its pages, the data lines and their
// explanations, the drawing of a row, and the placement and splitter share
// it keeps in the settings.

#include "ActionUiTestUtil.h"
#include "SongBuilder.h"

#include "actions/ui/TMIDIAnalyserDlg.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/TOwnerDrawList.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace midi_analyser_dlg_test {

namespace {

// Fills the builder with what the analyser's lines report: a 6/8 meter, the key with index 9,
// which is listed as G, six lyric events and five chord symbols. Returns the builder it was given,
// which must outlive the dialog showing its song.
TSongBuilder& LyricSong(TSongBuilder& b)
{
    b.Meter(1, 6, 8).Key(1, 9).Track(2).Part(1, 4).Note(0, 96, 60);
    // The total counts events and not words: "ge Nacht" is one event with two words, and the line
    // reports 6.
    for (const char* t : {"Stil-", "le", "Nacht", "hei-", "li-", "ge Nacht"})
        b.Lyric(0, t);
    // "xyz" is no chord name. It still counts in the total of 5 and is the one chord error of the
    // line.
    for (const char* t : {"G", "D7", "G", "Hm", "xyz"})
        b.ChordSymbol(0, t);
    b.Song().SongName = "/home/ich/stille_nacht.mid";
    return b;
}

// Text is smoothed: a pixel counts when it is near the colour.
int CountPixels(const QImage& img, const QRect& area, const QColor& c)
{
    int n = 0;
    // The bounds are inclusive, since QRect's bottom() and right() name the last pixel inside the
    // area.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // All three channels must be less than 60 away. Against pure red a pixel of 200, 50,
            // 50 counts, with distances 55, 50 and 50, while 190, 0, 0 is 65 away and does not.
            // The result is added as 0 or 1.
            n += std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
                 std::abs(p.blue() - c.blue()) < 60;
        }
    return n;
}

} // namespace

TEST(MidiAnalyserDlg, FirstPageListsTheSongAndExplainsTheSelectedLine)
{
    TSongBuilder b(96, 4);
    LyricSong(b);
    TConfigFile store("unused", ProgramSettingsVersion);
    TMIDIAnalyserDlg dlg(nullptr, &store);
    dlg.SetSong(&b.Song());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), at::En(13500));
    EXPECT_EQ(dlg.DataGroupBox->title(), at::En(13501));
    EXPECT_EQ(dlg.InfoGroupBox->title(), at::En(13502));
    EXPECT_EQ(dlg.AbortBttn->text(), at::En(7101));
    EXPECT_EQ(dlg.PageTitel->text(), at::En(13506));
    EXPECT_EQ(dlg.MainMsgListBox->count(), TMIDIAnalyserDlg::PageCount);
    EXPECT_EQ(dlg.MainMsgListBox->ItemIndex(), 0);
    // The rows below are fetched by their index, so the test stops here if the list is not
    // complete.
    ASSERT_EQ(dlg.EventListBox->count(), mrlCount);
    // Each row is a single text, with "¦" between the label and the value; the drawing places the
    // two in separate columns.
    EXPECT_EQ(dlg.EventListBox->item(mrlMeter)->text(), QStringLiteral("Taktart:¦6/8"));
    EXPECT_EQ(dlg.EventListBox->item(mrlKey)->text(), QStringLiteral("Tonart:¦G"));
    EXPECT_EQ(dlg.EventListBox->item(mrlLyrics)->text(), QStringLiteral("Lyrics:¦Ja / Total: 6 /$ Sätze: 1"));
    EXPECT_EQ(dlg.EventListBox->item(mrlChords)->text(), QStringLiteral("Akkorde:¦Ja / Total: 5 /$ Akkordfehler: 1"));
    EXPECT_FALSE(dlg.ChannelListBox->isVisible());

    // The explanation belongs to the clicked row and is written to the memo by the list's click
    // handling, not by SetSong.
    dlg.EventListBox->ClickRow(mrlLyrics);
    EXPECT_EQ(dlg.MemoBox->toPlainText(),
              QStringLiteral("_Diese Datei enthält Lyrics.\n1 _Lyrics bestehen aus mehreren Wörtern."));
    at::SaveGallery(&dlg, QStringLiteral("midi_analyser"));
}

TEST(MidiAnalyserDlg, OtherPagesChangeOnlyTheTitle)
{
    TSongBuilder b(96, 4);
    LyricSong(b);
    TConfigFile store("unused", ProgramSettingsVersion);
    TMIDIAnalyserDlg dlg(nullptr, &store);
    dlg.SetSong(&b.Song());
    // A line is chosen on the first page so that the memo has a text which the change of page must
    // clear.
    dlg.EventListBox->ClickRow(mrlTempo);
    dlg.MainMsgListBox->ClickRow(3);
    EXPECT_EQ(dlg.Page(), 3);
    EXPECT_EQ(dlg.PageTitel->text(), at::En(13551));
    EXPECT_EQ(dlg.OptionTitel->text(), at::En(13550));
    EXPECT_EQ(dlg.EventListBox->count(), 0);
    EXPECT_TRUE(dlg.MemoBox->toPlainText().isEmpty());
    dlg.EventListBox->ClickRow(0); // no rows: nothing to explain
    EXPECT_TRUE(dlg.MemoBox->toPlainText().isEmpty());
    // Going back fills the list again from the song the dialog still holds, without another
    // SetSong.
    dlg.MainMsgListBox->ClickRow(0);
    EXPECT_EQ(dlg.EventListBox->count(), mrlCount);
}

TEST(MidiAnalyserDlg, WithoutASongThePagesShowTitlesOnly)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    TMIDIAnalyserDlg dlg(nullptr, &store);
    // A null song is allowed: the title of the page is set, the list stays empty, and a click on a
    // row that is not there leaves the memo empty.
    dlg.SetSong(nullptr);
    EXPECT_EQ(dlg.PageTitel->text(), at::En(13506));
    EXPECT_EQ(dlg.EventListBox->count(), 0);
    dlg.EventListBox->ClickRow(2);
    EXPECT_TRUE(dlg.MemoBox->toPlainText().isEmpty());
}

TEST(MidiAnalyserDlg, RowsDrawLabelValueAndTheRemarkInRed)
{
    TSongBuilder b(96, 4);
    LyricSong(b);
    TConfigFile store("unused", ProgramSettingsVersion);
    TMIDIAnalyserDlg dlg(nullptr, &store);
    dlg.SetSong(&b.Song());
    dlg.show();
    // The row is drawn into an image of its own, in both states, so the test need not select it or
    // find it in the window.
    const QImage plain = dlg.EventListBox->RenderRow(mrlLyrics, false);
    const QImage selected = dlg.EventListBox->RenderRow(mrlLyrics, true);
    plain.save(QStringLiteral(MV_BINARY_DIR "/actions_gallery/analyser_row.png"));
    selected.save(QStringLiteral(MV_BINARY_DIR "/actions_gallery/analyser_row_selected.png"));
    const QColor red(255, 0, 0);
    const int h = plain.height();
    // The label and the value lie left of 180 and must hold no red at all; the remark lies to the
    // right of it.
    EXPECT_EQ(CountPixels(plain, QRect(0, 0, 180, h), red), 0);
    EXPECT_GT(CountPixels(plain, QRect(180, 0, plain.width() - 180, h), red), 10);
    // The value starts at 100: nothing is drawn between the label and it.
    EXPECT_GT(CountPixels(plain, QRect(100, 0, 10, h), Qt::black), 0);
    // Columns 60 to 97 are the gap behind the label. Ink here would mean that the label runs into
    // the value.
    EXPECT_EQ(CountPixels(plain, QRect(60, 0, 38, h), Qt::black), 0);
    // A pixel near the corner, clear of the text, shows the background of the selected row.
    EXPECT_EQ(selected.pixelColor(2, 2), QColor(0x9A, 0x54, 0x5F));
    EXPECT_GT(CountPixels(selected, QRect(0, 0, 100, h), Qt::white), 10);
    const QImage noRemark = dlg.EventListBox->RenderRow(mrlResolution, false);
    // A row without a remark must have no red anywhere, which shows that the red comes from the
    // remark and not from the row drawing as such.
    EXPECT_EQ(CountPixels(noRemark, QRect(0, 0, noRemark.width(), h), red), 0);
}

TEST(MidiAnalyserDlg, OpensCentredAtTheDefaultSizeAndStoresPlacementAndShare)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    int dataHeight = 0, mainHeight = 0;
    {
        // The dialog lives only in this block. The store is read after its end, when the dialog is
        // gone and has written its placement and share.
        TMIDIAnalyserDlg dlg(nullptr, &store);
        EXPECT_EQ(dlg.size(), QSize(Setting::MidiAnalyserDefaultWidth, Setting::MidiAnalyserDefaultHeight));
        dlg.show();
        dlg.resize(900, 1000);
        // The new size reaches the splitter through pending events; its height would be out of
        // date in the next line without this.
        QApplication::processEvents();
        // The two sizes and the handle add up to the full height. QSplitter spreads any difference
        // over its panels, and the upper one would then not be exactly 300.
        dlg.Splitter->setSizes({300, dlg.Splitter->height() - 300 - dlg.Splitter->handleWidth()});
        dataHeight = dlg.DataPanel->height();
        mainHeight = dlg.MainPanel->height();
        EXPECT_EQ(dataHeight, 300);
    }
    // The fallback values differ from what is expected, so a placement that was never stored fails
    // the checks.
    const TConfigWindow* w = store.GetWindow(Setting::MidiAnalyserPlacement, 0, 0, 1, 1, true);
    EXPECT_EQ(w->Width, 900);
    EXPECT_EQ(w->Height, 1000);
    EXPECT_FALSE(w->NotNormal);
    const int share = GetSetting(store, Setting::MidiAnalyserDataShare);
    EXPECT_EQ(share, DataPanelShare(300, mainHeight, TMIDIAnalyserDlg::TitleHeight, -1));
    EXPECT_EQ(share, 33); // 300 of 1000 - 41 - 8 - 50 - 3 = 898 pixels

    // The next window opens where this one was, with its share.
    TMIDIAnalyserDlg again(nullptr, &store);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.size(), QSize(900, 1000));
    // The share is a whole percentage, so the 300 pixels do not come back exactly: 33 percent of
    // 898 is about 296. The height is compared with the one computed from the share, give or take
    // a pixel.
    EXPECT_NEAR(again.DataPanel->height(), DataPanelHeight(33, again.MainPanel->height(), 50), 1);
}

TEST(MidiAnalyserDlg, ABadStoredShareIsClampedAndTheHeightKeptAboveTheMinimum)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    store.SetWindow(Setting::MidiAnalyserPlacement, 10, 10, 700, 100, false);
    // A share of 250 would make the data panel higher than the whole splitter. It has to be
    // limited so that the message panel below keeps some height.
    store.SetInteger(Setting::MidiAnalyserDataShare.Id, 250);
    TMIDIAnalyserDlg dlg(nullptr, &store);
    dlg.show();
    QApplication::processEvents();
    EXPECT_GE(dlg.height(), TMIDIAnalyserDlg::MinHeight);
    EXPECT_LE(dlg.DataPanel->height(), dlg.Splitter->height());
    EXPECT_GT(dlg.MsgPanel->height(), 0);
}

TEST(MidiAnalyserDlg, EscapeClosesWithAbort)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    TMIDIAnalyserDlg dlg(nullptr, &store);
    // The key goes straight to the dialog, which need not be shown for it. Escape and the button
    // must end with the same result.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), DevDlg::mrAbort);
    TMIDIAnalyserDlg second(nullptr, &store);
    second.AbortBttn->click();
    EXPECT_EQ(second.result(), DevDlg::mrAbort);
}

} // namespace midi_analyser_dlg_test
