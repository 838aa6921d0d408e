#pragma once

#include <QHash>
#include <QPixmap>
#include <QProxyStyle>

// The program's look drawn by one style over Fusion: light panels with thin borders, rounded
// edit boxes with the accent colour on focus, bold header sections and group titles, the
// navigation column, the tab strip over the work area and the login window. Widgets that look
// different from their kind are picked by object name (navGroupHeader, chrmtbsMain, btnQuick*,
// imgLogin, imgExit, ...) or by the property imageButton=true.
namespace ui {

class LookStyle : public QProxyStyle {
public:
    LookStyle();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    // One of the drawings of resources/icons at `side` device-independent pixels.
    QPixmap image(const QString& name, int side, qreal ratio) const;
    void drawImage(QPainter* painter, const QRect& rect, const QString& name, int side) const;

    mutable QHash<QString, QPixmap> images_;
};

}  // namespace ui
