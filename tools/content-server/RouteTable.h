#pragma once
// The script addresses that the content server answers from files: which path, which method,
// which arguments must be present (and which must hold a fixed value), and which file replies.

#include <QList>
#include <QString>

#include <optional>

struct RouteArgument {
    QString name;
    std::optional<QString> requiredValue; // set: any other value is a bad request
};

struct Route {
    QByteArray method; // "GET" or "POST"
    QString path;      // exact, decoded, with its leading "/"
    QList<RouteArgument> arguments;
    QString file; // relative to the content root; empty for an acknowledgement
};

class RouteTable {
public:
    // One route a line: method, path, arguments ("-" for none, "a,b=49" for several), file
    // ("-" for a plain acknowledgement). "#" starts a comment.
    [[nodiscard]] static std::optional<RouteTable> parse(const QString &text, QString *error);
    [[nodiscard]] static std::optional<RouteTable> load(const QString &fileName, QString *error);

    [[nodiscard]] const Route *find(const QString &path) const;
    [[nodiscard]] const QList<Route> &routes() const { return m_routes; }

private:
    QList<Route> m_routes;
};
