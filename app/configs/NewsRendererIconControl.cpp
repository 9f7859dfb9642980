/*
 * Fetches a club's table of news sources over HTTP and answers, for a story link, the file name or
 * address of the matching icon. After configure, loadFeed requests the table and returns; a 2xx
 * reply goes to processXML, which maps it to records and swaps in the new rows. Lookups read those
 * rows without waiting, so before the first successful load they give the fallback icon.
 */
#include "configs/NewsRendererIconControl.h"

#include "configs/ClubConfig.h"
#include "valueObjects/NewsSource.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/HttpClient.h"
#include "platform/rpc/XmlReplyFilter.h"

namespace {

// Every `source` child of the root, in no namespace, as its mapped record.
const platform::rpc::ElementPath &sourcePath()
{
    static const platform::rpc::ElementPath path = *platform::rpc::ElementPath::parse(u"/::source");
    return path;
}

const platform::rpc::XmlReplyFilter &tableFilter()
{
    static const platform::rpc::XmlReplyFilter filter;
    return filter;
}

} // namespace

NewsRendererIconControl::NewsRendererIconControl() = default;
NewsRendererIconControl::~NewsRendererIconControl() = default;

void NewsRendererIconControl::configure(platform::rpc::NetworkAccess *network, const QUrl &mainBase)
{
    // A null network leaves no client: loadFeed then still records the address but sends nothing.
    m_client = network ? std::make_unique<platform::rpc::HttpClient>(*network) : nullptr;
    // The base drops its trailing slash because the paths appended later start with one; otherwise
    // a base ending in "/" would give "//feedmill".
    m_mainBase = mainBase.toString(QUrl::StripTrailingSlash);
}

QString NewsRendererIconControl::FEEDURLBASE() const
{
    return m_mainBase + QStringLiteral("/feedmill/feeds/");
}
QString NewsRendererIconControl::ICONURLBASE() const
{
    return m_mainBase + QStringLiteral("/feedmill/icons/");
}

void NewsRendererIconControl::loadFeed()
{
    m_feedControlXML = FEEDURLBASE() + QString::number(ClubConfig::ClubServerId) + QStringLiteral(".xml");
    if (!m_client)
        return;
    auto call = m_client->get(QUrl(m_feedControlXML));
    // Failures are ignored: the table stays as it was, and lookups answer "other.png".
    m_reply = platform::listen<platform::rpc::HttpCompleteEvent>(
        *call, [this](const platform::rpc::HttpCompleteEvent &complete) {
            if (complete.status() >= 200 && complete.status() < 300)
                processXML(complete.body());
        });
}

QString NewsRendererIconControl::getIconFile(const std::optional<QString> &link) const
{
    if (!link || link->isEmpty() || !m_loaded)
        return QStringLiteral("other.png");
    // Rows are tried in the order of the reply and the first match wins, so order matters when two
    // match texts occur in one link. The comparison is case-sensitive.
    for (const Source &source : m_sources) {
        if (link->contains(source.matchText))
            return source.icon;
    }
    return QStringLiteral("other.png");
}

QString NewsRendererIconControl::getIconURL(const std::optional<QString> &link) const
{
    return ICONURLBASE() + getIconFile(link);
}

void NewsRendererIconControl::processXML(const QByteArray &text)
{
    QByteArray buffer = text; // the mapping parses in place
    const platform::rpc::XmlMapping mapping =
        tableFilter().deserialize(buffer, sourcePath(), nullptr, &NewsSource::staticRecordClass());
    // Returns before any member changes, so a faulty reply after a good one keeps the earlier rows
    // and the loaded flag.
    if (mapping.fault)
        return;
    std::vector<Source> sources;
    // With no collection in the mapped value the table becomes empty but still counts as loaded.
    if (const platform::CollectionPtr rows = mapping.value.collection()) {
        sources.reserve(std::size_t(rows->length()));
        for (int i = 0; i < rows->length(); ++i) {
            const auto row = std::dynamic_pointer_cast<NewsSource>(rows->getItemAt(i).record());
            if (!row)
                continue;
            // Absent texts become empty, and surrounding white space goes, since getIconFile looks
            // for the match text exactly as stored.
            sources.push_back(
                {row->matchText().value_or(QString()).trimmed(), row->icon().value_or(QString()).trimmed()});
        }
    }
    m_sources = std::move(sources);
    m_loaded = true;
}
