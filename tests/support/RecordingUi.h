/*
 * Swaps in a recorder for the UI services while the object lives and restores the previous ones
 * when it is destroyed. Message boxes and yes/no/cancel questions are appended to messages, file
 * dialogs append "caption|filter" to dialogs, and opened folders go to openedFolders. Answers are
 * taken from the front of queues: confirmAnswers then defaultConfirm, choiceAnswers then Cancel,
 * and fileAnswers then an empty string. Nothing blocks, so tests can drive forms that ask
 * questions.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ui/MessageBoxes.h"

namespace testsupport {

// Records every message box, answers questions and file dialogs from queues, and never
// blocks. Installed for the lifetime of the object.
class RecordingUi : public ui::UiServices {
public:
    struct Message {
        ui::MessageKind kind;
        QString title;
        QString text;
    };

    RecordingUi() { previous_ = ui::SetUiServices(this); }
    ~RecordingUi() override { ui::SetUiServices(previous_); }

    bool message(ui::MessageKind kind, const QString& title, const QString& text) override {
        messages << Message{kind, title, text};
        // Only Confirm messages use up an answer. Every other kind returns true.
        if (kind == ui::MessageKind::Confirm) {
            return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.takeFirst();
        }
        return true;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override {
        dialogs << caption + "|" + filter;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override {
        dialogs << caption + "|" + filter;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    ui::Answer askYesNoCancel(const QString& title, const QString& text) override {
        messages << Message{ui::MessageKind::Confirm, title, text};
        return choiceAnswers.isEmpty() ? ui::Answer::Cancel : choiceAnswers.takeFirst();
    }
    bool openFolder(const QString& path) override {
        openedFolders << path;
        return true;
    }

    QStringList texts() const {
        QStringList out;
        for (const Message& m : messages) out << m.text;
        return out;
    }
    // Points into messages, so the pointer is invalid once that list changes.
    const Message* last() const { return messages.isEmpty() ? nullptr : &messages.last(); }

    QList<Message> messages;
    QList<bool> confirmAnswers;  // answers to AskConfirm, in order
    bool defaultConfirm = true;
    QList<ui::Answer> choiceAnswers;  // answers to AskYesNoCancel, in order; then Cancel
    QStringList fileAnswers;          // answers to file dialogs, in order
    QStringList dialogs;
    QStringList openedFolders;

private:
    ui::UiServices* previous_ = nullptr;
};

}  // namespace testsupport
