// The event values dialog: each page's set-up and result, the position
// limits, the byte-pair memo of the text page and the byte pages.
#include "sequencer/TEventDlg.h"
#include "sequencer/SongKeyDialog.h"

#include "../common/MessageBoxAnswers.h"
#include "../common/SongBuilder.h"
#include "../devices/ui/DeviceUiFixtures.h"
#include "controls/TQORMessageDlg.h"
#include "controls/TTuneGroup.h"
#include "devices/ui/TDeviceWahl.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "drawing/NotationFonts.h"
#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "devices/ui/TOwnerDrawList.h"
#include "scorelayout/ui/TGitiDlg.h"
#include "song/TTrackHeader.h"
#include "song/TMetaStrCounter.h"
#include "song/TSysexCounter.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace event_dlg_test {

namespace {

struct TDlgRig {
    TSongBuilder B{96, 8};
    TEventDlg Dlg;
    TTaktArtListe* Meters() { return B.Song().TaktArtList.get(); }
    void Look(const char* name)
    {
        Dlg.show();
        Dlg.grab().save(QStringLiteral(MV_BINARY_DIR "/event_dlg_%1.png").arg(QLatin1String(name)));
    }
};

// Closes the next modal box and keeps whether one showed.
struct TCloseBox {
    bool Seen = false;
    TCloseBox()
    {
        QTimer::singleShot(20, qApp, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                Seen = true;
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            }
        });
    }
};

// Answers the next modal dialog of type T with the given choice.
template <class T, class Answer>
void AnswerNext(Answer answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        answer(*dlg);
    });
}

// The dialog library installed, with an instrument on track 2.
struct TLibraryRig : TDlgRig {
    dt::TProgramObjects Objects{dt::BuildDialogLibrary()};
    TLibraryRig()
    {
        B.Song().Track(2)->Instrument = std::make_unique<TInstrDef>("General Midi", "Piano", "acoustic Grand Piano");
    }
};

} // namespace

// Bar 9999 in a two-bar part gives the maximum tick, on leaving the edit
// and also when OK reads the edits directly.
TEST(EventDlg, PositionIsLimitedToTheRange)
{
    TDlgRig r;
    r.Dlg.SetupNote(r.Meters(), 0, 767, 96, 48, 60, 100, 0);
    EXPECT_EQ(r.Dlg.BarEditTop->text(), QStringLiteral("1"));
    EXPECT_EQ(r.Dlg.BeatEditTop->text(), QStringLiteral("2"));
    r.Dlg.BarEditTop->setText(QStringLiteral("9999"));
    EXPECT_EQ(r.Dlg.GetPosition(), 767);
    r.Dlg.EditTickerExit();
    EXPECT_EQ(r.Dlg.BarEditTop->text(), QStringLiteral("2"));
    EXPECT_EQ(r.Dlg.TickerEditTop->text(), QStringLiteral("95"));
    int32_t position = 0, length = 0;
    int key = 0, velocity = 0, off = 0;
    r.Dlg.ScrollComponent[1]->setValue(77);
    r.Dlg.GetNote(position, length, key, velocity, off);
    EXPECT_EQ(position, 767);
    EXPECT_EQ(length, 48);
    EXPECT_EQ(key, 60);
    EXPECT_EQ(velocity, 77);
    r.Look("note");
}

TEST(EventDlg, EverySliderShowsItsNumberBesideIt)
{
    TDlgRig r;
    auto readout = [&](const QSlider *slider) {
        const auto *label = r.Dlg.findChild<QLabel *>(slider->objectName() + QStringLiteral("Value"));
        return label ? label->text() : QStringLiteral("no number");
    };
    r.Dlg.SetupNote(r.Meters(), 0, 767, 96, 48, 60, 100, 0);
    EXPECT_EQ(readout(r.Dlg.ScrollComponent[0]), QStringLiteral("60"));
    EXPECT_EQ(readout(r.Dlg.ScrollComponent[1]), QStringLiteral("100"));
    EXPECT_EQ(readout(r.Dlg.ScrollComponent[2]), QStringLiteral("0"));
    // The number follows the knob.
    r.Dlg.ScrollComponent[1]->setValue(77);
    EXPECT_EQ(readout(r.Dlg.ScrollComponent[1]), QStringLiteral("77"));
    r.Dlg.SetupPitchBend(r.Meters(), 0, 3000, 0, -8192);
    EXPECT_EQ(readout(r.Dlg.PitchBendScroll), QStringLiteral("-8192"));
    r.Dlg.SetupTempo(r.Meters(), 0, 3000, 384, 100);
    EXPECT_EQ(readout(r.Dlg.TempoScroll), QStringLiteral("100"));
    // Slider and number stay within the dialog.
    for (const QSlider *slider : {r.Dlg.ScrollComponent[0], r.Dlg.PitchBendScroll}) {
        const auto *label = r.Dlg.findChild<QLabel *>(slider->objectName() + QStringLiteral("Value"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(slider->geometry().right(), label->geometry().left());
        EXPECT_LE(label->geometry().right(), r.Dlg.width());
    }
}

TEST(EventDlg, PagesAndResults)
{
    TDlgRig r;
    int32_t position = 0;
    int a = 0, b = 0, c = 0, d = 0;
    r.Dlg.SetupPitchBend(r.Meters(), 0, 3000, 0, -8192);
    r.Dlg.GetPitchBend(position, a);
    EXPECT_EQ(a, -8192);
    EXPECT_EQ(r.Dlg.Page(), TEventDlg::pgPitch);
    r.Dlg.SetupTempo(r.Meters(), 0, 3000, 384, 100);
    r.Dlg.GetTempo(position, a);
    EXPECT_EQ(position, 384);
    EXPECT_EQ(a, 100);
    // Channel pressure: one slider, data 2 comes back 0.
    r.Dlg.SetupPressure(r.Meters(), 0, 3000, 0, 0xD0, 40, 99);
    r.Dlg.GetPressure(position, a, b);
    EXPECT_EQ(a, 40);
    EXPECT_EQ(b, 0);
    r.Look("pressure");
    r.Dlg.SetupPressure(r.Meters(), 0, 3000, 0, 0xA0, 60, 99);
    r.Dlg.GetPressure(position, a, b);
    EXPECT_EQ(b, 99);
    // A controller no device lists: its number and one slider.
    r.Dlg.SetupController(r.Meters(), 0, 3000, 0, nullptr, -1, false, 3, 90);
    EXPECT_EQ(r.Dlg.ControllerNameLabel->text(), QStringLiteral("Controller Nr:3"));
    EXPECT_TRUE(r.Dlg.CtrlScrollerLSB->isHidden());
    r.Dlg.GetController(position, a, b, c, d);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 90);
    EXPECT_EQ(c, -1);
    r.Look("controller");
    // Key signature at -1: tick 0, only the bar can be typed.
    r.Dlg.SetupKey(r.Meters(), 0, 3000, -1, 4);
    EXPECT_EQ(r.Dlg.GetPosition(), 0);
    EXPECT_FALSE(r.Dlg.BeatEditTop->isEnabled());
    EXPECT_FALSE(r.Dlg.TickerEditTop->isEnabled());
    EXPECT_TRUE(r.Dlg.BarEditTop->isEnabled());
    EXPECT_EQ(r.Dlg.GetKey(), 4);
    r.Look("key");
}

namespace {

// Dark pixels of the key picture, left of x (the key name) or from x on
// (clef and signature).
int DarkPixels(TTuneGroup& picture, int fromX, int toX)
{
    const QImage image = picture.grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < std::min(toX, image.width()); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

} // namespace

// The key signature page draws the key: its name, a treble staff of five
// lines and the key's accidentals, and follows the scroll bar.
TEST(EventDlg, KeyPicture)
{
    LoadMusicFonts(MusicFontFolder());
    TDlgRig r;
    r.Dlg.SetupKey(r.Meters(), 0, 3000, 0, 0);
    TTuneGroup* picture = r.Dlg.TuneGroup;
    ASSERT_NE(picture, nullptr);
    r.Dlg.show();
    EXPECT_EQ(picture->FStaffLines, 5);
    EXPECT_TRUE(picture->FShowKeySignature);
    EXPECT_FALSE(picture->FShowMetre);
    constexpr int NameEnd = 18;
    const int plain = DarkPixels(*picture, NameEnd, picture->width());
    r.Look("key_c");
    // Seven sharps (C#) by the scroll bar, seven flats are out of its range;
    // six flats (Gb) by the set-up.
    r.Dlg.TonartScrollBar->setValue(1);
    EXPECT_EQ(picture->FKey, 1);
    EXPECT_EQ(r.Dlg.GetKey(), 1);
    const int sharps = DarkPixels(*picture, NameEnd, picture->width());
    r.Look("key_csharp");
    r.Dlg.SetupKey(r.Meters(), 0, 3000, 0, 8);
    const int flats = DarkPixels(*picture, NameEnd, picture->width());
    r.Look("key_gflat");
    EXPECT_GT(plain, 200); // staff lines and clef
    EXPECT_GT(sharps, plain + 100);
    EXPECT_GT(flats, plain + 100);
    EXPECT_NE(DarkPixels(*picture, 0, NameEnd), 0); // the key's name
}

TEST(EventDlg, ChordFingering)
{
    TDlgRig r;
    r.Dlg.SetupChord(r.Meters(), 0, 3000, 0, "Am7@x02010");
    EXPECT_EQ(r.Dlg.EditTextChord->text(), QStringLiteral("Am7"));
    int32_t position = 0;
    std::string text;
    r.Dlg.GetChord(position, text);
    EXPECT_EQ(text, "Am7@x02010");
    r.Look("chord");
    r.Dlg.ChordDeleteButtonClick();
    r.Dlg.GetChord(position, text);
    EXPECT_EQ(text, "Am7");
}

TEST(EventDlg, ByteMemoOfTheTextPage)
{
    TDlgRig r;
    r.Dlg.SetupLyric(r.Meters(), 0, 3000, 0, "la");
    EXPECT_EQ(r.Dlg.HexMemo->toPlainText(), QStringLiteral("6C 61 "));
    r.Dlg.HexMemo->setPlainText(QStringLiteral("41 42"));
    r.Dlg.HexMemoExit();
    EXPECT_EQ(r.Dlg.EditTextChord->text(), QStringLiteral("AB"));
    r.Dlg.HexMemo->setPlainText(QStringLiteral("41 4 42"));
    TCloseBox box;
    EXPECT_FALSE(r.Dlg.ValidateHexText());
    EXPECT_TRUE(box.Seen);
    EXPECT_EQ(r.Dlg.EditTextChord->text(), QStringLiteral("AB"));
    EXPECT_EQ(r.Dlg.HexMemo->textCursor().selectionStart(), 3);
    EXPECT_EQ(r.Dlg.HexMemo->textCursor().selectionEnd(), 5);
}

TEST(EventDlg, MetaAndSysexPages)
{
    TDlgRig r;
    const std::string text = "Verse";
    auto meta = TMetaStrCounter::Create(96, reinterpret_cast<const uint8_t*>(text.data()), 5, 6);
    r.Dlg.SetupMeta(r.Meters(), 1536, 3000, nullptr, *meta);
    EXPECT_EQ(r.Dlg.GetPosition(), 1632);
    ASSERT_NE(r.Dlg.HexForm(), nullptr);
    r.Look("meta");
    auto back = r.Dlg.GetMeta();
    EXPECT_EQ(back->Tick, 96);
    EXPECT_EQ(back->GetText(), "Verse");
    EXPECT_EQ(back->MetaType, 6);
    // A sysex longer than the pane holds comes back whole.
    std::vector<uint8_t> big(300, 0x11);
    big.front() = 0xF0;
    big.back() = 0xF7;
    const TSysexMsg msg(big.data(), big.size());
    TEventDlg dlg;
    dlg.SetupSysex(r.Meters(), 0, 3000, 10, nullptr, 2, &msg);
    EXPECT_TRUE(dlg.HexForm()->Model().ReadOnly());
    auto event = dlg.GetSysex();
    EXPECT_EQ(event->Msg.Bytes, big);
    EXPECT_EQ(event->Tick, 10);
    // No message: F0 F7.
    TEventDlg empty;
    empty.SetupSysex(r.Meters(), 0, 3000, 0, nullptr, -1, nullptr);
    EXPECT_EQ(empty.HexForm()->Model().GetHexText(), "F0 F7 ");
    empty.show();
    empty.grab().save(QStringLiteral(MV_BINARY_DIR "/event_dlg_sysex.png"));
}

// The instrument chooser fills device, bank, instrument and program; a
// drum set shows its family's name; Cancel keeps the fields.
TEST(EventDlg, ProgramChangeFromTheInstrumentChooser)
{
    TLibraryRig r;
    auto* bright = dynamic_cast<TInstrument*>(
        DeviceLibrary()->FindOutDevice("Sampler")->GetFamilyOfKind(1, fkInstruments)->FindByName("Bright Piano"));
    ASSERT_NE(bright, nullptr);
    bright->BankNr = 2 * 128 + 5;
    r.Dlg.SetupProgramChange(r.Meters(), 0, 3000, 0, nullptr, -1, "General Midi", 0, nullptr, nullptr);
    EXPECT_FALSE(r.Dlg.PrgChnBttn->isEnabled());
    r.Dlg.SetupProgramChange(r.Meters(), 0, 3000, 0, &r.B.Song(), 2, "General Midi", 0, nullptr, nullptr);
    ASSERT_TRUE(r.Dlg.PrgChnBttn->isEnabled());
    EXPECT_EQ(r.Dlg.PrgInstName->text(), QStringLiteral("acoustic Grand Piano"));
    int32_t position = 0, bank = 0;
    int program = 0, range = 0, setupRange = 0;
    r.Dlg.GetProgramChange(position, program, bank, setupRange);

    AnswerNext<TPrgChgWahlDlg>([](TPrgChgWahlDlg& c) {
        c.SelectInstrument(TInstrDef("Sampler", "Piano", "Bright Piano"), 0, false);
        c.accept();
    });
    r.Dlg.PrgChnBttn->click();
    EXPECT_EQ(r.Dlg.PrgDeviceName->text(), QStringLiteral("Sampler"));
    EXPECT_EQ(r.Dlg.PrgInstName->text(), QStringLiteral("Bright Piano"));
    r.Dlg.GetProgramChange(position, program, bank, range);
    EXPECT_EQ(program, 3);
    EXPECT_EQ(bank, 2 * 128 + 5);
    EXPECT_EQ(range, setupRange); // the first device's range code stays

    AnswerNext<TPrgChgWahlDlg>([](TPrgChgWahlDlg& c) {
        c.SelectInstrument(TInstrDef("General Midi", "Room Kit", "Room Kick"), 9, false);
        c.accept();
    });
    r.Dlg.PrgChnBttn->click();
    EXPECT_EQ(r.Dlg.PrgDeviceName->text(), QStringLiteral("General Midi"));
    EXPECT_EQ(r.Dlg.PrgInstName->text(), QStringLiteral("Room Kit"));
    r.Dlg.GetProgramChange(position, program, bank, range);
    EXPECT_EQ(program, 8);
    EXPECT_EQ(bank, 0);

    AnswerNext<TPrgChgWahlDlg>([](TPrgChgWahlDlg& c) {
        c.SelectInstrument(TInstrDef("Sampler", "Strings", "Violins"), 0, false);
        c.reject();
    });
    r.Dlg.PrgChnBttn->click();
    EXPECT_EQ(r.Dlg.PrgInstName->text(), QStringLiteral("Room Kit"));
    r.Look("program");
}

// Saving a message into the track's device lists it; into another device it
// only lands there; a name the device already holds adds nothing.
TEST(EventDlg, SysexSavedIntoADevice)
{
    TLibraryRig r;
    TOutDevice* gm = DeviceLibrary()->FindOutDevice("General Midi");
    TOutDevice* sampler = DeviceLibrary()->FindOutDevice("Sampler");
    gm->AddFamily("Sysex", 0, fkSysex);
    sampler->AddFamily("Sysex", 0, fkSysex);
    const std::vector<uint8_t> reset{0xF0, 0x7E, 0x7F, 0x09, 0x01};
    const TSysexMsg msg(reset.data(), reset.size());
    r.Dlg.SetupSysex(r.Meters(), 0, 3000, 0, nullptr, 2, &msg);
    EXPECT_FALSE(r.Dlg.SysexSaveBtn->isEnabled());
    r.Dlg.SetupSysex(r.Meters(), 0, 3000, 0, &r.B.Song(), 2, &msg);
    ASSERT_TRUE(r.Dlg.SysexSaveBtn->isEnabled());
    EXPECT_EQ(r.Dlg.SysexListBox->count(), 0);
    DeviceLibrary()->Modified = false;

    const auto save = [&r](TOutDevice* device, const char* name) {
        TOutDevice* preselected = nullptr;
        AnswerNext<TDeviceWahl>([&preselected, device, name](TDeviceWahl& d) {
            preselected = d.ChosenDevice;
            d.ChosenDevice = device;
            d.Sysexname->setText(QString::fromLatin1(name));
            d.accept();
        });
        r.Dlg.SysexSaveBtn->click();
        return preselected;
    };
    EXPECT_EQ(save(gm, "GM Reset"), gm);
    const std::string stored = "F0 7E 7F 09 01 F7";
    ASSERT_NE(gm->FindItemByName(fkSysex, "GM Reset"), nullptr);
    EXPECT_EQ(dynamic_cast<TSysex*>(gm->FindItemByName(fkSysex, "GM Reset"))->SysexData.substr(0, stored.size()),
              stored);
    ASSERT_EQ(r.Dlg.SysexListBox->count(), 1);
    EXPECT_TRUE(r.Dlg.SysexListBox->item(0)->text().startsWith(QStringLiteral("GM Reset\"F0 7E 7F 09 01 F7")));
    EXPECT_TRUE(DeviceLibrary()->Modified);

    save(sampler, "Reset");
    EXPECT_NE(sampler->FindItemByName(fkSysex, "Reset"), nullptr);
    EXPECT_EQ(r.Dlg.SysexListBox->count(), 1);

    save(gm, "GM Reset");
    EXPECT_EQ(gm->GetFamilyOfKind(0, fkSysex)->Count(), 1);
    EXPECT_EQ(r.Dlg.SysexListBox->count(), 1);

    // The stored message reloads from the list whole.
    r.Dlg.HexForm()->Model().ClearSysex();
    r.Dlg.SysexListBox->setCurrentRow(0);
    emit r.Dlg.SysexListBox->itemDoubleClicked(r.Dlg.SysexListBox->item(0));
    EXPECT_EQ(r.Dlg.GetSysex()->Msg.Bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    r.Look("sysex_saved");
}

namespace {

QColor Corner(const QLabel* picture) { return picture->pixmap().toImage().pixelColor(0, 0); }

int PixelsOf(const QLabel* picture, QColor colour)
{
    const QImage image = picture->pixmap().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

// The chooser's fingering replaces the chord's and is drawn on white; Cancel
// keeps it; deleting clears the picture to the button colour.
TEST(EventDlg, FingeringFromTheGuitarChordChooser)
{
    LoadMusicFonts(MusicFontFolder());
    dt::TTestSettings settings;
    ProgramSettings->SetString(Setting::GuitarChordLibrary.Id, MV_BINARY_DIR "/data/GitLib.glb");
    TDlgRig r;
    r.Dlg.SetupChord(r.Meters(), 0, 3000, 0, "Am7");
    r.Dlg.show();
    ASSERT_TRUE(r.Dlg.ChordChangeButton->isVisible());
    const QColor face = Corner(r.Dlg.GitiImage);
    EXPECT_NE(face, QColor(Qt::white));
    const int area = r.Dlg.GitiImage->width() * r.Dlg.GitiImage->height();
    EXPECT_EQ(PixelsOf(r.Dlg.GitiImage, face), area);

    std::string chosen;
    AnswerNext<TGitiDlg>([&chosen](TGitiDlg& g) {
        ASSERT_TRUE(g.Loaded());
        g.FamilienBox->SetItemIndex(1);
        g.FamilienBoxClick();
        chosen = g.GetSelectedChordCode();
        g.accept();
    });
    r.Dlg.ChordChangeButton->click();
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(r.Dlg.FingeringCode(), chosen);
    int32_t position = 0;
    std::string text;
    r.Dlg.GetChord(position, text);
    EXPECT_EQ(text, "Am7@" + chosen);
    const int white = PixelsOf(r.Dlg.GitiImage, Qt::white);
    EXPECT_GT(white, area / 2);
    EXPECT_LT(white, area); // the diagram is drawn on it
    r.Look("chord_chosen");

    AnswerNext<TGitiDlg>([](TGitiDlg& g) { g.reject(); });
    r.Dlg.ChordChangeButton->click();
    EXPECT_EQ(r.Dlg.FingeringCode(), chosen);

    r.Dlg.ChordDeleteButton->click();
    EXPECT_TRUE(r.Dlg.FingeringCode().empty());
    EXPECT_EQ(Corner(r.Dlg.GitiImage), face);
    EXPECT_EQ(PixelsOf(r.Dlg.GitiImage, face), area);
}

// The song key is chosen on the key page of the event dialog, set up at the
// song start with the song's key; OK leaves the chosen key, Cancel the old.
TEST(EventDlg, SongKeyIsChosenOnTheKeyPage)
{
    TSongBuilder b(96, 4);
    for (bool ok : {true, false}) {
        uint8_t key = 6;
        int page = -1, shown = -1;
        int32_t position = -1;
        const bool chosen = ChooseSongKey(nullptr, b.Song(), key, [&](QDialog& d) {
            auto* dlg = qobject_cast<TEventDlg*>(&d);
            EXPECT_EQ(CurrentEventDlg(), dlg);
            if (!dlg)
                return false;
            page = dlg->Page();
            shown = dlg->GetKey();
            position = dlg->GetPosition();
            dlg->TonartScrollBar->setValue(9);
            return ok;
        });
        EXPECT_EQ(chosen, ok);
        EXPECT_EQ(page, TEventDlg::pgKey);
        EXPECT_EQ(shown, 6);
        EXPECT_EQ(position, 0);
        EXPECT_EQ(key, ok ? 9 : 6);
        EXPECT_EQ(CurrentEventDlg(), nullptr);
    }
}

// OK clicked with a malformed byte memo: one message, the dialog stays;
// Escape then leaves it without a result and the text as it was.
TEST(EventDlg, OkClickRefusesAMalformedMemoOnce)
{
    TDlgRig r;
    r.Dlg.SetupLyric(r.Meters(), 0, 3000, 0, "la");
    r.Dlg.show();
    r.Dlg.HexMemo->setPlainText(QStringLiteral("41 4 42"));
    TMessageAnswers boxes;
    r.Dlg.setResult(-1);
    QTest::mouseClick(r.Dlg.EventOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Count, 1);
    EXPECT_TRUE(r.Dlg.isVisible());
    EXPECT_EQ(r.Dlg.result(), -1);
    QTest::keyClick(&r.Dlg, Qt::Key_Escape);
    EXPECT_FALSE(r.Dlg.isVisible());
    EXPECT_NE(r.Dlg.result(), QDialog::Accepted);
    EXPECT_EQ(r.Dlg.EditTextChord->text(), QStringLiteral("la"));
    // Mended, the click closes with the memo's text.
    r.Dlg.show();
    r.Dlg.HexMemo->setPlainText(QStringLiteral("41 42"));
    QTest::mouseClick(r.Dlg.EventOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Count, 1);
    EXPECT_EQ(r.Dlg.result(), QDialog::Accepted);
    EXPECT_EQ(r.Dlg.EditTextChord->text(), QStringLiteral("AB"));
}

// Help opens the topic of the page shown.
TEST(EventDlg, HelpOpensTheTopicOfThePage)
{
    TDlgRig r;
    TTaktArtListe* m = r.Meters();
    const auto meta = TMetaStrCounter::Create(0, reinterpret_cast<const uint8_t*>("M"), 1, 6);
    struct TCase {
        std::function<void(TEventDlg&)> Setup;
        const char* Topic;
    };
    const TCase cases[] = {
        {[&](TEventDlg& d) { d.SetupNote(m, 0, 3000, 0, 96, 60, 100, 64); }, "?4113note,a4,a411"},
        {[&](TEventDlg& d) { d.SetupProgramChange(m, 0, 3000, 0, nullptr, -1, "GM", 0, nullptr, nullptr); },
         "?4113prch,a4,a411"},
        {[&](TEventDlg& d) { d.SetupPitchBend(m, 0, 3000, 0, 0); }, "?4113pitch,a4,a411"},
        {[&](TEventDlg& d) { d.SetupLyric(m, 0, 3000, 0, "la"); }, "?4113lyri,a4,a411"},
        {[&](TEventDlg& d) { d.SetupTempo(m, 0, 3000, 0, 120); }, "?4113tempo,a4,a411"},
        {[&](TEventDlg& d) { d.SetupMeta(m, 0, 3000, nullptr, *meta); }, "?4113meta,a4,a411"},
        {[&](TEventDlg& d) { d.SetupController(m, 0, 3000, 0, nullptr, -1, false, 7, 100); }, "?4113ctrl,a4,a411"},
        {[&](TEventDlg& d) { d.SetupKey(m, 0, 3000, 0, 7); }, "?4122,a4,a412"},
        {[&](TEventDlg& d) { d.SetupSysex(m, 0, 3000, 0, nullptr, -1, nullptr); }, "?4113sysex,a4,a411"},
        {[&](TEventDlg& d) { d.SetupPressure(m, 0, 3000, 0, 0xA0, 60, 30); }, "?4113keypr,a4,a411"},
    };
    for (const TCase& c : cases) {
        TEventDlg dlg;
        QString opened;
        dlg.OpenHelp = [&](const QString& topic) { opened = topic; };
        c.Setup(dlg);
        dlg.show();
        EXPECT_EQ(dlg.EventHelp->text(), QString::fromStdString(GetLangText(7106, ".E.")));
        QTest::mouseClick(dlg.EventHelp, Qt::LeftButton);
        EXPECT_EQ(opened, QLatin1String(c.Topic));
        EXPECT_TRUE(dlg.isVisible()) << c.Topic;
    }
}

// Tab moves the caret one byte back inside the hex editor instead of
// leaving it for the next control.
TEST(HexForm, TabIsAnEditingKey)
{
    QWidget host;
    auto* form = new THexForm(&host);
    auto* next = new QLineEdit(&host);
    next->move(0, THexForm::PaneHeight + 4);
    const uint8_t bytes[] = {0xF0, 0x41, 0x42, 0xF7};
    ASSERT_TRUE(form->Model().LoadBytes(bytes, sizeof bytes));
    host.show();
    form->setFocus();
    form->Model().SetCaret(2, 0);
    QTest::keyClick(form, Qt::Key_Tab);
    EXPECT_EQ(form->Model().CaretByte(), 1);
    EXPECT_EQ(host.focusWidget(), form);
}

} // namespace event_dlg_test
