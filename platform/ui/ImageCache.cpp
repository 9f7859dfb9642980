/*
 * Loads pictures over HTTP and keeps them in two caches, decoded and as received, under one key
 * per address. load() joins or starts a transfer and returns a Ticket; finished() decodes the
 * body, fills the caches or notes the failure, then calls the waiters. A Ticket that goes early
 * calls drop(), which ends its wait and may abandon the transfer. load() does not look in the
 * caches, so a caller that wants a held picture asks cached() first.
 */
#include "platform/ui/ImageCache.h"

#include <QBuffer>
#include <QImageReader>

namespace platform::ui {

// The id moves over and leaves 0 behind, so the emptied ticket's destructor does not end the wait.
ImageCache::Ticket::Ticket(Ticket &&other) noexcept
    : m_cache(std::move(other.m_cache)), m_key(std::move(other.m_key)), m_id(std::exchange(other.m_id, 0))
{
    other.m_cache.clear();
}

ImageCache::Ticket &ImageCache::Ticket::operator=(Ticket &&other) noexcept
{
    if (this != &other) {
        reset();
        m_cache = std::move(other.m_cache);
        other.m_cache.clear();
        m_key = std::move(other.m_key);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ImageCache::Ticket::reset()
{
    // The cache pointer is null once the cache is gone, so a ticket may outlive it.
    if (m_id != 0 && m_cache)
        m_cache->drop(m_key, m_id);
    m_cache.clear();
    m_id = 0;
}

bool ImageCache::Ticket::isActive() const
{
    return m_id != 0 && m_cache && m_cache->isWaiting(m_key, m_id);
}

ImageCache::ImageCache(rpc::NetworkAccess &network, QObject *parent) : QObject(parent), m_network(network)
{
    m_images.setMaxCost(DefaultMaxBytes);
    m_encoded.setMaxCost(DefaultMaxEncodedBytes);
}

ImageCache::~ImageCache() = default;

std::optional<QUrl> ImageCache::loadableUrl(const std::optional<QString> &address)
{
    if (!address)
        return std::nullopt;
    const QString text = address->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString ImageCache::keyOf(const QUrl &url)
{
    // Fragments are not sent to servers, so a.png#1 and a.png#2 share one entry and one request.
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

QImage ImageCache::cached(const QUrl &url)
{
    const QString key = keyOf(url);
    if (const QImage *image = m_images.object(key))
        return *image;
    if (const QByteArray *bytes = m_encoded.object(key)) {
        const QImage image = decode(*bytes);
        if (!image.isNull()) {
            // QCache owns the new image and may delete it at once if it exceeds the budget, so the
            // local copy is returned.
            m_images.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
            return image;
        }
    }
    return {};
}

ImageCache::Ticket ImageCache::load(const QUrl &url, Done done)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    const QString key = keyOf(url);
    if (const auto failed = m_failed.constFind(key); failed != m_failed.cend()) {
        // With a 30 second wait, a call 10 seconds after the failure gets an inactive ticket; one
        // after 31 seconds forgets the failure and asks again.
        if (std::chrono::steady_clock::now() - *failed < m_retryAfter)
            return {};
        m_failed.erase(failed);
    }
    // A new key gives an empty pointer here, which marks the first request; later ones only add a
    // waiter.
    auto &load = m_loads[key];
    if (!load) {
        load = std::make_unique<Load>();
        ++m_requestsSent;
        load->transfer = std::make_unique<rpc::Transfer>(
            m_network, m_network.get(url),
            [this, key](rpc::TransferOutcome &&outcome) { finished(key, std::move(outcome)); });
    }
    const std::uint64_t id = m_nextId++;
    load->waiters.emplace(id, std::move(done));
    return Ticket(this, key, id);
}

void ImageCache::drop(const QString &key, std::uint64_t id)
{
    const auto found = m_loads.find(key);
    if (found == m_loads.end())
        return;
    Load &load = *found->second;
    load.waiters.erase(id);
    // Nobody waits: abandon the transfer unless its outcome is being handed out right now.
    if (load.waiters.empty() && load.transfer && !load.transfer->isFinished())
        m_loads.erase(found);
}

bool ImageCache::isWaiting(const QString &key, std::uint64_t id) const
{
    const auto found = m_loads.find(key);
    return found != m_loads.end() && found->second->waiters.contains(id);
}

void ImageCache::finished(const QString &key, rpc::TransferOutcome &&outcome)
{
    QImage image;
    if (!outcome.fault)
        image = decode(outcome.body);
    if (image.isNull()) {
        // A body that arrived but does not decode counts as a failure too.
        m_failed.insert(key, std::chrono::steady_clock::now());
    } else {
        m_images.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
        m_encoded.insert(key, new QByteArray(outcome.body), outcome.body.size());
    }
    // Hand out one waiter at a time: a waiter may end other waits (or start new ones) while it runs.
    const auto found = m_loads.find(key);
    if (found == m_loads.end())
        return;
    Load *load = found->second.get();
    while (!load->waiters.empty()) {
        auto first = load->waiters.begin();
        // Taken out before it runs, so its ticket already reads as inactive inside the callback.
        Done done = std::move(first->second);
        load->waiters.erase(first);
        done(image);
        const auto still = m_loads.find(key);
        // The callback may have removed this load or led to another under the same key; comparing
        // the pointer catches both.
        if (still == m_loads.end() || still->second.get() != load)
            return;
    }
    m_loads.erase(key);
}

QImage ImageCache::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (declared.width() > MaxDeclaredDimension || declared.height() > MaxDeclaredDimension)
            return {};
        // A 4000 by 2000 picture is read at 1024 by 512, which spares the memory of the full size
        // where the format can scale while reading.
        if (declared.width() > MaxDimension || declared.height() > MaxDimension)
            reader.setScaledSize(declared.scaled(MaxDimension, MaxDimension, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Catches pictures that declared no size up front.
    if (image.width() > MaxDimension || image.height() > MaxDimension)
        image = image.scaled(MaxDimension, MaxDimension, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The formats the raster engine draws fastest.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

void ImageCache::clear()
{
    // Loads under way are kept and will fill the caches again when they finish.
    m_images.clear();
    m_encoded.clear();
    m_failed.clear();
}

} // namespace platform::ui
