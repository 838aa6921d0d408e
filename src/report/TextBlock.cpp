#include "report/TextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <vector>

namespace report {

QFont MakeFont(const FontSpec& fontSpec) {
    QFont font(fontSpec.name);
    font.setPixelSize(qMax(1, std::abs(fontSpec.height)));
    font.setBold(fontSpec.style & 1);
    font.setItalic(fontSpec.style & 2);
    font.setUnderline(fontSpec.style & 4);
    font.setStrikeOut(fontSpec.style & 8);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

namespace {

QStringList paragraphs(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    return t.split('\n');
}

struct Laid {
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double height = 0;
};

Laid layOut(const QString& text, const QFont& font, double width, bool wordWrap) {
    Laid laid;
    const QFontMetricsF fm(font);
    const double leading = fm.leading();
    for (const QString& para : paragraphs(text)) {
        auto layout = std::make_unique<QTextLayout>(para, font);
        QTextOption option;
        option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(wordWrap ? qMax(1.0, width) : 1e6);
            laid.height += leading;
            line.setPosition(QPointF(0, laid.height));
            laid.height += line.height();
        }
        layout->endLayout();
        laid.layouts.push_back(std::move(layout));
    }
    return laid;
}

}  // namespace

double TextHeight(const QString& text, const QFont& font, double width, bool wordWrap) {
    return layOut(text, font, width, wordWrap).height;
}

double TextWidth(const QString& text, const QFont& font) {
    double widest = 0;
    const QFontMetricsF fm(font);
    for (const QString& para : paragraphs(text)) widest = qMax(widest, fm.horizontalAdvance(para));
    return widest;
}

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   HAlign hAlign, VAlign vAlign, bool wordWrap) {
    if (text.isEmpty()) return;
    Laid laid = layOut(text, font, box.width(), wordWrap);
    double y = box.top();
    if (vAlign == VAlign::Center) y += (box.height() - laid.height) / 2;
    if (vAlign == VAlign::Bottom) y += box.height() - laid.height;
    for (const auto& layout : laid.layouts) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            double x = box.left();
            const double w = line.naturalTextWidth();
            if (hAlign == HAlign::Center) x += (box.width() - w) / 2;
            if (hAlign == HAlign::Right) x += box.width() - w;
            line.draw(&painter, QPointF(x, y));
        }
    }
}

}  // namespace report
