#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace delivery {

// A clickable image of the application's icon set; the text stands in while the icon is
// missing from the resources.
QToolButton* ImageButton(const QString& name, const QString& text, const QString& hint,
                         const QString& icon, QWidget* parent);

}  // namespace delivery
