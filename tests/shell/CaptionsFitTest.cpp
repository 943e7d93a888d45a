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

TEST(CaptionsFitTest, ShellAndSongFileDialogsShowTheirCaptionsWhole)
{
    TStartedProgram program;
    const QFont old = QApplication::font();
    QFont wide = old;
    wide.setPixelSize(15);
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QApplication::setFont(wide);
    InstallCaptionFitting();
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
    QApplication::setFont(old);
}

} // namespace captions_fit_test
