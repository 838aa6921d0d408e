/*
 * Builds the print settings form and moves the tb_PrintSetting row between its fields and the
 * database. The first show loads the row into the fields through the member LoadPrintSetting. The
 * picture box and the folder button both go to imgSelectLogoClick, which updates logoPath_, the
 * path field and the preview. btnSaveClick, reached by the Save button or by Enter in a line edit,
 * trims the fields, rewrites the bottom remark's line ends and reports the outcome through
 * messageLine; logoPath_ is the state these steps share.
 */
#include "printsetup/TfrmPrintSetting.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "printsetup/PrintSettingStore.h"
#include "ui/MessageBoxes.h"
#include "ui/MessageLine.h"

namespace printsetup {
namespace {

const QSize kLogoBox(225, 60);  // the printed logo's 150 x 40 proportions, a little larger

}  // namespace

TfrmPrintSetting::TfrmPrintSetting(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPrintSetting"));
    setWindowTitle(QStringLiteral("打印设置"));

    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);

    lbl6 = new QLabel(QStringLiteral("Logo预览\r\n150x40px:"), box);
    lbl6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgLogo = new QLabel(box);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(kLogoBox);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setToolTip(QStringLiteral("选择图片"));
    // The filter lets a left click on the preview open the file chooser, as the folder button
    // does; see eventFilter.
    imgLogo->installEventFilter(this);

    lbl5 = new QLabel(QStringLiteral("Logo文件:"), box);
    edtLogo = new QLineEdit(box);
    edtLogo->setObjectName(QStringLiteral("edtLogo"));
    imgSelectLogo = new QToolButton(box);
    imgSelectLogo->setObjectName(QStringLiteral("imgSelectLogo"));
    imgSelectLogo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    imgSelectLogo->setToolTip(QStringLiteral("选择图片"));
    imgSelectLogo->setAutoRaise(true);
    imgSelectLogo->setCursor(Qt::PointingHandCursor);

    lbl1 = new QLabel(QStringLiteral("收据标题:"), box);
    // The title, the right remark and the bottom memo start with sample texts, which stay when no
    // settings row can be loaded.
    edtRecepitTitle = new QLineEdit(QStringLiteral("某某商贸有限公司"), box);
    edtRecepitTitle->setObjectName(QStringLiteral("edtRecepitTitle"));
    lbl2 = new QLabel(QStringLiteral("右侧备注:"), box);
    edtRightRemark = new QLineEdit(QStringLiteral("①存根(白)  ②客户(红)  ③回单(黄)"), box);
    edtRightRemark->setObjectName(QStringLiteral("edtRightRemark"));
    lbl3 = new QLabel(QStringLiteral("下方备注:"), box);
    lbl4 = new QLabel(QStringLiteral("[如地址、电话等显示于收据最下方]"), box);
    lbl4->setStyleSheet(QStringLiteral("color: #c0392b;"));
    mmBottomRemark = new QPlainTextEdit(box);
    mmBottomRemark->setObjectName(QStringLiteral("mmBottomRemark"));
    mmBottomRemark->setPlainText(
        QStringLiteral("地址：某某市某某路1号    电话：0000-00000000\n"
                       "(下方备注可通过按钮[打印收据]->[打印设置]窗口进行设置)"));
    mmBottomRemark->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmBottomRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmBottomRemark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmBottomRemark->setMinimumHeight(110);

    lblMsg = new QLabel(box);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    btnSave = new QPushButton(QStringLiteral("保存"), box);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnSave->setAutoDefault(true);
    btnSave->setMinimumWidth(90);
    messageLine = new ui::MessageLine(lblMsg, this);

    for (QLineEdit* e : {edtLogo, edtRecepitTitle, edtRightRemark}) e->setMinimumWidth(380);
    for (QLabel* l : {lbl5, lbl1, lbl2, lbl3}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(edtLogo, 1);
    logoRow->addWidget(imgSelectLogo);
    grid->addWidget(lbl6, 0, 0);
    grid->addWidget(imgLogo, 0, 1, Qt::AlignLeft);
    grid->addWidget(lbl5, 1, 0);
    grid->addLayout(logoRow, 1, 1);
    grid->addWidget(lbl1, 2, 0);
    grid->addWidget(edtRecepitTitle, 2, 1);
    grid->addWidget(lbl2, 3, 0);
    grid->addWidget(edtRightRemark, 3, 1);
    grid->addWidget(lbl3, 4, 0);
    grid->addWidget(lbl4, 4, 1);
    grid->addWidget(mmBottomRemark, 5, 1);
    // lblMsg spans both columns of row 6, and btnSave shares that row's second cell aligned right,
    // so the message sits to the left of the button.
    grid->addWidget(lblMsg, 6, 0, 1, 2);
    grid->addWidget(btnSave, 6, 1, Qt::AlignRight);

    // The form keeps its natural size, centred in its tab.
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box, 3);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);

    connect(imgSelectLogo, &QToolButton::clicked, this, &TfrmPrintSetting::imgSelectLogoClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPrintSetting::btnSaveClick);
    // Save is the form's default button: Enter in a one-line field saves.
    for (QLineEdit* e : {edtLogo, edtRecepitTitle, edtRightRemark}) {
        connect(e, &QLineEdit::returnPressed, this, &TfrmPrintSetting::btnSaveClick);
    }
}

void TfrmPrintSetting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loading happens on the first show only, so switching away and back keeps unsaved edits.
    if (loaded_) return;
    loaded_ = true;
    // Unqualified, this calls the member LoadPrintSetting, not the store function of the same
    // name.
    LoadPrintSetting();
}

bool TfrmPrintSetting::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgLogo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        imgSelectLogoClick();
        // Returning true consumes the release so the label does not also handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPrintSetting::showLogo(const QString& path) {
    // A missing or undecodable file leaves the previous picture shown rather than clearing it.
    if (!QFileInfo(path).isFile()) return;
    const QPixmap picture(path);
    if (picture.isNull()) return;
    // Scaled into the box less 4 pixels each way, 221 x 56 for the 225 x 60 box, keeping
    // proportions so a wide logo fits by its width.
    imgLogo->setPixmap(picture.scaled(imgLogo->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                      Qt::SmoothTransformation));
}

void TfrmPrintSetting::LoadPrintSetting() {
    const std::optional<PrintSetting> setting = printsetup::LoadPrintSetting();
    // With no row, the form's current texts are left as they are.
    if (!setting) return;
    logoPath_ = setting->logo;
    showLogo(logoPath_);
    edtLogo->setText(logoPath_);
    edtRecepitTitle->setText(setting->deliveryTitle);
    edtRightRemark->setText(setting->rightRemark);
    QString bottom = setting->bottomRemark;
    // The stored text ends its lines in CR LF; the editor gets plain LF.
    bottom.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mmBottomRemark->clear();
    mmBottomRemark->setPlainText(bottom);
}

void TfrmPrintSetting::imgSelectLogoClick() {
    const QString chosen =
        ui::Ui().openFileName(this, QStringLiteral("选择 Logo 图片"), QFileInfo(logoPath_).path(),
                              QStringLiteral("jpg (*.jpg);;png (*.png);;bmp (*.bmp)"));
    // The chosen path becomes logoPath_ only when a file was picked.
    if (!chosen.isEmpty()) logoPath_ = chosen.trimmed();
    // Cancelling also puts the current path back, replacing anything typed since.
    if (!logoPath_.isEmpty()) {
        edtLogo->setText(logoPath_);
        showLogo(logoPath_);
    }
}

void TfrmPrintSetting::btnSaveClick() {
    const QString logo = edtLogo->text().trimmed();
    const QString title = edtRecepitTitle->text().trimmed();
    const QString right = edtRightRemark->text().trimmed();
    QString bottom = mmBottomRemark->toPlainText().trimmed();
    bottom.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Normalising to LF first keeps text that already holds CR LF from becoming CR CR LF: "a\r\nb"
    // becomes "a\nb" and then "a\r\nb".
    bottom.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // logoPath_ takes the typed path even when the save then fails.
    logoPath_ = logo;
    // The id 1 matches the row the store's UPDATE targets.
    const bool saved = SavePrintSetting({1, logo, title, right, bottom});
    messageLine->showWithoutReset(ui::MessageLine::format(saved ? QStringLiteral("保存成功！")
                                                                : QStringLiteral("保存失败！")));
}

}  // namespace printsetup
