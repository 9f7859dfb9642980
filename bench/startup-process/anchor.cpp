// The floor for a process start: a bare Qt Widgets window with a tab widget that makes one GET of
// the club configuration and handles the reply, then prints "anchor: configuration applied".
//
//     bench_startup_anchor URL [exit]
//
// With "exit" it quits after the line; otherwise it runs until it is stopped.
#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTabWidget>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: bench_startup_anchor URL [exit]\n", stderr);
        return 2;
    }
    const QUrl url(QString::fromLocal8Bit(argv[1]));
    const bool exitWhenApplied = argc > 2 && qstrcmp(argv[2], "exit") == 0;

    QApplication app(argc, argv);
    QTabWidget window;
    auto *first = new QLabel;
    window.addTab(first, QStringLiteral("News"));
    window.addTab(new QLabel, QStringLiteral("Squad"));
    window.setEnabled(false);
    window.resize(480, 800);
    window.show();

    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, &window, [&, reply] {
        reply->deleteLater();
        // As little as a real client does: read the elements and keep one field's text.
        QXmlStreamReader xml(reply->readAll());
        int elements = 0;
        QString colour;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            ++elements;
            if (xml.name() == u"subColour1")
                colour = xml.readElementText();
        }
        if (reply->error() != QNetworkReply::NoError || xml.hasError() || elements == 0) {
            std::fputs("anchor: no configuration\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        first->setText(colour);
        window.setEnabled(true);
        std::fputs("anchor: configuration applied\n", stdout);
        std::fflush(stdout);
        if (exitWhenApplied)
            QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
