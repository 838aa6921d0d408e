/*
 * Builds the navigation column: a vertical stack of checkable header buttons, each followed by a
 * hidden body, above a trailing stretch that keeps them at the top. Toggling a header, by click or
 * by setChecked, turns its drawn triangle and calls setOpen. On a group's first open, setOpen
 * creates its frame through the factory and adds it to the body; every open or close then shows or
 * hides the body. Groups are addressed by the index they had when added.
 */
#include "app/NavigationBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Look.h"

namespace app {
using namespace ui;
namespace {

// The small triangle at the right of a group's header: pointing right while the group is
// closed, down while it is open. Drawn rather than typed: the interface font has no such
// character, and looking for one in the other fonts made the first paint of the program slower.
class GroupMark : public QWidget {
public:
    // Mouse events pass through to the header button beneath, so a click on the triangle toggles
    // the group.
    explicit GroupMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("navGroupMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(8, 18);
    }
    void setOpen(bool open) {
        open_ = open;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Filled with the palette's text colour, so it follows the header's style.
        painter.setBrush(palette().color(QPalette::WindowText));
        // Both shapes fit the 8 by 18 widget: the closed one points right with its tip at x 7, the
        // open one points down with its tip at y 15.
        const QPolygonF closed{QPointF(1, 8), QPointF(7, 11.5), QPointF(1, 15)};
        const QPolygonF open{QPointF(1, 8.5), QPointF(8, 8.5), QPointF(4.5, 15)};
        painter.drawPolygon(open_ ? open : closed);
    }

private:
    bool open_ = false;
};

}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sfrmbr1"));
    setAttribute(Qt::WA_StyledBackground);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The stretch stays last; addGroup inserts every header and body before it.
    layout_->addStretch(1);
}

void NavigationBar::addGroup(const QString& caption, const QString& iconName,
                             FrameFactory createFrame) {
    // The position in groups_ is captured by the toggle handler below, so groups must not be
    // reordered or removed later.
    const int index = groups_.size();
    Group group;
    group.createFrame = std::move(createFrame);

    group.header = new QPushButton(LoadIcon(iconName), caption, this);
    group.header->setObjectName(QStringLiteral("navGroupHeader"));
    group.header->setCheckable(true);
    group.header->setIconSize(QSize(kHeaderIconSide, kHeaderIconSide));
    group.header->setCursor(Qt::PointingHandCursor);
    group.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A layout on the button itself pushes the mark to the button's right edge, 12 pixels in.
    auto* markLayout = new QHBoxLayout(group.header);
    markLayout->setContentsMargins(0, 0, 12, 0);
    markLayout->addStretch(1);
    auto* mark = new GroupMark(group.header);
    markLayout->addWidget(mark);

    group.body = new QWidget(this);
    group.body->setObjectName(QStringLiteral("navGroupBody"));
    auto* bodyLayout = new QVBoxLayout(group.body);
    bodyLayout->setContentsMargins(6, 4, 6, 8);
    // Hidden until the header is checked.
    group.body->hide();

    // Before the trailing stretch.
    layout_->insertWidget(layout_->count() - 1, group.header);
    // The header insert raised count by one, so count - 1 now puts the body right after its header
    // and still before the stretch.
    layout_->insertWidget(layout_->count() - 1, group.body);
    // Group holds only pointers and the factory, so the copy in the list refers to the same
    // widgets.
    groups_.append(group);

    connect(group.header, &QPushButton::toggled, this, [this, index, mark](bool on) {
        mark->setOpen(on);
        setOpen(index, on);
    });
}

QString NavigationBar::caption(int index) const {
    // An out-of-range index gives an empty string.
    return index >= 0 && index < groups_.size() ? groups_[index].header->text() : QString();
}

bool NavigationBar::isOpen(int index) const {
    return index >= 0 && index < groups_.size() && groups_[index].header->isChecked();
}

void NavigationBar::setOpen(int index, bool open) {
    if (index < 0 || index >= groups_.size()) return;
    Group& group = groups_[index];
    // When the button disagrees, only setChecked is called; the toggled handler then re-enters
    // with both in agreement and does the work, turning the mark too, so a direct call keeps
    // button, mark and body in step.
    if (group.header->isChecked() != open) {
        group.header->setChecked(open);  // comes back here through toggled
        return;
    }
    // The frame is made once; closing only hides the body, so the frame and what it shows survive.
    if (open && !group.frame) {
        group.frame = group.createFrame();
        group.body->layout()->addWidget(group.frame);
    }
    group.body->setVisible(open);
}

}  // namespace app
