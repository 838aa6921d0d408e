#include "report/TextBlock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCharFormat>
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

TextStyle TextStyleOf(const ReportObject& o) {
    TextStyle s;
    s.hAlign = o.hAlign;
    s.vAlign = o.vAlign;
    s.wordWrap = o.wordWrap;
    s.lineSpacing = o.lineSpacing;
    s.html = o.allowHtml;
    return s;
}

namespace {

QString normalizedBreaks(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    return t;
}

QColor htmlColor(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
        value = value.mid(1, value.size() - 2);
    }
    QColor c = QColor::fromString(value);
    if (!c.isValid() && value.size() == 6) c = QColor::fromString(QLatin1Char('#') + value);
    return c;
}

struct MarkupState {
    int bold = 0, italic = 0, underline = 0, strike = 0;
    QList<QColor> colors;

    QTextCharFormat format() const {
        QTextCharFormat f;
        if (bold > 0) f.setFontWeight(QFont::Bold);
        if (italic > 0) f.setFontItalic(true);
        if (underline > 0) f.setFontUnderline(true);
        if (strike > 0) f.setFontStrikeOut(true);
        if (!colors.isEmpty() && colors.last().isValid()) f.setForeground(colors.last());
        return f;
    }
    bool plain() const {
        return bold == 0 && italic == 0 && underline == 0 && strike == 0 &&
               (colors.isEmpty() || !colors.last().isValid());
    }
};

// One paragraph laid out with the formats that fall in it.
struct Laid {
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double height = 0;
};

Laid layOut(const QString& text, const QFont& font, double width, const TextStyle& style) {
    Laid laid;
    RichText rich;
    if (style.html) {
        rich = ParseHtmlTags(normalizedBreaks(text));
    } else {
        rich.text = normalizedBreaks(text);
    }
    const QFontMetricsF fm(font);
    const double leading = fm.leading();
    const double extra = style.lineSpacing - 2;
    bool firstLine = true;
    int start = 0;
    const QStringList paras = rich.text.split('\n');
    for (const QString& para : paras) {
        auto layout = std::make_unique<QTextLayout>(para, font);
        QTextOption option;
        option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                          : QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        if (style.hAlign == HAlign::Block && style.wordWrap) option.setAlignment(Qt::AlignJustify);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        QList<QTextLayout::FormatRange> formats;
        for (const QTextLayout::FormatRange& r : rich.formats) {
            const int from = qMax(r.start, start);
            const int to = qMin(r.start + r.length, start + int(para.size()));
            if (to > from) formats.append({from - start, to - from, r.format});
        }
        layout->setFormats(formats);
        layout->beginLayout();
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(style.wordWrap ? qMax(1.0, width) : 1e6);
            laid.height += leading;
            if (!firstLine) laid.height += extra;
            firstLine = false;
            line.setPosition(QPointF(0, laid.height));
            laid.height += line.height();
        }
        layout->endLayout();
        laid.layouts.push_back(std::move(layout));
        start += int(para.size()) + 1;
    }
    laid.height = qMax(0.0, laid.height);
    return laid;
}

TextStyle plainStyle(HAlign h, VAlign v, bool wordWrap) {
    TextStyle s;
    s.hAlign = h;
    s.vAlign = v;
    s.wordWrap = wordWrap;
    return s;
}

}  // namespace

RichText ParseHtmlTags(const QString& text) {
    static const QRegularExpression tag(
        QStringLiteral(
            R"(<(/?)(b|i|u|s|font|br)(\s+color\s*=\s*("[^"]*"|'[^']*'|[^\s>]+))?\s*/?>)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QList<QPair<QString, QString>> entities = {{"&lt;", "<"},
                                                            {"&gt;", ">"},
                                                            {"&quot;", "\""},
                                                            {"&nbsp;", QString(QChar(0xA0))},
                                                            {"&amp;", "&"}};
    RichText out;
    MarkupState state;
    int runStart = 0;
    const auto closeRun = [&] {
        if (!state.plain() && out.text.size() > runStart)
            out.formats.append({runStart, int(out.text.size()) - runStart, state.format()});
        runStart = int(out.text.size());
    };
    const auto appendText = [&](QString s) {
        for (const auto& e : entities) s.replace(e.first, e.second, Qt::CaseInsensitive);
        out.text += s;
    };
    qsizetype pos = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name != "font" && !m.captured(3).isEmpty()) continue;  // not a tag we know
        appendText(text.mid(pos, m.capturedStart() - pos));
        pos = m.capturedEnd();
        if (name == "br") {
            out.text += '\n';
            continue;
        }
        closeRun();
        const int step = closing ? -1 : 1;
        if (name == "b") state.bold = qMax(0, state.bold + step);
        if (name == "i") state.italic = qMax(0, state.italic + step);
        if (name == "u") state.underline = qMax(0, state.underline + step);
        if (name == "s") state.strike = qMax(0, state.strike + step);
        if (name == "font") {
            if (closing) {
                if (!state.colors.isEmpty()) state.colors.removeLast();
            } else {
                state.colors.append(htmlColor(m.captured(4)));
            }
        }
    }
    appendText(text.mid(pos));
    closeRun();
    return out;
}

double TextHeight(const QString& text, const QFont& font, double width, bool wordWrap) {
    return TextHeight(text, font, width, plainStyle(HAlign::Left, VAlign::Top, wordWrap));
}

double TextHeight(const QString& text, const QFont& font, double width, const TextStyle& style) {
    return layOut(text, font, width, style).height;
}

double TextWidth(const QString& text, const QFont& font) {
    return TextWidth(text, font, TextStyle{});
}

double TextWidth(const QString& text, const QFont& font, const TextStyle& style) {
    if (!style.html) {
        double widest = 0;
        const QFontMetricsF fm(font);
        for (const QString& para : normalizedBreaks(text).split('\n'))
            widest = qMax(widest, fm.horizontalAdvance(para));
        return widest;
    }
    TextStyle s = style;
    s.wordWrap = false;
    const Laid laid = layOut(text, font, 1e6, s);
    double widest = 0;
    for (const auto& layout : laid.layouts) {
        for (int i = 0; i < layout->lineCount(); ++i)
            widest = qMax(widest, layout->lineAt(i).naturalTextWidth());
    }
    return widest;
}

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   HAlign hAlign, VAlign vAlign, bool wordWrap) {
    DrawTextBlock(painter, box, text, font, plainStyle(hAlign, vAlign, wordWrap));
}

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   const TextStyle& style) {
    if (text.isEmpty()) return;
    Laid laid = layOut(text, font, box.width(), style);
    double y = box.top();
    if (style.vAlign == VAlign::Center) y += (box.height() - laid.height) / 2;
    if (style.vAlign == VAlign::Bottom) y += box.height() - laid.height;
    for (const auto& layout : laid.layouts) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            double x = box.left();
            const double w = line.naturalTextWidth();
            if (style.hAlign == HAlign::Center) x += (box.width() - w) / 2;
            if (style.hAlign == HAlign::Right) x += box.width() - w;
            line.draw(&painter, QPointF(x, y));
        }
    }
}

}  // namespace report
