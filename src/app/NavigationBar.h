#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace app {

// The navigation column: collapsible groups, each showing one frame. A group's
// frame is created the first time the group opens and is kept afterwards. All
// groups start closed and the user may close all of them.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // The size of a group's icon in its header.
    static constexpr int kHeaderIconSide = 20;

    using FrameFactory = std::function<QWidget*()>;
    void addGroup(const QString& caption, const QString& iconName, FrameFactory createFrame);

    int count() const { return groups_.size(); }
    QString caption(int index) const;
    bool isOpen(int index) const;
    void setOpen(int index, bool open);
    // The group's frame; null until the group was first opened.
    QWidget* frame(int index) const { return groups_.value(index).frame; }
    QPushButton* header(int index) const { return groups_.value(index).header; }

private:
    struct Group {
        QPushButton* header = nullptr;
        QWidget* body = nullptr;
        QWidget* frame = nullptr;
        FrameFactory createFrame;
    };
    QList<Group> groups_;
    QVBoxLayout* layout_;
};

}  // namespace app
