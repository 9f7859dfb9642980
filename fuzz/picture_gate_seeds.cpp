/*
 * Builds large picture files in memory and hands them out as pairs of file name and bytes. PNGs
 * are put together chunk by chunk from one repeated row, the JPEG goes through Qt's image writer,
 * and the SVGZ is a long run of one SVG line packed as gzip. PNG and gzip share the CRC and the
 * zlib compression, but PNG writes its numbers big-endian and gzip little-endian.
 */
#include "picture_gate_seeds.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <array>

namespace fuzzsupport {

namespace {

// Built once, on the first call. Entry n is n pushed through eight steps of the reflected
// polynomial: 128 shifts down to 1 in seven steps, and the eighth gives 0xedb88320.
const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Starts from all ones and inverts at the end, as PNG and gzip both require; empty input gives 0.
quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xffffffffu;
    for (const char b : bytes)
        c = crcTable()[(c ^ quint8(b)) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Highest byte first: 8000 is written as 00 00 1f 40, where putLittle32 writes 40 1f 00 00.
void putBig32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xffu);
}

void putLittle32(QByteArray &out, quint32 v)
{
    for (int shift = 0; shift <= 24; shift += 8)
        out += char((v >> shift) & 0xffu);
}

// The length counts the data alone, while the CRC covers type and data. Empty data still makes a
// complete chunk of 12 bytes.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out;
    putBig32(out, quint32(data.size()));
    out += type;
    out += data;
    putBig32(out, crc32(type + data));
    return out;
}

// A zlib stream: qCompress puts the length in front of one.
QByteArray zlibStream(const QByteArray &bytes)
{
    return qCompress(bytes, 9).sliced(4);
}

QByteArray grayRow(int width)
{
    QByteArray row(width, Qt::Uninitialized);
    // Dividing by width - 1 lets the last pixel reach 255; the max keeps a width of 1 from
    // dividing by zero.
    for (int x = 0; x < width; ++x)
        row[x] = char(x * 255 / std::max(width - 1, 1));
    return row;
}

QByteArray jpegPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(70);
    writer.write(photo);
    return bytes;
}

QByteArray svgBomb(qsizetype inflatedBytes)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "width=\"64\" height=\"64\">\n";
    // Green: the user's own picture in the tests and the benchmark is magenta.
    const QByteArray shape = "<rect x=\"1\" y=\"1\" width=\"62\" height=\"62\" fill=\"#0a0\"/>\n";
    QByteArray svg;
    svg.reserve(inflatedBytes + 16);
    svg += head;
    // Stops before the size reaches inflatedBytes, so the seven bytes of the closing tag still fit
    // the reserve.
    while (svg.size() + shape.size() < inflatedBytes)
        svg += shape;
    svg += "</svg>\n";
    return svg;
}

} // namespace

// The row's length is not checked against width and depth: 16384 pixels at one bit need 2048
// bytes.
QByteArray handMadePng(quint32 width, quint32 height, int bitDepth, int colourType, const QByteArray &row)
{
    QByteArray header;
    putBig32(header, width);
    putBig32(header, height);
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, not interlaced
    // The leading zero is filter type None, which PNG expects before each row.
    const QByteArray filtered = '\0' + row;
    QByteArray raw;
    raw.reserve(filtered.size() * qsizetype(height));
    for (quint32 y = 0; y < height; ++y)
        raw += filtered;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlibStream(raw)) +
           chunk("IEND", {});
}

QByteArray gzipped(const QByteArray &bytes)
{
    const QByteArray stream = zlibStream(bytes);
    // The deflate data inside the zlib stream's two-byte head and four-byte checksum.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    // The zlib checksum is an Adler-32, of no use to gzip, so the trailer gets a CRC and the
    // length of the uncompressed bytes.
    out += stream.sliced(2, stream.size() - 6);
    putLittle32(out, crc32(bytes));
    putLittle32(out, quint32(bytes.size()));
    return out;
}

QList<QPair<QByteArray, QByteArray>> pictureSeeds()
{
    QList<QPair<QByteArray, QByteArray>> seeds;
    // One bit a pixel: 0x0f is four black and four white pixels, and each 64th byte reverses them.
    QByteArray stripes(16384 / 8, char(0x0f));
    for (qsizetype i = 0; i < stripes.size(); i += 64)
        stripes[i] = char(0xf0);
    seeds.append({"png-16384-mono.png", handMadePng(16384, 16384, 1, 0, stripes)});
    seeds.append({"png-8000-gray.png", handMadePng(8000, 8000, 8, 0, grayRow(8000))});
    // The largest square under Qt's own allocation limit (128 MiB at four bytes a pixel).
    seeds.append({"png-5792-gray.png", handMadePng(5792, 5792, 8, 0, grayRow(5792))});
    // Either side of the area limit.
    seeds.append({"png-4096-gray.png", handMadePng(4096, 4096, 8, 0, grayRow(4096))});
    // One column more than the square before it: 16781312 pixels against 16777216.
    seeds.append({"png-4097x4096-gray.png", handMadePng(4097, 4096, 8, 0, grayRow(4097))});
    // Within the area limit, but 16-bit RGBA decodes at eight bytes a pixel: past the allocation limit.
    seeds.append(
        {"png-2900-rgba16.png", handMadePng(2900, 2900, 16, 6, QByteArray(qsizetype(2900) * 8, '\x40'))});
    // A phone's photo: large, and shown.
    seeds.append({"jpeg-4000x3000.jpg", jpegPhoto(4000, 3000)});
    seeds.append({"svgz-bomb.svgz", gzipped(svgBomb(qsizetype(64) * 1024 * 1024))});
    return seeds;
}

} // namespace fuzzsupport
