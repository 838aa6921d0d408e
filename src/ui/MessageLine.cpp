#include "ui/MessageLine.h"

#include <QLabel>
#include <QTimer>

namespace ui {

MessageLine::MessageLine(QLabel* label, QObject* parent)
    : QObject(parent), label_(label), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("tmrAutoHideMsg"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MessageLine::tmrAutoHideMsgTimer);
    label_->setText(resting());
    timer_->start();
}

void MessageLine::show(const QString& text) {
    counter_ = 5;
    label_->setText(text);
}

void MessageLine::showWithoutReset(const QString& text) { label_->setText(text); }

void MessageLine::tmrAutoHideMsgTimer() {
    --counter_;
    if (counter_ <= 0) {
        label_->setText(resting());
        counter_ = 5;
    }
}

}  // namespace ui
