#include "renderers/NewsRendererIconControl.h"

#include "configs/ClubConfig.h"

#include "platform/rpc/HttpClient.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// True when the element is named `name` in no namespace: no prefix, and no default namespace
// declared on it or an ancestor (xmlns="" undeclares one).
bool isPlain(const pugi::xml_node &element, const char *name)
{
    if (std::strcmp(element.name(), name) != 0)
        return false;
    for (pugi::xml_node n = element; n; n = n.parent()) {
        if (const auto ns = n.attribute("xmlns"))
            return *ns.value() == '\0';
    }
    return true;
}

QString childText(const pugi::xml_node &source, const char *name)
{
    for (const auto &child : source.children()) {
        if (child.type() == pugi::node_element && isPlain(child, name))
            return QString::fromUtf8(child.child_value()).trimmed();
    }
    return {};
}

} // namespace

NewsRendererIconControl::NewsRendererIconControl() = default;
NewsRendererIconControl::~NewsRendererIconControl() = default;

void NewsRendererIconControl::configure(platform::rpc::NetworkAccess *network, const QUrl &mainBase)
{
    m_client = network ? std::make_unique<platform::rpc::HttpClient>(*network) : nullptr;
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
    pugi::xml_document doc;
    // Default parsing expands only the predefined entities and character references.
    if (!doc.load_buffer(text.constData(), std::size_t(text.size()), pugi::parse_default))
        return;
    const pugi::xml_node root = doc.document_element();
    if (!root)
        return;
    std::vector<Source> sources;
    for (const auto &child : root.children()) {
        if (child.type() == pugi::node_element && isPlain(child, "source"))
            sources.push_back({childText(child, "matchText"), childText(child, "icon")});
    }
    m_sources = std::move(sources);
    m_loaded = true;
}
