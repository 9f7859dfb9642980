/*
 * Builds the table of routes from text and looks routes up by path. Loading reads the whole file
 * and hands its text to the parser, which works line by line and uses the lookup itself to refuse
 * a path it already holds. The first bad line ends the parse with a message, so a caller gets a
 * complete table or none.
 */
#include "RouteTable.h"

#include <QFile>
#include <QRegularExpression>

std::optional<RouteTable> RouteTable::parse(const QString &text, QString *error)
{
    RouteTable table;
    const QStringList lines = text.split(u'\n');
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // The cut is made at the first "#" anywhere in the line, so no field can contain that
        // character.
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        // Trimming before the split matters: a leading blank would give an empty first field and a
        // wrong field count. It also drops the "\r" of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(blanks);
        const auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return std::nullopt;
        };
        if (fields.size() != 4)
            return fail(QStringLiteral("expected method, path, arguments and file"));
        Route route;
        route.method = fields.at(0).toLatin1();
        if (route.method != "GET" && route.method != "POST")
            return fail(QStringLiteral("method must be GET or POST"));
        route.path = fields.at(1);
        if (!route.path.startsWith(u'/'))
            return fail(QStringLiteral("path must start with /"));
        if (fields.at(2) != u"-") {
            for (const QString &spec : fields.at(2).split(u',')) {
                const qsizetype eq = spec.indexOf(u'=');
                // "b=49" sets the required value 49, "b=" sets an empty one, and "b" leaves it
                // unset.
                RouteArgument argument{eq < 0 ? spec : spec.left(eq), std::nullopt};
                if (eq >= 0)
                    argument.requiredValue = spec.mid(eq + 1);
                if (argument.name.isEmpty())
                    return fail(QStringLiteral("empty argument name"));
                route.arguments.append(argument);
            }
        }
        if (fields.at(3) != u"-")
            route.file = fields.at(3);
        // Only the path is compared, so one path cannot have both a GET and a POST route.
        if (table.find(route.path))
            return fail(QStringLiteral("%1 is listed twice").arg(route.path));
        table.m_routes.append(route);
    }
    return table;
}

std::optional<RouteTable> RouteTable::load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(fileName);
        return std::nullopt;
    }
    return parse(QString::fromUtf8(file.readAll()), error);
}

const Route *RouteTable::find(const QString &path) const
{
    for (const Route &route : m_routes) {
        if (route.path == path)
            return &route;
    }
    // A found route is returned as a pointer into m_routes, so it is valid only while this table
    // lives and its list is unchanged.
    return nullptr;
}
