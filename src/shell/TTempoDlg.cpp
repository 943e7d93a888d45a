/*
 * Builds the popup's controls in the constructor and passes their messages on as the dialog's own
 * signals. The tempo and the metronome state live in the slider and the check box alone, so the
 * getters and setters go straight to those controls.
 */
#include "shell/TTempoDlg.h"

#include "base/LanguageTexts.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "shell/ShellPictures.h"
#include "shell/ToolbarLayout.h"

namespace {

constexpr int CaptionText = 7300;
constexpr int MetronomeText = 7301;
constexpr int DefaultTempo = 120;
constexpr int Margin = 4;
constexpr int ContentTop = 26; // below the tool window's caption bar

} // namespace

TTempoDlg::TTempoDlg(QWidget* host) : TToolFormBaseDlg(host)
{
    TempoScroller = new TScrollComponent(this);
    TempoScroller->SetMinValue(MinTempo);
    TempoScroller->SetMaxValue(MaxTempo);
    TempoScroller->setGeometry(8, ContentTop, 220, 32);
    MetronomCheck = new TC2_CheckBox(this);
    MetronomCheck->setGeometry(8, ContentTop + 38, 150, 18);
    CloseBttn = new TC2_SpeedBttn(this);
    CloseBttn->setFocusPolicy(Qt::NoFocus);
    CloseBttn->SetGlyph(ShellPicture(QStringLiteral("POPUPCLOSE")));
    // Right-aligned with the slider, which ends at 8 + 220 = 228.
    CloseBttn->setGeometry(228 - 22, ContentTop + 36, 22, 22);

    connect(TempoScroller, &TScrollComponent::OnMessage2000, this, [this](int, int value) {
        emit TempoChosen(value);
    });
    connect(MetronomCheck, &TC2_CheckBox::OnChange, this, [this] { emit MetronomeChanged(MetronomCheck->Checked()); });
    connect(CloseBttn, &QAbstractButton::clicked, this, &TTempoDlg::CloseBttnClick);
    // Comes after the controls exist and have their geometry, because Setup fills them and sizes
    // the window from them.
    Setup();
}

void TTempoDlg::Setup()
{
    TempoScroller->SetValue(DefaultTempo);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(224, 222, 216));
    setPalette(pal);
    setWindowTitle(QString::fromStdString(GetLangText(CaptionText, MissingTextMarker)));
    MetronomCheck->SetCaption(QString::fromStdString(GetLangText(MetronomeText, MissingTextMarker)));
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: the width is 227 + 1
    // + 4 = 232 and the height 83 + 1 + 4 = 88.
    setFixedSize(TempoScroller->geometry().right() + 1 + Margin, CloseBttn->geometry().bottom() + 1 + Margin);
    // A modal caller has to set ModalUse after construction or a later Setup, since it is cleared
    // here.
    ModalUse = 0;
}

int TTempoDlg::GetTempo() const { return TempoScroller->GetValue(); }

void TTempoDlg::SetTempo(int tempo)
{
    // A song may hold a tempo the slider cannot set (a file's 250 beats per
    // minute): the slider then reaches that far, so the popup shows the
    // tempo as it is instead of 240; moving it sets tempos within its range.
    tempo = std::max(tempo, 1);
    // Both bounds are worked out from the constants on each call, so after a tempo of 250 a call
    // with 100 brings the range back to 30-240. The range is set before the value so that the
    // value lies within it.
    TempoScroller->SetMinValue(std::min(tempo, MinTempo));
    TempoScroller->SetMaxValue(std::max(tempo, MaxTempo));
    TempoScroller->SetValue(tempo);
}

void TTempoDlg::SetMetronome(bool on) { MetronomCheck->SetChecked(on); }

bool TTempoDlg::MetronomeOn() const { return MetronomCheck->Checked(); }

void TTempoDlg::CloseBttnClick()
{
    if (ModalUse) accept();
    else hide();
}
