/*
 * Maps a toolbar key to an icon in two stages: first a table of the style's standard pictures,
 * then a chain of keys that have a drawing of their own. The drawings are small callbacks that
 * work in 16-unit coordinates; one shared helper sets up the canvas, scale and pen before running
 * them. A new key needs either a table row or a branch ahead of the final null icon.
 */
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace workbench {

namespace {

// Drawn on a 16 x 16 grid, at twice that size so that larger screens get a sharp picture.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  // The pen is scaled too, so one unit is two pixels. Half coordinates keep edges sharp: an
  // outline at 1.5 covers units 1 to 2, which is pixels 2 to 4 exactly.
  p.setPen(QPen(QColor(40, 40, 40), 1));
  draw(p);
  // Painting has to end before the pixmap is handed on, since the painter still holds it until
  // then.
  p.end();
  return QIcon(pixmap);
}

// A window: frame and title bar.
void window(QPainter& p, const QRectF& r) {
  p.setBrush(Qt::white);
  p.drawRect(r);
  // The bar starts half a unit in, where the inner half of the outline ends, so the left and top
  // borders stay visible.
  p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 2.5), QColor(40, 80, 160));
}

}  // namespace

QIcon ToolbarIcon(const QString& key, const QStyle& style) {
  struct Standard {
    const char* key;
    QStyle::StandardPixmap pixmap;
  };
  static const Standard standard[] = {
      {"New", QStyle::SP_FileIcon},
      {"Open", QStyle::SP_DialogOpenButton},
      {"Save", QStyle::SP_DialogSaveButton},
      {"InstStatus", QStyle::SP_ComputerIcon},
      {"Download", QStyle::SP_ArrowDown},
      {"Upload", QStyle::SP_ArrowUp},
      {"StartAut", QStyle::SP_MediaPlay},
      {"StopAutomation", QStyle::SP_MediaStop},
      {"IntegrationReport", QStyle::SP_FileDialogDetailedView},
      {"SampleResults", QStyle::SP_FileDialogInfoView},
      {"UpdateInstrStatus", QStyle::SP_BrowserReload},
  };
  for (const Standard& s : standard)
    if (key == QLatin1String(s.key)) return style.standardIcon(s.pixmap);
  if (key == "Print")
    return drawn([](QPainter& p) {
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));  // paper in
      p.setBrush(QColor(150, 150, 150));
      p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);  // the printer
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));  // paper out
    });
  if (key == "TileHor")
    return drawn([](QPainter& p) {
      window(p, QRectF(1.5, 1.5, 13, 6));
      window(p, QRectF(1.5, 8.5, 13, 6));
    });
  if (key == "TileVert")
    return drawn([](QPainter& p) {
      window(p, QRectF(1.5, 1.5, 6, 13));
      window(p, QRectF(8.5, 1.5, 6, 13));
    });
  if (key == "TileCascade")
    return drawn([](QPainter& p) {
      // Painted back to front: each later window covers part of the one before it.
      window(p, QRectF(1.5, 1.5, 9, 7));
      window(p, QRectF(3.5, 4.5, 9, 7));
      window(p, QRectF(5.5, 7.5, 9, 7));
    });
  if (key == "Help")
    return drawn([](QPainter& p) {
      p.setBrush(QColor(40, 80, 160));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(1, 1, 14, 14));
      // Text is drawn with the pen, which was switched off above to give the disc no outline.
      p.setPen(Qt::white);
      QFont font = p.font();
      font.setPixelSize(11);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, "?");
    });
  if (key == "lt")
    return drawn([](QPainter& p) {
      p.setBrush(QColor(40, 40, 40));
      p.drawPolygon(QPolygonF({QPointF(10.5, 3.5), QPointF(5.5, 8), QPointF(10.5, 12.5)}));
    });
  return QIcon();
}

}  // namespace workbench
