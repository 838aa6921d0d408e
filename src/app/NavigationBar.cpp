#include "app/NavigationBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Look.h"

namespace app {
using namespace ui;
namespace {

const QString kClosedMark = QStringLiteral("▸");
const QString kOpenMark = QStringLiteral("▾");

}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sfrmbr1"));
    setAttribute(Qt::WA_StyledBackground);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addStretch(1);
}

void NavigationBar::addGroup(const QString& caption, const QString& iconName,
                             FrameFactory createFrame) {
    const int index = groups_.size();
    Group group;
    group.createFrame = std::move(createFrame);

    group.header = new QPushButton(LoadIcon(iconName), caption, this);
    group.header->setObjectName(QStringLiteral("navGroupHeader"));
    group.header->setCheckable(true);
    group.header->setIconSize(QSize(20, 20));
    group.header->setCursor(Qt::PointingHandCursor);
    group.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* markLayout = new QHBoxLayout(group.header);
    markLayout->setContentsMargins(0, 0, 12, 0);
    markLayout->addStretch(1);
    auto* mark = new QLabel(kClosedMark, group.header);
    mark->setObjectName(QStringLiteral("navGroupMark"));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    markLayout->addWidget(mark);

    group.body = new QWidget(this);
    group.body->setObjectName(QStringLiteral("navGroupBody"));
    auto* bodyLayout = new QVBoxLayout(group.body);
    bodyLayout->setContentsMargins(6, 4, 6, 8);
    group.body->hide();

    // Before the trailing stretch.
    layout_->insertWidget(layout_->count() - 1, group.header);
    layout_->insertWidget(layout_->count() - 1, group.body);
    groups_.append(group);

    connect(group.header, &QPushButton::toggled, this, [this, index, mark](bool on) {
        mark->setText(on ? kOpenMark : kClosedMark);
        setOpen(index, on);
    });
}

QString NavigationBar::caption(int index) const {
    return index >= 0 && index < groups_.size() ? groups_[index].header->text() : QString();
}

bool NavigationBar::isOpen(int index) const {
    return index >= 0 && index < groups_.size() && groups_[index].header->isChecked();
}

void NavigationBar::setOpen(int index, bool open) {
    if (index < 0 || index >= groups_.size()) return;
    Group& group = groups_[index];
    if (group.header->isChecked() != open) {
        group.header->setChecked(open);  // comes back here through toggled
        return;
    }
    if (open && !group.frame) {
        group.frame = group.createFrame();
        group.body->layout()->addWidget(group.frame);
    }
    group.body->setVisible(open);
}

}  // namespace app
