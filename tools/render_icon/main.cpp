// brindle-render-icon SVG SIZE PNG: the program's icon drawn at one size for the icon theme, so
// the PNG sizes always match the SVG they come from.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool isNumber = false;
    const int size = args.size() == 4 ? args[2].toInt(&isNumber) : 0;
    if (!isNumber || size < 1 || size > 1024) {
        std::fputs("usage: brindle-render-icon SVG SIZE PNG\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: not an SVG picture\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!image.save(args[3], "PNG")) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
