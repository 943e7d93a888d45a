#pragma once
// The program's own modal message box: a caption, one or two lines of text
// ("#" starts the second line) and, by kind, a picture and its buttons.
//
// Kinds: 0 inform (OK), 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No,
// 127 Yes/No with the band picture, 255 Yes/No with the tape picture.
// Results: 1 OK or Yes, 7 No, 3 Cancel, 2 closed with Escape or the close box.
//
// A text too wide for a readable line or the screen wraps (at word
// boundaries, long words anywhere); the box grows downwards, its buttons
// below the text, and a text taller than the screen scrolls.  Shown, the box
// lies inside its screen's free area wherever it was asked to stand.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QScrollArea;
class TC2_BitBttn;

enum : int { mrMsgOk = 1, mrMsgCancelKey = 2, mrMsgCancel = 3, mrMsgNo = 7 };

// Where the box takes its numbered texts from: the language store
// (GetLangText) unless another source is set, as tests do.
using TMessageTextSource = std::function<QString(int id, const QString& dflt)>;
void SetMessageTextSource(TMessageTextSource source);
QString MessageText(int id, const QString& dflt);

class TQORMessageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TQORMessageDlg(QWidget* owner = nullptr);

    void SetMessage(const QString& caption, const QString& text, int kind);
    void SetMessageIds(int captionId, int textId, int kind);

    QLabel* Text1 = nullptr;
    QLabel* Text2 = nullptr;
    QLabel* Info = nullptr;
    QLabel* Frage = nullptr;
    QLabel* Ausrufe = nullptr;
    QLabel* BandBMP = nullptr;
    QLabel* TapeBmp = nullptr;
    TC2_BitBttn* OKBtn = nullptr;
    TC2_BitBttn* NoBtn = nullptr;
    TC2_BitBttn* CancelBtn = nullptr;

    // Holds the two text lines; scrolls them when they are taller than the
    // screen allows.
    QScrollArea* TextScroll = nullptr;

    static constexpr int DesignHeight = 94;
    static constexpr int MinWidth = 380;
    // The widest box: a longer text wraps at word boundaries so that the
    // box fits this and the screen's free width, whichever is less.
    static constexpr int MaxWidth = 640;

public slots:
    void reject() override; // Escape and the close box answer 2

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void PlaceTexts(bool twoLines, int textWidth, int maxHeight);
    void KeepOnScreen();
};

// The box while a call shows it, else null.
extern TQORMessageDlg* CurrentMessageDlg;

// While the program ends on a termination signal nobody answers a box:
// messages then go to the error output (and the log) and every box answers
// mrMsgCancelKey at once.
void SetMessagesUnattended(bool on);
bool MessagesUnattended();

int ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int kind);
int ShowMessageBoxAt(QWidget* owner, const QString& caption, const QString& text, int kind, int left, int top);
int ShowMessageBoxIds(QWidget* owner, int captionId, int textId, int kind);
