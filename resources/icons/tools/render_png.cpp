// Renders one SVG icon into a square PNG of the given size with QtSvg, the renderer the program
// uses, for the desktop's icon theme; the build runs it once per size. Fails when the file does
// not load, QtSvg warns about it or the PNG cannot be written.
//
//   render_png IN.svg SIZE OUT.png

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

int Warnings = 0;

void CountWarning(QtMsgType, const QMessageLogContext&, const QString& Msg) {
  ++Warnings;
  std::fprintf(stderr, "render_png: %s\n", qPrintable(Msg));
}

} // namespace

int main(int Argc, char** Argv) {
  if (Argc != 4) {
    std::fputs("usage: render_png IN.svg SIZE OUT.png\n", stderr);
    return 2;
  }
  // Painting into an image needs no application object and so no display; the icons hold no
  // text that would need fonts.
  qInstallMessageHandler(CountWarning);
  const QString in = QString::fromLocal8Bit(Argv[1]);
  const QString out = QString::fromLocal8Bit(Argv[3]);
  bool ok = false;
  const int size = QString::fromLocal8Bit(Argv[2]).toInt(&ok);
  if (!ok || size < 1 || size > 4096) {
    std::fprintf(stderr, "render_png: bad size %s\n", Argv[2]);
    return 2;
  }
  QSvgRenderer renderer(in);
  if (!renderer.isValid() || Warnings > 0) {
    std::fprintf(stderr, "render_png: cannot render %s\n", qPrintable(in));
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
  }
  if (Warnings > 0 || !QDir().mkpath(QFileInfo(out).absolutePath()) || !image.save(out, "PNG")) {
    std::fprintf(stderr, "render_png: cannot write %s\n", qPrintable(out));
    return 1;
  }
  return 0;
}
