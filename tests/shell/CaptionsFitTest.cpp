// The shell's dialogs and the song-file dialogs show their captions whole
// in the program's German texts and with a wider font than they were laid
// out for.
#include "ShellTestEnv.h"

#include "../common/CaptionCheck.h"
#include "controls/C2_CaptionFit.h"
#include "devices/TInstrLib.h"
#include "shell/TMetaEventDlg.h"
#include "shell/TRenameDlg.h"
#include "shell/TTempoDlg.h"
#include "songfiles/ui/TLoadSMFDlg.h"
#include "songfiles/ui/TSaveSMFDlg.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace captions_fit_test {

// A wider application font with caption fitting, for one test: the tests
// after it see the font and the dialog sizes they were laid out with.
class TWideFontWithFitting {
public:
    TWideFontWithFitting()
    {
        QFont wide = FOld;
        wide.setPixelSize(15);
        wide.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        QApplication::setFont(wide);
        InstallCaptionFitting();
    }
    ~TWideFontWithFitting()
    {
        RemoveCaptionFitting();
        QApplication::setFont(FOld);
    }
    TWideFontWithFitting(const TWideFontWithFitting&) = delete;
    TWideFontWithFitting& operator=(const TWideFontWithFitting&) = delete;

private:
    const QFont FOld = QApplication::font();
};

TEST(CaptionsFitTest, ShellAndSongFileDialogsShowTheirCaptionsWhole)
{
    TStartedProgram program;
    const TWideFontWithFitting wide;
    using TMake = std::function<std::unique_ptr<QWidget>()>;
    const std::vector<std::pair<const char*, TMake>> dialogs = {
        {"tempo", [] { return std::make_unique<TTempoDlg>(); }},
        {"rename", [] { return std::make_unique<TRenameDlg>(); }},
        {"meta_events", [] { return std::make_unique<TMetaEventDlg>(); }},
        {"midi_import", [] { return std::make_unique<TLoadSMFDlg>(nullptr, nullptr, DeviceLibrary()); }},
        {"midi_export", [] { return std::make_unique<TSaveSMFDlg>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        auto dlg = make();
        dlg->show();
        QApplication::processEvents();
        const QStringList cut = CutCaptions(dlg.get());
        EXPECT_TRUE(cut.isEmpty()) << name << ": " << cut.join(QLatin1Char('\n')).toStdString();
        dlg->hide();
    }
}

} // namespace captions_fit_test
