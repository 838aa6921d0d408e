/*
 * Shows a borderless, full-screen modal login dialog with a shadowed panel in its centre holding a
 * user-name combo, a password box, a direct-entry switch and login and close buttons. The
 * constructor builds the panel, then FormCreate fills the names, sizes the window to the screen
 * and centres the panel. After that, resizeEvent keeps the panel centred and paintEvent redraws a
 * cached background. Enter and the login button both go through DoLogin, which checks the
 * credentials, fills the shared session and saves the direct-entry setting. The dialog is left
 * through accept after a successful login or through imgExitClick, which ends the program; Esc and
 * other closes are ignored or routed to imgExitClick.
 */
#include "masterdata/TfrmLogin.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "masterdata/Login.h"
#include "ui/AppExit.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"

namespace masterdata {

// Clears first, so repeated calls replace the list rather than append to it. With no names the
// combo stays empty, but because it is editable a name can still be typed.
void BindLoginUserNames(QComboBox* combo) {
    const QStringList names = LoginUserNames();
    combo->clear();
    combo->addItems(names);
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

QString TfrmLogin::LoginFailedText() {
    return QStringLiteral("登录失败，可能存在以下原因：\r\r1、用户名或密码错误；\r2、帐号失效。");
}

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    // Frameless means the window has no title bar or close button of its own, so leaving depends
    // on the panel's buttons and on closeEvent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setModal(true);

    spnlLoginUI = new QFrame(this);
    spnlLoginUI->setObjectName(QStringLiteral("spnlLoginUI"));
    auto* shadow = new QGraphicsDropShadowEffect(spnlLoginUI);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 70));
    spnlLoginUI->setGraphicsEffect(shadow);

    auto* logo = new QLabel(spnlLoginUI);
    logo->setPixmap(ui::LoadIcon(QStringLiteral("app")).pixmap(48, 48));
    auto* title = new QLabel(QStringLiteral("Tarnex送货单打印软件 V5.0"), spnlLoginUI);
    title->setObjectName(QStringLiteral("lblLoginTitle"));
    auto* subtitle = new QLabel(QStringLiteral("用户登录"), spnlLoginUI);
    subtitle->setObjectName(QStringLiteral("lblLoginSubtitle"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(14);
    heading->addWidget(logo);
    heading->addLayout(titles, 1);

    cbUserName = new QComboBox(spnlLoginUI);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    cbUserName->setEditable(true);
    // With NoInsert, a typed name is used as it stands but is never added to the list.
    cbUserName->setInsertPolicy(QComboBox::NoInsert);
    cbUserName->setMinimumHeight(34);
    edtPWD = new QLineEdit(spnlLoginUI);
    edtPWD->setObjectName(QStringLiteral("edtPWD"));
    edtPWD->setEchoMode(QLineEdit::Password);
    edtPWD->setPlaceholderText(QStringLiteral("初始密码为空"));
    edtPWD->setToolTip(QStringLiteral("初始密码为空"));
    edtPWD->setMinimumHeight(34);
    auto* fields = new QFormLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(14);
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->addRow(QStringLiteral("用户名:"), cbUserName);
    fields->addRow(QStringLiteral("密  码:"), edtPWD);

    chkDirectLogin = new QCheckBox(spnlLoginUI);
    chkDirectLogin->setObjectName(QStringLiteral("chkDirectLogin"));
    lblDirectLoginTxt = new QLabel(QStringLiteral("下次直接进入系统"), spnlLoginUI);
    lblDirectLoginTxt->setObjectName(QStringLiteral("lblDirectLoginTxt"));
    lblDirectLoginTxt->setCursor(Qt::PointingHandCursor);
    // A QLabel does not emit clicks, so eventFilter catches its mouse release and clicking the
    // caption toggles the checkbox.
    lblDirectLoginTxt->installEventFilter(this);
    auto* direct = new QHBoxLayout;
    direct->setSpacing(4);
    direct->addWidget(chkDirectLogin);
    direct->addWidget(lblDirectLoginTxt);
    direct->addStretch(1);

    auto makeImage = [this](const QString& name, const QString& icon, const QString& text) {
        // Pictures with a caption, so that nobody has to guess what they do.
        auto* image = new QPushButton(spnlLoginUI);
        image->setObjectName(name);
        image->setIcon(ui::LoadIcon(icon));
        image->setText(text);
        image->setToolTip(text);
        image->setIconSize(QSize(20, 20));
        image->setCursor(Qt::PointingHandCursor);
        // Without focus, clicking a button leaves the keyboard focus in the name or password
        // field.
        image->setFocusPolicy(Qt::NoFocus);
        image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        image->setMinimumHeight(40);
        return image;
    };
    imgLogin =
        makeImage(QStringLiteral("imgLogin"), QStringLiteral("login"), QStringLiteral("登录"));
    imgExit = makeImage(QStringLiteral("imgExit"), QStringLiteral("exit"), QStringLiteral("关闭"));
    // The login image stands on the accent colour: draw its icon in white.
    const QIcon loginIcon = ui::LoadIcon(QStringLiteral("login"));
    QIcon white;
    // Rebuilds the icon from the Selected-mode pixmaps at each size the icon reports, so they
    // become the pixmaps drawn in Normal mode.
    for (const QSize& size : loginIcon.availableSizes(QIcon::Selected))
        white.addPixmap(loginIcon.pixmap(size, QIcon::Selected));
    imgLogin->setIcon(white);
    connect(imgLogin, &QPushButton::clicked, this, &TfrmLogin::imgLoginClick);
    connect(imgExit, &QPushButton::clicked, this, &TfrmLogin::imgExitClick);
    auto* images = new QHBoxLayout;
    images->setSpacing(12);
    // The 3:2 stretch makes the login button wider than the close button.
    images->addWidget(imgLogin, 3);
    images->addWidget(imgExit, 2);

    auto* panel = new QVBoxLayout(spnlLoginUI);
    panel->setContentsMargins(36, 30, 36, 30);
    panel->setSpacing(18);
    panel->addLayout(heading);
    panel->addSpacing(6);
    panel->addLayout(fields);
    panel->addLayout(direct);
    panel->addSpacing(4);
    panel->addLayout(images);
    spnlLoginUI->setFixedWidth(440);
    // adjustSize gives the panel its layout height now, before FormCreate centres it; without it
    // the centring would use the frame's unsized height.
    spnlLoginUI->adjustSize();

    FormCreate();
}

void TfrmLogin::FormCreate() {
    BindLoginUserNames(cbUserName);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Uses the dialog's screen, then the primary screen, and a fixed 1366x768 area only when no
    // screen is known.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1366, 768);
    setGeometry(0, 0, area.width(), area.height());
    centrePanel();
}

void TfrmLogin::centrePanel() {
    // Example: a 1920x1080 window and a 440x400 panel put the panel's top-left corner at (740,
    // 340).
    spnlLoginUI->move((width() - spnlLoginUI->width()) / 2, (height() - spnlLoginUI->height()) / 2);
}

void TfrmLogin::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    centrePanel();
}

void TfrmLogin::paintEvent(QPaintEvent*) {
    // The background picture, stretched over the whole window; drawn again when the window's
    // size changes.
    const qreal ratio = devicePixelRatioF();
    // Device pixels: a 1280x720 window at ratio 1.5 needs a 1920x1080 image.
    const QSize pixels = size() * ratio;
    // The SVG is rendered again only when this pixel size differs from the cached image, such as
    // after a resize or a move to a screen with another ratio.
    if (background_.size() != pixels) {
        QFile file(QStringLiteral(":/ui/icons/login_background.svg"));
        background_ =
            file.open(QIODevice::ReadOnly) ? ui::DrawSvg(file.readAll(), pixels) : QImage();
        // Marking the ratio makes drawImage treat the image at its logical size, so it covers
        // exactly the window.
        background_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    if (!background_.isNull()) {
        painter.drawImage(QPointF(0, 0), background_);
    } else {
        // If the resource cannot be opened or the SVG renders to a null image, the window is
        // filled with the accent colour instead.
        painter.fillRect(rect(), QColor(ui::kAccentColour));
    }
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // BindLoginUserNames has already selected the first name, so typing can start with the
    // password.
    edtPWD->setFocus();
}

void TfrmLogin::keyPressEvent(QKeyEvent* event) {
    // Handled before QDialog::keyPressEvent, so an Enter that reaches the dialog tries a login
    // instead of pressing a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        imgLoginClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblDirectLoginTxt && event->type() == QEvent::MouseButtonRelease) {
        lblDirectLoginTxtClick();
        // Returning true consumes the release, so it goes no further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmLogin::DoLogin() {
    const QString userName = cbUserName->currentText();
    // The password is trimmed, while the name is passed as typed.
    const QString password = edtPWD->text().trimmed();
    const data::Expected<std::optional<LoginUser>> found = CheckLogin(userName, password);
    if (!found) return false;  // the data layer has shown why
    // A successful check that found no user means the name and password matched nothing: the
    // failure text is shown and the password box is cleared for another try.
    if (!found.value()) {
        ui::ShowError(LoginFailedText());
        edtPWD->clear();
        edtPWD->setFocus();
        return false;
    }
    const LoginUser& user = *found.value();
    // The session is filled before currentUserChanged is emitted, so listeners read the new user.
    ui::Session().CurrentUserName = user.UserName;
    ui::Session().CurrentRealName = user.RealName;
    ui::Session().CurrentPower = user.Power;
    emit ui::SessionNotifier().currentUserChanged();
    // The direct-entry switch is saved only after a successful login.
    SetDirectLogin(chkDirectLogin->isChecked());
    return true;
}

void TfrmLogin::imgLoginClick() {
    if (DoLogin()) {
        // Set before accept, so closeEvent does not treat this close as leaving without a login.
        leaving_ = true;
        accept();
    }
}

void TfrmLogin::imgExitClick() {
    // Set first, so a close event during shutdown passes to the base handling instead of calling
    // imgExitClick again.
    leaving_ = true;
    ui::EndApplication();
    // Calls the base reject directly, because the override below does nothing.
    QDialog::reject();
}

void TfrmLogin::lblDirectLoginTxtClick() { chkDirectLogin->toggle(); }

// QDialog's own close handling also calls reject and ignores the close while the dialog stays
// visible, which is why closeEvent handles closes itself.
void TfrmLogin::reject() {
    // Esc does not leave the login window: only a login or the close image do.
}

void TfrmLogin::closeEvent(QCloseEvent* event) {
    // Closing the window by other means (the window manager) is leaving without a
    // login.
    if (!leaving_ && isVisible()) {
        imgExitClick();
        event->accept();
        return;
    }
    // Once leaving_ is set, or once the dialog is hidden, the base handling runs as usual.
    QDialog::closeEvent(event);
}

}  // namespace masterdata
