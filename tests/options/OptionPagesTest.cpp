#include "OptionsRig.h"

#include "../common/NumberFieldInputs.h"

#include "base/LanguageTexts.h"
#include "base/PrintPageMetrics.h"
#include "controls/TPrintPaper.h"
#include "options/OptionWidgets.h"
#include "base/SettingIds.h"
#include "base/ui/KeyMapping.h"
#include "options/TOptionenDialog.h"
#include "options/TOption_DrumMap_Frame.h"
#include "options/TOption_GlobalGrafik_Frame.h"
#include "options/TOption_Grid_Frame.h"
#include "options/TOption_Helpline_Frame.h"
#include "options/TOption_Karaoke_Frame.h"
#include "options/TOption_KeySettings_Frame.h"
#include "options/TOption_NotenSystem_Frame.h"
#include "drawing/NotationFonts.h"
#include "engraving/NoteheadPicture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace option_pages_test {

namespace {

template <class P>
P* Show(TOptionenDialog& dlg, int id)
{
    dlg.SelectPage(id);
    return dynamic_cast<P*>(dlg.Page(id));
}

QString Text(int id) { return QString::fromStdString(GetLangText(id, "")); }

} // namespace

TEST(OptionPagesTest, DistanceFieldsAreLimitedWhileTyped)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    auto* page = Show<TOption_NotenSystem_Frame>(dlg, opStaffSystem);
    QLineEdit* edit = page->Distances[0];
    struct Case {
        const char* Typed;
        const char* Kept;
    } cases[] = {{"600", "60"}, {"5000", "500"}, {"9999", "99"}, {"-3", "-3"}, {"", ""}, {"85", "85"}};
    // A minus sign waits for the field to be left, as any number below the
    // minimum may still be on its way into the range.
    for (const Case& c : cases) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(edit->text(), QLatin1String(c.Kept)) << c.Typed;
    }
    // A field left empty shows the nearest valid number.
    edit->clear();
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    // A fourth digit typed into "500" keeps "500", the caret where it was.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("500"));
    QTest::keyClick(edit, Qt::Key_7);
    EXPECT_EQ(edit->text(), QStringLiteral("500"));
    EXPECT_EQ(edit->cursorPosition(), 3);
}

// The number fields of the program's own pages with every bad input: each
// shows a valid value when left, and the store gets only valid values.
TEST(OptionPagesTest, EveryNumberFieldKeepsToItsRange)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    auto* staff = Show<TOption_NotenSystem_Frame>(dlg, opStaffSystem);
    auto copy = ProgramSettings->CreateCopy();
    for (QLineEdit* edit : staff->Distances)
        for (const QString& input : BadNumberInputs(*TNumberField::Of(edit))) {
            EnterAndLeave(edit, input);
            EXPECT_TRUE(ShowsValidValue(edit)) << edit->objectName().toStdString() << " " << input.left(16).toStdString();
            staff->StoreSettings(*copy);
        }
    for (const TIntSetting* distance : {&Setting::TrackYFirst, &Setting::TrackYNext, &Setting::TrackYSec,
                                        &Setting::TrackYChord, &Setting::TrackYText, &Setting::PageSystemDist}) {
        EXPECT_GE(GetSetting(*copy, *distance), 0);
        EXPECT_LE(GetSetting(*copy, *distance), TOption_NotenSystem_Frame::MaxDistance);
    }

    auto* lines = Show<TOption_Helpline_Frame>(dlg, opHelpLines);
    ASSERT_NE(lines->CurrentLayout(), nullptr);
    for (QLineEdit* edit : {lines->HelplineBreiteEdit, lines->HelplineHoeheEdit, lines->HelplineXPosEdit})
        for (const QString& input : BadNumberInputs(*TNumberField::Of(edit))) {
            EnterAndLeave(edit, input);
            EXPECT_TRUE(ShowsValidValue(edit)) << edit->objectName().toStdString() << " " << input.left(16).toStdString();
            EXPECT_GE(lines->CurrentLayout()->width, MinPageSide);
            EXPECT_LE(lines->CurrentLayout()->height, MaxPageSide);
        }
    // The spin boxes of the pages refuse what they cannot take, and show a
    // number of their range once left.
    for (int id : {opGeneral, opGlobalGraphics}) {
        dlg.SelectPage(id);
        for (QSpinBox* spin : dlg.Page(id)->findChildren<QSpinBox*>()) {
            for (const char* input : {"", "-", "99999999999", "abc"}) {
                spin->findChild<QLineEdit*>()->setText(QLatin1String(input));
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(spin, &leave);
                EXPECT_GE(spin->value(), spin->minimum());
                EXPECT_LE(spin->value(), spin->maximum());
                EXPECT_EQ(spin->text(), spin->prefix() + QString::number(spin->value()) + spin->suffix())
                    << spin->objectName().toStdString() << " " << input;
            }
        }
    }
}

// A path wider than its panel is cut in the middle and drawn whole within
// the panel at every width, however its letters round; the tool tip and
// Path() keep it whole.
TEST(OptionPagesTest, PathPanelCutsLongPathsToFitAtEveryWidth)
{
    const QString paths[] = {
        QStringLiteral("/tmp/Melvado-foFfRd/Documents/Melvado/PianoChords/"),
        QStringLiteral("/home/Übungsraum/Noten für Jürgen/Melvado/Grafiken/Wülste/"),
        QStringLiteral("/tmp/iiiiiiiiiiiiiiiiiiiiii/WWWWWWWWWWWWWWWWWWWW/lllll/MMMM/"),
        QStringLiteral("/kurz/"),
    };
    QWidget host;
    TPathPanel* panel = MakePathPanel(&host, "Panel", 0, 0, 100);
    const int indent = panel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    for (const QString& path : paths)
        for (int width = 40; width <= 400; ++width) {
            panel->resize(width, panel->height());
            panel->SetPath(path);
            const int room = panel->contentsRect().width() - indent;
            EXPECT_LE(panel->fontMetrics().size(0, panel->text()).width(), room) << width << ' ' << path.toStdString();
            EXPECT_EQ(panel->Path(), path);
            EXPECT_EQ(panel->toolTip(), path);
            if (panel->fontMetrics().size(0, path).width() <= room) {
                EXPECT_EQ(panel->text(), path);
            }
        }
}

TEST(OptionPagesTest, PartLabelsFromMarkersTickThePartLabels)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    auto* page = Show<TOption_NotenSystem_Frame>(dlg, opStaffSystem);
    page->PartCheck->setChecked(false);
    page->PartLabelTypeComboBox->setCurrentIndex(1);
    emit page->PartLabelTypeComboBox->activated(1);
    EXPECT_TRUE(page->PartCheck->isChecked());
    page->StoreSettings(dlg.WorkingSettings());
    EXPECT_TRUE(GetSetting(dlg.WorkingSettings(), Setting::FirstStaffPartsFromMeta));
    EXPECT_TRUE(GetSetting(dlg.WorkingSettings(), Setting::FirstStaffParts));
}

TEST(OptionPagesTest, KeyCaptureTakesFreeKeysOnlyAndIgnoresShift)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.show();
    auto* page = Show<TOption_KeySettings_Frame>(dlg, opKeys);
    ASSERT_EQ(page->KeyListBox->count(), 46);
    THotKeys& keys = dlg.WorkingHotKeys();
    const uint16_t held = keys.GetKey(5);
    ASSERT_NE(held, 0);
    page->KeyListBox->setCurrentRow(2);
    page->SaveHotKeyBttn->click();
    EXPECT_TRUE(page->CaptureMode());
    EXPECT_FALSE(page->KeyListBox->isEnabled());
    EXPECT_EQ(page->BeschreibungLabel->text(), Text(1901));

    page->CaptureVirtualKey(held);
    EXPECT_EQ(page->BeschreibungLabel->text(), Text(1906));
    EXPECT_EQ(page->PendingKey(), TOption_KeySettings_Frame::NoKey);
    page->CaptureVirtualKey(16); // Shift alone
    EXPECT_EQ(page->PendingKey(), TOption_KeySettings_Frame::NoKey);

    // A free key through the dialog's key handling, as the user presses it;
    // Cancel waits while a key is captured.
    QTest::keyClick(&dlg, Qt::Key_K);
    EXPECT_EQ(page->PendingKey(), int('K'));
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    page->SaveHotKeyBttn->click();
    EXPECT_EQ(keys.GetKey(2), uint16_t('K'));
    EXPECT_TRUE(page->KeyListBox->item(2)->text().startsWith(QStringLiteral("K;")));
    EXPECT_FALSE(page->CaptureMode());
    EXPECT_EQ(HotKeys->GetKey(2), HotKeyTable[2].DefaultKey); // the program's table waits for OK
}

// The drum map rows are drawn like the other option lists: the chosen
// row on $5F549A, a black line under each row, the prefix before ";" left out.
TEST(OptionPagesTest, DrumMapRowsAreDrawnInTheOptionColours)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.show();
    auto* page = Show<TOption_DrumMap_Frame>(dlg, opDrumMaps);
    ASSERT_GT(page->MapListBox->count(), 0);
    page->MapListBox->item(0)->setText(QStringLiteral("prefix;Drums"));
    page->MapListBox->setCurrentRow(0);
    const QImage img = RenderToPng(dlg, QStringLiteral("drum_map_rows"));
    const QRect row = page->MapListBox->visualItemRect(page->MapListBox->item(0));
    const QPoint origin = page->MapListBox->viewport()->mapTo(&dlg, row.topLeft());
    EXPECT_EQ(img.pixelColor(origin + QPoint(row.width() - 4, row.height() / 2)), QColor(0x9A, 0x54, 0x5F));
    EXPECT_EQ(img.pixelColor(origin + QPoint(row.width() - 4, row.height() - 1)), QColor(Qt::black));
    // White text, and only as wide as "Drums".
    const int drums = page->MapListBox->fontMetrics().horizontalAdvance(QStringLiteral("Drums"));
    int right = 0;
    for (int x = 0; x < row.width() - 1; ++x)
        for (int y = 1; y < row.height() - 1; ++y)
            if (img.pixelColor(origin + QPoint(x, y)).lightness() > 200)
                right = x;
    EXPECT_GT(right, 2);
    EXPECT_LE(right, 2 + drums + 1);
}

TEST(OptionPagesTest, NoKeyRowsReadNoneInRedAndDefaultsComeBack)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.show();
    auto* page = Show<TOption_KeySettings_Frame>(dlg, opKeys);
    page->KeyListBox->setCurrentRow(0);
    page->NoFuncBttn->click();
    EXPECT_EQ(dlg.WorkingHotKeys().GetKey(0), 0);
    EXPECT_TRUE(page->KeyListBox->item(0)->text().startsWith(QStringLiteral("None;")));
    EXPECT_FALSE(page->NoFuncBttn->isEnabled());
    EXPECT_EQ(page->TasteLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The row's key name is drawn in red.
    const QImage img = RenderToPng(dlg, QStringLiteral("keys_none"));
    const QRect row = page->KeyListBox->visualItemRect(page->KeyListBox->item(0));
    const QPoint origin = page->KeyListBox->viewport()->mapTo(&dlg, row.topLeft());
    bool red = false;
    for (int x = 2; x < 40 && !red; ++x)
        for (int y = 1; y < row.height() - 1; ++y)
            red = red || img.pixelColor(origin + QPoint(x, y)) == QColor(255, 0, 0);
    EXPECT_TRUE(red);

    page->StandardButton->click();
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(dlg.WorkingHotKeys().GetKey(i), HotKeyTable[std::size_t(i)].DefaultKey) << i;
    EXPECT_EQ(page->KeyListBox->item(0)->text(), QString::fromStdString(KeyCodeToName(HotKeyTable[0].DefaultKey)) +
                                                     QLatin1Char(';') +
                                                     QString::fromStdString(dlg.WorkingHotKeys().ActionNames[0]));
}

TEST(OptionPagesTest, HelpLineLayoutsAndLinesFromAnEmptyLibrary)
{
    TOptionsRig rig;
    SetProgramHelpLineLibrary(std::make_unique<THelpLineLibrary>(DocumentsFolder + HelpLinesFileName));
    TOptionenDialog dlg;
    auto* page = Show<TOption_Helpline_Frame>(dlg, opHelpLines);
    EXPECT_EQ(page->HelpLineLayoutList->count(), 0);
    page->HelpLineLayoutNameEdit->setText(QStringLiteral("Mine"));
    page->InsertHelplineLayoutBttn->click();
    THelpLineLayout* layout = page->CurrentLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Name, "MineCopy");
    EXPECT_FALSE(layout->orientation);
    EXPECT_EQ(layout->layoutidx, 2);
    EXPECT_EQ(layout->width, 1000);
    EXPECT_EQ(layout->height, 1400);

    // A new line lies at 20, a copy of it 10 further, with its kind and colour.
    page->InsertHelplineBttn->click();
    page->InsertHelplineBttn->click();
    ASSERT_EQ(layout->Count(), 2);
    EXPECT_EQ(layout->Items(0)->pos, 20);
    EXPECT_EQ(layout->Items(1)->pos, 30);
    EXPECT_EQ(layout->Items(1)->type, hltPage);
    EXPECT_EQ(layout->Items(1)->color, LayoutSilver);
    EXPECT_EQ(page->HelplinePrintPaper->FHelpLineCount, 2);

    // The position field keeps a decimal number at every key, and leaving
    // it moves the line there.
    page->HelplineXPosEdit->clear();
    page->HelplineXPosEdit->setFocus();
    QTest::keyClicks(page->HelplineXPosEdit, QStringLiteral("1x5a"));
    EXPECT_EQ(page->HelplineXPosEdit->text(), QStringLiteral("15"));
    QTest::keyClick(page->HelplineXPosEdit, Qt::Key_Home);
    QTest::keyClicks(page->HelplineXPosEdit, QStringLiteral("q"));
    EXPECT_EQ(page->HelplineXPosEdit->text(), QStringLiteral("15"));
    EXPECT_EQ(page->HelplineXPosEdit->cursorPosition(), 0);
    page->HelplineXPosEditExit();
    EXPECT_EQ(layout->Items(1)->pos, MmTextToPrintUnits("15"));

    // Typing a width switches to "...", leaving the field stores it.
    page->HelplineBreiteEdit->setText(QStringLiteral("100.0"));
    page->SizeEditKeyUp(page->HelplineBreiteEdit);
    EXPECT_EQ(page->HilfsLineFormatComboBox->currentIndex(), 0);
    page->SizeEditExit();
    EXPECT_EQ(layout->width, MmTextToPrintUnits("100.0"));

    // Portrait with the width above the height swaps the fields.
    page->HelplineBreiteEdit->setText(QStringLiteral("297.0"));
    page->HelplineHoeheEdit->setText(QStringLiteral("210.0"));
    page->HL_HochCheck->click();
    EXPECT_EQ(page->HelplineBreiteEdit->text(), QStringLiteral("210.0"));
    EXPECT_EQ(page->HelplineHoeheEdit->text(), QStringLiteral("297.0"));

    // Deleting the only layout leaves none; the paper fields change nothing.
    page->DeleteHelplineLayoutBttn->click();
    EXPECT_EQ(page->HelpLineLayoutList->count(), 0);
    EXPECT_EQ(page->CurrentLayout(), nullptr);
    page->HelplineBreiteEdit->setText(QStringLiteral("123.0"));
    page->SizeEditExit();
    EXPECT_TRUE(page->LibraryCopy()->Empty());
    EXPECT_TRUE(page->LibraryCopy()->Changed);
}

// The notehead strip shows the heads the score draws, one picture per
// button, every one of them different and with ink; a click on a button
// gives the entry the head it shows.
TEST(OptionPagesTest, DrumMapNoteheadStripShowsTheHeads)
{
    TOptionsRig rig;
    LoadMusicFonts(MusicFontFolder());
    TOptionenDialog dlg;
    dlg.show();
    auto* page = Show<TOption_DrumMap_Frame>(dlg, opDrumMaps);
    std::vector<QImage> pictures;
    for (int b = 1; b <= TOption_DrumMap_Frame::HeadButtons; ++b) {
        auto* button = qobject_cast<QToolButton*>(page->KopfToolBttn->button(b));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty()) << b;
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        ASSERT_FALSE(picture.isNull()) << b;
        bool ink = false;
        for (int y = 0; y < picture.height() && !ink; ++y)
            for (int x = 0; x < picture.width() && !ink; ++x)
                ink = qAlpha(picture.pixel(x, y)) > 128;
        EXPECT_TRUE(ink) << "button " << b;
        for (std::size_t other = 0; other < pictures.size(); ++other)
            EXPECT_NE(picture, pictures[other]) << "buttons " << b << " and " << other + 1;
        pictures.push_back(picture);
    }
    // Button 4 shows head 1, the cross, as the score draws it.
    EXPECT_EQ(pictures[3], NoteheadPicture(1, 20).toImage());
    page->NeuKeyBttn->click();
    page->KopfToolBttn->button(4)->click();
    ASSERT_NE(page->CurrentEntry(), nullptr);
    EXPECT_EQ(page->CurrentEntry()->Value, 1);
    page->grab().save(QDir::tempPath() + QStringLiteral("/drummap_page_%1.png").arg(QCoreApplication::applicationPid()));
}

TEST(OptionPagesTest, DrumMapEntriesMapsAndVoices)
{
    TOptionsRig rig;
    ProgramGlobals().NoteMapList->Items(0)->Entries->FreeItems();
    TOptionenDialog dlg;
    dlg.show();
    auto* page = Show<TOption_DrumMap_Frame>(dlg, opDrumMaps);
    ASSERT_EQ(page->MapListBox->count(), 1);
    ASSERT_NE(page->CurrentMap(), nullptr);
    page->NeuKeyBttn->click();
    page->NeuKeyBttn->click();
    TMapList& entries = *page->CurrentMap()->Entries;
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries.Items(0)->Key, 36);
    EXPECT_EQ(entries.Items(0)->MapKey, 62);
    EXPECT_EQ(entries.Items(0)->Color, 0xFFFFFF);
    EXPECT_EQ(entries.Items(1)->Key, 37);
    EXPECT_EQ(entries.Items(1)->MapKey, 63);
    EXPECT_EQ(entries.Items(1)->Name, "new");
    entries.Items(1)->Key = 127;
    page->NeuKeyBttn->click();
    EXPECT_EQ(entries.Items(2)->Key, 127);
    // The notehead strip maps both ways.
    for (int head = 0; head < TOption_DrumMap_Frame::HeadButtons; ++head)
        EXPECT_EQ(TOption_DrumMap_Frame::NoteheadOfButton(TOption_DrumMap_Frame::ButtonOfNotehead(head)), head);
    EXPECT_EQ(TOption_DrumMap_Frame::ButtonOfNotehead(1), 4);
    EXPECT_EQ(TOption_DrumMap_Frame::ButtonOfNotehead(99), 1);

    // Deleting the last row chooses the row before it.
    page->Ask = [](const QString&, int) { return int(mrMsgOk); };
    page->DelKeyBttn->click();
    EXPECT_EQ(entries.Count(), 2);
    EXPECT_EQ(page->KeyListBox->currentRow(), 1);

    // Two voices show the voice buttons; switching them off hides them.
    page->PolyCheckBox->click();
    EXPECT_TRUE(page->FirstVoiceRadioButton->isVisible());
    page->PolyCheckBox->click();
    EXPECT_FALSE(page->FirstVoiceRadioButton->isVisible());

    // New map, answered Yes: a copy named "...2", the switches stored first.
    page->VorzeichenCheck->setChecked(false);
    page->NeuMapBttn->click();
    ASSERT_EQ(dlg.WorkingNoteMaps().Count(), 2);
    EXPECT_FALSE(dlg.WorkingNoteMaps().Items(0)->Sign);
    EXPECT_EQ(dlg.WorkingNoteMaps().Items(1)->MapName, "Drums2");
    EXPECT_EQ(dlg.WorkingNoteMaps().Items(1)->Entries->Count(), 2);
    EXPECT_EQ(page->CurrentMap(), dlg.WorkingNoteMaps().Items(1));
    // Answered No: an empty "Noname" map with drum sound on.
    page->Ask = [](const QString&, int) { return int(mrMsgNo); };
    page->NeuMapBttn->click();
    EXPECT_EQ(dlg.WorkingNoteMaps().Items(2)->MapName, "Noname");
    EXPECT_TRUE(dlg.WorkingNoteMaps().Items(2)->DrumSound);
    EXPECT_TRUE(dlg.WorkingNoteMaps().Items(2)->Entries->Empty());
    EXPECT_EQ(dlg.WorkingNoteMaps().Items(2)->nLines, 5);
}

// The key slider moved by its keys or by a click beside the handle (no
// release follows) sets the entry's key as a drag does; OK keeps it.
TEST(OptionPagesTest, DrumMapKeySliderSetsTheKeyHoweverItMoves)
{
    TOptionsRig rig;
    ProgramGlobals().NoteMapList->Items(0)->Entries->FreeItems();
    TOptionenDialog dlg;
    dlg.show();
    auto* page = Show<TOption_DrumMap_Frame>(dlg, opDrumMaps);
    page->NeuKeyBttn->click();
    TMapList& entries = *page->CurrentMap()->Entries;
    ASSERT_EQ(entries.Count(), 1);
    ASSERT_EQ(entries.Items(0)->Key, 36);
    const struct {
        Qt::Key Key;
        int Expected;
    } steps[] = {
        {Qt::Key_Up, 37}, {Qt::Key_End, 127}, {Qt::Key_Home, 0}, {Qt::Key_PageUp, 0 + page->KeyScroller->pageStep()}};
    for (const auto& step : steps) {
        QTest::keyClick(page->KeyScroller, step.Key);
        EXPECT_EQ(page->KeyNumber->text().toInt(), step.Expected) << step.Key;
        EXPECT_EQ(entries.Items(0)->Key, step.Expected) << step.Key;
    }
    // A drag takes the key on release.
    page->KeyScroller->setSliderDown(true);
    page->KeyScroller->setValue(60);
    EXPECT_EQ(entries.Items(0)->Key, steps[3].Expected);
    page->KeyScroller->setSliderDown(false);
    EXPECT_EQ(entries.Items(0)->Key, 60);
    dlg.accept();
    EXPECT_EQ(ProgramGlobals().NoteMapList->Items(0)->Entries->Items(0)->Key, 60);
}

TEST(OptionPagesTest, KaraokeSectionsKeepTheirOwnColoursAndStyles)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    auto* page = Show<TOption_Karaoke_Frame>(dlg, opKaraoke);
    page->RunColourPicker = [](QWidget*, int32_t& colour) {
        colour = 0x00FF00;
        return true;
    };
    page->Chord.ColourBttn->click();
    EXPECT_EQ(PanelColour(page->Chord.ColourPanel), 0x00FF00);
    EXPECT_EQ(PanelColour(page->Karaoke.ColourPanel), 0);
    EXPECT_EQ(PanelColour(page->Chord.BackPanel), 0xFFFFFF);
    // Both pickers of a section stand at its text-colour button.
    QWidget* anchor = nullptr;
    page->RunFontPicker = [&](QWidget* at, TOption_Karaoke_Frame::TFontChoice& f) {
        anchor = at;
        f = {QStringLiteral("DejaVu Sans"), 120, true, false, true};
        return true;
    };
    page->Karaoke.FontBttn->click();
    EXPECT_EQ(anchor, page->Karaoke.ColourBttn);
    EXPECT_TRUE(page->Karaoke.StyleText->text().endsWith(QStringLiteral("F U")));
    EXPECT_TRUE(page->Karaoke.SizeText->text().endsWith(QStringLiteral("20")));
    EXPECT_EQ(dlg.WorkingSettings().GetInteger(3091, 0), 120);
    // A picker closed with Cancel changes nothing.
    page->RunColourPicker = [&](QWidget* at, int32_t&) {
        anchor = at;
        return false;
    };
    page->Karaoke.BackBttn->click();
    EXPECT_EQ(anchor, page->Karaoke.ColourBttn);
    EXPECT_EQ(dlg.WorkingSettings().GetInteger(3097, -1), 0xFFFFFF);

    // The chord section's sample shows chord names in the chord font, no
    // word whose letters that font draws as chord signs.
    EXPECT_EQ(page->Chord.Sample->font().family(), QStringLiteral("DA5d Odizav"));
    EXPECT_FALSE(page->Chord.Sample->text().contains(QLatin1Char('o'))) << page->Chord.Sample->text().toStdString();
    EXPECT_EQ(page->Karaoke.Sample->text(), Text(1602) + QLatin1Char(' ') + Text(1601));
}

TEST(OptionPagesTest, GridControllerUnknownToTheDeviceIsNotSet)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    auto* page = Show<TOption_Grid_Frame>(dlg, opGrid);
    EXPECT_EQ(page->Controller(), 7);
    EXPECT_EQ(page->CtrlNameLabel->text(), QStringLiteral("not set")); // no device library
    page->RunControllerPicker = [](QWidget*, int) { return 11; };
    page->ChangeCtrlBttn->click();
    page->RunControllerPicker = [](QWidget*, int) { return -1; };
    page->ChangeCtrlBttn->click();
    EXPECT_EQ(page->Controller(), 11);
    page->StoreSettings(dlg.WorkingSettings());
    EXPECT_EQ(GetSetting(dlg.WorkingSettings(), Setting::PartAreaController), 11);
}

TEST(OptionPagesTest, AreaFrameIsOneValue)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    auto* page = Show<TOption_GlobalGrafik_Frame>(dlg, opGlobalGraphics);
    EXPECT_TRUE(page->RahmenCheckBox->isChecked()); // width 1 by default
    page->RahmenSpin->setValue(7);
    page->RahmenCheckBox->setChecked(false);
    page->StoreSettings(dlg.WorkingSettings());
    EXPECT_EQ(GetSetting(dlg.WorkingSettings(), Setting::AreaFrameWidth), 0);
    EXPECT_FALSE(GetSetting(dlg.WorkingSettings(), Setting::AreaFrameOn));
    page->LoadSettings(dlg.WorkingSettings());
    EXPECT_FALSE(page->RahmenCheckBox->isChecked());
    EXPECT_EQ(page->RahmenSpin->value(), 1);
    page->RahmenCheckBox->setChecked(true);
    page->RahmenSpin->setValue(4);
    page->StoreSettings(dlg.WorkingSettings());
    EXPECT_EQ(GetSetting(dlg.WorkingSettings(), Setting::AreaFrameWidth), 4);
    EXPECT_TRUE(GetSetting(dlg.WorkingSettings(), Setting::AreaFrameOn));
}

} // namespace option_pages_test
