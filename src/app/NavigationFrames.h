#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QTreeWidget;

namespace app {

class TfrmMain;

// A frame of the navigation bar: a one-level tree of fixed entries. Every click
// on the tree performs the selected entry's action, also when the entry was
// selected already or the click landed below the entries.
class TframNavigation : public QFrame {
    Q_OBJECT
public:
    QTreeWidget* sTreeView1;

    // Performs the action of the selected entry, if any.
    void sTreeView1Click();
    // Selects the entry with this caption and clicks, as a user would.
    bool clickEntry(const QString& caption);

protected:
    struct Entry {
        QString caption;
        QString iconName;
        std::function<void()> action;
    };
    TframNavigation(TfrmMain& main, const QList<Entry>& entries, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TfrmMain& main_;

private:
    QList<Entry> entries_;
    bool skipNextRelease_ = false;
};

class TframPrint : public TframNavigation {
    Q_OBJECT
public:
    explicit TframPrint(TfrmMain& main, QWidget* parent = nullptr);
};

class TframBase : public TframNavigation {
    Q_OBJECT
public:
    explicit TframBase(TfrmMain& main, QWidget* parent = nullptr);
};

class TframDatabase : public TframNavigation {
    Q_OBJECT
public:
    explicit TframDatabase(TfrmMain& main, QWidget* parent = nullptr);
};

class TframStat : public TframNavigation {
    Q_OBJECT
public:
    explicit TframStat(TfrmMain& main, QWidget* parent = nullptr);
};

}  // namespace app
