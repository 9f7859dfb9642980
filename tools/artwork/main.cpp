// corvane-artwork --out DIR: draws the app's tab icons, action-bar buttons, podcast icon and
// crest, and the pictures of the sample content (source icons, story pictures, player
// portraits, video thumbnails, tweet avatars). Everything is drawn here, so it is ours.
#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Shared palette: the crest, the scenes and the portraits all draw on it, so changing a value here
// recolours pictures in several groups.
const QColor navy(0x0B, 0x39, 0x54);
const QColor teal(0x08, 0x7E, 0x8B);
const QColor gold(0xF5, 0xB7, 0x00);
const QColor white(Qt::white);

// Set once by main() before the first save(); the relative paths passed to save() are resolved
// against it.
QString outDir;
int written = 0;

// Writes one picture below outDir, creating missing folders and replacing an existing file. The
// null format makes Qt choose it from the suffix, and quality -1 means Qt's default. The first
// failure ends the program with status 1, leaving the files written so far in place.
void save(const QImage &image, const QString &relative, int quality = -1)
{
    const QString path = QDir(outDir).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, nullptr, quality)) {
        std::fprintf(stderr, "corvane-artwork: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    // Reached only after a successful write, so the total printed by main() counts real files.
    ++written;
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, whatever was in memory would show
    // around the drawing.
    image.fill(Qt::transparent);
    return image;
}

// A glyph drawn on a square of `units` by `units`, scaled to `size` pixels.
QImage glyph(int size, qreal units, const std::function<void(QPainter &)> &draw)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing code works in grid units and this maps them to pixels. With 64 pixels on a 64-unit
    // grid the factor is 1; podcastGlyph(128) would draw the same shapes at factor 2.
    p.scale(size / units, size / units);
    draw(p);
    return image;
}

QPen stroke(qreal width, const QColor &colour = white)
{
    // Round caps reach half the pen width beyond the end points: a line of width 5 ending at 13
    // paints to 10.5. Leave that room when placing strokes near an edge.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont boldFont(qreal pixelSize)
{
    // Where this family is not installed, Qt substitutes another, so the lettering can differ
    // between machines.
    QFont font(QStringLiteral("Roboto"));
    font.setBold(true);
    // The size is in pixels rather than points, so text follows the painter's scale like the
    // shapes do. Qt wants a size above zero, and a small value such as 0.3 would round to 0, hence
    // the minimum of 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

// Tab icons: white on transparent, 64 px, drawn on a 64-unit grid.
void tabIcons()
{
    save(glyph(64, 64,
               [](QPainter &p) { // a folded newspaper
                   p.setPen(stroke(4));
                   p.setBrush(Qt::NoBrush);
                   // The pen is centred on the outline, so with width 4 the frame covers x from 6
                   // to 58 and not just 8 to 56.
                   p.drawRoundedRect(QRectF(8, 12, 48, 40), 4, 4);
                   p.setPen(Qt::NoPen);
                   p.setBrush(white);
                   p.drawRect(QRectF(14, 18, 36, 7));
                   p.drawRect(QRectF(14, 30, 15, 15));
                   p.setPen(stroke(3));
                   // The lines are 6.5 apart and 3 thick, which spreads the three of them over the
                   // height of the picture box on their left.
                   for (const qreal y : {31.5, 38.0, 44.5})
                       p.drawLine(QPointF(34, y), QPointF(50, y));
               }),
         QStringLiteral("app/buttons/news.png"));

    save(glyph(64, 64,
               [](QPainter &p) { // three players, the middle one in front
                   p.setPen(Qt::NoPen);
                   // An alpha of 170 out of 255 is about two thirds, which makes the outer players
                   // recede behind the opaque middle one.
                   p.setBrush(QColor(255, 255, 255, 170));
                   for (const qreal x : {16.0, 48.0}) {
                       p.drawEllipse(QPointF(x, 22), 6.5, 6.5);
                       // Qt counts angles in sixteenths of a degree, anticlockwise from three
                       // o'clock. A chord from 0 over 180 * 16 is the upper half of the ellipse,
                       // so only the top half of the rectangle is filled: shoulders, cut off flat.
                       p.drawChord(QRectF(x - 12, 31, 24, 26), 0, 180 * 16);
                   }
                   // Drawn last because the middle figure overlaps both neighbours and has to
                   // cover them.
                   p.setBrush(white);
                   p.drawEllipse(QPointF(32, 20), 8.5, 8.5);
                   p.drawChord(QRectF(17, 32, 30, 32), 0, 180 * 16);
               }),
         QStringLiteral("app/buttons/squad.png"));

    save(glyph(64, 64,
               [](QPainter &p) { // a screen with a play mark
                   p.setPen(stroke(4));
                   p.setBrush(Qt::NoBrush);
                   p.drawRoundedRect(QRectF(7, 13, 50, 36), 6, 6);
                   p.setPen(Qt::NoPen);
                   p.setBrush(white);
                   // The corners average to x = (27 + 42 + 27) / 3 = 32, the middle of the grid,
                   // so the mark looks centred although its bounding box is not.
                   p.drawPolygon(QPolygonF({QPointF(27, 22), QPointF(42, 31), QPointF(27, 40)}));
                   p.drawRoundedRect(QRectF(22, 52, 20, 4), 2, 2);
               }),
         QStringLiteral("app/buttons/video.png"));

    save(glyph(64, 64,
               [](QPainter &p) { // a speech bubble holding a hash: tweets and tags
                   QPainterPath bubble;
                   bubble.addRoundedRect(QRectF(6, 8, 52, 38), 10, 10);
                   QPainterPath tail;
                   tail.moveTo(18, 44);
                   tail.lineTo(14, 58);
                   tail.lineTo(30, 45);
                   tail.closeSubpath();
                   p.setPen(Qt::NoPen);
                   p.setBrush(white);
                   p.drawPath(bubble.united(tail));
                   // In this mode the strokes erase what is already there, so the hash becomes a
                   // hole through which the bar behind the icon shows. Only the opacity of the pen
                   // counts, not its black. The bubble must therefore be painted first.
                   p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                   p.setPen(stroke(4, Qt::black));
                   p.drawLine(QPointF(28, 16), QPointF(25, 38));
                   p.drawLine(QPointF(39, 16), QPointF(36, 38));
                   p.drawLine(QPointF(19, 23), QPointF(45, 23));
                   p.drawLine(QPointF(18, 31), QPointF(44, 31));
               }),
         QStringLiteral("app/buttons/twitter.png"));

    save(glyph(64, 64,
               [](QPainter &p) { // two bubbles in conversation
                   p.setPen(Qt::NoPen);
                   p.setBrush(QColor(255, 255, 255, 170));
                   QPainterPath back;
                   back.addRoundedRect(QRectF(24, 8, 34, 26), 8, 8);
                   back.moveTo(48, 32);
                   back.lineTo(54, 42);
                   back.lineTo(40, 33);
                   p.drawPath(back);
                   // The front bubble is opaque and comes second, so it hides the back one where
                   // they overlap, from x 24 to 44 and y 22 to 34.
                   p.setBrush(white);
                   QPainterPath front;
                   front.addRoundedRect(QRectF(6, 22, 38, 28), 8, 8);
                   front.moveTo(14, 48);
                   front.lineTo(10, 59);
                   front.lineTo(24, 49);
                   p.drawPath(front);
               }),
         QStringLiteral("app/buttons/forums.png"));

    save(glyph(64, 64,
               [](QPainter &p) { // a football
                   p.setPen(stroke(4));
                   p.setBrush(Qt::NoBrush);
                   p.drawEllipse(QPointF(32, 32), 25, 25);
                   QPolygonF pentagon;
                   QList<QPointF> corners;
                   for (int i = 0; i < 5; ++i) {
                       // Starts at -90 degrees, which points up because y grows downwards, and
                       // steps by 72 degrees. The first corner is therefore (32, 32 - 9) = (32,
                       // 23).
                       const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
                       pentagon << QPointF(32 + 9 * std::cos(a), 32 + 9 * std::sin(a));
                       corners << QPointF(32 + 9 * std::cos(a), 32 + 9 * std::sin(a));
                   }
                   p.setPen(Qt::NoPen);
                   p.setBrush(white);
                   p.drawPolygon(pentagon);
                   p.setPen(stroke(3));
                   for (int i = 0; i < 5; ++i) {
                       const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
                       // Each seam continues outwards at the angle of its corner, from radius 9 to
                       // 24. The ring has radius 25 and a pen of 4, so it covers 23 to 27 and the
                       // seams end inside it without a gap.
                       p.drawLine(corners.at(i), QPointF(32 + 24 * std::cos(a), 32 + 24 * std::sin(a)));
                   }
               }),
         QStringLiteral("app/buttons/matchday.png"));
}

// Action-bar buttons: 48 px.
void actionButtons()
{
    save(glyph(48, 48,
               [](QPainter &p) {
                   p.setPen(stroke(5));
                   p.drawPolyline(QPolygonF({QPointF(29, 11), QPointF(16, 24), QPointF(29, 37)}));
               }),
         QStringLiteral("app/buttons/prev.png"));
    save(glyph(48, 48,
               [](QPainter &p) {
                   p.setPen(stroke(5));
                   // The mirror image of the previous arrow about x = 24: 29 becomes 48 - 29 = 19,
                   // and 16 becomes 32. Change both together to keep the pair matched.
                   p.drawPolyline(QPolygonF({QPointF(19, 11), QPointF(32, 24), QPointF(19, 37)}));
               }),
         QStringLiteral("app/buttons/next.png"));
    save(glyph(48, 48,
               [](QPainter &p) {
                   p.setPen(stroke(5));
                   p.drawLine(QPointF(13, 13), QPointF(35, 35));
                   p.drawLine(QPointF(35, 13), QPointF(13, 35));
               }),
         QStringLiteral("app/buttons/close.png"));
}

// Takes the pixel size as a parameter, but the shapes stay on a 64-unit grid whatever size is
// asked for.
QImage podcastGlyph(int size)
{
    return glyph(size, 64, [](QPainter &p) { // a studio microphone
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawRoundedRect(QRectF(23, 6, 18, 32), 9, 9);
        p.setPen(stroke(4));
        p.setBrush(Qt::NoBrush);
        // Starting at 180 degrees and sweeping another 180 gives the lower half of the ellipse.
        // Its lowest point is y = 18 + 30 = 48, exactly where the stem below begins.
        p.drawArc(QRectF(15, 18, 34, 30), 180 * 16, 180 * 16);
        p.drawLine(QPointF(32, 48), QPointF(32, 56));
        p.drawLine(QPointF(22, 57), QPointF(42, 57));
    });
}

// Builds a shield that fills the given rectangle, with all points as fractions of its width and
// height. For the outer crest shape (150, 60, 700, 880) the sides run straight down to y = 500 and
// then curve to a point at (500, 940). The top edge dips from its raised middle towards both
// corners.
QPainterPath shieldPath(const QRectF &r)
{
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    path.moveTo(r.left(), r.top() + h * 0.06);
    path.quadTo(r.left() + w * 0.25, r.top() + h * 0.08, r.center().x(), r.top());
    path.quadTo(r.right() - w * 0.25, r.top() + h * 0.08, r.right(), r.top() + h * 0.06);
    path.lineTo(r.right(), r.top() + h * 0.50);
    path.cubicTo(r.right(), r.top() + h * 0.78, r.center().x() + w * 0.2, r.top() + h * 0.9, r.center().x(),
                 r.bottom());
    path.cubicTo(r.center().x() - w * 0.2, r.top() + h * 0.9, r.left(), r.top() + h * 0.78, r.left(),
                 r.top() + h * 0.50);
    path.closeSubpath();
    return path;
}

// A raven in profile, facing left, on a 100-unit box.
QPainterPath ravenPath()
{
    QPainterPath body;
    body.moveTo(30, 38);
    body.cubicTo(40, 26, 62, 28, 70, 42);
    body.cubicTo(78, 54, 88, 62, 98, 72);
    body.lineTo(84, 72);
    body.cubicTo(70, 74, 52, 76, 40, 66);
    body.cubicTo(32, 58, 28, 48, 30, 38);
    body.closeSubpath();
    QPainterPath head;
    head.addEllipse(QPointF(30, 34), 12, 11);
    QPainterPath beak;
    beak.moveTo(22, 28);
    beak.lineTo(2, 38);
    beak.lineTo(22, 40);
    beak.closeSubpath();
    QPainterPath legs;
    legs.addRect(QRectF(46, 70, 3, 16));
    legs.addRect(QRectF(56, 70, 3, 16));
    // The parts overlap, and a path's default odd-even rule would leave such overlaps unfilled if
    // they were simply added to one path. Uniting them gives one solid silhouette.
    return body.united(head).united(beak).united(legs);
}

// Paints the club crest in layers from back to front: gold shield, navy field, waves, raven,
// ribbon and lettering. A later layer covers an earlier one, so the order of the blocks matters.
QImage crest(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 1000-unit square, so any pixel size gives the same picture;
    // at 256 pixels the 104-unit lettering is about 27 pixels high.
    p.scale(size / 1000.0, size / 1000.0);
    const QPainterPath shield = shieldPath(QRectF(150, 60, 700, 880));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(shield);
    // Starts 40 units further in than the gold shield and is 80 narrower, which leaves a gold rim
    // 40 units wide at the sides.
    const QPainterPath inner = shieldPath(QRectF(190, 100, 620, 790));
    p.setBrush(navy);
    p.drawPath(inner);
    // A teal wave across the lower half: the harbour.
    p.save();
    // The waves are drawn wider than the shield, and the clip keeps them off the gold rim. The
    // restore() after them is needed as well: the ribbon later reaches beyond the shield and would
    // otherwise be cut.
    p.setClipPath(inner);
    QPainterPath wave;
    wave.moveTo(150, 640);
    // Four equal humps of 180 units, from x = 150 to 870. The control points lie at 600 but the
    // curve only reaches a quarter of 640 plus three quarters of 600, that is y = 610.
    for (int i = 0; i < 4; ++i) {
        const qreal x = 150 + i * 180;
        wave.cubicTo(x + 45, 600, x + 135, 600, x + 180, 640);
    }
    wave.lineTo(900, 1000);
    wave.lineTo(150, 1000);
    wave.closeSubpath();
    p.setBrush(teal);
    p.drawPath(wave);
    p.setPen(QPen(white, 14));
    p.setBrush(Qt::NoBrush);
    QPainterPath crestLine;
    // The white line repeats the hump pattern 80 units lower, so a change to the steps above
    // belongs here too.
    crestLine.moveTo(150, 720);
    for (int i = 0; i < 4; ++i) {
        const qreal x = 150 + i * 180;
        crestLine.cubicTo(x + 45, 680, x + 135, 680, x + 180, 720);
    }
    p.drawPath(crestLine);
    p.restore();
    // The raven.
    p.save();
    // Moving before scaling keeps the offset in crest units. The tip of the beak at (2, 38) then
    // lands at 260 + 2 * 4.8 = 269.6 and 250 + 38 * 4.8 = 432.4.
    p.translate(260, 250);
    p.scale(4.8, 4.8);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawPath(ravenPath());
    p.setBrush(navy);
    // The eye uses the raven's own coordinates, so it has to be drawn before the restore() below.
    // Navy matches the field and makes it look like a hole.
    p.drawEllipse(QPointF(27, 32), 2.6, 2.6);
    p.restore();
    // Name ribbon.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // Centred by equal margins of 90 on both sides. The lettering uses the same rectangle, so move
    // the two together.
    p.drawRoundedRect(QRectF(90, 140, 820, 130), 30, 30);
    p.setPen(navy);
    p.setFont(boldFont(104));
    p.drawText(QRectF(90, 140, 820, 130), Qt::AlignCenter, QStringLiteral("CORVANE"));
    p.setPen(gold);
    p.setFont(boldFont(70));
    p.drawText(QRectF(300, 760, 400, 100), Qt::AlignCenter, QStringLiteral("1889"));
    return image;
}

QImage sourceIcon(const QString &letters, const QColor &colour)
{
    return glyph(32, 32, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        p.setPen(white);
        // Two letters need a smaller size to fit the 30-unit badge; a single sign such as "?" can
        // be larger.
        p.setFont(boldFont(letters.size() > 1 ? 13 : 18));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, letters);
    });
}

// Story pictures, 480 by 270, drawn as simple scenes.
using Scene = std::function<void(QPainter &, QRandomGenerator &)>;

// Draws a scene and returns it at the wanted size. The drawing code can count on 480 by 270 units,
// because the scaling comes afterwards. The aspect ratio is not kept, so callers should ask for
// 16:9 sizes such as 320 by 180 to avoid distortion.
QImage scene(int width, int height, quint32 seed, const Scene &draw)
{
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(navy);
    {
        // The inner block ends the painter before the image is read for scaling.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A generator with a fixed seed gives the same numbers on each run, so the pictures are
        // reproducible. A different seed places the random parts of the same scene differently.
        QRandomGenerator random(seed);
        draw(p, random);
    }
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Paints the grass from the horizon down to the bottom edge, covering whatever was drawn there
// before; call it after the sky and the stands.
void drawPitch(QPainter &p, qreal horizon)
{
    for (int i = 0; i < 9; ++i) {
        const qreal t0 = i / 9.0;
        const qreal t1 = (i + 1) / 9.0;
        // Squaring makes the stripes grow towards the viewer. With the horizon at 92 there are 178
        // rows to share: the first stripe gets 178 / 81, about 2, and the last 178 * 17 / 81,
        // about 37.
        const qreal y0 = horizon + (270 - horizon) * t0 * t0;
        const qreal y1 = horizon + (270 - horizon) * t1 * t1;
        // One extra row closes the seams that fractional edges would leave between stripes; the
        // next stripe paints over it.
        p.fillRect(QRectF(0, y0, 480, y1 - y0 + 1),
                   i % 2 ? QColor(0x3C, 0x8D, 0x2F) : QColor(0x46, 0x9E, 0x37));
    }
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(60, horizon + 6), QPointF(420, horizon + 6));
    p.drawLine(QPointF(240, horizon + 6), QPointF(240, 270));
    // The circle is tied to the horizon, not to the bottom edge. With the horizon at 150 its
    // centre is at 245 and it reaches 277, so the lower part is cut off by the picture.
    p.drawEllipse(QPointF(240, horizon + 95), 90, 32);
}

// Draws a figure standing at `at`, the point on the ground between the feet. Everything is
// measured upwards from there in multiples of `scale`, up to the top of the head at 38, so scale 3
// gives a figure 114 high.
void drawPlayer(QPainter &p, QPointF at, qreal scale, const QColor &shirt, const QColor &shorts)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QPointF(at.x(), at.y()), 9 * scale, 3 * scale);
    p.setBrush(shorts);
    p.drawRect(QRectF(at.x() - 5 * scale, at.y() - 16 * scale, 10 * scale, 7 * scale));
    p.setBrush(QColor(0x2B, 0x2B, 0x2B));
    p.drawRect(QRectF(at.x() - 4 * scale, at.y() - 9 * scale, 3 * scale, 9 * scale));
    p.drawRect(QRectF(at.x() + 1 * scale, at.y() - 9 * scale, 3 * scale, 9 * scale));
    p.setBrush(shirt);
    // The shirt reaches one unit below the top of the shorts and is drawn after them, which hides
    // the join.
    p.drawRoundedRect(QRectF(at.x() - 6 * scale, at.y() - 30 * scale, 12 * scale, 15 * scale), 3 * scale,
                      3 * scale);
    p.setBrush(QColor(0xC6, 0x8E, 0x6A));
    p.drawEllipse(QPointF(at.x(), at.y() - 34 * scale), 4 * scale, 4 * scale);
}

// Fills a band with small coloured blocks as spectators. It takes a varying count of numbers from
// the generator, so changing the spacing here also moves whatever a scene places at random
// afterwards.
void drawStands(QPainter &p, QRandomGenerator &random, qreal top, qreal bottom, bool night)
{
    p.fillRect(QRectF(0, top, 480, bottom - top),
               night ? QColor(0x15, 0x1B, 0x2A) : QColor(0x5B, 0x63, 0x70));
    const QColor colours[] = {navy, teal, gold, white, QColor(0x9A, 0xA5, 0xB1)};
    // The last row may reach slightly past `bottom`: from 95 to 150 it starts at 147 and ends at
    // 151. The pitch is drawn next and covers that.
    for (qreal y = top + 4; y < bottom - 2; y += 6) {
        // Each row starts 2 to 5 pixels in, and the blocks follow at steps of 5 to 7. The blocks
        // are 3 wide, so neighbours do not touch, and the uneven steps avoid visible columns.
        for (qreal x = 2 + random.bounded(4); x < 480; x += 5 + random.bounded(3)) {
            QColor c = colours[random.bounded(5)];
            if (night)
                c = c.darker(170);
            p.fillRect(QRectF(x, y, 3, 4), c);
        }
    }
}

// Thumbnails of videos 6 to 12: the story scenes from other seeds, with a play mark and the
// running time in a corner badge.
void moreVideoThumbnails(const Scene (&scenes)[5])
{
    // One running time for each turn of the loop below; a new thumbnail needs an entry here and a
    // higher loop limit.
    const char *const lengths[] = {"4:12", "2:47", "11:05", "1:58", "6:30", "3:21", "8:44"};
    for (int i = 0; i < 7; ++i) {
        // The offset of 2 starts this batch with another scene than the first one: video 6 shows
        // scenes[2], and video 9 comes round to scenes[0].
        QImage thumb = scene(320, 180, 40 + i, scenes[(i + 2) % 5]);
        QPainter p(&thumb);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawEllipse(QPointF(160, 90), 30, 30);
        p.setBrush(gold);
        p.drawPolygon(QPolygonF({QPointF(150, 74), QPointF(176, 90), QPointF(150, 106)}));
        // Ends at x = 310 and y = 170, a margin of 10 from the right and bottom edges of the 320
        // by 180 picture.
        const QRectF badge(252, 148, 58, 22);
        p.setBrush(QColor(0, 0, 0, 170));
        p.drawRoundedRect(badge, 5, 5);
        p.setPen(white);
        p.setFont(boldFont(13));
        p.drawText(badge, Qt::AlignCenter, QLatin1String(lengths[i]));
        // Finishes painting before the image is handed to save().
        p.end();
        save(thumb, QStringLiteral("sample-content/pictures/videos/video-%1.jpg").arg(i + 6), 75);
    }
}

// Each scene is a lambda with the Scene signature, painting from back to front on 480 by 270.
// Keeping them local lets the video thumbnails at the end reuse them with other seeds.
void storyPictures()
{
    const auto pitch = [](QPainter &p, QRandomGenerator &random) {
        QLinearGradient sky(0, 0, 0, 90);
        sky.setColorAt(0, QColor(0x7F, 0xB8, 0xE0));
        sky.setColorAt(1, QColor(0xC9, 0xE4, 0xF2));
        p.fillRect(QRectF(0, 0, 480, 60), sky);
        // The stands begin inside the sky band and end at the pitch horizon of 92, so the three
        // layers leave no uncovered strip.
        drawStands(p, random, 30, 92, false);
        drawPitch(p, 92);
        for (int i = 0; i < 7; ++i) {
            const qreal y = 130 + random.bounded(120);
            // Lower in the picture means nearer, so the figure is larger: y = 130 gives 0.6 + 20 /
            // 160 = 0.725, and y = 249 gives about 1.47.
            const qreal s = 0.6 + (y - 110) / 160.0;
            // Alternating over seven figures gives four in the home colours and three in the
            // others.
            const bool home = i % 2 == 0;
            drawPlayer(p, QPointF(40 + random.bounded(400), y), s, home ? navy : QColor(0xC0, 0x39, 0x2B),
                       home ? white : QColor(0x2B, 0x2B, 0x2B));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawEllipse(QPointF(250, 205), 5, 5);
    };
    save(scene(480, 270, 1, pitch), QStringLiteral("sample-content/pictures/match-action.jpg"), 78);

    const auto night = [](QPainter &p, QRandomGenerator &random) {
        QLinearGradient sky(0, 0, 0, 120);
        sky.setColorAt(0, QColor(0x05, 0x0A, 0x1E));
        sky.setColorAt(1, QColor(0x1B, 0x2A, 0x4F));
        p.fillRect(QRectF(0, 0, 480, 120), sky);
        drawStands(p, random, 95, 150, true);
        drawPitch(p, 150);
        for (const qreal x : {40.0, 440.0}) {
            p.setPen(QPen(QColor(0x70, 0x70, 0x80), 4));
            p.drawLine(QPointF(x, 40), QPointF(x, 120));
            // The glow fades to full transparency at radius 60, the radius of the ellipse it
            // fills, so no edge shows against the sky.
            QRadialGradient glow(QPointF(x, 34), 60);
            glow.setColorAt(0, QColor(255, 255, 230, 230));
            glow.setColorAt(1, QColor(255, 255, 230, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(QPointF(x, 34), 60, 60);
            p.setBrush(white);
            p.drawRect(QRectF(x - 14, 26, 28, 14));
        }
    };
    save(scene(480, 270, 2, night), QStringLiteral("sample-content/pictures/floodlights.jpg"), 78);

    const auto training = [](QPainter &p, QRandomGenerator &random) {
        QLinearGradient sky(0, 0, 0, 80);
        sky.setColorAt(0, QColor(0xA8, 0xC8, 0xDE));
        sky.setColorAt(1, QColor(0xE0, 0xEC, 0xF2));
        p.fillRect(QRectF(0, 0, 480, 80), sky);
        p.fillRect(QRectF(0, 50, 480, 30), QColor(0x2E, 0x5E, 0x3A));
        drawPitch(p, 80);
        for (int i = 0; i < 8; ++i) {
            // Eight cones from x = 50 to 414, alternating between two rows at y = 170 and 210.
            const qreal x = 50 + i * 52;
            const qreal y = 170 + (i % 2) * 40;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF3, 0x8B, 0x1E));
            p.drawPolygon(QPolygonF({QPointF(x - 7, y), QPointF(x + 7, y), QPointF(x, y - 16)}));
        }
        // The pen is still switched off from the cone loop, so the balls get no outline.
        for (int i = 0; i < 5; ++i) {
            p.setBrush(white);
            p.drawEllipse(QPointF(60 + random.bounded(360), 120 + random.bounded(130)), 5, 5);
        }
        // The two players come last and therefore stand in front of cones and balls; the nearer
        // one has the larger scale.
        drawPlayer(p, QPointF(150, 150), 1.3, teal, navy);
        drawPlayer(p, QPointF(330, 200), 1.6, teal, navy);
    };
    save(scene(480, 270, 3, training), QStringLiteral("sample-content/pictures/training.jpg"), 78);

    // Nothing here is random, so the generator stays unnamed and the seed makes no difference to
    // this picture.
    const auto trophy = [](QPainter &p, QRandomGenerator &) {
        QLinearGradient back(0, 0, 0, 270);
        back.setColorAt(0, navy);
        back.setColorAt(1, teal.darker(150));
        p.fillRect(QRectF(0, 0, 480, 270), back);
        // Twelve rays, 30 degrees apart. Their length of 400 exceeds the 275 or so from the centre
        // to a corner, so their ends stay out of sight.
        for (int i = 0; i < 12; ++i) {
            p.setPen(QPen(QColor(255, 255, 255, 30), 18));
            p.drawLine(QPointF(240, 135),
                       QPointF(240 + 400 * std::cos(i * M_PI / 6), 135 + 400 * std::sin(i * M_PI / 6)));
        }
        // Runs horizontally across the width of the cup, dark at both sides and bright in the
        // middle, which makes the flat shape look round. The handles reuse it through the pen.
        QLinearGradient metal(180, 0, 300, 0);
        metal.setColorAt(0, gold.darker(140));
        metal.setColorAt(0.5, gold.lighter(130));
        metal.setColorAt(1, gold.darker(140));
        p.setPen(Qt::NoPen);
        p.setBrush(metal);
        QPainterPath cup;
        cup.moveTo(185, 50);
        cup.lineTo(295, 50);
        cup.cubicTo(295, 130, 270, 150, 250, 160);
        cup.lineTo(250, 195);
        cup.lineTo(230, 195);
        cup.lineTo(230, 160);
        cup.cubicTo(210, 150, 185, 130, 185, 50);
        p.drawPath(cup);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(metal, 9));
        // Angles run anticlockwise: from 90 degrees half a turn gives the left half of the
        // ellipse, and in the next line from 270 the right half, so the handles open towards the
        // cup.
        p.drawArc(QRectF(160, 62, 50, 55), 90 * 16, 180 * 16);
        p.drawArc(QRectF(270, 62, 50, 55), 270 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3B, 0x25, 0x18));
        p.drawRect(QRectF(205, 195, 70, 30));
    };
    save(scene(480, 270, 4, trophy), QStringLiteral("sample-content/pictures/trophy.jpg"), 78);

    const auto crowd = [](QPainter &p, QRandomGenerator &random) {
        drawStands(p, random, 0, 270, false);
        // Scarves held up along two rows.
        for (const qreal y : {90.0, 190.0}) {
            // Each step of 20 holds one navy and one gold block of 10, giving an unbroken striped
            // band across the picture.
            for (int x = 0; x < 480; x += 20) {
                p.fillRect(QRectF(x, y, 10, 12), navy);
                p.fillRect(QRectF(x + 10, y, 10, 12), gold);
            }
        }
    };
    save(scene(480, 270, 5, crowd), QStringLiteral("sample-content/pictures/supporters.jpg"), 78);

    const auto harbour = [](QPainter &p, QRandomGenerator &random) {
        QLinearGradient sky(0, 0, 0, 150);
        sky.setColorAt(0, QColor(0xF6, 0xB2, 0x6B));
        sky.setColorAt(1, QColor(0xFB, 0xE3, 0xB8));
        p.fillRect(QRectF(0, 0, 480, 150), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xF1, 0xC1));
        p.drawEllipse(QPointF(360, 120), 30, 30);
        QLinearGradient sea(0, 150, 0, 270);
        sea.setColorAt(0, teal);
        sea.setColorAt(1, navy);
        p.fillRect(QRectF(0, 150, 480, 120), sea);
        for (int i = 0; i < 30; ++i) {
            p.setPen(QPen(QColor(255, 255, 255, 70), 2));
            // Only the start of a ripple is limited to the picture; one that begins near the right
            // edge is simply cut off.
            const qreal x = random.bounded(480);
            const qreal y = 160 + random.bounded(110);
            p.drawLine(QPointF(x, y), QPointF(x + 18, y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4A, 0x4E, 0x57));
        // Reaches two rows below the waterline at 150, so no gap shows between the quay and the
        // sea painted earlier.
        p.drawRect(QRectF(0, 128, 200, 24));
        p.drawRect(QRectF(150, 70, 22, 60));
        p.setBrush(QColor(0xD9, 0x48, 0x3B));
        p.drawRect(QRectF(150, 85, 22, 10));
        p.setBrush(gold);
        p.drawRect(QRectF(153, 62, 16, 10));
        // Fishing boat.
        p.setBrush(QColor(0xF4, 0xF4, 0xF4));
        p.drawPolygon(
            QPolygonF({QPointF(250, 170), QPointF(320, 170), QPointF(308, 184), QPointF(258, 184)}));
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
        p.drawLine(QPointF(285, 170), QPointF(285, 135));
    };
    save(scene(480, 270, 6, harbour), QStringLiteral("sample-content/pictures/harbour.jpg"), 78);

    const auto press = [](QPainter &p, QRandomGenerator &) {
        p.fillRect(QRectF(0, 0, 480, 270), QColor(0xE9, 0xEC, 0xEF));
        // Sponsor board behind the table.
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 8; ++col) {
                // Eight by five cells of 60 by 40 cover 480 by 200. The dark strip drawn next
                // starts at 190 and hides the lowest ten rows.
                const QRectF cell(col * 60, row * 40, 60, 40);
                // Pulling each side in by 4 leaves a 52 by 32 tile with light gaps between
                // neighbours.
                p.fillRect(cell.adjusted(4, 4, -4, -4), (row + col) % 2 ? navy : teal);
            }
        }
        p.fillRect(QRectF(0, 190, 480, 80), QColor(0x22, 0x2A, 0x33));
        drawPlayer(p, QPointF(240, 205), 3.0, navy, navy);
        for (const qreal x : {200.0, 230.0, 262.0, 290.0}) {
            p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
            // The upper ends move to 30 percent of their distance from the middle, so the
            // microphones lean towards the speaker: the stand at x = 200 ends at 240 - 40 * 0.3 =
            // 228.
            p.drawLine(QPointF(x, 195), QPointF(240 + (x - 240) * 0.3, 140));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x30, 0x30, 0x30));
            p.drawEllipse(QPointF(240 + (x - 240) * 0.3, 138), 6, 8);
        }
    };
    save(scene(480, 270, 7, press), QStringLiteral("sample-content/pictures/press-room.jpg"), 78);

    // Video thumbnails: the same scenes, smaller, with a play mark.
    const Scene scenes[] = {pitch, night, training, crowd, press};
    for (int i = 0; i < 5; ++i) {
        // Seeds 20 to 24 differ from those of the story pictures, so the random details are not
        // the same as in the large versions.
        QImage thumb = scene(320, 180, 20 + i, scenes[i]);
        QPainter p(&thumb);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawEllipse(QPointF(160, 90), 30, 30);
        p.setBrush(white);
        p.drawPolygon(QPolygonF({QPointF(150, 74), QPointF(176, 90), QPointF(150, 106)}));
        p.end();
        save(thumb, QStringLiteral("sample-content/pictures/videos/video-%1.jpg").arg(i + 1), 75);
    }
    moreVideoThumbnails(scenes);
}

// One player's portrait, 120 by 150: the n-th picks skin and hair from small palettes.
QImage portrait(int number, int n)
{
    // Skin repeats every 5 portraits and hair every 4, so a pair returns after 20. With n = 20,
    // number 18 has the same skin and hair as number 1 with n = 0. Reordering a palette changes
    // existing faces.
    const QColor skins[] = {QColor(0xF1, 0xC2, 0x9B), QColor(0xC6, 0x8E, 0x6A), QColor(0x8D, 0x5A, 0x3B),
                            QColor(0x5C, 0x3A, 0x25), QColor(0xE0, 0xAC, 0x82)};
    const QColor hair[] = {QColor(0x2B, 0x1D, 0x14), QColor(0x6B, 0x4A, 0x2B), QColor(0x10, 0x10, 0x10),
                           QColor(0xB8, 0x8A, 0x4A)};
    QImage image(120, 150, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 150);
    back.setColorAt(0, teal.lighter(120));
    back.setColorAt(1, navy);
    p.fillRect(image.rect(), back);
    // These three numbers wear green; the others wear navy.
    const QColor shirt = number == 1 || number == 13 || number == 25 ? QColor(0x2E, 0x9E, 0x4F) : navy;
    p.setPen(Qt::NoPen);
    p.setBrush(shirt);
    // The rectangle runs to y = 170, beyond the picture height of 150, so the lower rounded
    // corners are cut off and only the shoulders look round.
    p.drawRoundedRect(QRectF(10, 100, 100, 70), 30, 30);
    p.setBrush(gold);
    p.drawRect(QRectF(50, 100, 20, 6));
    p.setBrush(skins[n % 5]);
    p.drawRect(QRectF(50, 80, 20, 24));
    p.drawEllipse(QRectF(36, 30, 48, 58));
    // Multiplying by 3 walks through the four hair colours in the order 0, 3, 2, 1, so hair does
    // not advance in step with skin.
    p.setBrush(hair[(n * 3) % 4]);
    // Drawn after the face so that this half ellipse, from y = 26 to 46, covers the top of the
    // head.
    p.drawChord(QRectF(34, 26, 52, 40), 0, 180 * 16);
    p.setPen(gold);
    p.setFont(boldFont(22));
    p.drawText(QRectF(10, 110, 100, 36), Qt::AlignCenter, QString::number(number));
    p.end();
    return image;
}

void portraits()
{
    // The position in this list, not the shirt number, decides the face. Inserting a number shifts
    // the looks of those after it; the file is named after the number.
    const int numbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 19, 21, 23};
    int n = 0;
    for (const int number : numbers) {
        save(portrait(number, n), QStringLiteral("sample-content/pictures/squad/%1.jpg").arg(number), 80);
        ++n;
    }
}

// The players who joined the sample squad later, drawn after the first eighteen.
void laterPortraits()
{
    const int numbers[] = {12, 15, 18, 20, 22, 24, 25};
    // Continues the count after the list in portraits(), which uses 0 to 17. If that list grows,
    // this start value has to follow.
    int n = 18;
    for (const int number : numbers) {
        save(portrait(number, n), QStringLiteral("sample-content/pictures/squad/%1.jpg").arg(number), 80);
        ++n;
    }
}

void avatars()
{
    // File name without suffix, the letters shown, and the disc colour.
    const struct {
        const char *file;
        const char *letters;
        QColor colour;
    } people[] = {
        {"corvanefc", "CF", navy},
        {"mags_on_the_quay", "MQ", QColor(0x8E, 0x24, 0x4D)},
        {"ravenroost", "RR", QColor(0x22, 0x22, 0x22)},
        {"tidewatersport", "TS", QColor(0x1F, 0x5F, 0xAF)},
        {"harbourgazette", "HG", QColor(0x7A, 0x1F, 0x2B)},
        {"jonnyquayside", "JQ", QColor(0xD1, 0x6B, 0x1A)},
        {"okafor9", "9", teal},
        {"tomasz_lind4", "4", teal},
        {"elliswright23", "23", teal},
        {"corvanewomen", "CW", QColor(0x6A, 0x3D, 0x9A)},
    };
    for (const auto &person : people) {
        // The lambda captures `person` by reference, which is fine because glyph() runs it before
        // returning.
        const QImage image = glyph(48, 48, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(person.colour);
            p.drawEllipse(QRectF(0, 0, 48, 48));
            p.setPen(white);
            // Two letters get 17 and a single digit 22, so that both fill the 48-unit disc.
            p.setFont(boldFont(QLatin1String(person.letters).size() > 1 ? 17 : 22));
            p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, QLatin1String(person.letters));
        });
        save(image, QStringLiteral("sample-content/pictures/avatars/%1.png").arg(QLatin1String(person.file)));
    }
}

// The faces of the accounts that joined the Twitter feeds later; drawn like the others.
void moreAvatars()
{
    const struct {
        const char *file;
        const char *letters;
        QColor colour;
    } people[] = {
        {"adamkerr1", "1", teal},
        {"idrisbello7", "7", teal},
        {"lucaferri10", "10", teal},
        {"corvaneacademy", "CA", QColor(0x2E, 0x7D, 0x32)},
        {"lanternfm", "FM", QColor(0xD1, 0x6B, 0x1A)},
        {"quaysidecafe", "QC", QColor(0x5D, 0x40, 0x37)},
    };
    for (const auto &person : people) {
        // The drawing steps are a copy of those in avatars(), so a change to the look has to be
        // made in both places.
        const QImage image = glyph(48, 48, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(person.colour);
            p.drawEllipse(QRectF(0, 0, 48, 48));
            p.setPen(white);
            p.setFont(boldFont(QLatin1String(person.letters).size() > 1 ? 17 : 22));
            p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, QLatin1String(person.letters));
        });
        save(image, QStringLiteral("sample-content/pictures/avatars/%1.png").arg(QLatin1String(person.file)));
    }
}

} // namespace

// Returns 0 on success and 2 when --out is missing; a picture that cannot be written ends the
// program with 1 from inside save().
int main(int argc, char **argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable has to be
    // set before it. A value already in the environment is respected.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Source folder to write into."),
                                       QStringLiteral("dir"));
    parser.addOption(outOption);
    parser.addHelpOption();
    // Handles --help and unknown options by itself and ends the program in those cases, so the
    // code below sees only valid arguments.
    parser.process(app);
    if (!parser.isSet(outOption)) {
        std::fprintf(stderr, "corvane-artwork: --out is required\n");
        return 2;
    }
    // Must happen before the first drawing call, since save() reads it. The groups below do not
    // depend on each other's output.
    outDir = parser.value(outOption);

    tabIcons();
    actionButtons();
    save(podcastGlyph(64), QStringLiteral("app/assets/podcastIcon.png"));
    save(crest(1024), QStringLiteral("app/icons/Corvane/icon1024.png"));
    // Drawn afresh at this size rather than scaled down from the large icon, since crest() is
    // built from shapes.
    save(crest(256), QStringLiteral("sample-content/pictures/crest.png"));

    // File name, letters and badge colour of each news source; a new source only needs a row here.
    const struct {
        const char *file;
        const char *letters;
        QColor colour;
    } sources[] = {
        {"corvanefc", "CF", navy},
        {"harbourgazette", "HG", QColor(0x7A, 0x1F, 0x2B)},
        {"gazetteonline", "G+", QColor(0xA8, 0x32, 0x40)},
        {"tidewatersport", "TS", QColor(0x1F, 0x5F, 0xAF)},
        {"corvaneecho", "CE", teal},
        {"lanternfm", "FM", QColor(0xD1, 0x6B, 0x1A)},
        {"ravenzine", "RZ", QColor(0x22, 0x22, 0x22)},
        {"other", "?", QColor(0x80, 0x86, 0x8C)},
    };
    for (const auto &source : sources) {
        save(sourceIcon(QLatin1String(source.letters), source.colour),
             QStringLiteral("sample-content/feedmill/icons/%1.png").arg(QLatin1String(source.file)));
    }

    storyPictures();
    portraits();
    laterPortraits();
    avatars();
    moreAvatars();
    // A complete run writes 80 images: 12 for the app and crest, 8 source icons, 7 story pictures,
    // 12 thumbnails, 25 portraits and 16 avatars.
    std::printf("corvane-artwork: wrote %d images\n", written);
    return 0;
}
