/*
 * Builds a two-page dialog and fills it for one of three jobs: a value curve, a pitch glide or an
 * ornament. A Setup call sets FMode, shows the page and loads its widgets from the settings; the
 * Store methods write the widgets back. Curve and glide share page 0 and its widgets, so FMode
 * decides which settings those widgets stand for. A tab change stores the page being left and then
 * sets up the other one for the same FKey; OK stores the shown page.
 */
#include "sequencer/TCtrlFunkDlg.h"

#include "actions/ControllerShapes.h"
#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "controls/qor_scl.h"
#include "sequencer/PaneSettings.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>

namespace {

constexpr int CtrlFunkDlgOkText = 7100, CtrlFunkDlgCancelText = 7101, CtrlFunkDlgHelpText = 7106;
constexpr int CtrlFunkDlgFormText = 7800, ShapePageText = 7801, CtrlFunkDlgModeText = 7802, FreeText = 7803,
              ResolutionText = 7804;
constexpr int StepLabelText = 7805, AlignText = 7806, StartKeyText = 7807, EndKeyText = 7808, LengthText = 7809;
constexpr int ShortText = 7810, TrillText = 7813, MordentText = 7814, PrallText = 7815;
constexpr int LowerTurnText = 7816, TurnText = 7817, IntervalText = 7818, StartText = 7819, EndText = 8800;
constexpr const char *CurveHelp = "?266,a2,a26";
constexpr const char *PitchHelp = "?484tr,a4,a48";
constexpr int CurveStepCount = 20;
constexpr int RadioHeight = 18;
constexpr int ValueMax = 127;
const QColor CtrlFunkDlgDialogColour(0xE0, 0xDE, 0xD8);
const QColor CtrlFunkDlgFrameColour(0xA0, 0x9D, 0x94);
// One index per set of radio buttons; the six shapes and ModeFree share ShapeGroup, so that free
// counts as one more choice among the shapes.
constexpr int ShapeGroup = 1, LengthGroup = 2, AlignGroup = 3, StepGroup = 4, PatternGroup = 5;

QString CtrlFunkDlgText(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

TC2_QORGroupBox *CtrlFunkDlgGroup(QWidget *parent, const QString &title, QRect r)
{
    auto *g = new TC2_QORGroupBox(parent);
    g->setTitle(title);
    g->SetBorderColor(CtrlFunkDlgFrameColour);
    g->setGeometry(r);
    return g;
}

TC2_RadioBttn *CtrlFunkDlgRadio(QWidget *parent, const QString &caption, int group, int x, int y, int width = 110)
{
    auto *r = new TC2_RadioBttn(parent);
    r->SetCaption(caption);
    r->SetGroupIndex(group);
    r->setGeometry(x, y, width, RadioHeight);
    return r;
}

// The six shapes as small pictures: a falling line per table for curves,
// bends into or out of the note for glides.
QPixmap ShapePicture(bool glide)
{
    QPixmap pm(132, 30);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x9A, 0x54, 0x5F), 1.5));
    // Each shape gets a cell 22 pixels wide, and six of them fill the 132 of the pixmap. A curve
    // is sampled at 19 points, k = 0 to 18, and v from 0 to 1 lands on y 27 up to y 3.
    for (int s = 0; s < TCtrlFunkDlg::ShapeCount; ++s) {
        const int x0 = s * 22 + 2;
        QPolygonF line;
        for (int k = 0; k <= 18; ++k) {
            double v = 0;
            if (glide) {
                const shapes::TGlide g{s + 1, 0, true, 3};
                const int n = (s == 2 || s == 5) ? 20 : 10;
                const int i = std::min(k * n / 19, n - 1);
                // Glide values are offsets from the unbent pitch, so 0.5 is added: no bend is
                // drawn at half height, y = 27 - 0.5 * 24 = 15.
                v = 0.5 + shapes::ShapeGlideValue(g, i, n) / 16384.0;
            } else {
                const int index = std::min(k * 100 / 18, 100);
                v = *shapes::CurveValue(s + 1, 0, 100, index) / 100.0;
                // Shapes 4 to 6 are sampled with the end values swapped, from 100 to 0, and
                // replace the value computed just before.
                if (s >= 3)
                    v = *shapes::CurveValue(s + 1, 100, 0, index) / 100.0;
            }
            line << QPointF(x0 + k, 27 - v * 24);
        }
        p.drawPolyline(line);
    }
    return pm;
}

} // namespace

TCtrlFunkDlg::TCtrlFunkDlg(QWidget *owner, TConfigFile *store) : TC2_CheckedDialog(owner), FStore(store)
{
    setObjectName(QStringLiteral("CtrlFunkDlg"));
    FormCreate();
}

// FStore may be null, as the constructor's default shows; settings are read and written through
// this one accessor, so that the choice of store stays in PaneStore.
TConfigFile &TCtrlFunkDlg::Store() const { return PaneStore(FStore); }

void TCtrlFunkDlg::FormCreate()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CtrlFunkDlgDialogColour);
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowTitle(CtrlFunkDlgText(CtrlFunkDlgFormText));
    resize(400, 330);
    C2_QORTabControl1 = new TC2_QORTabControl(this);
    C2_QORTabControl1->setGeometry(4, 4, 392, 24);
    C2_QORTabControl1->SetTabs({CtrlFunkDlgText(ShapePageText), CtrlFunkDlgText(TrillText)});
    C2_QORTabControl1->TabColor = CtrlFunkDlgDialogColour;
    C2_QORTabControl1->ActivTabColor = CtrlFunkDlgDialogColour;
    C2_QORTabControl1->TabBorderColor = CtrlFunkDlgFrameColour;
    C2_QORTabControl1->BackgroundColor = CtrlFunkDlgFrameColour;
    // The order in which pages are added fixes their numbers: 0 is the shape page, 1 the ornament
    // page. ShowPage, TabChanged and OKBtnClick rely on these numbers.
    PageChoice = new QStackedWidget(this);
    PageChoice->setGeometry(4, 28, 392, 254);
    auto *shapePage = new QWidget(PageChoice);
    auto *ornamentPage = new QWidget(PageChoice);
    PageChoice->addWidget(shapePage);
    PageChoice->addWidget(ornamentPage);
    BuildShapePage(shapePage);
    BuildOrnamentPage(ornamentPage);
    OKBtn = new TC2_TextBttn(CtrlFunkDlgText(CtrlFunkDlgOkText), this);
    OKBtn->SetModalResult(QDialog::Accepted);
    OKBtn->setGeometry(118, 292, 86, 26);
    CancelBtn = new TC2_TextBttn(CtrlFunkDlgText(CtrlFunkDlgCancelText), this);
    CancelBtn->SetModalResult(2);
    CancelBtn->setGeometry(210, 292, 86, 26);
    HelpBtn = new TC2_TextBttn(CtrlFunkDlgText(CtrlFunkDlgHelpText), this);
    HelpBtn->setGeometry(302, 292, 86, 26);
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QAbstractButton::clicked, this, &TCtrlFunkDlg::HelpBtnClick);
    // Connected last, when both pages and their widgets exist, because TabChanged reads and writes
    // them.
    connect(C2_QORTabControl1, &TC2_QORTabControl::OnTabChanged, this, &TCtrlFunkDlg::TabChanged);
}

void TCtrlFunkDlg::TabChanged()
{
    // Tabs count from 1, pages from 0.
    const int page = C2_QORTabControl1->ActivTab() - 1;
    if (page == Page())
        return;
    // The target page tells which one is being left: going to 0 means the ornament was shown.
    // Storing has to come before PageChoiceChange, because the setup it calls changes FMode, which
    // StoreCurveOrGlide tests, and reloads widgets from the settings.
    if (page == 0)
        StoreOrnament();
    else
        StoreCurveOrGlide();
    PageChoiceChange(page);
}

void TCtrlFunkDlg::BuildShapePage(QWidget *page)
{
    ModusBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(CtrlFunkDlgModeText), {4, 4, 180, 176});
    static constexpr const char *Letters[] = {"a)", "b)", "c)", "d)", "e)", "f)"};
    // Three radios to a row: shape index 4 gets column 4 % 3 = 1 and row 4 / 3 = 1, so x = 66 and
    // y = 42.
    for (int s = 0; s < ShapeCount; ++s)
        ModeRadios[size_t(s)] =
            CtrlFunkDlgRadio(ModusBox, QLatin1String(Letters[s]), ShapeGroup, 10 + (s % 3) * 56, 20 + (s / 3) * 22, 50);
    ModeFree = CtrlFunkDlgRadio(ModusBox, CtrlFunkDlgText(FreeText), ShapeGroup, 10, 66);
    CtrlImage = new QLabel(ModusBox);
    CtrlImage->setPixmap(ShapePicture(false));
    CtrlImage->setGeometry(10, 92, 132, 30);
    // Both pictures lie on the same rectangle; SetupCurve and SetupGlide each show one and hide
    // the other.
    PitchImage = new QLabel(ModusBox);
    PitchImage->setPixmap(ShapePicture(true));
    PitchImage->setGeometry(10, 92, 132, 30);
    StartVolValue = new QLabel(CtrlFunkDlgText(StartText), ModusBox);
    StartVolValue->setGeometry(10, 128, 50, 16);
    EndVolValue = new QLabel(CtrlFunkDlgText(EndText), ModusBox);
    EndVolValue->setGeometry(96, 128, 50, 16);
    ScrollVolValue = new TScrollComponent(ModusBox);
    ScrollVolValue->setObjectName(QStringLiteral("ScrollVolValue"));
    ScrollVolValue->SetMaxValue(ValueMax);
    ScrollVolValue->SetMinValue(0);
    ScrollVolValue->setGeometry(10, 146, 80, 22);
    ScrollEndVolValue = new TScrollComponent(ModusBox);
    ScrollEndVolValue->setObjectName(QStringLiteral("ScrollEndVolValue"));
    ScrollEndVolValue->SetMaxValue(ValueMax);
    ScrollEndVolValue->SetMinValue(0);
    ScrollEndVolValue->setGeometry(96, 146, 80, 22);
    ResolutionBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(ResolutionText), {190, 4, 196, 176});
    auto *stepLabel = new QLabel(CtrlFunkDlgText(StepLabelText), ResolutionBox);
    stepLabel->setGeometry(10, 18, 170, 16);
    // Left empty here, since its rows depend on the job: tick steps for a curve, bend depths for a
    // glide.
    TickerDeltaListBox = new QListWidget(ResolutionBox);
    TickerDeltaListBox->setObjectName(QStringLiteral("TickerDeltaListBox"));
    TickerDeltaListBox->setGeometry(10, 36, 176, 132);
    AusichtungBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(LengthText), {4, 184, 180, 66});
    for (int k = 0; k < 3; ++k)
        GlideLengthRadios[size_t(k)] =
            CtrlFunkDlgRadio(AusichtungBox, CtrlFunkDlgText(ShortText + k), LengthGroup, 10, 16 + k * 16);
    StartKeyBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(AlignText), {190, 184, 196, 66});
    StartKeyButton = CtrlFunkDlgRadio(StartKeyBox, CtrlFunkDlgText(StartKeyText), AlignGroup, 10, 18);
    EndKeyButton = CtrlFunkDlgRadio(StartKeyBox, CtrlFunkDlgText(EndKeyText), AlignGroup, 10, 38);
}

void TCtrlFunkDlg::BuildOrnamentPage(QWidget *page)
{
    TrillerBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(CtrlFunkDlgModeText), {4, 4, 220, 246});
    // Patterns 0 to 3 are the numbered trills, 4 the mordent, 5 the prall, and 6 to 9 the turns.
    // The settings count the same patterns from 1.
    for (int p = 0; p < PatternCount; ++p) {
        QString caption;
        if (p < 4)
            caption = CtrlFunkDlgText(TrillText) + QStringLiteral(" %1").arg(p + 1);
        else if (p == 4)
            caption = CtrlFunkDlgText(MordentText);
        else if (p == 5)
            caption = CtrlFunkDlgText(PrallText);
        else if (p < 9)
            caption = CtrlFunkDlgText(TurnText) + QLatin1Char(' ') + CtrlFunkDlgText(LowerTurnText);
        else
            caption = CtrlFunkDlgText(TurnText);
        PatternRadios[size_t(p)] = CtrlFunkDlgRadio(TrillerBox, caption, PatternGroup, 10, 18 + p * 22, 200);
        // The second interval's widgets are created further down. The lambda reaches them through
        // this when a click comes, so their being null at this point does no harm. Index 6 here is
        // pattern 7 in SetupOrnament; the two limits have to move together.
        connect(PatternRadios[size_t(p)], &TC2_BasicControl::OnClick, this,
                [this, p] { SecondIntervallBox->setVisible(p >= 6), SecondIntervallLabel->setVisible(p >= 6); });
    }
    KurvenLaengeBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(LengthText), {230, 4, 156, 82});
    for (int k = 0; k < 3; ++k)
        OrnamentStepRadios[size_t(k)] =
            CtrlFunkDlgRadio(KurvenLaengeBox, CtrlFunkDlgText(ShortText + k), StepGroup, 10, 18 + k * 20);
    PitchWertBox = CtrlFunkDlgGroup(page, CtrlFunkDlgText(IntervalText), {230, 92, 156, 110});
    auto *first = new QLabel(QStringLiteral("1.") + CtrlFunkDlgText(IntervalText), PitchWertBox);
    first->setGeometry(10, 18, 136, 16);
    PitchDeltaBox = new TC2_ComboBox(PitchWertBox);
    PitchDeltaBox->setGeometry(10, 36, 100, 20);
    SecondIntervallLabel = new QLabel(QStringLiteral("2.") + CtrlFunkDlgText(IntervalText), PitchWertBox);
    SecondIntervallLabel->setGeometry(10, 60, 136, 16);
    SecondIntervallBox = new TC2_ComboBox(PitchWertBox);
    SecondIntervallBox->setGeometry(10, 78, 100, 20);
}

int TCtrlFunkDlg::Page() const { return PageChoice->currentIndex(); }

// The page is switched before the tab. Should SetActivTab report a change, TabChanged then finds
// the page already current and returns, so a setup does not store half-loaded widgets.
void TCtrlFunkDlg::ShowPage(int page)
{
    PageChoice->setCurrentIndex(page);
    C2_QORTabControl1->SetActivTab(page + 1);
}

// A shape outside 1 to 6 selects ModeFree, the counterpart of ChosenShape returning 0.
void TCtrlFunkDlg::SetShapeRadio(int shape)
{
    if (shape >= 1 && shape <= ShapeCount)
        ModeRadios[size_t(shape - 1)]->SetChecked(true);
    else
        ModeFree->SetChecked(true);
}

int TCtrlFunkDlg::ChosenShape() const
{
    for (int s = 0; s < ShapeCount; ++s)
        if (ModeRadios[size_t(s)]->Checked())
            return s + 1;
    return 0;
}

// Prepares page 0 for a controller or pressure curve. Glide length and alignment have no meaning
// here and are hidden, and without the tabs the user cannot reach the ornament page.
void TCtrlFunkDlg::SetupCurve(int startValue)
{
    FMode = ModeCurve;
    ShowPage(0);
    CtrlImage->show();
    PitchImage->hide();
    AusichtungBox->hide();
    StartKeyBox->hide();
    C2_QORTabControl1->hide();
    PageChoice->move(4, 4);
    // The buttons move up to the shortened page. ResolutionBox ends at y 179 within a page now at
    // y 4, so they go to 4 + 179 + 7 = 190, and the dialog becomes 215 + 12 = 227 high. The resize
    // depends on OKBtn having moved first.
    OKBtn->move(OKBtn->x(), 4 + ResolutionBox->geometry().bottom() + 7);
    CancelBtn->move(CancelBtn->x(), OKBtn->y());
    HelpBtn->move(HelpBtn->x(), OKBtn->y());
    resize(width(), OKBtn->geometry().bottom() + 12);
    for (QWidget *w : {static_cast<QWidget *>(StartVolValue), static_cast<QWidget *>(EndVolValue),
                       static_cast<QWidget *>(ScrollVolValue), static_cast<QWidget *>(ScrollEndVolValue)})
        w->show();
    // Both sliders start from the same value, so the curve is flat until the user moves one of
    // them.
    ScrollVolValue->SetValue(startValue);
    ScrollEndVolValue->SetValue(startValue);
    SetShapeRadio(GetSetting(Store(), Setting::CurveShape));
    TickerDeltaListBox->clear();
    // Row 0 means a free step and row k a step of k ticks, so the row number can be stored and
    // restored as the setting itself.
    TickerDeltaListBox->addItem(QStringLiteral("frei"));
    for (int k = 1; k <= CurveStepCount; ++k)
        TickerDeltaListBox->addItem(QString::number(k));
    const int step = GetSetting(Store(), Setting::DrawnControllerTickStep);
    // A stored step outside 0 to 20 selects no row instead of being forced into the range.
    TickerDeltaListBox->setCurrentRow(step >= 0 && step <= CurveStepCount ? step : -1);
}

// Prepares page 0 for a pitch glide at a note. key is kept in FKey so that a later tab change can
// set up the ornament for the same note; -1 stands for no note.
void TCtrlFunkDlg::SetupGlide(int key)
{
    FKey = key;
    FMode = ModeGlide;
    ShowPage(0);
    CtrlImage->hide();
    PitchImage->show();
    AusichtungBox->show();
    StartKeyBox->show();
    ResolutionBox->show();
    // A glide takes its size from the depth list, so the start and end sliders are hidden;
    // GetCurveValues checks for this.
    for (QWidget *w : {static_cast<QWidget *>(StartVolValue), static_cast<QWidget *>(EndVolValue),
                       static_cast<QWidget *>(ScrollVolValue), static_cast<QWidget *>(ScrollEndVolValue)})
        w->hide();
    TickerDeltaListBox->clear();
    TickerDeltaListBox->addItems(
        {QStringLiteral("1/4"), QStringLiteral("1/2"), QStringLiteral("3/4"), QStringLiteral("1")});
    // The depth is stored as the row number: 0 for 1/4 up to 3 for 1.
    const int depth = GetSetting(Store(), Setting::GlideDepth);
    TickerDeltaListBox->setCurrentRow(depth >= 0 && depth < 4 ? depth : -1);
    SetShapeRadio(GetSetting(Store(), Setting::GlideShape));
    const int length = GetSetting(Store(), Setting::GlideLength);
    if (length >= 0 && length < 3)
        GlideLengthRadios[size_t(length)]->SetChecked(true);
    (GetSetting(Store(), Setting::GlideAtNoteStart) ? StartKeyButton : EndKeyButton)->SetChecked(true);
    // Without a note the choices stay visible but are disabled. The flag is applied in both
    // directions, so a later call with a note enables them again.
    const bool enabled = key != -1;
    for (TC2_RadioBttn *r : ModeRadios)
        r->setEnabled(enabled);
    for (QWidget *w : {static_cast<QWidget *>(AusichtungBox), static_cast<QWidget *>(StartKeyBox),
                       static_cast<QWidget *>(TickerDeltaListBox)})
        w->setEnabled(enabled);
}

// Prepares page 1 for an ornament on a note. As in SetupGlide, the key is remembered for the other
// page and -1 disables the groups.
void TCtrlFunkDlg::SetupOrnament(int key)
{
    FKey = key;
    FMode = ModeOrnament;
    ShowPage(1);
    const QStringList intervals = {QStringLiteral("1/2"), QStringLiteral("1")};
    PitchDeltaBox->SetItems(intervals);
    SecondIntervallBox->SetItems(intervals);
    const int first = GetSetting(Store(), Setting::OrnamentFirstInterval);
    const int second = GetSetting(Store(), Setting::OrnamentSecondInterval);
    // Row 1 is the whole step; a stored value other than 1 falls back to row 0, the half step.
    PitchDeltaBox->SetItemIndex(first == 1 ? 1 : 0);
    SecondIntervallBox->SetItemIndex(second == 1 ? 1 : 0);
    const int pattern = GetSetting(Store(), Setting::OrnamentPattern);
    if (pattern >= 1 && pattern <= PatternCount)
        PatternRadios[size_t(pattern - 1)]->SetChecked(true);
    // pattern counts from 1, so 7 is the first turn, radio index 6. Setting a radio from code may
    // not run its click handler, hence the visibility is set here as well.
    SecondIntervallBox->setVisible(pattern >= 7);
    SecondIntervallLabel->setVisible(pattern >= 7);
    const int step = GetSetting(Store(), Setting::OrnamentStep);
    if (step >= 1 && step <= 3)
        OrnamentStepRadios[size_t(step - 1)]->SetChecked(true);
    const bool enabled = key != -1;
    for (QWidget *w : {static_cast<QWidget *>(TrillerBox), static_cast<QWidget *>(KurvenLaengeBox),
                       static_cast<QWidget *>(PitchWertBox)})
        w->setEnabled(enabled);
}

void TCtrlFunkDlg::PageChoiceChange(int page)
{
    if (page == 0)
        SetupGlide(FKey);
    else
        SetupOrnament(FKey);
}

// shape is both input and output: the caller puts the shape number in and gets it back oriented to
// the two slider values.
void TCtrlFunkDlg::GetCurveValues(int &startValue, int &endValue, int &shape) const
{
    startValue = ScrollVolValue->GetValue();
    // isHidden looks at the slider's own state, not at its parents', so the end value can still be
    // read once the dialog has closed.
    endValue = ScrollEndVolValue->isHidden() ? startValue : ScrollEndVolValue->GetValue();
    shape = shapes::OrientedCurveShape(shape, startValue, endValue);
}

// Writes page 0 back under the settings of the current job. The same list row is a depth for a
// glide and a tick step for a curve, so FMode has to be still that of the page being stored.
void TCtrlFunkDlg::StoreCurveOrGlide()
{
    TConfigFile &store = Store();
    const int shape = ChosenShape();
    if (FMode == ModeGlide) {
        store.SetInteger(Setting::GlideShape.Id, shape);
        // The length is stored from 0, as SetupGlide reads it; with no radio checked the old
        // setting stays.
        for (int k = 0; k < 3; ++k)
            if (GlideLengthRadios[size_t(k)]->Checked())
                store.SetInteger(Setting::GlideLength.Id, k);
        store.SetBoolean(Setting::GlideAtNoteStart.Id, StartKeyButton->Checked());
        store.SetInteger(Setting::GlideDepth.Id, TickerDeltaListBox->currentRow());
    } else {
        store.SetInteger(Setting::CurveShape.Id, shape);
        store.SetInteger(Setting::DrawnControllerTickStep.Id, TickerDeltaListBox->currentRow());
    }
}

void TCtrlFunkDlg::StoreOrnament()
{
    TConfigFile &store = Store();
    // Pattern and step are stored from 1, unlike the glide length. The interval settings hold
    // plain row numbers, and the second one is stored even while its box is hidden.
    for (int p = 0; p < PatternCount; ++p)
        if (PatternRadios[size_t(p)]->Checked())
            store.SetInteger(Setting::OrnamentPattern.Id, p + 1);
    for (int k = 0; k < 3; ++k)
        if (OrnamentStepRadios[size_t(k)]->Checked())
            store.SetInteger(Setting::OrnamentStep.Id, k + 1);
    store.SetInteger(Setting::OrnamentFirstInterval.Id, PitchDeltaBox->ItemIndex());
    store.SetInteger(Setting::OrnamentSecondInterval.Id, SecondIntervallBox->ItemIndex());
}

void TCtrlFunkDlg::OKBtnClick()
{
    if (Page() == 1)
        StoreOrnament();
    else
        StoreCurveOrGlide();
}

// Storing is part of the OK check itself. Cancel goes to reject and does not store, though a page
// left by a tab change has already been stored by then.
bool TCtrlFunkDlg::OkChecksPass()
{
    OKBtnClick();
    return true;
}

// Glide and ornament share one help topic; before a setup has chosen a mode the button does
// nothing.
void TCtrlFunkDlg::HelpBtnClick()
{
    if (FMode == ModeCurve)
        ShowHelpTopic(QString::fromLatin1(CurveHelp));
    else if (FMode != ModeNone)
        ShowHelpTopic(QString::fromLatin1(PitchHelp));
}
