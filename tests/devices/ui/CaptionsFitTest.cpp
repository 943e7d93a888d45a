// Every device dialog shows its captions whole in German and with a font
// wider than the one the dialogs were laid out for.
#include "DeviceUiFixtures.h"
#include "DeviceUiTestUtil.h"
#include "common/CaptionCheck.h"
#include "common/EnglishTestTexts.h"
#include "engine/EngineTestRig.h"

#include "controls/C2_CaptionFit.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/D_LibInstrName.h"
#include "devices/ui/D_LibWiz.h"
#include "devices/ui/D_MTCSetup.h"
#include "devices/ui/D_Metronom.h"
#include "devices/ui/D_MidiIn.h"
#include "devices/ui/D_MidiOut.h"
#include "devices/ui/D_MidiOutChange.h"
#include "devices/ui/D_MidiThru.h"
#include "devices/ui/D_StepDlg.h"
#include "devices/ui/TDeviceWahl.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/EngineBinding.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace captions_fit_test {

namespace {

// German captions in a font a good deal wider than the dialogs' own.
class WideGermanCaptions : public ::testing::Test {
protected:
    // The fixture's members are already built when this runs. Dialogs must therefore be created in
    // the test body, after the language, the font and the fitting have been set up.
    void SetUp() override
    {
        // Being static, the table is loaded once for all tests and can be used by the lambda below
        // without a capture. An id it lacks falls back to the default text.
        static const QHash<int, QString> german = LanguageFileTexts("de.tsv");
        ASSERT_FALSE(german.isEmpty());
        SetMessageTextSource([](int id, const QString& dflt) { return german.value(id, dflt); });
        OldFont = QApplication::font();
        QFont wide = OldFont;
        wide.setPixelSize(15);
        // The spacing is added to every letter, so a caption grows with its length as well as with
        // the font size.
        wide.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        QApplication::setFont(wide);
        InstallCaptionFitting();
    }
    void TearDown() override
    {
        // Font and text source apply to the whole process, so later tests would see German and the
        // wide font if they were not put back.
        RemoveCaptionFitting();
        QApplication::setFont(OldFont);
        SetMessageTextSource([](int id, const QString& dflt) { return EnglishTestTexts().value(id, dflt); });
    }
    // Shows the dialog as a user opens it; the cut captions of what is seen.
    QStringList Shown(QDialog& dlg, const char* name)
    {
        // Fitting takes effect when a dialog is shown, as the first test demonstrates. The
        // captions are therefore measured after the events have been processed and before the
        // dialog is hidden again.
        dlg.show();
        QApplication::processEvents();
        dt::SaveGallery(&dlg, QStringLiteral("wide_") + QLatin1String(name));
        QStringList cut = CutCaptions(&dlg);
        dlg.hide();
        return cut;
    }

    QFont OldFont;
    dt::TTestSettings Settings;
    // The order of these members matters: Lib is bound to the program's library, which Objects has
    // to set up first. Destruction runs backwards, so the engine rig goes before the library.
    dt::TProgramObjects Objects{dt::BuildDialogLibrary()};
    TEngineRig Rig;
    TInstrLib& Lib = *DeviceLibrary();
};

TEST_F(WideGermanCaptions, TheCaptionsWouldBeCutWithoutFitting)
{
    // The rule has something to do: the MIDI-out settings' main-device
    // button alone would lose letters in this font.
    TMIDIOutChangeDlg dlg(Rig.Engine.get());
    dlg.Setup(&Lib, true);
    // The same dialog is measured twice, first unshown with cut captions and then shown without
    // any. If this first check failed, the fitting would have nothing to prove here.
    EXPECT_FALSE(CutCaptions(&dlg).isEmpty());
    dlg.show();
    QApplication::processEvents();
    const QStringList cut = CutCaptions(&dlg);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WideGermanCaptions, EveryDeviceDialogShowsItsCaptionsWhole)
{
    // The hooks are given the fixture's engine, so they are removed at the end of the test, before
    // that engine is destroyed.
    InstallEngineHooks(*Rig.Engine);
    using TMake = std::function<std::unique_ptr<QDialog>()>;
    // The list holds functions that build a dialog, not the dialogs themselves. Each one is
    // created in its turn, shown, measured and destroyed before the next. The name labels both the
    // saved picture and a failure.
    const std::vector<std::pair<const char*, TMake>> dialogs = {
        {"midi_out_settings",
         [&] {
             auto d = std::make_unique<TMIDIOutChangeDlg>(Rig.Engine.get());
             d->Setup(&Lib, true);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"name_dialog",
         [] {
             auto d = std::make_unique<TInsNameDlg>();
             d->SetPurpose(inpNewDrumSet);
             // The copy choice is switched on so that its captions are checked as well.
             d->ShowCopyChoice = true;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"device_wizard", [&] { return std::unique_ptr<QDialog>(std::make_unique<TDeviceWizDlg>(Rig.Engine.get())); }},
        {"midi_in", [&] { return std::unique_ptr<QDialog>(std::make_unique<TMidiInDlg>(Rig.Engine.get())); }},
        {"midi_thru", [&] { return std::unique_ptr<QDialog>(std::make_unique<TMidiThruDlg>(&Lib, Rig.Engine.get())); }},
        {"metronome", [&] { return std::unique_ptr<QDialog>(std::make_unique<TMetronomDlg>(&Lib, nullptr)); }},
        {"time_code", [&] { return std::unique_ptr<QDialog>(std::make_unique<TMidiTimeCodeDlg>(Rig.Engine.get())); }},
        {"remote_keys", [] { return std::unique_ptr<QDialog>(std::make_unique<TStepDlg>()); }},
        {"sysex_target",
         [&] { return std::unique_ptr<QDialog>(std::make_unique<TDeviceWahl>(&Lib, Rig.Engine.get())); }},
        {"instrument_choice",
         [&] { return std::unique_ptr<QDialog>(std::make_unique<TPrgChgWahlDlg>(&Lib, nullptr)); }},
    };
    for (const auto& [name, make] : dialogs) {
        auto dlg = make();
        const QStringList cut = Shown(*dlg, name);
        EXPECT_TRUE(cut.isEmpty()) << name << ": " << cut.join(QLatin1Char('\n')).toStdString();
    }

    // The device editor, page by page.
    auto copy = Lib.FindOutDevice("General Midi")->CreateCopy();
    T_MIDIOutDlg editor(Rig.Engine.get());
    // The editor works on a copy, which leaves the shared library as it is for the other dialogs.
    // The copy is declared before the editor and so outlives it.
    editor.SetDevice(copy.get());
    editor.show();
    QApplication::processEvents();
    for (int page = 0; page < opCount; ++page) {
        // Each page is made the active one before measuring, and the page number goes into the
        // failure text. A new page is covered as long as opCount includes it.
        editor.ActivatePage(page);
        const QStringList cut = CutCaptions(&editor);
        EXPECT_TRUE(cut.isEmpty()) << "page " << page << ": " << cut.join(QLatin1Char('\n')).toStdString();
        dt::SaveGallery(&editor, QStringLiteral("wide_device_editor_%1").arg(page));
    }
    editor.hide();
    UninstallEngineHooks();
}

} // namespace

} // namespace captions_fit_test
