#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QTimer;

namespace ui {

// The self-clearing message line of a form: a label whose resting text is "提示:" and a
// one-second timer that runs for the whole life of the form. A message stays until the
// counter (starting at 5) next reaches 0, then the label falls back to "提示:".
class MessageLine : public QObject {
    Q_OBJECT
public:
    // Takes over `label` (the form's lblMsg); the timer is created here (tmrAutoHideMsg).
    explicit MessageLine(QLabel* label, QObject* parent = nullptr);

    // Master-data forms: reset the counter to 5 first, so the message stays five ticks.
    void show(const QString& text);
    // Settings forms: write without resetting, so the message clears at the next zero.
    void showWithoutReset(const QString& text);

    QLabel* label() const { return label_; }
    QTimer* timer() const { return timer_; }
    int counter() const { return counter_; }

    static QString format(const QString& text) { return QStringLiteral("提示: ") + text; }
    static QString resting() { return QStringLiteral("提示:"); }

    // Whether a message reports a failure (refused input, a failed action); those are
    // shown in the error colour.
    static bool isFailureText(const QString& text);

public slots:
    void tmrAutoHideMsgTimer();

private:
    void setText(const QString& text);
    QLabel* label_;
    QTimer* timer_;
    int counter_ = 5;
};

}  // namespace ui
