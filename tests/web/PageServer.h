#pragma once
// A tiny HTTP page server on 127.0.0.1 for the web view tests: fixed pages by path, every
// request's path recorded.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace webtests {

class PageServer : public QObject {
    Q_OBJECT
public:
    struct Page {
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray extraHeaders; // whole lines, each ending in \r\n
    };

    PageServer();

    void setPage(const QString &path, const Page &page) { m_pages.insert(path, page); }
    void setHtml(const QString &path, const QByteArray &html) { setPage(path, Page{html}); }

    [[nodiscard]] QUrl url(const QString &path) const;
    [[nodiscard]] const QStringList &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QStringList m_requests;
};

} // namespace webtests
