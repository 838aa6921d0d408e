/*
 * Draws and sizes the program's widgets over Qt's Fusion style, which this QProxyStyle wraps and
 * falls back to for anything it does not handle. Widgets are recognised by class, by object name
 * or by the "imageButton" property, so a widget whose name changes gets Fusion's look. polish runs
 * once per widget to adjust fonts, palettes and hover attributes, and makes combo boxes, group
 * boxes and frames take their sizes again. pixelMetric, sizeFromContents, subElementRect and
 * subControlRect give the geometry; drawPrimitive, drawControl and drawComplexControl paint within
 * it. Both sides use the same padding constants, so what a widget asks for and where its parts are
 * drawn agree.
 */
#include "ui/LookStyle.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "ui/Look.h"

namespace ui {
namespace {

// Colours of the look; the palette holds the text, window and accent colours as well.
const QColor kText(0x1F, 0x29, 0x37);
// The same value as kAccentColour in Look.h, which LoadIcon replaces with white to make an icon's
// selected state.
const QColor kAccent(0x2F, 0x6F, 0xDE);
const QColor kEditBorder(0xC5, 0xCC, 0xD8);
const QColor kPanelBorder(0xD9, 0xDE, 0xE7);
const QColor kTabBorder(0xD3, 0xD9, 0xE3);
const QColor kHoverFill(0xF0, 0xF5, 0xFE);
const QColor kPressedFill(0xDC, 0xE7, 0xFB);
const QColor kDisabledText(0x9A, 0xA3, 0xB2);
const QColor kDisabledFill(0xF4, 0xF6, 0xFA);
const QColor kDisabledBorder(0xDD, 0xE2, 0xEA);
const QColor kEditDisabledFill(0xF1, 0xF3, 0xF7);
const QColor kHeaderFill(0xEE, 0xF1, 0xF6);
const QColor kGridLine(0xE3, 0xE7, 0xEE);
const QColor kSelectedText(0x1E, 0x4F, 0xB0);
const QColor kMutedText(0x4B, 0x55, 0x63);

// Box of the edit boxes: 1 px border, 3 px above and below the text, 6 px beside it.
constexpr int kEditPadX = 7;
// The pads are used twice: added on both sides in sizeFromContents, and taken off again for the
// text rectangle. A change to them moves both together.
constexpr int kEditPadY = 4;
// Width of the drop-down part of combo and date boxes, and of the spin box buttons.
constexpr int kDropDownWidth = 24;
constexpr int kSpinButtonWidth = 18;
// The edit field ends 21 px from the right edge and the buttons take the last 18 px, leaving 3 px
// between text and buttons.
constexpr int kSpinPadRight = 21;  // border and the room left of the buttons
// Room above a group box's frame for its title.
constexpr int kGroupTitleRoom = 14;

// A null object gives false. Names are compared exactly.
bool named(const QObject* object, QLatin1String name) {
    return object && object->objectName() == name;
}

enum class Button { Plain, NavGroupHeader, LoginPrimary, LoginSecondary };

// Null widgets and any other name give Plain.
Button buttonKind(const QWidget* widget) {
    if (!widget) return Button::Plain;
    const QString name = widget->objectName();
    if (name == QLatin1String("navGroupHeader")) return Button::NavGroupHeader;
    if (name == QLatin1String("imgLogin")) return Button::LoginPrimary;
    if (name == QLatin1String("imgExit")) return Button::LoginSecondary;
    return Button::Plain;
}

// Only tool buttons qualify; a push button with a "btnQuick" name stays Plain.
bool isQuickButton(const QWidget* widget) {
    return widget && qobject_cast<const QToolButton*>(widget) &&
           widget->objectName().startsWith(QLatin1String("btnQuick"));
}

// An unset property converts to false, so only widgets that set it to true qualify.
bool isImageButton(const QWidget* widget) {
    return widget && widget->property("imageButton").toBool();
}

bool isMainTabs(const QWidget* widget) { return named(widget, QLatin1String("chrmtbsMain")); }

bool isNavTree(const QWidget* widget) { return named(widget, QLatin1String("sTreeView1")); }

// Null-safe, since qobject_cast of a null pointer gives null.
bool isTextArea(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// Line edits that are a part of a combo or spin box take the look of their box.
bool isFramedLineEdit(const QWidget* widget) {
    // A null widget or any widget that is not a line edit gives false. A line edit whose parent is
    // neither kind of box, or which has no parent, counts as framed.
    if (!qobject_cast<const QLineEdit*>(widget)) return false;
    const QWidget* parent = widget->parentWidget();
    return !qobject_cast<const QComboBox*>(parent) &&
           !qobject_cast<const QAbstractSpinBox*>(parent);
}

// Frames whose border widths this style sets per side; others keep Fusion's.
bool hasOwnFrame(const QWidget* widget) {
    if (!widget) return false;
    // Checked first because header views are item views too, and their frame is left to Fusion.
    if (qobject_cast<const QHeaderView*>(widget)) return false;
    if (qobject_cast<const QAbstractItemView*>(widget) || isTextArea(widget)) return true;
    // Only labels placed directly in a status bar count.
    if (qobject_cast<const QLabel*>(widget))
        return qobject_cast<const QStatusBar*>(widget->parentWidget()) != nullptr;
    const QString name = widget->objectName();
    return name == QLatin1String("workArea") || name == QLatin1String("navigationScroll") ||
           name == QLatin1String("spnlLoginUI");
}

// Per-side widths of the frames hasOwnFrame accepts; the largest of them also answers
// PM_DefaultFrameWidth.
QMargins frameMargins(const QWidget* widget) {
    // The navigation tree has no frame at all, although it is an item view.
    if (isNavTree(widget)) return {};
    if (qobject_cast<const QAbstractItemView*>(widget)) return {1, 1, 1, 1};
    // Text areas get the same padding as line edits, so their text sits the same way.
    if (isTextArea(widget)) return {kEditPadX, kEditPadY, kEditPadX, kEditPadY};
    if (qobject_cast<const QLabel*>(widget)) return {8, 2, 8, 2};  // status bar panels
    const QString name = widget->objectName();
    // One side each, matching the single line CE_ShapedFrame draws for these two.
    if (name == QLatin1String("workArea")) return {0, 1, 0, 0};
    if (name == QLatin1String("navigationScroll")) return {0, 0, 1, 0};
    return {};
}

// A filled rectangle with a 1 px border inside it, rounded by `radius`.
void box(QPainter* painter, const QRect& rect, qreal radius, const QColor& fill,
         const QColor& border) {
    // save/restore keep pen, brush and render hints from reaching the caller.
    painter->save();
    // Antialiasing only for rounded corners; square boxes stay pixel-sharp.
    painter->setRenderHint(QPainter::Antialiasing, radius > 0);
    if (border.isValid()) {
        painter->setPen(QPen(border, 1));
    } else {
        painter->setPen(Qt::NoPen);
    }
    // An invalid colour, as passed by `{}`, means no fill or no border.
    painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // A 1 px pen is centred on the path, so the rectangle is inset by half a pixel to keep the
    // stroke on whole pixels inside rect. For QRect(0, 0, 100, 20) the path runs from 0.5 to 99.5,
    // and the stroke covers exactly pixels 0 and 99.
    const QRectF r = border.isValid() ? QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect);
    if (radius > 0) {
        painter->drawRoundedRect(r, radius, radius);
    } else {
        painter->drawRect(r);
    }
    painter->restore();
}

void line(QPainter* painter, const QColor& colour, int x1, int y1, int x2, int y2) {
    painter->save();
    // Without antialiasing, a 1 px line at integer coordinates covers exactly one row or column of
    // pixels.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(colour, 1));
    painter->drawLine(x1, y1, x2, y2);
    painter->restore();
}

// Rectangle with only its two upper corners rounded.
QPainterPath topRounded(const QRectF& r, qreal radius) {
    // Starts at the bottom left and goes up. Each arc turns clockwise through a quarter from the
    // left side to the top and from the top to the right side. closeSubpath draws the straight
    // bottom edge. The rectangle must be at least 2 * radius wide and high.
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

// Heavy text from the regular face: drawn again one pixel to the right, as a system draws a face
// that has no bold of its own (on a screen of more device pixels than pixels, at every device
// pixel between, so no gap opens in a thin stroke). The navigation titles are the only bold text
// of the first screen, and the bold face is a font file of its own: opening it costs the start
// more than the titles are worth.
void drawOverstruck(QPainter* painter, const QRect& rect, int flags, const QString& text) {
    // The text is drawn steps + 1 times, at offsets from 0 to 1 px in steps of 1 / steps. Ratio 1
    // draws at 0 and 1; ratio 2 draws at 0, 0.5 and 1.
    const int steps = std::max(1, qRound(painter->device()->devicePixelRatioF()));
    for (int k = 0; k <= steps; ++k)
        painter->drawText(QRectF(rect).translated(qreal(k) / steps, 0), flags, text);
}

// Works on a copy, so the caller's font is unchanged.
QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

// Sets bold as well, so callers pass the widget's current boldness to keep it.
void setPointSize(QWidget* widget, int points, bool bold) {
    QFont font = widget->font();
    font.setPointSize(points);
    font.setBold(bold);
    widget->setFont(font);
}

void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    // Only Active and Inactive are set, so a disabled widget keeps the palette's disabled colour.
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

void setFill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Widgets fill with Window or Base depending on their kind, so both are set.
    // autoFillBackground makes the widget paint the colour at all.
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The rectangle of a group box's frame: below the title room unless the box has none.
int groupTitleRoom(const QWidget* widget) {
    // "gbOftenUsed" gets no title room; every other group box gets kGroupTitleRoom.
    return named(widget, QLatin1String("gbOftenUsed")) ? 0 : kGroupTitleRoom;
}

}  // namespace

// QProxyStyle takes ownership of the base style created here.
LookStyle::LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// The key includes the ratio, so each screen density gets its own pixmap. The image is drawn at
// side × ratio device pixels and tagged with the ratio, so it paints at side logical pixels; side
// 12 at ratio 1.5 gives 18 × 18 pixels.
QPixmap LookStyle::image(const QString& name, int side, qreal ratio) const {
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(side).arg(ratio);
    auto it = images_.constFind(key);
    if (it != images_.constEnd()) return *it;
    QFile file(QStringLiteral(":/ui/icons/%1.svg").arg(name));
    // A missing resource yields an empty byte array; the transparent pixmap DrawSvgPixmap then
    // returns is cached like any other.
    QPixmap pixmap = DrawSvgPixmap(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                                   QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    images_.insert(key, pixmap);
    return pixmap;
}

void LookStyle::drawImage(QPainter* painter, const QRect& rect, const QString& name,
                          int side) const {
    // Without a paint device the ratio is taken as 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Centred in rect: a 24 px wide rect and a 12 px image give an x offset of 6.
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    painter->drawPixmap(target, image(name, side, ratio));
}

void LookStyle::polish(QWidget* widget) {
    // Fusion polishes first, so the settings below override its own.
    QProxyStyle::polish(widget);
    // One text size everywhere; the few widgets with a size of their own get it below.
    QFont font = widget->font();
    const qreal points = QApplication::font().pointSizeF();
    // Only a size set on the widget itself that differs from the application's is reset; fonts
    // that inherit keep following the application. The sizes set further down come after this
    // check, so they stand.
    if ((font.resolveMask() & QFont::SizeResolved) && font.pointSizeF() > 0 &&
        font.pointSizeF() != points) {
        font.setPointSizeF(points);
        widget->setFont(font);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        switch (buttonKind(widget)) {
            case Button::NavGroupHeader:  // heavy caption drawn by CE_PushButtonLabel
                break;
            case Button::LoginPrimary:
                setPointSize(widget, 11, widget->font().bold());
                setTextColour(widget, QPalette::ButtonText, Qt::white);
                break;
            case Button::LoginSecondary:
                setPointSize(widget, 11, widget->font().bold());
                setTextColour(widget, QPalette::ButtonText, QColor(0x37, 0x41, 0x51));
                break;
            case Button::Plain:
                break;
        }
        // WA_Hover makes the widget repaint on hover and receive State_MouseOver, which
        // drawPrimitive uses for the hover fill and accent border.
        button->setAttribute(Qt::WA_Hover);
    } else if (isQuickButton(widget)) {
        setPointSize(widget, 11, widget->font().bold());
        widget->setAttribute(Qt::WA_Hover);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString name = label->objectName();
        if (name == QLatin1String("lblLoginTitle")) {
            setPointSize(label, 15, true);
        } else if (name == QLatin1String("lblPlaceholderCaption")) {
            setPointSize(label, 16, true);
        } else if (name == QLatin1String("lblLoginSubtitle")) {
            setTextColour(label, QPalette::WindowText, QColor(0x6B, 0x72, 0x80));
        } else if (name == QLatin1String("lblTips") ||
                   qobject_cast<QStatusBar*>(label->parentWidget())) {
            setTextColour(label, QPalette::WindowText, kMutedText);
        }
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        // Applies to every header view, horizontal and vertical.
        header->setFont(boldFont(header->font()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        if (isMainTabs(tabs)) tabs->setAttribute(Qt::WA_Hover);
    } else if (auto* calendar = qobject_cast<QCalendarWidget*>(widget)) {
        // Room for the navigation bar, the weekday row and all six weeks.
        calendar->setMinimumSize(calendar->minimumSize().expandedTo(QSize(310, 230)));
    } else if (named(widget, QLatin1String("navigationBar")) ||
               named(widget, QLatin1String("workArea"))) {
        setFill(widget, Qt::white);
    }
    // Hover on the viewport plus mouse tracking give the items State_MouseOver, so
    // PE_PanelItemViewItem can draw the hover fill.
    if (isNavTree(widget)) {
        auto* view = static_cast<QAbstractItemView*>(widget);
        view->viewport()->setAttribute(Qt::WA_Hover);
        view->viewport()->setMouseTracking(true);
    }
    // Outside the chain above because this widget is matched by name only.
    if (named(widget, QLatin1String("navigationScroll"))) setFill(widget, Qt::white);
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QGroupBox*>(widget)) {
        // Both keep sizes worked out while they were made, before they had their name and
        // items; have them work them out again with this style.
        QEvent change(QEvent::StyleChange);
        // sendEvent is synchronous, so the sizes are worked out again before polish returns.
        QCoreApplication::sendEvent(widget, &change);
    }
    if (hasOwnFrame(widget)) {
        // The frame's widths were taken when it was made, before it had its name and place.
        auto* frame = static_cast<QFrame*>(widget);
        // Setting the frame style again, even to the same value, makes QFrame take its frame width
        // from this style anew.
        frame->setFrameStyle(frame->frameStyle());
    }
}

int LookStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    switch (metric) {
        case PM_ButtonDefaultIndicator:
            // No extra border for a default button, so it is the same size as the others;
            // drawPrimitive marks it with the accent border instead.
            return 0;
        case PM_DefaultFrameWidth:
            // The padding of framed line edits comes from SE_LineEditContents; only the 1 px
            // border is reported here.
            if (isFramedLineEdit(widget)) return 1;
            if (widget && hasOwnFrame(widget)) {
                const QMargins m = frameMargins(widget);
                // PM_DefaultFrameWidth is one number, so the widest side is reported (7 for text
                // areas). The actual per-side widths come from SE_ShapedFrameContents.
                return std::max({m.left(), m.top(), m.right(), m.bottom()});
            }
            break;
        case PM_TabBarTabHSpace:
        case PM_TabBarTabVSpace:
            // The main tabs' whole size comes from CT_TabBarTab.
            if (isMainTabs(widget)) return 0;
            break;
        case PM_TabCloseIndicatorWidth:
        case PM_TabCloseIndicatorHeight:
            // The tab bar and its close buttons both ask, the buttons being children of the bar,
            // so either one gets 20 px.
            if (widget && (isMainTabs(widget) || isMainTabs(widget->parentWidget()))) return 20;
            break;
        default:
            break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int LookStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_LineEdit_PasswordCharacter:
            return '*';
        case SH_Table_GridLineColor:
            // Table views read the grid line colour as an ARGB integer.
            return static_cast<int>(kGridLine.rgba());
        default:
            break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize LookStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    switch (type) {
        case CT_PushButton:
            if (qobject_cast<const QPushButton*>(widget)) {
                // Contents are at least 20 px high. For a Plain button with a 60 × 16 label, that
                // gives 60 × 20, and the button asks for 94 × 32.
                const QSize contents(size.width(), std::max(size.height(), 20));
                switch (buttonKind(widget)) {
                    case Button::NavGroupHeader:
                        // Each addition is exactly what SE_PushButtonContents takes back off (10 +
                        // 10, 8 + 9; 18 + 18, 8 + 8; 17 + 17, 6 + 6), so the label gets the room
                        // it asked for.
                        return contents + QSize(20, 17);
                    case Button::LoginPrimary:
                    case Button::LoginSecondary:
                        return contents + QSize(36, 16);
                    case Button::Plain:
                        return contents + QSize(34, 12);
                }
            }
            break;
        case CT_LineEdit:
            // Text of 100 × 18 gives a 114 × 26 box, and SE_LineEditContents takes the 7 and 4 px
            // back off each side.
            if (isFramedLineEdit(widget)) return size + QSize(2 * kEditPadX, 2 * kEditPadY);
            // The text part of a combo or spin box: its box has the frame.
            if (qobject_cast<const QLineEdit*>(widget)) return size;
            break;
        case CT_ComboBox:
            // Adds the padding on both sides, the 24 px drop-down part and 2 px.
            return size + QSize(2 * kEditPadX + kDropDownWidth + 2, 2 * kEditPadY);
        case CT_SpinBox: {
            // Date boxes with a drop-down calendar ask here too.
            const auto* date = qobject_cast<const QDateTimeEdit*>(widget);
            // Date boxes with a calendar pop-up add a flat 30 px in place of the spin button room.
            if (date && date->calendarPopup()) return size + QSize(30, 2 * kEditPadY);
            // 7 + 21 + 18 + 1 = 47 px are added to the width.
            return size + QSize(kEditPadX + kSpinPadRight + kSpinButtonWidth + 1, 2 * kEditPadY);
        }
        case CT_GroupBox: {
            const int top = groupTitleRoom(widget);
            // Contents of 200 × 100 become 218 × 134 with title room, or 218 × 120 for
            // "gbOftenUsed".
            return QSize(size.width() + 18, size.height() + top + 20);
        }
        case CT_HeaderSection: {
            const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
            if (!header) break;
            const QFontMetrics& fm = header->fontMetrics;
            const QSize text = fm.size(0, header->text);
            const int icon =
                header->icon.isNull() ? 0 : pixelMetric(PM_SmallIconSize, option, widget) + 4;
            // A 40 × 16 title with no icon gives a 57 × 29 section; an icon adds the small-icon
            // size plus 4 px to the width and can raise the height.
            return QSize(text.width() + icon + 4 + 12 + 1,
                         std::max(text.height(), icon) + 4 + 8 + 1);
        }
        case CT_ItemViewItem:
            if (isNavTree(widget)) {
                // Navigation items are Fusion's size plus 8 px in width and 10 px in height.
                return QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(8, 10);
            }
            break;
        case CT_TabBarTab:
            if (isMainTabs(widget)) {
                const QSize box = size + QSize(12 + 10 + 2 + 2 + 12, 12 + 2);
                // The label gets 38 px extra in width and 14 in height, and never less than 106
                // px: a 40 px label gives 78, which is raised to 106.
                return QSize(std::max(box.width(), 80 + 26), box.height());
            }
            break;
        default:
            break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect LookStyle::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const {
    switch (element) {
        case SE_ShapedFrameContents:
            // The option rect less the per-side margins; the work area, for one, loses only its
            // top row.
            if (widget && hasOwnFrame(widget)) return option->rect - frameMargins(widget);
            break;
        case SE_LineEditContents:
            if (isFramedLineEdit(widget))
                return option->rect.adjusted(kEditPadX, kEditPadY, -kEditPadX, -kEditPadY);
            break;
        case SE_PushButtonContents:
            if (qobject_cast<const QPushButton*>(widget)) {
                switch (buttonKind(widget)) {
                    case Button::NavGroupHeader:
                        return option->rect.adjusted(10, 8, -10, -9);
                    case Button::LoginPrimary:
                    case Button::LoginSecondary:
                        return option->rect.adjusted(18, 8, -18, -8);
                    case Button::Plain:
                        return option->rect.adjusted(17, 6, -17, -6);
                }
            }
            break;
        case SE_TabBarTabRightButton:
            if (isMainTabs(widget)) {
                const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
                if (!tab) break;
                const QSize button = tab->rightButtonSize;
                const QRect r = tab->rect;
                // The close button sits 4 px from the tab's right edge, centred vertically.
                // CE_TabBarTabLabel takes its width plus 4 px off the label.
                return QRect(r.right() - 4 - button.width(),
                             r.top() + (r.height() - button.height()) / 2, button.width(),
                             button.height());
            }
            break;
        default:
            break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect LookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const {
    const QRect r = option->rect;
    switch (control) {
        case CC_ComboBox:
            switch (sub) {
                case SC_ComboBoxFrame:
                    return r;
                case SC_ComboBoxEditField:
                    // The text stops 31 px from the right: the 1 px border, the 24 px drop-down
                    // part and 6 px more.
                    return r.adjusted(kEditPadX, kEditPadY, -(1 + kDropDownWidth + 6), -kEditPadY);
                case SC_ComboBoxArrow:
                    // 24 px wide at the right, inside the 1 px border at top and bottom.
                    return QRect(r.right() - kDropDownWidth, r.top() + 1, kDropDownWidth,
                                 r.height() - 2);
                case SC_ComboBoxListBoxPopup:
                    return r;
                default:
                    break;
            }
            break;
        case CC_SpinBox:
            switch (sub) {
                case SC_SpinBoxFrame:
                    return r;
                case SC_SpinBoxEditField:
                    return r.adjusted(kEditPadX, kEditPadY, -kSpinPadRight, -kEditPadY);
                case SC_SpinBoxUp:
                    // right() is one pixel short of the outer edge, so + 1 makes the buttons end
                    // exactly at the box's edge.
                    return QRect(r.right() + 1 - kSpinButtonWidth, r.top(), kSpinButtonWidth,
                                 r.height() / 2);
                case SC_SpinBoxDown:
                    // The down button takes the rest of the height, so an odd height gives it the
                    // extra pixel: 25 gives the up button 12 and the down button 13.
                    return QRect(r.right() + 1 - kSpinButtonWidth, r.top() + r.height() / 2,
                                 kSpinButtonWidth, r.height() - r.height() / 2);
                default:
                    break;
            }
            break;
        case CC_GroupBox: {
            const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            // Checkable group boxes are left to Fusion, both here and in drawComplexControl.
            if (!group || (group->subControls & SC_GroupBoxCheckBox)) break;
            const int top = groupTitleRoom(widget);
            switch (sub) {
                case SC_GroupBoxFrame:
                    return r.adjusted(0, top, 0, 0);
                case SC_GroupBoxContents:
                    // Without title room the contents get 15 px on every side. With it, they get 9
                    // px on the sides and bottom and the title room plus 11 on top.
                    return top == 0 ? r.adjusted(15, 15, -15, -15)
                                    : r.adjusted(9, top + 11, -9, -9);
                case SC_GroupBoxLabel: {
                    if (group->text.isEmpty()) return {};
                    // Measured in bold because drawComplexControl draws the title bold. The extra
                    // 8 px cover the 4 px inset it uses on each side.
                    const QFontMetrics fm(boldFont(widget ? widget->font() : QFont()));
                    return QRect(r.left() + 10, r.top(), fm.horizontalAdvance(group->text) + 8,
                                 fm.height());
                }
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

void LookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    const State state = option->state;
    const bool enabled = state & State_Enabled;
    // Hover counts only on enabled widgets.
    const bool hover = enabled && (state & State_MouseOver);
    switch (element) {
        case PE_PanelButtonCommand:
            if (!qobject_cast<const QPushButton*>(widget)) break;
            switch (buttonKind(widget)) {
                case Button::NavGroupHeader: {
                    QColor fill(0xEE, 0xF2, 0xFA);
                    if (hover) fill = QColor(0xE2, 0xEA, 0xF9);
                    // A checked header takes the pressed fill whether hovered or not.
                    if (state & State_On) fill = kPressedFill;
                    painter->fillRect(option->rect, fill);
                    line(painter, kPanelBorder, option->rect.left(), option->rect.bottom(),
                         option->rect.right(), option->rect.bottom());
                    return;
                }
                case Button::LoginPrimary:
                    box(painter, option->rect, 8, hover ? QColor(0x2A, 0x62, 0xC6) : kAccent, {});
                    return;
                case Button::LoginSecondary:
                    box(painter, option->rect, 8,
                        hover ? QColor(0xE2, 0xE6, 0xEE) : QColor(0xEE, 0xF1, 0xF6), {});
                    return;
                case Button::Plain: {
                    QColor fill = Qt::white, border = kEditBorder;
                    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                    // A default button gets the accent border even when not hovered, but being
                    // disabled overrides it. The checks then run in order: disabled, pressed,
                    // hovered.
                    if (button && (button->features & QStyleOptionButton::DefaultButton))
                        border = kAccent;
                    if (!enabled) {
                        fill = kDisabledFill;
                        border = kDisabledBorder;
                    } else if (state & State_Sunken) {
                        fill = kPressedFill;
                        // A press dragged off the button keeps the pressed fill with the plain
                        // border.
                        if (hover) border = kAccent;
                    } else if (hover) {
                        fill = kHoverFill;
                        border = kAccent;
                    }
                    box(painter, option->rect, 4, fill, border);
                    return;
                }
            }
            break;
        case PE_PanelButtonTool:
            if (isQuickButton(widget)) {
                QColor fill = Qt::white, border = kPanelBorder;
                if (state & State_Sunken) {
                    fill = kPressedFill;
                    if (hover) border = kAccent;
                } else if (hover) {
                    fill = kHoverFill;
                    border = kAccent;
                }
                box(painter, option->rect, 8, fill, border);
                return;
            }
            if (isImageButton(widget)) {
                // Image buttons show no panel at all unless hovered; returning keeps Fusion from
                // drawing one.
                if (hover) box(painter, option->rect, 4, QColor(0xE2, 0xEA, 0xF9), {});
                return;
            }
            break;
        case PE_FrameFocusRect:
            // No focus rectangle in the navigation tree; its selection fill shows the current
            // item.
            if (isNavTree(widget)) return;
            break;
        case PE_PanelLineEdit:
            if (isFramedLineEdit(widget)) {
                QColor border = (state & State_HasFocus) ? kAccent : kEditBorder;
                box(painter, option->rect, 4, enabled ? Qt::white : kEditDisabledFill, border);
                return;
            }
            break;
        case PE_FrameLineEdit:
            // A framed line edit's border is already drawn with its panel, so the separate frame
            // is skipped.
            if (isFramedLineEdit(widget)) return;
            break;
        case PE_FrameGroupBox:
            // Drawn the same for every group box frame that reaches this primitive.
            box(painter, option->rect, 6, Qt::white, kPanelBorder);
            return;
        case PE_PanelStatusBar:
            painter->fillRect(option->rect, Qt::white);
            line(painter, kPanelBorder, option->rect.left(), option->rect.top(),
                 option->rect.right(), option->rect.top());
            return;
        case PE_FrameStatusBarItem:
            // Status bar items get no frame; their labels' own margins from frameMargins space
            // them.
            return;
        case PE_PanelItemViewRow:
            // Skips the row background, so only the item's own rounded fill shows in the
            // navigation tree.
            if (isNavTree(widget)) return;
            break;
        case PE_PanelItemViewItem:
            if (isNavTree(widget)) {
                if (state & State_Selected) {
                    box(painter, option->rect, 4, kAccent, {});
                } else if (hover) {
                    box(painter, option->rect, 4, QColor(0xEE, 0xF3, 0xFD), {});
                }
                return;
            }
            break;
        case PE_IndicatorTabClose:
            if (widget && isMainTabs(widget->parentWidget())) {
                const bool over =
                    enabled && (state & (State_Raised | State_MouseOver | State_Sunken));
                QRect r = option->rect;
                // The 14 px image is centred in the rect after its left edge moves 4 px right.
                r.setLeft(r.left() + 4);
                drawImage(painter, r,
                          over ? QStringLiteral("close_tab_hover") : QStringLiteral("close_tab"),
                          14);
                return;
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LookStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const State state = option->state;
    switch (element) {
        case CE_PushButtonBevel:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                button && qobject_cast<const QPushButton*>(widget)) {
                // Flat buttons get a panel only while pressed or checked.
                if (!(button->features & QStyleOptionButton::Flat) ||
                    (state & (State_Sunken | State_On)))
                    drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
                if (button->features & QStyleOptionButton::HasMenu) {
                    QStyleOption arrow = *option;
                    const int side = 12;
                    // A 12 px arrow, 8 px from the right edge and centred vertically.
                    arrow.rect = QRect(option->rect.right() - side - 8,
                                       option->rect.center().y() - side / 2, side, side);
                    drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
                }
                return;
            }
            break;
        case CE_PushButtonLabel:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                button && buttonKind(widget) == Button::NavGroupHeader) {
                // Icon and caption from the left.
                QRect r = button->rect;
                if (!button->icon.isNull()) {
                    const QSize icon = button->iconSize;
                    const QRect iconRect(r.left(), r.top() + (r.height() - icon.height()) / 2,
                                         icon.width(), icon.height());
                    button->icon.paint(painter, iconRect, Qt::AlignCenter,
                                       (state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
                    // The caption starts 4 px after the icon.
                    r.setLeft(iconRect.right() + 1 + 4);
                }
                painter->save();
                painter->setPen((state & State_On) ? kSelectedText : kText);
                drawOverstruck(painter, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                               button->text);
                painter->restore();
                return;
            }
            break;
        case CE_ShapedFrame:
            if (widget && hasOwnFrame(widget)) {
                const QRect r = option->rect;
                // The navigation tree and status bar labels draw no frame, though their margins
                // still shape their contents.
                if (isNavTree(widget) || qobject_cast<const QLabel*>(widget)) return;
                if (qobject_cast<const QAbstractItemView*>(widget)) {
                    // The pop-up list of a combo box sits in a container of this class, so it
                    // takes the edit border colour and matches the box.
                    const bool inCombo = widget->parentWidget() && widget->parentWidget()->inherits(
                                                                       "QComboBoxPrivateContainer");
                    box(painter, r, 0, {}, inCombo ? kEditBorder : kPanelBorder);
                    return;
                }
                if (isTextArea(widget)) {
                    const QColor border = (state & State_HasFocus) ? kAccent : kEditBorder;
                    box(painter, r, 4, Qt::white, border);
                    return;
                }
                const QString name = widget->objectName();
                if (name == QLatin1String("workArea")) {
                    // Each line lies on the side where frameMargins gave this widget its one
                    // pixel.
                    line(painter, kTabBorder, r.left(), r.top(), r.right(), r.top());
                } else if (name == QLatin1String("navigationScroll")) {
                    line(painter, kPanelBorder, r.right(), r.top(), r.right(), r.bottom());
                } else if (name == QLatin1String("spnlLoginUI")) {
                    box(painter, r, 12, Qt::white, {});
                }
                return;
            }
            break;
        case CE_HeaderSection: {
            const QRect r = option->rect;
            // Every section gets the same fill whatever its state, with border lines on its right
            // and bottom.
            painter->fillRect(r, kHeaderFill);
            line(painter, kPanelBorder, r.right(), r.top(), r.right(), r.bottom());
            line(painter, kPanelBorder, r.left(), r.bottom(), r.right(), r.bottom());
            return;
        }
        case CE_HeaderLabel:
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                // The option is copied, so only this drawing's palette changes; Fusion then draws
                // the text in kText.
                QStyleOptionHeader label = *header;
                label.palette.setColor(QPalette::ButtonText, kText);
                label.palette.setColor(QPalette::WindowText, kText);
                QProxyStyle::drawControl(element, &label, painter, widget);
                return;
            }
            break;
        case CE_TabBarTabShape:
            if (isMainTabs(widget)) {
                // The 2 px left uncovered on the right leave a gap between neighbouring tabs.
                const QRectF r = QRectF(option->rect.adjusted(0, 0, -2, 0));
                const bool selected = state & State_Selected;
                const bool hover = (state & State_MouseOver) && (state & State_Enabled);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(selected ? kAccent : kTabBorder);
                painter->drawPath(topRounded(r, 6));
                painter->setBrush(selected ? QColor(Qt::white)
                                  : hover  ? QColor(0xEE, 0xF3, 0xFD)
                                           : QColor(0xE6, 0xEA, 0xF1));
                // The outer shape in the border colour shows around this inner one, which is inset
                // 1 px (2 at the top of the selected tab, giving it a 2 px accent top). Because
                // the inner shape reaches 1 px below, no bottom border shows.
                painter->drawPath(topRounded(r.adjusted(1, selected ? 2 : 1, -1, 1), 5));
                if (selected) {
                    // The sides keep the light border below the accent top.
                    painter->setBrush(kTabBorder);
                    painter->drawRect(QRectF(r.left(), r.top() + 6, 1, r.height() - 6));
                    painter->drawRect(QRectF(r.right() - 1, r.top() + 6, 1, r.height() - 6));
                }
                painter->restore();
                return;
            }
            break;
        case CE_TabBarTabLabel:
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
                tab && isMainTabs(widget)) {
                const bool selected = state & State_Selected;
                // Insets of 13 px on the left and on the right; 6 px more are then taken off the
                // top and bottom, and room for the close button off the right.
                QRect r = tab->rect.adjusted(1 + 12, selected ? 2 : 1, -(2 + 1 + 10), 0);
                r.setTop(r.top() + 6);
                r.setBottom(r.bottom() - 6);
                if (!tab->rightButtonSize.isEmpty())
                    r.setRight(r.right() - tab->rightButtonSize.width() - 4);
                if (!tab->icon.isNull()) {
                    const QSize icon = tab->iconSize;
                    const QRect iconRect(r.left(), r.top() + (r.height() - icon.height()) / 2,
                                         icon.width(), icon.height());
                    tab->icon.paint(painter, iconRect, Qt::AlignCenter,
                                    (state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
                    r.setLeft(iconRect.right() + 1 + 4);
                }
                painter->save();
                painter->setPen(selected ? kSelectedText : QColor(0x37, 0x41, 0x51));
                painter->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, tab->text);
                painter->restore();
                return;
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void LookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    const State state = option->state;
    const bool enabled = state & State_Enabled;
    switch (control) {
        case CC_ComboBox: {
            const QColor border = (state & State_HasFocus) ? kAccent : kEditBorder;
            // Greyed only for actual QComboBox widgets. The text itself is drawn by the box's
            // child widgets.
            const bool greyed = !enabled && qobject_cast<const QComboBox*>(widget);
            box(painter, option->rect, 4, greyed ? kEditDisabledFill : QColor(Qt::white), border);
            if (option->subControls & SC_ComboBoxArrow) {
                drawImage(painter, subControlRect(control, option, SC_ComboBoxArrow, widget),
                          QStringLiteral("chevron_down"), 12);
            }
            return;
        }
        case CC_SpinBox: {
            const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
            const QColor border = (state & State_HasFocus) ? kAccent : kEditBorder;
            // A spin box drawn without a frame gets no box, but its buttons are still drawn.
            if (!spin || spin->frame) box(painter, option->rect, 4, Qt::white, border);
            if (spin && spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
                const QRect up = subControlRect(control, option, SC_SpinBoxUp, widget);
                const QRect down = subControlRect(control, option, SC_SpinBoxDown, widget);
                // The divider runs down the buttons' left edge, 1 px short of each end.
                line(painter, kGridLine, up.left(), up.top() + 1, up.left(), down.bottom() - 1);
                drawImage(painter, up, QStringLiteral("chevron_up"), 10);
                drawImage(painter, down, QStringLiteral("chevron_down"), 10);
            }
            return;
        }
        case CC_GroupBox: {
            const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            if (!group || (group->subControls & SC_GroupBoxCheckBox)) break;
            if (group->subControls & SC_GroupBoxFrame) {
                QStyleOptionFrame frame;
                // Copies only the base QStyleOption part (state, palette and so on), then narrows
                // the rect to the frame below the title room.
                frame.QStyleOption::operator=(*group);
                frame.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
                drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
            }
            if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty()) {
                const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
                painter->save();
                painter->setFont(boldFont(widget ? widget->font() : painter->font()));
                painter->setPen(enabled ? kText : kDisabledText);
                // The text is inset 4 px on each side of the label rect, the 8 px that
                // subControlRect added.
                painter->drawText(label.adjusted(4, 0, -4, 0),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                  group->text);
                painter->restore();
            }
            return;
        }
        case CC_ToolButton:
            if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
                tool && (isQuickButton(widget) || isImageButton(widget))) {
                // Quick buttons inset their label by 11 px, image buttons by 2.
                const int inset = isQuickButton(widget) ? 11 : 2;
                drawPrimitive(PE_PanelButtonTool, option, painter, widget);
                QStyleOptionToolButton label = *tool;
                label.rect = option->rect.adjusted(inset, inset, -inset, -inset);
                // The panel alone shows a press or a checked state; the label is drawn as if
                // unpressed.
                label.state &= ~(State_Sunken | State_On);
                QProxyStyle::drawControl(CE_ToolButtonLabel, &label, painter, widget);
                return;
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace ui
