/*
 * Builds and runs the main window: a navigation column in a scroll area beside a work area where a
 * tab strip selects among stacked pages, and a status bar with a clock and the current user. Tabs
 * and pages are linked only by caption: each page stores its caption in a property, and switching
 * or closing a tab looks the page up by it. ShowFormInTab brings forms into the work area, adding
 * the tab and the page as needed and, when no instance is given, creating the form and recording
 * it in its slot. Before a form or the login window appears, ensureDataReady runs prepareData once
 * and keeps the outcome. The first window constructed registers itself as MainForm until it is
 * destroyed.
 */
#include "app/TfrmMain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/NavigationBar.h"
#include "app/NavigationFrames.h"
#include "data/Clock.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/Login.h"
#include "ui/AppExit.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"

namespace app {
using namespace ui;
namespace {

// Holds the window MainForm returns; set by the first constructor and cleared only by that
// window's destructor.
TfrmMain*& mainFormSlot() {
    static TfrmMain* form = nullptr;
    return form;
}

// Caption of the default page, which sits at index 0 of the work area and has no tab of its own.
const QString kDefaultPageCaption = QStringLiteral("默认");
// Name of the dynamic property under which every page stores its caption.
const char* const kPageCaption = "pageCaption";
constexpr int kQuickButtonsTop = 64;
constexpr int kQuickIconSide = 44;
// The navigation groups' icons, top to bottom, and the forms of the quick buttons, left to
// right.
const char* const kGroupIcons[] = {"group_print", "group_base", "group_database", "group_stat"};
// Order matches the quick buttons made in createDefaultPage: index 0 delivery statistics, 1 sales
// statistics, 2 printing.
constexpr FormKind kQuickForms[] = {FormKind::StatDelivery, FormKind::StatSale, FormKind::Print};
// Upper bound after a show event before FormShow runs even without a paint.
constexpr int kFormShowAtTheLatestMs = 500;

// The names agree with those in the navigation frames, so a tab shows its navigation entry's icon;
// a kind not listed gets an empty name.
QString iconNameFor(FormKind kind) {
    switch (kind) {
        case FormKind::Print:
            return "nav_print_delivery";
        case FormKind::PrintSetting:
            return "nav_print_setting";
        case FormKind::Customer:
            return "nav_customer";
        case FormKind::Product:
            return "nav_product";
        case FormKind::ProductUnit:
            return "nav_unit";
        case FormKind::Remark:
            return "nav_remark";
        case FormKind::DeliveryNO:
            return "nav_delivery_no";
        case FormKind::User:
            return "nav_user";
        case FormKind::Template:
            return "nav_template";
        case FormKind::Import:
            return "nav_import";
        case FormKind::StatDelivery:
            return "nav_stat_delivery";
        case FormKind::StatSale:
            return "nav_stat_sale";
    }
    return {};
}

// Turns each CRLF pair into a single line feed before the text goes into the plain-text tips
// label.
QString withLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

TfrmMain* MainForm() { return mainFormSlot(); }

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarnex送货单打印软件 V5.0"));
    setWindowIcon(LoadIcon(QStringLiteral("app")));
    resize(1200, 760);

    // Navigation column.
    sfrmbr1 = new NavigationBar;
    sfrmbr1->setObjectName(QStringLiteral("navigationBar"));
    sfrmbr1->addGroup(QStringLiteral("打印送货单"), kGroupIcons[0],
                      [this] { return new TframPrint(*this); });
    sfrmbr1->addGroup(QStringLiteral("基础数据"), kGroupIcons[1],
                      [this] { return new TframBase(*this); });
    sfrmbr1->addGroup(QStringLiteral("数  据  库"), kGroupIcons[2],
                      [this] { return new TframDatabase(*this); });
    sfrmbr1->addGroup(QStringLiteral("数据统计"), kGroupIcons[3],
                      [this] { return new TframStat(*this); });
    auto* navigation = new QScrollArea;
    navigation->setObjectName(QStringLiteral("navigationScroll"));
    // The scroll area takes the bar as its widget, so the bar scrolls when its open groups exceed
    // the height.
    navigation->setWidget(sfrmbr1);
    navigation->setWidgetResizable(true);
    navigation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    navigation->setMinimumWidth(190);

    // Work area: the tab strip chooses, the page with the same caption follows.
    chrmtbsMain = new QTabBar;
    chrmtbsMain->setObjectName(QStringLiteral("chrmtbsMain"));
    chrmtbsMain->setTabsClosable(true);
    chrmtbsMain->setMovable(true);
    chrmtbsMain->setExpanding(false);
    chrmtbsMain->setDocumentMode(true);
    chrmtbsMain->setUsesScrollButtons(true);
    chrmtbsMain->setDrawBase(false);
    chrmtbsMain->setIconSize(QSize(16, 16));
    chrmtbsMain->setMinimumHeight(34);
    // Each change of tab brings forward the page with the same caption.
    connect(chrmtbsMain, &QTabBar::currentChanged, this, &TfrmMain::chrmtbsMainActiveTabChanging);
    connect(chrmtbsMain, &QTabBar::tabCloseRequested, this,
            &TfrmMain::chrmtbsMainButtonCloseTabClick);

    pgcMain = new QStackedWidget;
    pgcMain->setObjectName(QStringLiteral("workArea"));
    // Index 0; the work area returns to it when the last tab is closed.
    pgcMain->addWidget(createDefaultPage());

    auto* work = new QWidget;
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 6, 0, 0);
    workLayout->setSpacing(0);
    auto* stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(6, 0, 6, 0);
    stripRow->addWidget(chrmtbsMain);
    stripRow->addStretch(1);
    workLayout->addLayout(stripRow);
    workLayout->addWidget(pgcMain, 1);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(navigation);
    splitter->addWidget(work);
    // Only the work area grows when the window widens; the navigation column keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 1000});
    setCentralWidget(splitter);

    // Status bar: clock, current user, an empty third panel.
    stsbr1 = new QStatusBar;
    stsbr1->setObjectName(QStringLiteral("stsbr1"));
    stsbr1->setSizeGripEnabled(false);
    for (QLabel*& panel : statusPanels_) {
        panel = new QLabel;
        panel->setAlignment(Qt::AlignCenter);
        // Each panel gets stretch 1, so the panels share the bar's width evenly.
        stsbr1->addWidget(panel, 1);
    }
    setStatusBar(stsbr1);

    tmrTime = new QTimer(this);
    tmrTime->setObjectName(QStringLiteral("tmrTime"));
    tmrTime->setInterval(1000);
    connect(tmrTime, &QTimer::timeout, this, &TfrmMain::tmrTimeTimer);
    // The clock panel stays empty until the first tick, one second after construction.
    tmrTime->start();

    connect(&SessionNotifier(), &SessionEvents::currentUserChanged, this,
            [this] { SetCurrentUserText(CurrentUserText()); });
    FormCreate();
    // Later main windows leave the registered one in place.
    if (!mainFormSlot()) mainFormSlot() = this;
}

void TfrmMain::PrepareIcons() {
    // Prepares each icon at the size it is drawn: group headers at 20 pixels, quick buttons at 44.
    for (const char* name : kGroupIcons) PrepareIcon(name, NavigationBar::kHeaderIconSide);
    for (FormKind kind : kQuickForms) PrepareIcon(iconNameFor(kind), kQuickIconSide);
}

TfrmMain::~TfrmMain() {
    if (mainFormSlot() == this) mainFormSlot() = nullptr;
}

void TfrmMain::FormCreate() {
    // Starts with a default-constructed user in the session and shows that user's text.
    Session() = CurrentUser{};
    SetCurrentUserText(CurrentUserText());
}

QWidget* TfrmMain::createDefaultPage() {
    sTabSheet1 = new QWidget;
    sTabSheet1->setObjectName(QStringLiteral("sTabSheet1"));
    sTabSheet1->setProperty(kPageCaption, kDefaultPageCaption);

    gbOftenUsed = new QGroupBox(sTabSheet1);
    gbOftenUsed->setObjectName(QStringLiteral("gbOftenUsed"));
    auto* buttons = new QHBoxLayout(gbOftenUsed);
    buttons->setSpacing(18);
    btnQuickStatDelivery =
        createQuickButton(QStringLiteral("btnQuickStatDelivery"), kQuickForms[0]);
    btnQuickStatSale = createQuickButton(QStringLiteral("btnQuickStatSale"), kQuickForms[1]);
    btnQuickPrint = createQuickButton(QStringLiteral("btnQuickPrint"), kQuickForms[2]);
    buttons->addWidget(btnQuickStatDelivery);
    buttons->addWidget(btnQuickStatSale);
    buttons->addWidget(btnQuickPrint);
    connect(btnQuickPrint, &QToolButton::clicked, this, &TfrmMain::btnQuickPrintClick);
    connect(btnQuickStatSale, &QToolButton::clicked, this, &TfrmMain::btnQuickStatSaleClick);
    connect(btnQuickStatDelivery, &QToolButton::clicked, this,
            &TfrmMain::btnQuickStatDeliveryClick);
    // Sized to fit the three buttons before placing; its y stays at 64 while sTabSheet1Resize sets
    // its x.
    gbOftenUsed->adjustSize();
    gbOftenUsed->move(0, kQuickButtonsTop);

    lblTips = new QLabel(sTabSheet1);
    lblTips->setObjectName(QStringLiteral("lblTips"));
    lblTips->setTextFormat(Qt::PlainText);
    lblTips->setText(withLineFeeds(RightsTipsText()));
    lblTips->adjustSize();

    // Centring needs the page's resize events, which eventFilter passes to sTabSheet1Resize.
    sTabSheet1->installEventFilter(this);
    return sTabSheet1;
}

QToolButton* TfrmMain::createQuickButton(const QString& name, FormKind kind) {
    auto* button = new QToolButton(gbOftenUsed);
    button->setObjectName(name);
    button->setText(FormCaption(kind));
    button->setIcon(LoadIcon(iconNameFor(kind)));
    button->setIconSize(QSize(kQuickIconSide, kQuickIconSide));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(150, 112);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sTabSheet1 && event->type() == QEvent::Resize) sTabSheet1Resize();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::sTabSheet1Resize() {
    const int width = sTabSheet1->width();
    // E.g. a 1000-pixel page and a 500-pixel group put the group at x 250; the tips sit 50 pixels
    // below the group, centred the same way.
    gbOftenUsed->move((width - gbOftenUsed->width()) / 2, gbOftenUsed->y());
    lblTips->move((width - lblTips->width()) / 2, gbOftenUsed->y() + gbOftenUsed->height() + 50);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Once the window has been painted (see paintEvent) and the event loop runs, so the
    // window is on the screen before the login window and the login window can end the
    // program from its own modal loop; after a moment also when no paint comes (a window
    // started minimised).
    if (!formShown_) QTimer::singleShot(kFormShowAtTheLatestMs, this, &TfrmMain::FormShow);
}

void TfrmMain::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // Only the first paint queues FormShow for the next turn of the event loop; both that call and
    // the timer from showEvent end up in FormShow, where formShown_ lets only the first through.
    if (!formShown_ && !formShowQueued_) {
        formShowQueued_ = true;
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A note not stored yet is asked about first, with its editor in front (also when its
    // tab was closed: the editor stays behind it).
    for (auto* editor : pgcMain->findChildren<delivery::TfrmPrint*>()) {
        // The first editor whose user declines stops the close; editors after it are not asked.
        if (!editor->hasUnsavedChanges()) continue;
        // Brings the editor's tab and page to the front, adding the tab again if it was closed,
        // before asking.
        ShowFormInTab(FormKind::Print, editor);
        if (!editor->confirmLeave()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program, also while a form opened as a window of
    // its own (the numbering window) is still up.
    if (event->isAccepted()) EndApplication();
}

bool TfrmMain::ensureDataReady() {
    if (data_ == Data::Unchecked) {
        // Without prepareData the data counts as ready. The check runs at most once; after a false
        // result every later FormShow and ShowFormInTab does nothing.
        data_ = !prepareData || prepareData() ? Data::Ready : Data::Unusable;
    }
    return data_ == Data::Ready;
}

void TfrmMain::FormShow() {
    if (formShown_) return;
    formShown_ = true;
    // Marked shown before the check, so unusable data never leads to a second try.
    if (!ensureDataReady()) return;
    const data::Expected<bool> direct = masterdata::GetDirectLogin();
    if (!direct) {
        // The start values stay: nobody is logged in.
        ShowError(direct.error());
        return;
    }
    // The login window opens only when direct login is off and a callback for it is set.
    if (!*direct && showLoginWindow) showLoginWindow();
}

void TfrmMain::tmrTimeTimer() {
    statusPanels_[0]->setText(QStringLiteral("当前时间: ") +
                              data::Now().toString(QStringLiteral("yyyy年MM月dd日 hh:mm:ss")));
}

void TfrmMain::SetCurrentUserText(const QString& text) { statusPanels_[1]->setText(text); }

QString TfrmMain::statusText(int panel) const {
    // An out-of-range panel gives an empty string.
    return panel >= 0 && panel < 3 ? statusPanels_[panel]->text() : QString();
}

QString TfrmMain::pageCaption(const QWidget* page) {
    // A null page or one without the property gives an empty caption.
    return page ? page->property(kPageCaption).toString() : QString();
}

QWidget* TfrmMain::currentPage() const { return pgcMain->currentWidget(); }

void TfrmMain::chrmtbsMainActiveTabChanging(int index) {
    // The first page whose caption equals the tab's text becomes current; with no match the work
    // area stays on its page.
    const QString caption = chrmtbsMain->tabText(index);
    for (int i = 0; i < pgcMain->count(); ++i) {
        if (pageCaption(pgcMain->widget(i)) == caption) {
            pgcMain->setCurrentIndex(i);
            return;
        }
    }
}

void TfrmMain::chrmtbsMainButtonCloseTabClick(int index) {
    const QString caption = chrmtbsMain->tabText(index);
    for (int i = 0; i < pgcMain->count(); ++i) {
        QWidget* page = pgcMain->widget(i);
        if (pageCaption(page) != caption) continue;
        // Each print editor on the tab's page with unsaved changes is asked in turn, its tab
        // selected first so it is in view; one refusal keeps the tab.
        for (auto* editor : page->findChildren<delivery::TfrmPrint*>()) {
            if (!editor->hasUnsavedChanges()) continue;
            chrmtbsMain->setCurrentIndex(index);
            if (!editor->confirmLeave()) return;  // the tab stays
        }
    }
    // With one tab left, the work area is put back on the default page first, since removing that
    // tab changes no page.
    if (chrmtbsMain->count() == 1) pgcMain->setCurrentIndex(0);
    // Only the tab goes; its page and form stay behind the active page.
    chrmtbsMain->removeTab(index);
}

void TfrmMain::ShowFormInTab(FormKind kind, QWidget* instance) {
    if (!ensureDataReady()) return;
    const QString caption = FormCaption(kind);

    int tab = -1;
    for (int i = 0; i < chrmtbsMain->count(); ++i) {
        if (chrmtbsMain->tabText(i) == caption) {
            tab = i;
            break;
        }
    }
    // A tab is reused by caption, so each form kind has at most one tab; setting it current also
    // switches pages through chrmtbsMainActiveTabChanging when the page exists.
    if (tab < 0) tab = chrmtbsMain->addTab(LoadIcon(iconNameFor(kind)), caption);
    chrmtbsMain->setCurrentIndex(tab);

    // An existing page wins: the form already on it stays, and any instance passed in is not used.
    for (int i = 0; i < pgcMain->count(); ++i) {
        if (pageCaption(pgcMain->widget(i)) == caption) {
            pgcMain->setCurrentIndex(i);
            return;
        }
    }

    auto* page = new QWidget;
    page->setProperty(kPageCaption, caption);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcMain->addWidget(page);
    pgcMain->setCurrentWidget(page);

    // A given instance is moved onto the new page; otherwise a new form is created here and stored
    // in its slot.
    QWidget* form = instance;
    if (!form) {
        // The form that the user sees is the one other windows act on through the slot
        // (the numbering window's saved number, the import's reload); a second hidden
        // instance would take those updates instead.
        form = CreateForm(kind, page);
        FormSlot(kind) = form;
    }
    // A child of the page without a frame of its own, filling it.
    form->setParent(page, Qt::Widget);
    layout->addWidget(form);
    form->show();
}

// The slot's form, if any, is reused; a null slot lets ShowFormInTab create and record a new one.
void TfrmMain::btnQuickPrintClick() { ShowFormInTab(FormKind::Print, FormSlot(FormKind::Print)); }

void TfrmMain::btnQuickStatSaleClick() {
    ShowFormInTab(FormKind::StatSale, FormSlot(FormKind::StatSale));
}

void TfrmMain::btnQuickStatDeliveryClick() {
    ShowFormInTab(FormKind::StatDelivery, FormSlot(FormKind::StatDelivery));
}

}  // namespace app
