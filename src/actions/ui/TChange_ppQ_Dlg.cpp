/*
 * Offers the resolutions of SongResolutions as radio buttons and rescales the song when another
 * one is confirmed. SetSong marks the button of the song's present value, ChosenResolution reads
 * the checked one back, and OkChecksPass applies it. The array of buttons and SongResolutions run
 * in parallel, so an index means the same resolution in both.
 */
#include "actions/ui/TChange_ppQ_Dlg.h"

#include "base/QorErrors.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "song/TTapeSong.h"

#include <QLabel>

namespace {

constexpr int ChangeppQDlgTextTitle = 14000;
constexpr int ChangeppQDlgTextGroup = 14001;
constexpr int TextTicksLabel = 14002;
constexpr int TextInfoCaption = 12150;
constexpr int TextInexactEvents = 12248;
constexpr int TextErrorCaption = 1200;

constexpr int ChangeppQDlgFormWidth = 300;
constexpr int ChangeppQDlgFormHeight = 214;

} // namespace

TChange_ppQ_Dlg::TChange_ppQ_Dlg(QWidget* owner) : TC2_CheckedDialog(owner)
{
    DevDlg::SetupForm(this, ChangeppQDlgTextTitle, ChangeppQDlgFormWidth, ChangeppQDlgFormHeight);
    MainGroupBox = DevDlg::MakeGroup(this, ChangeppQDlgTextGroup, QRect(8, 8, ChangeppQDlgFormWidth - 16, 160));
    Label1 = DevDlg::MakeLabel(MainGroupBox, QStringLiteral("ppQ Res."), QRect(14, 24, 70, 16));
    FormatOut = DevDlg::MakeLabel(MainGroupBox, QString(), QRect(90, 24, 80, 16));
    QFont bold = FormatOut->font();
    bold.setBold(true);
    FormatOut->setFont(bold);
    ppQLabel = DevDlg::MakeLabel(MainGroupBox, DevDlg::Label(TextTicksLabel), QRect(14, 48, 250, 16));
    // Two columns of four: index 5 goes to x 150 and y 74 + 1 * 20 = 94. A ninth value would land
    // on top of the fifth.
    for (std::size_t i = 0; i < Radio.size(); ++i) {
        auto* r = new TC2_RadioBttn(MainGroupBox);
        const QString value = QString::number(SongResolutions[i]);
        r->SetCaption(value);
        r->setObjectName(QStringLiteral("Radio_") + value);
        r->SetGroupIndex(1);
        r->setGeometry(i < 4 ? 24 : 150, 74 + int(i % 4) * 20, 100, 17);
        Radio[i] = r;
    }
    const int y = ChangeppQDlgFormHeight - 36;
    OkBtn = DevDlg::MakeButton(this, DevDlg::TextOk, ChangeppQDlgFormWidth - 170, y, DevDlg::mrOk);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, ChangeppQDlgFormWidth - 85, y, DevDlg::mrAbort);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
}

// May be called with nullptr, which empties the shown value. A song whose resolution is not in the
// list leaves all buttons unchecked; ChosenResolution then gives 0 and OK changes nothing.
void TChange_ppQ_Dlg::SetSong(TTapeSong* song)
{
    FSong = song;
    const int32_t current = song ? song->ppQTickerRes : 0;
    FormatOut->setText(song ? QString::number(current) : QString());
    for (std::size_t i = 0; i < Radio.size(); ++i)
        Radio[i]->SetChecked(SongResolutions[i] == current);
}

int32_t TChange_ppQ_Dlg::ChosenResolution() const
{
    for (std::size_t i = 0; i < Radio.size(); ++i)
        if (Radio[i]->Checked())
            return SongResolutions[i];
    return 0;
}

void TChange_ppQ_Dlg::OkBtnClick() { done(DevDlg::mrOk); }

bool TChange_ppQ_Dlg::OkChecksPass()
{
    const int32_t chosen = ChosenResolution();
    // Skips the rescaling when there is no song, no checked button or no change, so the events are
    // not touched for nothing.
    if (FSong && chosen != 0 && chosen != FSong->ppQTickerRes) {
        int counter = 0;
        try {
            counter = SetResolution(*FSong, chosen);
        } catch (const EQorError& e) {
            // The song is left as it was; the user may choose another value.
            ShowMessageBox(this, MessageText(TextErrorCaption, QStringLiteral("Error")),
                           QString::fromStdString(e.what()), 0);
            // False keeps the dialog open with the old resolution still in the song.
            return false;
        }
        // Only a notice: the song is already rescaled at this point, and the dialog goes on to
        // close.
        if (counter > 0)
            ShowMessageBox(this, MessageText(TextInfoCaption, QStringLiteral("Info")),
                           QString::number(counter) + QLatin1Char(' ') + DevDlg::Text(TextInexactEvents), 0);
    }
    return true;
}

// Gives the same result as the cancel button instead of the value QDialog would return.
void TChange_ppQ_Dlg::reject() { done(DevDlg::mrAbort); }
