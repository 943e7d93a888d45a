#pragma once
// The meta-event library editor: a list of named templates, each a byte
// sequence whose first three bytes (start FF, type, length) are fixed and
// whose data bytes the user names and sets.  It edits the list it is given
// (the caller passes a copy of the program's library and takes it on OK).

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TMetaEvent;
class TMetaLibrary;
class TMetaRowList;
class TScrollComponent;

class TMetaEventDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMetaEventDlg(QWidget* parent = nullptr);

    // The list to edit; not owned.
    void SetList(TMetaLibrary* list);
    TMetaLibrary* List() const { return FList; }
    TMetaEvent* CurrentTemplate() const;
    int CurrentByte() const { return FByte; }

    // Asks for a name, starting from the proposal; false when cancelled.
    // `purpose` is the device library's name-input purpose (a rename, a new
    // message or a new byte); the library's name-input dialog asks unless a
    // test sets another.
    std::function<bool(QString& name, int purpose)> AskName;
    // Shows the message that a fixed byte cannot be moved.
    std::function<void()> TellFixedByte;

    TMetaRowList* TemplateList = nullptr;
    TMetaRowList* ByteList = nullptr;
    std::array<TC2_SpeedBttn*, 9> TypeButtons{}; // 1-7, 127, other
    TScrollComponent* MetaTypeScroller = nullptr;
    TScrollComponent* MetaInfoScroller = nullptr; // hexadecimal view
    TScrollComponent* DezScroller = nullptr;      // decimal view
    QLineEdit* MetaNameEdit = nullptr;
    QLabel* LabelAscii = nullptr;
    TC2_TextBttn* InsMetaEventBtn = nullptr;
    TC2_TextBttn* DelMetaEventBtn = nullptr;
    TC2_TextBttn* InsMetaInhaltBtn = nullptr;
    TC2_TextBttn* DelMetaInhaltBtn = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;

    // Commands.
    void InsMetaEvent();
    void ChgMetaEvent(int row);
    void DelMetaEvent();
    void InsMetaInhalt();
    void DelMetaInhalt();
    void SelectTemplate(int row);
    void ClickByte(int row);
    void DragTemplate(int from, int to);
    void DragByte(int from, int to);
    void TypeButtonClick(int type);
    void SetByteValue(int value);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowTemplate(int byteIndex = 3);
    void ShowByte(int index);
    void BuildLayout();
    void ApplyCaptions();
    void DrawTemplateRow(QPainter& p, const QRect& r, int row, bool selected) const;
    void DrawByteRow(QPainter& p, const QRect& r, int row, bool selected) const;

    TMetaLibrary* FList = nullptr;
    int FCurrent = -1;
    int FByte = -1;
};
