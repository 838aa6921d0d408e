#include "ui/Look.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "ui/LookStyle.h"

namespace ui {
namespace {

QString pickInterfaceFont() {
    // Noto first for its look; Droid Sans Fallback where Noto is missing. The plain list of
    // family names is at hand once the font database is read; the list of the Chinese
    // families would make it look into every installed font first.
    const QStringList preferred = {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
                                   "Droid Sans Fallback", "Microsoft YaHei"};
    const QStringList installed = QFontDatabase::families();
    for (const QString& name : preferred) {
        if (installed.contains(name, Qt::CaseInsensitive)) return name;
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QString() : chinese.first();
}

// Every icon drawn so far, by name, size in device pixels and mode: a disabled button is
// painted as often as any other, and the same icon appears in several places (a navigation
// entry and its tab, say). Icons are drawn on the window thread only.
QHash<QString, QPixmap>& drawnIcons() {
    static QHash<QString, QPixmap> icons;
    return icons;
}

// Renders the icon's drawing at the size asked for, when it is first asked for: drawing every
// icon in every size before the first paint made start-up slow.
class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString name, QByteArray normal, QByteArray selected)
        : name_(std::move(name)), normal_(std::move(normal)), selected_(std::move(selected)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::max(1, std::min(size.width(), size.height()));
        const bool selected = mode == QIcon::Selected;
        const bool disabled = mode == QIcon::Disabled;
        const QString key = QStringLiteral("%1/%2/%3")
                                .arg(name_)
                                .arg(side)
                                .arg(selected   ? 1
                                     : disabled ? 2
                                                : 0);
        auto it = drawnIcons().constFind(key);
        if (it != drawnIcons().constEnd()) return *it;
        QPixmap p = DrawSvgPixmap(selected ? selected_ : normal_, QSize(side, side));
        if (disabled) {
            QPixmap faded(p.size());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(0.4);
            painter.drawPixmap(0, 0, p);
            painter.end();
            p = faded;
        }
        drawnIcons().insert(key, p);
        return p;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The sizes the icons were drawn for; each is rendered only when asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : {16, 20, 24, 32, 48, 64}) sizes << QSize(side, side);
        return sizes;
    }
    QIconEngine* clone() const override { return new SvgIconEngine(name_, normal_, selected_); }

private:
    QString name_;
    QByteArray normal_, selected_;
};

}  // namespace

void ApplyLookStyle(QApplication& application) {
    application.setStyle(new LookStyle);

    QPalette palette;
    const QColor accent(kAccentColour);
    palette.setColor(QPalette::Window, QColor("#F4F6FA"));
    palette.setColor(QPalette::WindowText, QColor("#1F2937"));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor("#F6F8FC"));
    palette.setColor(QPalette::Text, QColor("#1F2937"));
    palette.setColor(QPalette::Button, QColor("#FFFFFF"));
    palette.setColor(QPalette::ButtonText, QColor("#1F2937"));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor("#FFFFFF"));
    palette.setColor(QPalette::ToolTipText, QColor("#1F2937"));
    palette.setColor(QPalette::PlaceholderText, QColor("#9AA3B2"));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor("#9AA3B2"));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#9AA3B2"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#9AA3B2"));
    application.setPalette(palette);

    application.setWindowIcon(LoadIcon(QStringLiteral("app")));
}

void ApplyLookFont(QApplication& application) {
    const QString family = pickInterfaceFont();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSize(10);
        application.setFont(font);
    }
}

void ApplyLook(QApplication& application) {
    ApplyLookStyle(application);
    ApplyLookFont(application);
}

QImage DrawSvg(const QByteArray& svg, const QSize& pixels) {
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(pixels);
    return reader.read();
}

QPixmap DrawSvgPixmap(const QByteArray& svg, const QSize& pixels) {
    const QImage image = DrawSvg(svg, pixels);
    if (!image.isNull()) return QPixmap::fromImage(image);
    QPixmap empty(pixels);
    empty.fill(Qt::transparent);
    return empty;
}

void PrepareIcon(const QString& name, int side) {
    LoadIcon(name).pixmap(QSize(side, side), qApp->devicePixelRatio());
}

QIcon LoadIcon(const QString& name) {
    QFile file(QStringLiteral(":/ui/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray svg = file.readAll();
    QByteArray selected = svg;
    selected.replace(kAccentColour, "#FFFFFF");
    return QIcon(new SvgIconEngine(name, svg, selected));
}

}  // namespace ui
