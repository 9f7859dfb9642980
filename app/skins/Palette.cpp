#include "skins/Palette.h"

#include <QDebug>

namespace palette {

namespace {

struct Named {
    QStringView name;
    QColor colour;
};

constexpr Named Names[] = {
    {u"text", Text},     {u"secondaryText", SecondaryText},
    {u"accent", Accent}, {u"teal", Teal},
    {u"night", Night},   {u"card", Card},
    {u"frame", Frame},   {u"window", Window},
};

QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

QString sheet(QStringView withNames)
{
    QString out;
    out.reserve(withNames.size() + 32);
    qsizetype i = 0;
    while (i < withNames.size()) {
        const QChar c = withNames[i];
        if (c != u'@') {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < withNames.size() && isNameChar(withNames[end]))
            ++end;
        const QStringView name = withNames.sliced(i + 1, end - i - 1);
        QColor colour;
        for (const Named &n : Names) {
            if (n.name == name)
                colour = n.colour;
        }
        if (!colour.isValid()) {
            // The sheets are the app's own: an unknown name is a typing error, left to be seen.
            qWarning("palette: no colour named %s", qPrintable(name.toString()));
            out += c;
            ++i;
            continue;
        }
        if (end < withNames.size() && withNames[end] == u'/') {
            qsizetype digits = end + 1;
            while (digits < withNames.size() && withNames[digits].isDigit())
                ++digits;
            colour.setAlpha(withNames.sliced(end + 1, digits - end - 1).toInt());
            end = digits;
        }
        out += css(colour);
        i = end;
    }
    return out;
}

} // namespace palette
