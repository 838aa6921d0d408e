/*
 * Routes the program's message boxes, file dialogs and folder opening through one UiServices
 * object. That object is the one set with SetUiServices, or else a built-in object that shows Qt
 * dialogs over the active window. ShowInfo, ShowError, AskConfirm and ShowTip each pass a fixed
 * title and a message kind. InstallFailureDialog makes the data layer's failure reports appear as
 * a box without an icon, titled with the application's display name.
 */
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "data/FailureReporter.h"

namespace app {
namespace {

class RealUiServices : public UiServices {
public:
    // Info and Tip share the information box; only Confirm can return false, and it returns true
    // exactly when Yes was chosen, Yes also being the default button.
    bool message(MessageKind kind, const QString& title, const QString& text) override {
        QWidget* parent = QApplication::activeWindow();
        switch (kind) {
            case MessageKind::Info:
            case MessageKind::Tip:
                QMessageBox::information(parent, title, text, QMessageBox::Ok);
                return true;
            case MessageKind::Error:
                QMessageBox::critical(parent, title, text, QMessageBox::Ok);
                return true;
            case MessageKind::Confirm:
                return QMessageBox::question(parent, title, text,
                                             QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::Yes) == QMessageBox::Yes;
            case MessageKind::Failure: {
                // Failure is a plain box with no icon, built on the stack and run modally.
                QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
                box.exec();
                return true;
            }
        }
        // Reached only for a value outside the listed kinds.
        return false;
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
};

// Created on first use and kept until the program ends.
RealUiServices& realServices() {
    static RealUiServices real;
    return real;
}

// Returns a reference so SetUiServices can overwrite the pointer; null means the real dialogs are
// used.
UiServices*& current() {
    static UiServices* s = nullptr;
    return s;
}

}  // namespace

// Looked up on every call, so a replacement set later applies to every following message.
UiServices& Ui() { return current() ? *current() : realServices(); }

// Returns the previous object so a caller can put it back; passing null returns to the real
// dialogs. The object stays owned by the caller.
UiServices* SetUiServices(UiServices* services) {
    UiServices* old = current();
    current() = services;
    return old;
}

void ShowInfo(const QString& text) { Ui().message(MessageKind::Info, QStringLiteral("完成"), text); }
void ShowError(const QString& text) {
    Ui().message(MessageKind::Error, QStringLiteral("错误"), text);
}
bool AskConfirm(const QString& text) {
    return Ui().message(MessageKind::Confirm, QStringLiteral("确认"), text);
}
void ShowTip(const QString& text) { Ui().message(MessageKind::Tip, QStringLiteral("提示"), text); }

// The sink resolves Ui() each time a failure arrives, not when it is installed.
void InstallFailureDialog() {
    data::SetFailureSink([](const QString& text) {
        Ui().message(MessageKind::Failure, QApplication::applicationDisplayName(), text);
    });
}

}  // namespace app
