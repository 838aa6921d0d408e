#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QWidget;

// Everything that would wait on the user or reach outside the program goes through the
// UiServices interface: message boxes, file dialogs, opening a folder. The application uses
// the real dialogs; tests install recorders with fixed answers so that nothing blocks.
namespace ui {

enum class MessageKind { Info, Error, Confirm, Tip, Failure };
enum class Answer { Yes, No, Cancel };

class UiServices {
public:
    virtual ~UiServices() = default;
    // Shows a message; for Confirm returns true when the user chose Yes.
    virtual bool message(MessageKind kind, const QString& title, const QString& text) = 0;
    // Returns the chosen path, or empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual bool openFolder(const QString& path) = 0;
    // A question with the buttons 是, 否 and 取消 (Yes the default; closing the box cancels).
    // Without an override it is asked as a yes/no question.
    virtual Answer askYesNoCancel(const QString& title, const QString& text) {
        return message(MessageKind::Confirm, title, text) ? Answer::Yes : Answer::No;
    }
    // A colour chosen starting from `initial`; an invalid colour when cancelled. Without an
    // override nothing is chosen.
    virtual QColor chooseColor(QWidget* parent, const QColor& initial);
};

// The services in use; never null. SetUiServices(nullptr) restores the real dialogs.
UiServices& Ui();
UiServices* SetUiServices(UiServices* services);

// The four message boxes: "完成" (information), "错误" (error), "确认" (question, Yes is
// the default) and "提示" (information).
void ShowInfo(const QString& text);
void ShowError(const QString& text);
bool AskConfirm(const QString& text);
void ShowTip(const QString& text);
// "确认" with 是/否/取消, e.g. whether to save changes before closing.
Answer AskYesNoCancel(const QString& text);

// Routes the data layer's failure messages into a plain message dialog.
void InstallFailureDialog();

}  // namespace ui
