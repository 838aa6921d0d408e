#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>

#include "app/FormFactory.h"

class QGroupBox;
class QLabel;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolButton;

namespace app {

class NavigationBar;

// The one top-level window: navigation column, tab strip over the work area,
// status bar with the clock and the current user.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Draws the icons of the first screen ahead, at the sizes it shows them (done while the
    // program waits for the font configuration, before the window is made).
    static void PrepareIcons();

    // Shows the form of `kind` in the work area. Tabs and pages are matched by
    // the form's caption; an existing page is brought back as it was left.
    // `instance` is the content of the kind's slot and may be empty; the slot
    // itself is never written here.
    void ShowFormInTab(FormKind kind, QWidget* instance);

    // Status panel 1: "当前用户: ...".
    void SetCurrentUserText(const QString& text);
    QString statusText(int panel) const;

    // Shows the login window modally; set by start-up. Left empty, no login
    // window appears.
    std::function<void()> showLoginWindow;
    // Checks the data folder; set by start-up, run once before the first use of the data
    // (the first showing, or a form opened before it). False: the data cannot be used and
    // the program is ending.
    std::function<bool()> prepareData;

    // First showing: the direct-entry switch decides whether the login window
    // appears. Runs once; later calls do nothing.
    void FormShow();

    // Controls, by their names.
    NavigationBar* sfrmbr1;
    QStackedWidget* pgcMain;
    QWidget* sTabSheet1;
    QGroupBox* gbOftenUsed;
    QToolButton* btnQuickStatDelivery;
    QToolButton* btnQuickStatSale;
    QToolButton* btnQuickPrint;
    QLabel* lblTips;
    QTabBar* chrmtbsMain;
    QStatusBar* stsbr1;
    QTimer* tmrTime;

    // The caption of a work-area page ("默认" for the default page).
    static QString pageCaption(const QWidget* page);
    QWidget* currentPage() const;

public slots:
    void tmrTimeTimer();
    void sTabSheet1Resize();
    void chrmtbsMainActiveTabChanging(int index);
    void chrmtbsMainButtonCloseTabClick(int index);
    void btnQuickPrintClick();
    void btnQuickStatSaleClick();
    void btnQuickStatDeliveryClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    QWidget* createDefaultPage();
    QToolButton* createQuickButton(const QString& name, FormKind kind);

    QLabel* statusPanels_[3];
    bool ensureDataReady();
    bool formShown_ = false;
    enum class Data { Unchecked, Ready, Unusable } data_ = Data::Unchecked;
    bool formShowQueued_ = false;
};

// The frmMain slot: the main window while it exists, else null.
TfrmMain* MainForm();

}  // namespace app
