/*
 * Builds the common parts of the device dialogs from text numbers and pixel positions. A dialog's
 * constructor calls SetupForm for the window, then the Make functions for its children, which Qt
 * parenting ties to the form. TChannelButtons keeps its state in the buttons themselves: Create
 * must run first, since the other methods use the Ch pointers unchecked.
 */
#include "devices/ui/DeviceDlgCommon.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"

#include <QLabel>

namespace DevDlg {

QString Text(int id) { return MessageText(id, QStringLiteral(".E.")); }

QString Label(int id) { return Text(id) + QLatin1Char(':'); }

void SetupForm(QDialog* form, int textId, int width, int height)
{
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    form->setModal(true);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, WindowBack);
    pal.setColor(QPalette::WindowText, Qt::black);
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    form->setWindowTitle(Text(textId));
    form->setFixedSize(width, height);
}

TC2_QORGroupBox* MakeGroup(QWidget* parent, int textId, const QRect& r)
{
    auto* g = new TC2_QORGroupBox(parent);
    // Text number 0 asks for a frame without a title.
    g->setTitle(textId ? Text(textId) : QString());
    g->SetBorderColor(GroupBorder);
    g->setGeometry(r);
    return g;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

TC2_TextBttn* MakeButton(QWidget* parent, int textId, int x, int y, int modalResult)
{
    auto* b = new TC2_TextBttn(Text(textId), parent);
    b->setGeometry(x, y, 75, 25);
    b->SetModalResult(modalResult);
    return b;
}

void MakeOkCancelHelp(QDialog* form, int x, int y, const QString& helpTopic, TC2_TextBttn** ok,
                      TC2_TextBttn** cancel)
{
    // At x = 151 the buttons start at 151, 236 and 321, and the last one ends at 396.
    auto* okBtn = MakeButton(form, TextOk, x, y, 0);
    auto* cancelBtn = MakeButton(form, TextCancel, x + 85, y, mrCancel);
    auto* helpBtn = MakeButton(form, TextHelp, x + 170, y, 0);
    okBtn->setObjectName(QStringLiteral("OKBtn"));
    cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    helpBtn->setObjectName(QStringLiteral("HelpBtn"));
    okBtn->setDefault(true);
    // The topic is captured by value because the reference may be gone when Help is clicked. With
    // form as context, the connection ends with the form.
    QObject::connect(helpBtn, &TC2_TextBttn::OnClick, form, [helpTopic] { ShowHelpTopic(helpTopic); });
    // A caller that takes the OK pointer must connect it and close the form itself, since its
    // modal result stays 0. Cancel closes the form in either case.
    if (ok)
        *ok = okBtn;
    else
        okBtn->SetModalResult(mrOk);
    if (cancel)
        *cancel = cancelBtn;
}

void TChannelButtons::Create(QWidget* parent, int x, int y)
{
    for (int i = 0; i < 16; ++i) {
        auto* b = new TC2_SpeedBttn(parent);
        b->setText(QString::number(i + 1));
        // Index 9, labelled "10", falls in column 1 of row 1, at x + 26, y + 26.
        b->setGeometry(x + (i % 8) * 26, y + (i / 8) * 26, 24, 24);
        b->SetGroupIndex(1);
        Ch[i] = b;
    }
}

void TChannelButtons::Enable(const uint16_t* mask)
{
    // Bit 0 stands for button "1": mask 0x0201 enables "1" and "10". Only the enabled state
    // changes here; a button that is down is not released.
    for (int i = 0; i < 16; ++i)
        Ch[i]->setEnabled(!mask || (*mask >> i) & 1);
}

void TChannelButtons::Press(int channel)
{
    for (int i = 0; i < 16; ++i)
        Ch[i]->setChecked(false);
    // The check keeps a channel outside 0 to 15 from indexing past the array.
    if (channel >= 0 && channel < 16)
        Ch[channel]->SetDown(true);
}

int TChannelButtons::Pressed() const
{
    for (int i = 0; i < 16; ++i)
        if (Ch[i]->Down())
            return i;
    return -1;
}

} // namespace DevDlg
