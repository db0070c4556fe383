// SPDX-License-Identifier: MIT
// Draws the program's artwork at build time: the splash picture and the icon. Everything comes from the
// strokes and shapes below; nothing is read from outside but a system font for the Latin title.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Stroke = std::vector<QPointF>;

// Hand-written strokes in a 100 x 100 box, in stroke order: 春 (spring) and 波 (wave).
const std::vector<Stroke> Haru{
    {{28, 22}, {72, 20}},           {{24, 35}, {76, 33}},
    {{12, 48}, {88, 46}},           {{52, 8}, {50, 30}, {40, 55}, {14, 84}},
    {{54, 48}, {70, 64}, {90, 80}}, {{34, 62}, {34, 96}},
    {{34, 62}, {66, 62}, {66, 96}}, {{36, 78}, {64, 78}},
    {{36, 94}, {64, 94}},
};

// Each stroke needs at least one point, as StrokePath reads the first unconditionally, and two to
// show a line. The fourth and fifth strokes share the start (44, 26), so their round caps merge
// into one corner.
const std::vector<Stroke> Nami{
    {{12, 16}, {22, 26}},
    {{6, 40}, {18, 50}},
    {{8, 90}, {16, 76}, {26, 58}},
    {{44, 26}, {44, 54}, {38, 76}, {28, 94}},
    {{44, 26}, {90, 26}, {86, 36}},
    {{66, 8}, {66, 48}},
    {{46, 50}, {84, 50}, {72, 70}, {52, 88}, {40, 96}},
    {{52, 62}, {70, 80}, {94, 94}},
};

// A smooth path through the stroke's points: straight segments for two points, quadratic joins otherwise.
QPainterPath StrokePath(const Stroke& stroke, const QRectF& box)
{
    // Scales the 100 x 100 design box to the target: (50, 50) in a box at (22, 24) of size 100
    // lands on (72, 74).
    const auto map = [&box](const QPointF& p) {
        return QPointF(box.left() + p.x() * box.width() / 100.0, box.top() + p.y() * box.height() / 100.0);
    };
    QPainterPath path(map(stroke.front()));
    if (stroke.size() == 2) {
        path.lineTo(map(stroke.back()));
        return path;
    }
    // Inner points are control points, which the curve bends towards without generally touching.
    // Pieces meet at midpoints, where both have the same direction, so no kink shows. With four
    // points, the first piece ends midway between the second and third, and the next ends on the
    // fourth.
    for (std::size_t i = 1; i + 1 < stroke.size(); ++i) {
        const QPointF mid = (map(stroke[i]) + map(stroke[i + 1])) / 2.0;
        path.quadTo(map(stroke[i]), i + 2 == stroke.size() ? map(stroke[i + 1]) : mid);
    }
    return path;
}

void DrawCharacter(QPainter& painter, const std::vector<Stroke>& strokes, const QRectF& box,
                   const QColor& ink)
{
    // A soft shadow first, then the ink, so the strokes lift off the background.
    const double width = box.width() * 0.085;
    // The stroke paths are open, and a brush left over from earlier drawing would fill the area
    // they enclose.
    painter.setBrush(Qt::NoBrush);
    // The whole shadow pass comes before the ink pass; otherwise a later stroke's shadow would
    // darken ink already drawn.
    for (const auto& [offset, colour] : {std::pair{2.0, QColor(0, 0, 0, 40)}, std::pair{0.0, ink}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const Stroke& stroke : strokes) {
            painter.drawPath(StrokePath(stroke, box.translated(offset, offset)));
        }
    }
}

void DrawWaves(QPainter& painter, const QRectF& area, int layers)
{
    painter.setPen(Qt::NoPen);
    for (int layer = 0; layer < layers; ++layer) {
        // Dividing by layers + 1 leaves the last layer some height. An area from 150 with height
        // 66 and 3 layers gives mid-lines at 150, 166.5 and 183, each later layer overlapping the
        // ones before.
        const double top = area.top() + area.height() * layer / (layers + 1.0);
        const double amplitude = area.height() * 0.08;
        const double length = area.width() / (2.5 + layer);
        QPainterPath wave(QPointF(area.left(), area.bottom()));
        for (double x = area.left(); x <= area.right() + 1; x += 2) {
            // Adding the layer number shifts each wave by one radian, so the crests of different
            // layers do not line up at the left edge.
            const double phase = (x - area.left()) / length * 2 * std::numbers::pi + layer;
            wave.lineTo(x, top + amplitude * std::sin(phase));
        }
        wave.lineTo(area.right() + 1, area.bottom());
        wave.closeSubpath();
        // Shades run 60, 95, 130, making later layers lighter. Green is 150 + 35 * layer and
        // reaches 255 at layer 3, so a fifth layer would leave QColor's range.
        const int shade = 60 + 35 * layer;
        painter.setBrush(QColor(shade / 2, 90 + shade, 160 + shade / 3, 150));
        painter.drawPath(wave);
    }
}

void DrawBlossom(QPainter& painter, const QPointF& centre, double radius)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(246, 178, 196, 220));
    for (int petal = 0; petal < 5; ++petal) {
        // Taking off a quarter turn points the first petal straight up, as y grows downwards; the
        // others follow 72 degrees apart.
        const double angle = petal * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
        // Petals reach 0.55 + 0.5 = 1.05 times the radius from the centre, slightly beyond the
        // nominal size.
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.55;
        painter.drawEllipse(at, radius * 0.5, radius * 0.5);
    }
    painter.setBrush(QColor(250, 226, 120));
    painter.drawEllipse(centre, radius * 0.2, radius * 0.2);
}

QFont TitleFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    // The hint steers Qt towards a sans-serif substitute when the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// 418 x 258, 32 bits per pixel. The window's border takes one pixel on each side, so the artwork keeps to the
// 416 x 256 client area, and the band from 222 to 248 stays calm for the progress bar (230 to 240).
QImage Splash()
{
    QImage image(418, 258, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 258);
    sky.setColorAt(0.0, QColor(253, 236, 242));
    sky.setColorAt(0.55, QColor(255, 250, 246));
    sky.setColorAt(1.0, QColor(232, 243, 250));
    // A new QImage has undefined pixels, so this fill must cover the whole picture before anything
    // is blended over it.
    painter.fillRect(image.rect(), sky);

    QRadialGradient sun(QPointF(352, 40), 60);
    sun.setColorAt(0.0, QColor(255, 214, 170, 200));
    sun.setColorAt(1.0, QColor(255, 214, 170, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(352, 40), 60, 60);

    // The waves end at 150 + 66 = 216, above the calm band that starts at 222.
    DrawWaves(painter, QRectF(0, 150, 416, 66), 3);
    for (const auto& [x, y, r] : {std::tuple{300.0, 140.0, 9.0}, std::tuple{330.0, 128.0, 6.0},
                                  std::tuple{380.0, 144.0, 8.0}, std::tuple{24.0, 18.0, 7.0}}) {
        DrawBlossom(painter, QPointF(x, y), r);
    }

    DrawCharacter(painter, Haru, QRectF(22, 24, 100, 100), QColor(40, 36, 58));
    DrawCharacter(painter, Nami, QRectF(128, 24, 100, 100), QColor(28, 62, 112));

    painter.setPen(QColor(40, 36, 58));
    painter.setFont(TitleFont(30, true));
    painter.drawText(QRectF(236, 66, 176, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Harunami!"));
    painter.setFont(TitleFont(12, false));
    painter.drawText(QRectF(238, 104, 176, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Kanji Learning Program"));

    painter.setBrush(QColor(255, 255, 255, 170));
    painter.setPen(QColor(180, 196, 214));
    // The half-pixel offsets centre the one-pixel outline on whole pixels, so antialiasing does
    // not smear its straight edges over two rows. The frame spans 224.5 to 245.5, around the bar's
    // 230 to 240.
    painter.drawRoundedRect(QRectF(14.5, 224.5, 388, 21), 6, 6);
    return image;
}

QImage Icon()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined initial pixels, so the corners outside the rounded tile stay
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0.0, QColor(253, 236, 242));
    tile.setColorAt(1.0, QColor(214, 234, 248));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    painter.fillPath(rounded, tile);
    // The waves' area is a plain rectangle down to the tile's bottom edge; the clip trims it to
    // the rounded corners.
    painter.setClipPath(rounded);
    DrawWaves(painter, QRectF(8, 176, 240, 72), 2);
    // The clip must be lifted before the outline, whose 3-pixel pen is centred on the tile's edge
    // and would lose its outer half.
    painter.setClipping(false);
    DrawCharacter(painter, Haru, QRectF(40, 24, 176, 176), QColor(40, 36, 58));
    painter.setPen(QPen(QColor(150, 160, 180), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 1;
    }
    // Fonts need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform setting when the application is constructed, and the application must
    // exist before Splash lays out text.
    const QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The steps stop at the first failure: no folder means no drawing, and a failed icon leaves
    // the splash picture already written.
    if (!out.mkpath(QStringLiteral(".")) || !Splash().save(out.filePath(QStringLiteral("splash.png"))) ||
        !Icon().save(out.filePath(QStringLiteral("icon.png")))) {
        std::fprintf(stderr, "%s: cannot write the artwork into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
