/*
 * Measures and draws memo text so that measuring and drawing agree. Fonts are made in pixels
 * without hinting or kerning, and text, whose simple markup is optionally parsed into format
 * ranges, is split at line breaks and laid out paragraph by paragraph with QTextLayout into one
 * Laid. Its total height and its lines serve TextHeight, TextWidth, TextBounds and DrawTextBlock.
 * On the application's thread each Laid is kept in a hash keyed by the text, the font's
 * attributes, the width and the style, so a later draw of text measured earlier reuses the same
 * shaping. forEachLine places the laid lines in a box, and both bounds and drawing go through it.
 */
#include "report/TextBlock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QThread>
#include <cmath>
#include <memory>
#include <vector>

namespace report {

// The height counts by its magnitude, so a negative template height such as -12 gives 12 pixels,
// and zero gives 1. The style bits 1, 2, 4 and 8 are bold, italic, underline and strike-out, so
// style 5 is bold and underlined.
QFont MakeFont(const FontSpec& fontSpec) {
    QFont font(fontSpec.name);
    font.setPixelSize(qMax(1, std::abs(fontSpec.height)));
    font.setBold(fontSpec.style & 1);
    font.setItalic(fontSpec.style & 2);
    font.setUnderline(fontSpec.style & 4);
    font.setStrikeOut(fontSpec.style & 8);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Kerning and hinting are both part of the layout cache key's flags, so a font made elsewhere
    // with other settings gets its own layouts.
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

// The CR LF pair is replaced before a lone CR, so "a\r\nb" gives one break and not two.
QString normalizedBreaks(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    return t;
}

// When the value begins with a quote, its first and last characters are dropped. It is then read
// as a Qt colour name or #-form, and six bare characters are retried with a leading '#', so
// color=ff0000 reads as #ff0000. A value that still does not read gives an invalid colour.
QColor htmlColor(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
        value = value.mid(1, value.size() - 2);
    }
    QColor c = QColor::fromString(value);
    if (!c.isValid() && value.size() == 6) c = QColor::fromString(QLatin1Char('#') + value);
    return c;
}

// Counters rather than flags, so nested <b><b>..</b></b> stays bold until the outer close. The
// colours form a stack, so a closing </font> brings back the enclosing colour.
struct MarkupState {
    int bold = 0, italic = 0, underline = 0, strike = 0;
    QList<QColor> colors;

    QTextCharFormat format() const {
        QTextCharFormat f;
        if (bold > 0) f.setFontWeight(QFont::Bold);
        if (italic > 0) f.setFontItalic(true);
        if (underline > 0) f.setFontUnderline(true);
        if (strike > 0) f.setFontStrikeOut(true);
        // When the colour on top of the stack is invalid, no colour is set at all; the one beneath
        // is not used.
        if (!colors.isEmpty() && colors.last().isValid()) f.setForeground(colors.last());
        return f;
    }
    // True exactly when format() would set nothing; a run in this state gets no FormatRange.
    bool plain() const {
        return bold == 0 && italic == 0 && underline == 0 && strike == 0 &&
               (colors.isEmpty() || !colors.last().isValid());
    }
};

// One paragraph laid out with the formats that fall in it.
struct Laid {
    // One layout per paragraph, in text order; height is the sum over all lines of leading, extra
    // spacing and line height.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double height = 0;
};

// The rich text's formats are in offsets of the whole text, so each paragraph clips them to its
// own span and shifts them to paragraph offsets.
Laid layOutNow(const QString& text, const QFont& font, double width, const TextStyle& style) {
    Laid laid;
    RichText rich;
    if (style.html) {
        rich = ParseHtmlTags(normalizedBreaks(text));
    } else {
        rich.text = normalizedBreaks(text);
    }
    const QFontMetricsF fm(font);
    const double leading = fm.leading();
    // The template counts 2 as the font's own line distance, so lineSpacing 5 adds 3 pixels before
    // every line but the first, and a value below 2 pulls lines closer.
    const double extra = style.lineSpacing - 2;
    // Not reset per paragraph, so the extra spacing also falls between paragraphs but never above
    // the very first line.
    bool firstLine = true;
    int start = 0;
    const QStringList paras = rich.text.split('\n');
    for (const QString& para : paras) {
        auto layout = std::make_unique<QTextLayout>(para, font);
        QTextOption option;
        // WrapAtWordBoundaryOrAnywhere breaks a word longer than the width instead of letting it
        // run past the box.
        option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                          : QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        // Justification only when wrapping; an unwrapped Block memo lays out like a left-aligned
        // one.
        if (style.hAlign == HAlign::Block && style.wordWrap) option.setAlignment(Qt::AlignJustify);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        QList<QTextLayout::FormatRange> formats;
        for (const QTextLayout::FormatRange& r : rich.formats) {
            // A bold range at 3 with length 5 over paragraphs "abcd" (start 0) and "efgh" (start
            // 5) gives {3,1} in the first and {0,3} in the second, skipping the newline at 4.
            const int from = qMax(r.start, start);
            const int to = qMin(r.start + r.length, start + int(para.size()));
            if (to > from) formats.append({from - start, to - from, r.format});
        }
        layout->setFormats(formats);
        layout->beginLayout();
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            // Without wrapping, a width of 1e6 keeps each paragraph on one line; a box narrower
            // than 1 pixel still gets a width of 1.
            line.setLineWidth(style.wordWrap ? qMax(1.0, width) : 1e6);
            laid.height += leading;
            if (!firstLine) laid.height += extra;
            firstLine = false;
            // Positions count from the top of the whole block, not of the paragraph, so every
            // paragraph's layout is drawn from the same origin.
            line.setPosition(QPointF(0, laid.height));
            laid.height += line.height();
        }
        layout->endLayout();
        laid.layouts.push_back(std::move(layout));
        // The +1 is the '\n' that split removed, keeping start in step with the offsets in
        // rich.text.
        start += int(para.size()) + 1;
    }
    // With lineSpacing below 2 the extra is negative, and the clamp keeps the total from going
    // under zero.
    laid.height = qMax(0.0, laid.height);
    return laid;
}

// Laid out text by everything its layout depends on. A report measures a memo's text when it
// places it and draws the same text later; labels repeat on every page. Shaping is what
// costs, so the layouts are kept and shared.
using LaidPtr = std::shared_ptr<const Laid>;

// Every input layOutNow reads, with the font reduced to the attributes MakeFont sets; two equal
// keys give the same layout.
struct LaidKey {
    QString text, family;
    int pixelSize, weight, flags, hAlign;
    double width, lineSpacing;

    bool operator==(const LaidKey& o) const {
        return pixelSize == o.pixelSize && weight == o.weight && flags == o.flags &&
               hAlign == o.hAlign && width == o.width && lineSpacing == o.lineSpacing &&
               text == o.text && family == o.family;
    }
};

size_t qHash(const LaidKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.family, k.pixelSize, k.weight, k.flags, k.hAlign, k.width,
                      k.lineSpacing);
}

// Created on first use and deleted by a post routine that runs when the QCoreApplication is
// destroyed.
QHash<LaidKey, LaidPtr>* keptLayouts = nullptr;

void dropKeptLayouts() {
    delete keptLayouts;
    keptLayouts = nullptr;
}

LaidPtr layOut(const QString& text, const QFont& font, double width, const TextStyle& style) {
    // Kept on the application's thread only, and let go of when the application ends, while
    // the fonts they use are still there.
    const QCoreApplication* app = QCoreApplication::instance();
    // Other threads, or no application, get a fresh unshared layout each call, so the hash is only
    // ever touched from one thread.
    if (!app || QThread::currentThread() != app->thread())
        return std::make_shared<Laid>(layOutNow(text, font, width, style));
    if (!keptLayouts) {
        keptLayouts = new QHash<LaidKey, LaidPtr>;
        qAddPostRoutine(dropKeptLayouts);
    }
    // When 2048 entries are reached the whole hash is cleared, not one entry evicted; layouts
    // already handed out stay alive through their shared pointers.
    constexpr int kKept = 2048;
    QHash<LaidKey, LaidPtr>& kept = *keptLayouts;
    // What of the font a layout depends on; the fonts here are made by MakeFont (or alike), so
    // family, pixel size and style tell them apart.
    const LaidKey key{text,
                      font.family(),
                      font.pixelSize(),
                      font.weight(),
                      int(font.italic()) | int(font.underline()) << 1 | int(font.strikeOut()) << 2 |
                          int(font.kerning()) << 3 | int(style.wordWrap) << 4 |
                          int(style.html) << 5 | int(font.hintingPreference()) << 6,
                      int(style.hAlign),
                      width,
                      style.lineSpacing};
    if (const auto found = kept.constFind(key); found != kept.cend()) return found.value();
    if (kept.size() >= kKept) kept.clear();
    auto laid = std::make_shared<Laid>(layOutNow(text, font, width, style));
    kept.insert(key, laid);
    return laid;
}

// lineSpacing 2 and no markup, as a default TextStyle has them.
TextStyle plainStyle(HAlign h, VAlign v, bool wordWrap) {
    TextStyle s;
    s.hAlign = h;
    s.vAlign = v;
    s.wordWrap = wordWrap;
    return s;
}

}  // namespace

// The pattern takes b, i, u, s, font and br, opening, closing or self-closed, with an optional
// color attribute whose value is double-quoted, single-quoted or bare. The text between matches is
// copied with entities replaced. Each tag that changes the style first closes the current run, so
// each FormatRange covers exactly the characters printed under one state.
RichText ParseHtmlTags(const QString& text) {
    static const QRegularExpression tag(
        QStringLiteral(
            R"(<(/?)(b|i|u|s|font|br)(\s+color\s*=\s*("[^"]*"|'[^']*'|[^\s>]+))?\s*/?>)"),
        QRegularExpression::CaseInsensitiveOption);
    // &amp; comes last, so "&amp;lt;" becomes "&lt;" rather than "<".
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
        // A color attribute on anything but font is not a tag this reads. pos stays put, so "<b
        // color=red>" is copied as written with the following text.
        if (name != "font" && !m.captured(3).isEmpty()) continue;  // not a tag we know
        appendText(text.mid(pos, m.capturedStart() - pos));
        pos = m.capturedEnd();
        if (name == "br") {
            // A break does not close the run, so the format carries on across it; the newline
            // later splits paragraphs in layOutNow.
            out.text += '\n';
            continue;
        }
        closeRun();
        const int step = closing ? -1 : 1;
        // The counters stop at zero, so a stray closing tag does not cancel a later opening one.
        if (name == "b") state.bold = qMax(0, state.bold + step);
        if (name == "i") state.italic = qMax(0, state.italic + step);
        if (name == "u") state.underline = qMax(0, state.underline + step);
        if (name == "s") state.strike = qMax(0, state.strike + step);
        if (name == "font") {
            if (closing) {
                // A </font> with no colour open is ignored.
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
    return layOut(text, font, width, style)->height;
}

double TextWidth(const QString& text, const QFont& font) {
    return TextWidth(text, font, TextStyle{});
}

// Plain text is measured paragraph by paragraph with font metrics, without a layout or the cache.
// Markup needs a layout because bold or other formats change the advances, and wrapping is off so
// each paragraph stays one line.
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
    const LaidPtr laid = layOut(text, font, 1e6, s);
    double widest = 0;
    for (const auto& layout : laid->layouts) {
        for (int i = 0; i < layout->lineCount(); ++i)
            widest = qMax(widest, layout->lineAt(i).naturalTextWidth());
    }
    return widest;
}

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   HAlign hAlign, VAlign vAlign, bool wordWrap) {
    DrawTextBlock(painter, box, text, font, plainStyle(hAlign, vAlign, wordWrap));
}

namespace {

// Calls `each` with every line and where it is drawn in `box`.
template <typename Each>
void forEachLine(const Laid& laid, const QRectF& box, const TextStyle& style, Each each) {
    // A block taller than the box gives a negative offset: Center then overflows equally above and
    // below. For example, a box 40 high and text 60 high starts 10 above the top.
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
            // The point passed is the layout's origin shifted for alignment; the line's own
            // position inside the block is added by the caller or by QTextLine::draw.
            each(line, QPointF(x, y));
        }
    }
}

}  // namespace

// Empty text gives a null rectangle. Otherwise the first line's rectangle starts the union.
QRectF TextBounds(const QRectF& box, const QString& text, const QFont& font,
                  const TextStyle& style) {
    if (text.isEmpty()) return {};
    const LaidPtr laid = layOut(text, font, box.width(), style);
    QRectF bounds;
    forEachLine(*laid, box, style, [&](const QTextLine& line, const QPointF& at) {
        const QRectF r(at.x() + line.x(), at.y() + line.y(), line.naturalTextWidth(),
                       line.height());
        bounds = bounds.isNull() ? r : bounds.united(r);
    });
    return bounds;
}

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   const TextStyle& style) {
    if (text.isEmpty()) return;
    // The same width as TextHeight was called with gives the same cache key, so the drawn lines
    // are the measured ones.
    const LaidPtr laid = layOut(text, font, box.width(), style);
    forEachLine(*laid, box, style,
                [&](const QTextLine& line, const QPointF& at) { line.draw(&painter, at); });
}

}  // namespace report
