#include "ui/Look.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QSvgRenderer>

namespace ui {
namespace {

QString pickInterfaceFont() {
    // Noto first for its look; Droid Sans Fallback where Noto is missing.
    const QStringList preferred = {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
                                   "Droid Sans Fallback", "Microsoft YaHei"};
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& name : preferred) {
        if (families.contains(name)) return name;
    }
    return families.isEmpty() ? QString() : families.first();
}

QPixmap render(const QByteArray& svg, int size) {
    QSvgRenderer renderer(svg);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

}  // namespace

void ApplyLook(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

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

    const QString family = pickInterfaceFont();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSize(10);
        application.setFont(font);
    }

    QFile sheet(QStringLiteral(":/ui/style/tarnex.qss"));
    if (sheet.open(QIODevice::ReadOnly)) {
        application.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    application.setWindowIcon(LoadIcon(QStringLiteral("app")));
}

QIcon LoadIcon(const QString& name) {
    QFile file(QStringLiteral(":/ui/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray svg = file.readAll();
    QByteArray selected = svg;
    selected.replace(kAccentColour, "#FFFFFF");
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48, 64}) {
        icon.addPixmap(render(svg, size), QIcon::Normal);
        icon.addPixmap(render(selected, size), QIcon::Selected);
    }
    return icon;
}

}  // namespace ui
