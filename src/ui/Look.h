#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

class QApplication;

// The program's look: the look style over Fusion (LookStyle), a light palette with one accent
// colour and the system's CJK sans-serif font at 10 pt.
namespace ui {

inline constexpr const char* kAccentColour = "#2F6FDE";

void ApplyLook(QApplication& application);
// The two halves of ApplyLook: the style, the palette and the window icon, which need no font,
// and the interface font, which needs the font configuration.
void ApplyLookStyle(QApplication& application);
void ApplyLookFont(QApplication& application);

// An icon of resources/icons by its base name ("refresh", "nav_customer", ...).
// The selected state shows the same drawing in white, for use on the accent
// background.
QIcon LoadIcon(const QString& name);
// The SVG drawing stretched over an image of `pixels`; a null image when it cannot be drawn.
// Drawn by Qt's SVG image plugin, so that Qt's SVG library is loaded with the first drawing
// rather than before the program starts.
QImage DrawSvg(const QByteArray& svg, const QSize& pixels);
// The same as a pixmap, transparent where the drawing cannot be drawn.
QPixmap DrawSvgPixmap(const QByteArray& svg, const QSize& pixels);
// Draws the icon at `side` logical pixels now, so that the first paint that shows it at that
// size finds it drawn (the program does this while it waits for the font configuration).
void PrepareIcon(const QString& name, int side);

}  // namespace ui
