/*
 * Builds a grid of grouped buttons and keeps the chosen channel in their pressed state alone,
 * which SetChannel writes and GetChannel reads back. Buttons are numbered from 1 and channels from
 * 0, hence the n - 1 in the loops. Embed changes how a click, Escape and showing the picker
 * behave.
 */
#include "controls/TMIDIChannel.h"

#include "base/LanguageTexts.h"
#include "controls/C2_PushButtons.h"

#include <QKeyEvent>

TMIDIChannel* MIDIChannel = nullptr;

namespace {
constexpr int CaptionText = 5600;
constexpr int PerRow = 8;
constexpr int Margin = 1;
constexpr int EdgeGap = 7;
constexpr int RadioGroup = 1;
constexpr int DesignChannel = 1; // button 2 is down in the design
const QColor CaptionColor(66, 65, 60);
const QColor Background(224, 222, 216);
} // namespace

TMIDIChannel::TMIDIChannel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MIDIChannel"));
    setWindowFlags(Qt::Tool);
    setWindowTitle(QString::fromStdString(GetLangText(CaptionText, "MIDI channel")));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Background);
    p.setColor(QPalette::ButtonText, CaptionColor);
    setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    for (int n = 1; n <= ChannelCount; ++n) {
        auto* b = new TC2_SpeedBttn(this);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
        b->setText(QString::number(n));
        b->setFont(f);
        b->SetGroupIndex(RadioGroup);
        const int row = (n - 1) / PerRow;
        const int column = (n - 1) % PerRow;
        // Button 11 has index 10, so it lands in row 1, column 2, at x = 1 + 2 * 18 = 37 and y = 1
        // + 18 = 19.
        b->setGeometry(Margin + column * ButtonSize, Margin + row * ButtonSize, ButtonSize, ButtonSize);
        connect(b, &TC2_SpeedBttn::OnClick, this, &TMIDIChannel::SpeedButton1Click);
        FButtons[size_t(n - 1)] = b;
    }
    SetChannel(DesignChannel);
}

void TMIDIChannel::Embed(QWidget* host)
{
    FEmbedded = true;
    AutoSize = 0;
    // Qt hides a widget when its parent changes, so the picker has to be shown again after this.
    setParent(host, Qt::Widget);
}

void TMIDIChannel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const int w = FButtons[PerRow - 1]->geometry().right() + 1 + EdgeGap;
    if (AutoSize) {
        // The window manager draws the caption outside this client area.
        setFixedSize(w, FButtons[PerRow]->geometry().bottom() + 1 + EdgeGap);
    } else {
        resize(w, height());
    }
}

void TMIDIChannel::SpeedButton1Click()
{
    // A modeless picker that is not embedded also takes the OnChange path.
    if (!FEmbedded && isModal()) {
        accept();
        return;
    }
    if (OnChange)
        OnChange();
}

int TMIDIChannel::GetChannel() const
{
    // Button 1 is not looked at: channel 0 and no pressed button both give 0.
    for (int n = ChannelCount; n >= 2; --n)
        if (FButtons[size_t(n - 1)]->Down())
            return n - 1;
    return 0;
}

void TMIDIChannel::SetChannel(int channel)
{
    for (int n = 1; n <= ChannelCount; ++n)
        FButtons[size_t(n - 1)]->setChecked(n - 1 == channel);
}

void TMIDIChannel::SetEnabledChannels(uint16_t mask)
{
    for (int n = 0; n < ChannelCount; ++n)
        FButtons[size_t(n)]->setEnabled((mask >> n) & 1);
}

void TMIDIChannel::SetFlat(bool flat)
{
    for (TC2_SpeedBttn* b : FButtons)
        b->SetFlat(flat);
}

void TMIDIChannel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // QDialog would close the picker on Escape; ignoring the event passes it on to the host.
        if (FEmbedded)
            e->ignore();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
