/*
 * Drives a form's message label from a one-second timer: show() and showWithoutReset() write
 * through setText(), which colours failures, and each tick lowers counter_ until zero restores the
 * resting text and resets the count to 5.
 */
#include "ui/MessageLine.h"

#include <QLabel>
#include <QTimer>

namespace ui {

MessageLine::MessageLine(QLabel* label, QObject* parent)
    : QObject(parent), label_(label), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("tmrAutoHideMsg"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MessageLine::tmrAutoHideMsgTimer);
    setText(resting());
    timer_->start();
}

bool MessageLine::isFailureText(const QString& text) {
    // Checked before the failure words, so a text holding both a success word and a failure word
    // counts as success.
    if (text.contains(QStringLiteral("成功"))) return false;
    static const char* const kFailureWords[] = {"失败", "不能",   "已存在", "不相同", "错误",
                                                "无效", "不正确", "不存在", "没有",   "请"};
    for (const char* word : kFailureWords) {
        if (text.contains(QString::fromUtf8(word))) return true;
    }
    return false;
}

void MessageLine::setText(const QString& text) {
    const bool failure = isFailureText(text);
    // The style sheet is rewritten only when the failure state flips or the label has none yet, as
    // on the first call.
    if (failure != label_->property("failure").toBool() || label_->styleSheet().isEmpty()) {
        label_->setProperty("failure", failure);
        // Failures in the error colour, so that they do not read like a success.
        label_->setStyleSheet(failure ? QStringLiteral("color: #c62828;")
                                      : QStringLiteral("color: palette(window-text);"));
    }
    label_->setText(text);
}

void MessageLine::show(const QString& text) {
    counter_ = 5;
    setText(text);
}

void MessageLine::showWithoutReset(const QString& text) { setText(text); }

void MessageLine::tmrAutoHideMsgTimer() {
    --counter_;
    if (counter_ <= 0) {
        setText(resting());
        counter_ = 5;
    }
}

}  // namespace ui
