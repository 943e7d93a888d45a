#include "controls/TQORMessageDlg.h"

#include "controls/C2_PushButtons.h"
#include "controls/qor_scl_2.h"

#include "base/LanguageTexts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

TQORMessageDlg* CurrentMessageDlg = nullptr;

static TMessageTextSource& TextSource()
{
    static TMessageTextSource source;
    return source;
}

void SetMessageTextSource(TMessageTextSource source) { TextSource() = std::move(source); }

QString MessageText(int id, const QString& dflt)
{
    if (TextSource())
        return TextSource()(id, dflt);
    return QString::fromStdString(GetLangText(id, dflt.toStdString()));
}

static QLabel* MakePicture(QWidget* parent, const char* skin, int left, int top, int w, int h)
{
    auto* l = new QLabel(parent);
    l->setGeometry(left, top, w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setPixmap(LoadSkinPiece(QLatin1String(skin), parent->devicePixelRatioF()));
    l->hide();
    return l;
}

TQORMessageDlg::TQORMessageDlg(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setModal(true);
    QFont f = font();
    f.setPixelSize(12);
    Text1 = new QLabel(this);
    Text2 = new QLabel(this);
    for (QLabel* t : {Text1, Text2}) {
        t->setFont(f);
        QPalette pal = t->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        t->setPalette(pal);
    }
    Text1->move(61, 14);
    Text2->move(61, 33);
    Info = MakePicture(this, "MSG_INFO", 20, 12, 29, 53);
    Frage = MakePicture(this, "MSG_QUESTION", 17, 13, 32, 60);
    Ausrufe = MakePicture(this, "MSG_EXCLAMATION", 20, 12, 21, 53);
    BandBMP = MakePicture(this, "MSG_BAND", 20, 12, 29, 31);
    TapeBmp = MakePicture(this, "MSG_TAPE", 20, 20, 37, 26);
    auto button = [this](int left, int result) {
        auto* b = new TC2_BitBttn(this);
        b->setGeometry(left, 62, 80, 25);
        b->SetModalResult(result);
        return b;
    };
    OKBtn = button(60, mrMsgOk);
    NoBtn = button(160, mrMsgNo);
    CancelBtn = button(260, mrMsgCancel);
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    FormCreate();
}

void TQORMessageDlg::FormCreate()
{
    SetMessageIds(0, 0, 0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, C2::WindowColor);
    setPalette(pal);
    setAutoFillBackground(true);
}

void TQORMessageDlg::reject() { done(mrMsgCancelKey); }

void TQORMessageDlg::SetMessageIds(int captionId, int textId, int kind)
{
    SetMessage(MessageText(captionId, QStringLiteral(".E.")), MessageText(textId, QStringLiteral(".E.")), kind);
}

void TQORMessageDlg::SetMessage(const QString& caption, const QString& text, int kind)
{
    setWindowTitle(caption);
    QFontMetrics fm(Text1->font());
    int secondWidth = 0;
    const int hash = int(text.indexOf(QLatin1Char('#')));
    if (hash < 0) {
        Text1->setText(text);
        Text1->move(61, 19);
        Text2->hide();
    } else {
        Text1->setText(text.left(hash));
        Text1->move(61, 17);
        Text2->setText(text.mid(hash + 1));
        Text2->show();
        secondWidth = fm.horizontalAdvance(Text2->text());
    }
    Text1->adjustSize();
    Text2->adjustSize();
    const int W = std::max(std::max(fm.horizontalAdvance(Text1->text()), secondWidth) + 91, MinWidth);
    setFixedSize(W, DesignHeight);

    NoBtn->show();
    CancelBtn->show();
    for (QLabel* pic : {Info, Frage, Ausrufe, BandBMP, TapeBmp})
        pic->hide();
    const QString ok = MessageText(12160, QStringLiteral(".E."));
    const QString no = MessageText(12161, QStringLiteral(".E."));
    const QString cancel = MessageText(12162, QStringLiteral(".E."));
    const QString yes = MessageText(12163, QStringLiteral(".E."));
    auto place = [](TC2_BitBttn* b, const QString& caption, int left) {
        b->setText(caption);
        b->move(left, 62);
    };
    switch (kind) {
    case 0:
        place(OKBtn, ok, (W - 80) / 2);
        NoBtn->hide();
        CancelBtn->hide();
        Info->show();
        break;
    case 1: {
        const int x = (W - 200) / 2;
        place(OKBtn, ok, x);
        place(CancelBtn, cancel, x + 140);
        NoBtn->hide();
        Ausrufe->show();
        break;
    }
    case 3: {
        const int x = (W - 200) / 3;
        place(OKBtn, yes, x);
        place(NoBtn, no, x + 105);
        place(CancelBtn, cancel, x + 210);
        Frage->show();
        break;
    }
    default: { // 4, 127 and 255 ask Yes or No
        const int x = (W - 200) / 2;
        place(OKBtn, yes, x);
        place(NoBtn, no, x + 140);
        CancelBtn->hide();
        (kind == 127 ? BandBMP : kind == 255 ? TapeBmp : Frage)->show();
        break;
    }
    }
}

namespace {
bool Unattended = false;
} // namespace

void SetMessagesUnattended(bool on) { Unattended = on; }
bool MessagesUnattended() { return Unattended; }

// With nobody at the screen the message goes where a log reader finds it,
// and the box answers as if it had been closed.
static int ReportUnattended(TQORMessageDlg* dlg)
{
    QString text = dlg->Text1 ? dlg->Text1->text() : QString();
    if (dlg->Text2 && !dlg->Text2->text().isEmpty())
        text += QLatin1Char(' ') + dlg->Text2->text();
    qWarning("%s: %s", qUtf8Printable(dlg->windowTitle()), qUtf8Printable(text));
    delete dlg;
    return mrMsgCancelKey;
}

static int RunBox(TQORMessageDlg* dlg)
{
    if (Unattended)
        return ReportUnattended(dlg);
    QPointer<TQORMessageDlg> guard(dlg);
    CurrentMessageDlg = dlg;
    const int result = dlg->exec();
    CurrentMessageDlg = nullptr;
    delete guard.data();
    return result;
}

int ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int kind)
{
    auto* dlg = new TQORMessageDlg(owner);
    dlg->SetMessage(caption, text, kind);
    return RunBox(dlg);
}

int ShowMessageBoxAt(QWidget* owner, const QString& caption, const QString& text, int kind, int left, int top)
{
    auto* dlg = new TQORMessageDlg(owner);
    dlg->SetMessage(caption, text, kind);
    dlg->move(left, top);
    return RunBox(dlg);
}

int ShowMessageBoxIds(QWidget* owner, int captionId, int textId, int kind)
{
    auto* dlg = new TQORMessageDlg(owner);
    dlg->SetMessageIds(captionId, textId, kind);
    return RunBox(dlg);
}
