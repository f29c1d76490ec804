#include "controls/check_glyph.h"

#include <QPainter>
#include <QPolygonF>

namespace lexgen {
namespace {

constexpr int kSize = 16;
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kOlive = qRgb(128, 128, 0);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// The tick of the 16 x 16 design, placed at (4, 4).
constexpr const char* kTick[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

enum class BoxKind { kNormal, kDisabled, kPressed, kLatched };

// Draws one image at `left` (in design pixels) of the strip.
void DrawBox(QImage& strip, int left, int scale, BoxKind kind, bool ticked) {
  QPainter painter(&strip);
  auto set = [&](int x, int y, QRgb colour) {
    painter.fillRect((left + x) * scale, y * scale, scale, scale, QColor(colour));
  };
  constexpr int lo = 1;
  constexpr int hi = 13;  // the box spans 1 .. 13
  const QRgb face = kind == BoxKind::kPressed || kind == BoxKind::kLatched ? kSilver : kWhite;
  painter.fillRect((left + lo) * scale, lo * scale, (hi - lo + 1) * scale, (hi - lo + 1) * scale,
                   QColor(face));
  if (kind == BoxKind::kLatched) {  // a light checker over the face, in device pixels
    for (int y = (lo + 2) * scale; y < (hi - 1) * scale; ++y) {
      for (int x = (lo + 2) * scale; x < (hi - 1) * scale; ++x) {
        if ((x + y) % 2 == 0) painter.fillRect(left * scale + x, y, 1, 1, QColor(kWhite));
      }
    }
  }
  if (kind == BoxKind::kDisabled) {
    for (int i = lo; i <= hi; ++i) {
      set(i, lo, kGrey);
      set(i, hi, kGrey);
      set(lo, i, kGrey);
      set(hi, i, kGrey);
    }
  } else {  // sunken: grey and black above and left, silver and white below and right
    for (int i = lo; i <= hi; ++i) {
      set(i, lo, kGrey);
      set(lo, i, kGrey);
      set(i, hi, kWhite);
      set(hi, i, kWhite);
    }
    for (int i = lo + 1; i < hi; ++i) {
      set(i, lo + 1, kBlack);
      set(lo + 1, i, kBlack);
      set(i, hi - 1, kSilver);
      set(hi - 1, i, kSilver);
    }
    set(lo, hi, kGrey);
    set(hi, lo, kGrey);
  }
  if (!ticked) return;
  const QRgb colour = kind == BoxKind::kDisabled ? kGrey : kRed;
  if (scale == 1) {
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        if (kTick[y][x] == '#') set(4 + x, 4 + y, colour);
      }
    }
    return;
  }
  // The outline of the design's tick, filled at the finer scale without blending, so the
  // strip keeps to its few colours (the disabled look recolours them).
  QPolygonF tick;
  for (const QPointF corner :
       {QPointF(0, 2), QPointF(1, 2), QPointF(3, 4), QPointF(6, 0), QPointF(7, 0), QPointF(7, 3),
        QPointF(3, 7), QPointF(2, 7), QPointF(0, 5)}) {
    tick << (corner + QPointF(left + 4, 4)) * scale;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(colour));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawPolygon(tick);
}

}  // namespace

QImage DrawCheckGlyphStrip(int scale) {
  scale = std::max(scale, 1);
  QImage strip(8 * kSize * scale, kSize * scale, QImage::Format_RGB32);
  strip.fill(kOlive);
  const BoxKind kinds[] = {BoxKind::kNormal, BoxKind::kDisabled, BoxKind::kPressed,
                           BoxKind::kLatched};
  for (int i = 0; i < 8; ++i) DrawBox(strip, i * kSize, scale, kinds[i % 4], i >= 4);
  strip.setDevicePixelRatio(scale);
  return strip;
}

QImage CheckGlyphStrip(int scale) {
  if (scale <= 1) return QImage(QStringLiteral(":/lexgen/controls/check_glyph.png"));
  return DrawCheckGlyphStrip(scale);
}

}  // namespace lexgen
