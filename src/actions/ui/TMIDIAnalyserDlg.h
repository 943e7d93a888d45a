#pragma once
// TMIDIAnalyserDlg: a report window on a song read from a MIDI file.  A
// page list on the left; on the right a title, the data list and the
// explanation of its selected line, the two divided by a splitter whose
// position is kept in the settings with the window's placement.

#include "actions/MidiFileReport.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPainter;
class QPlainTextEdit;
class QSplitter;
class TC2_QORGroupBox;
class TC2_QORPanel;
class TC2_TextBttn;
class TConfigFile;
class TOwnerDrawList;
class TTapeSong;

class TMIDIAnalyserDlg : public QDialog {
    Q_OBJECT
public:
    // store: where placement and splitter share are kept; none: the
    // program settings, when they are open.
    explicit TMIDIAnalyserDlg(QWidget* owner = nullptr, TConfigFile* store = nullptr);
    ~TMIDIAnalyserDlg() override;

    static constexpr int PageCount = 11;
    static constexpr int MinHeight = 280;
    static constexpr int TitleHeight = 50;
    static constexpr int BottomHeight = 41;

    void SetSong(TTapeSong* song);
    const TSongTextCounts& Counts() const { return FCounts; }
    int Page() const { return FPage; }

    void MainMsgListBoxClick();
    void EventListBoxClick();
    void AbortBttnClick();

    TC2_QORPanel* BottomPanel = nullptr;
    TC2_TextBttn* AbortBttn = nullptr;
    TC2_TextBttn* TakeItBttn = nullptr;
    TOwnerDrawList* MainMsgListBox = nullptr;
    QWidget* MainPanel = nullptr;
    TC2_QORPanel* TitelPanel = nullptr;
    QLabel* OptionTitel = nullptr;
    QLabel* PageTitel = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* DataPanel = nullptr;
    TC2_QORGroupBox* DataGroupBox = nullptr;
    TOwnerDrawList* EventListBox = nullptr;
    TOwnerDrawList* ChannelListBox = nullptr;
    QWidget* MsgPanel = nullptr;
    TC2_QORGroupBox* InfoGroupBox = nullptr;
    QPlainTextEdit* MemoBox = nullptr;

public slots:
    void reject() override; // Escape and the close box: Abort

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void LayoutForm();
    void DataPanelResize();
    void MsgPanelResize();
    void ShowPage(int page);
    void DrawDataRow(QPainter& p, const QRect& r, bool selected, int row) const;
    void DrawPageRow(QPainter& p, const QRect& r, bool selected, int row) const;

    TConfigFile* FStore;
    TTapeSong* FSong = nullptr;
    TSongTextCounts FCounts;
    std::vector<std::string> FLines;
    int FPage = 0;
    int FShare = 30;
    bool FShareApplied = false;
};
