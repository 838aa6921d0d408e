/*
 * Sends every dialog the program shows (messages, yes/no/cancel questions, file pickers, folder
 * opening and colour choice) through one UiServices object. By default that object is a private
 * RealUiServices built on Qt's standard dialogs. SetUiServices swaps in another implementation and
 * returns the previous one so the caller can put it back; null restores the real dialogs. The free
 * helpers fix each window's Chinese title and MessageKind, and InstallFailureDialog routes
 * data-layer failure reports down the same path.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "data/FailureReporter.h"

namespace ui {
namespace {

class RealUiServices : public UiServices {
public:
    // Parents the box on the active window, which may be null. Info and Tip keep the Information
    // icon, and Failure shows none.
    bool message(MessageKind kind, const QString& title, const QString& text) override {
        QWidget* parent = QApplication::activeWindow();
        QMessageBox::Icon icon = QMessageBox::Information;
        if (kind == MessageKind::Error) icon = QMessageBox::Critical;
        if (kind == MessageKind::Confirm) icon = QMessageBox::Question;
        if (kind == MessageKind::Failure) icon = QMessageBox::NoIcon;
        QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
        // Chinese captions whether or not Qt's own translations are installed; the question
        // texts themselves name the buttons 【是】 and 【否】.
        if (kind == MessageKind::Confirm) {
            box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是"));
            box.addButton(QMessageBox::No)->setText(QStringLiteral("否"));
            box.setDefaultButton(QMessageBox::Yes);
            // Only Confirm reports the user's choice: true means Yes was picked. Every other kind
            // returns true once the OK box closes.
            return box.exec() == QMessageBox::Yes;
        }
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
        return true;
    }
    Answer askYesNoCancel(const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("否"));
        box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        // The escape button makes Escape or closing the window return Cancel, and the default
        // branch sends any other result to Cancel too.
        switch (box.exec()) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            default:
                return Answer::Cancel;
        }
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    bool openFolder(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    QColor chooseColor(QWidget* parent, const QColor& initial) override {
        return QColorDialog::getColor(initial, parent);
    }
};

// The function-local static is built on the first call, not at program start.
RealUiServices& realServices() {
    static RealUiServices real;
    return real;
}

// Returns a reference so SetUiServices can assign through it. Nothing here deletes the installed
// object, so its owner must keep it alive while installed.
UiServices*& current() {
    static UiServices* s = nullptr;
    return s;
}

}  // namespace

// The base version returns an invalid QColor, the same value QColorDialog gives when the user
// cancels.
QColor UiServices::chooseColor(QWidget*, const QColor&) { return {}; }

// The override is looked up on each call, so a swap applies to the very next dialog.
UiServices& Ui() { return current() ? *current() : realServices(); }

UiServices* SetUiServices(UiServices* services) {
    UiServices* old = current();
    current() = services;
    return old;
}

void ShowInfo(const QString& text) {
    Ui().message(MessageKind::Info, QStringLiteral("完成"), text);
}
void ShowError(const QString& text) {
    Ui().message(MessageKind::Error, QStringLiteral("错误"), text);
}
bool AskConfirm(const QString& text) {
    return Ui().message(MessageKind::Confirm, QStringLiteral("确认"), text);
}
Answer AskYesNoCancel(const QString& text) {
    return Ui().askYesNoCancel(QStringLiteral("确认"), text);
}
void ShowTip(const QString& text) { Ui().message(MessageKind::Tip, QStringLiteral("提示"), text); }

void InstallFailureDialog() {
    // The box title is the application's display name.
    data::SetFailureSink([](const QString& text) {
        Ui().message(MessageKind::Failure, QApplication::applicationDisplayName(), text);
    });
}

}  // namespace ui
