#pragma once
// A strip of hand-drawn tabs along the top or bottom edge (or bands along a
// side); a click makes a tab active and fires OnTabChanged.  It has no pages:
// the owner reacts to the event.

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

enum TQORTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TC2_QORTabControl : public QWidget {
    Q_OBJECT
public:
    explicit TC2_QORTabControl(QWidget* parent = nullptr);

    int FirstShift = 10;
    QColor ActivTabColor{190, 163, 161};
    QColor ActivTabBorderColor{154, 84, 95};
    bool ActivTab3D = false;
    QColor TabColor{190, 163, 161};
    QColor TabBorderColor{154, 84, 95};
    bool Tab3D = false;
    QColor OverColor{212, 176, 182};
    QColor OverBorderColor{0, 0, 0};
    QColor BackgroundColor{223, 221, 218};
    TQORTabPosition TabPosition = tpTop;
    TQORTabPosition ImagePosition = tpLeft;
    int TabWidth = 289;
    int TabHeight = 193;

    int ActivTab() const { return FActivTab; }
    void SetActivTab(int n);
    const QStringList& Tabs() const { return FTabs; }
    void SetTabs(const QStringList& l);
    void ClearTabs();
    void AddTab(const QString& caption);
    int TabCount() const { return FTabCount; }
    int HotTab() const { return FHotTab; }
    bool MouseInside() const { return FMouseInside; }
    QPixmap Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap& pm);
    QColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(const QColor& c);

    // Fits TabWidth and TabHeight to the control, as every paint does.
    void NormalizeSizes();
    int TabAt(int x, int y) const;

    // The five-band gradient of inactive 3D tabs: colour of row y.
    static QColor GradientAt(const QColor& base, int top, int bottom, int y);

signals:
    void OnTabChanged(TC2_QORTabControl* sender);
    void OnChange(TC2_QORTabControl* sender);
    void OnDblClick(TC2_QORTabControl* sender);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    int FActivTab = 1;
    QStringList FTabs;
    int FTabCount = 0;
    bool FMouseInside = false;
    int FHotTab = 0;
    QPixmap FBitmap;
    QColor FTransparentColor;
};
