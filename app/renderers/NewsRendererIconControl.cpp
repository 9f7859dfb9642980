#include "renderers/NewsRendererIconControl.h"

#include "configs/ClubConfig.h"

#include "platform/rpc/HttpClient.h"
#include "platform/rpc/XmlChecks.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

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

// The element's whole text, every text and CDATA node below it in document order: a comment
// or a child element inside the text does not cut it short.
QString wholeText(const pugi::xml_node &element)
{
    std::string text;
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            break;
        node = node.next_sibling();
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
}

QString childText(const pugi::xml_node &source, const char *name)
{
    for (const auto &child : source.children()) {
        if (child.type() == pugi::node_element && isPlain(child, name))
            return wholeText(child);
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
    if (platform::rpc::nullCharacterProblem(text.constData(), std::size_t(text.size())))
        return;
    pugi::xml_document doc;
    // Default parsing expands only the predefined entities and character references.
    if (!doc.load_buffer(text.constData(), std::size_t(text.size()), pugi::parse_default))
        return;
    const pugi::xml_node root = doc.document_element();
    if (!root || platform::rpc::nameProblem(doc))
        return;
    std::vector<Source> sources;
    for (const auto &child : root.children()) {
        if (child.type() == pugi::node_element && isPlain(child, "source"))
            sources.push_back({childText(child, "matchText"), childText(child, "icon")});
    }
    m_sources = std::move(sources);
    m_loaded = true;
}
