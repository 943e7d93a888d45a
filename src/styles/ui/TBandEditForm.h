#pragma once
// The band editor in its frame with the vertical scroll bar.

#include <QWidget>

class QScrollBar;
class TBandEditor;
class TBandEditorHost;

class TBandEditForm : public QWidget {
    Q_OBJECT
public:
    TBandEditForm(QWidget *parent, TBandEditorHost &host);

    TBandEditor *Editor() const { return FEditor; }
    QScrollBar *ScrollBar() const { return FBar; }
    // The bar's range after a new page or size.
    void ResetScrollBar();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    TBandEditor *FEditor = nullptr;
    QScrollBar *FBar = nullptr;
};
