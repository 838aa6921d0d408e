/*
 * Builds an auto-raised tool button that shows the icon from ui::LoadIcon at 20×20 with no text,
 * or its text when that icon loads as null; the hint becomes the tooltip.
 */
#include "delivery/ImageButton.h"

#include <QToolButton>

#include "ui/Look.h"

namespace delivery {

QToolButton* ImageButton(const QString& name, const QString& text, const QString& hint,
                         const QString& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    const QIcon image = ui::LoadIcon(icon);
    if (!image.isNull()) {
        button->setIcon(image);
        button->setIconSize(QSize(20, 20));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace delivery
